// probe.cpp - the desktop tests' probe saver. It does not run as a saver:
// it writes the words it was started with to FILE.args beside itself (FILE
// being the name it was started by), one start a line, the words separated
// by the unit separator 0x1F, and ends. Started with "/c" while
// $KELVO_PROBE_HOLD names a file, it stays until that file is there, as a
// settings dialog stays until the user closes it. $KELVO_PROBE_STATUS is
// the status it ends with (0 without it), as a saver that fails at start.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    std::string line;
    bool settings = false;
    for (int i = 0; i < argc; ++i) {
        if (i) line += '\x1f';
        line += argv[i];
        settings = settings || std::string(argv[i]) == "/c";
    }
    std::ofstream(std::string(argv[0]) + ".args", std::ios::app) << line << "\n";
    const char* hold = std::getenv("KELVO_PROBE_HOLD");
    struct stat st {};
    // At most a minute: a test that forgets the file never leaves it behind.
    for (int i = 0; settings && hold && i < 1200 && stat(hold, &st) != 0; ++i) usleep(50 * 1000);
    const char* status = std::getenv("KELVO_PROBE_STATUS");
    return status ? std::atoi(status) : 0;
}
