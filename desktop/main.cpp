// main.cpp - the entry of kelvo-desktop.
//
//   kelvo-desktop [--savers=DIR] [HOST SWITCHES]
//   kelvo-desktop --daemon [--ini-dir=DIR] [--minute=MS]
//
// The desktop's own switches stand among the host switches at the front of
// the command line and are taken off before the platform's runner parses
// the rest, so every host switch works for the dialog as for any program.
// The idle watch is no program on a host: it has no window and runs on the
// real clock, so it runs here, beside the runner, and takes of the host
// switches only --ini-dir.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "daemon.h"
#include "desktop.h"
#include "host/host.h"
#include "kernel/exec.h"
#include "runner/run.h"

namespace desktop {
namespace {

// Holds the defaults until main() has read the whole command line and calls SetOptions; the
// dialog, the preview and SaverCommandLine read it from then on.
Options g_options;

const char kUsage[] =
    "usage: kelvo-desktop [--savers=DIR] [HOST SWITCHES]\n"
    "       kelvo-desktop --daemon [--ini-dir=DIR] [--minute=MS]\n"
    "\n"
    "The screen-saver settings of the desktop: choose a saver, test it, set it\n"
    "up, and the delay after which --daemon starts it on an idle X11 display.\n"
    "The choice and the delay are kept in control.ini, section [Desktop]; the\n"
    "dialog's \"Idle start at login\" starts --daemon at every login.\n"
    "\n"
    "  --savers=DIR              the folder whose savers are listed (default: the\n"
    "                            folder of kelvo-desktop)\n"
    "  --daemon                  watch the X11 display's idle time and start the\n"
    "                            chosen saver after the delay\n"
    "  --minute=MS               how long one minute of the delay lasts, 1000 to\n"
    "                            60000 ms (for tests; default 60000)\n"
    "\n"
    "--daemon exits with 0 after SIGTERM or SIGINT, 1 when xscreensaver or\n"
    "another idle watch already serves the display, 2 for a bad switch, 4\n"
    "without an X11 display with the screen-saver extension, or in a Wayland\n"
    "session. See kelvo-desktop(1).\n";

// readlink writes no terminating zero, so the string is built from the length it returns. The
// fallback contains a slash because main() cuts the folder off at the last one, which then gives
// ".".
std::string ProgramFile() {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./kelvo-desktop";
    return std::string(buffer, static_cast<size_t>(n));
}

// Returns the exit status as well as printing, so that main() can refuse and leave in one
// statement.
int Refuse(const std::string& message) {
    std::fprintf(stderr, "kelvo-desktop: %s (see --help)\n", message.c_str());
    return platform::kStatusBadSwitch;
}

}  // namespace

const Options& CurrentOptions() { return g_options; }
void SetOptions(const Options& options) { g_options = options; }

// The switch and its folder are quoted together as one word, so a space in the folder does not
// split them. The mode is appended unquoted and must be a plain word such as "/s". Needs
// SetOptions to have run, or the profile directory is left out.
std::string SaverCommandLine(const std::string& saverFile, const char* mode) {
    using platform::kernel::QuoteCommandWord;
    std::string line = QuoteCommandWord(saverFile);
    if (!g_options.iniDir.empty()) line += " " + QuoteCommandWord("--ini-dir=" + g_options.iniDir);
    return line + " " + mode;
}

// Meant for results below 32; StartSaver in the dialog takes 32 and above as a started task.
std::string WinExecError(unsigned code) {
    switch (code) {
        case 2: return "the file was not found";
        case 3: return "its folder was not found";
        case 5: return "it may not be run";
        case 0:
        case 8: return "there is not enough memory";
        case 11: return "it is not a program";
        default: return "error " + std::to_string(code);
    }
}

}  // namespace desktop

int main(int argc, char** argv) {
    using namespace desktop;
    Options options;
    options.programFile = ProgramFile();
    options.saversFolder = options.programFile.substr(0, options.programFile.rfind('/'));
    bool daemon = false, help = false;
    // Holds pointers into argv, not copies, starting with the program name as the runner expects
    // an argument vector to.
    std::vector<char*> rest = {argv[0]};
    // Only the names are kept, and they are judged after the loop, since --daemon may come after a
    // host switch.
    std::vector<std::string> hostSwitches;
    int i = 1;
    for (; i < argc; ++i) {
        std::string word = argv[i];
        // The first word that is not a long switch, or a bare "--", ends the desktop's part; it
        // and all that follow are passed on unread, so a --daemon there has no effect.
        if (word == "--" || word.size() < 3 || word.compare(0, 2, "--") != 0) break;
        // Splits at the first '=', so "--savers=/a=b" gives the name "--savers" and the value
        // "/a=b".
        std::string name = word.substr(0, word.find('='));
        bool valued = word.find('=') != std::string::npos;
        std::string value = valued ? word.substr(word.find('=') + 1) : std::string();
        if (name == "--daemon") {
            if (valued) return Refuse("--daemon takes no value");
            daemon = true;
            continue;
        }
        if (name == "--savers") {
            // Catches both a bare --savers and "--savers=".
            if (value.empty()) return Refuse("--savers needs a folder: --savers=DIR");
            // The choice is kept as a full path, good from any directory.
            std::error_code error;
            std::filesystem::path folder = std::filesystem::absolute(value, error);
            options.saversFolder = error ? value : folder.lexically_normal().string();
            continue;
        }
        if (name == "--minute") {
            int ms = 0;
            bool whole = !value.empty() && value.size() <= 5;
            for (char c : value) {
                whole = whole && c >= '0' && c <= '9';
                ms = ms * 10 + (c - '0');
            }
            // A bare --minute has an empty value, so it is refused here too.
            if (!whole || ms < 1000 || ms > 60000) return Refuse("--minute=" + value + ": expected 1000 to 60000 ms");
            options.minuteMs = ms;
            continue;
        }
        // Noted here for the savers the desktop starts, yet also left in `rest` so that the runner
        // gets it.
        if (name == "--ini-dir" && valued) options.iniDir = value;
        if (name == "--help") help = true;
        if (name != "--ini-dir" && name != "--help") hostSwitches.push_back(name);
        rest.push_back(argv[i]);
    }
    for (; i < argc; ++i) rest.push_back(argv[i]);
    SetOptions(options);

    // Tested before the watch, so --daemon --help prints and exits. Without --daemon, --help is
    // still in `rest` and goes on to the runner; the flush puts this text out first.
    if (help) {
        std::fputs(kUsage, stdout);
        if (daemon) return 0;
        std::fputs("\nThe settings dialog also takes the host switches of every program:\n\n", stdout);
        std::fflush(stdout);
    } else if (daemon) {
        if (!hostSwitches.empty()) return Refuse("--daemon takes no host switch but --ini-dir, not " + hostSwitches[0]);
        // Allows the program name plus one --ini-dir: with a directory set, two entries pass and a
        // third, even a repeated --ini-dir, is refused.
        if (rest.size() > 1 + (options.iniDir.empty() ? 0 : 1)) return Refuse("--daemon takes no other words");
        return RunDaemon(options);
    }
    // Ends the vector with a null pointer as argv ends, which the count leaves out: a name and two
    // words make four entries and a count of 3.
    rest.push_back(nullptr);
    return platform::RunProgram(static_cast<int>(rest.size()) - 1, rest.data(), &WinMain);
}
