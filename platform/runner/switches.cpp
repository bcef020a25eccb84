// switches.cpp - the host switches, one row each (see switches.h): how
// each reads its value and which field of HostOptions it sets.
#include "runner/switches.h"

#include <sys/stat.h>

#include <cstdint>
#include <optional>

namespace platform::runner {
namespace {

// A whole decimal number without sign, at most `max`.
std::optional<uint64_t> ParseNumber(std::string_view text, uint64_t max) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > max) return std::nullopt;
    return value;
}

// An X window id: hex with 0x, or decimal; never 0 (no window).
std::optional<unsigned long> ParseWindowId(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.size() > 10) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9'                 ? c - '0'
                    : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;
        if (digit < 0) return std::nullopt;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    // X resource ids have 29 bits.
    if (value == 0 || value > 0x1FFFFFFFu) return std::nullopt;
    return static_cast<unsigned long>(value);
}

bool Bad(std::string* why, const char* what) {
    *why = what;
    return false;
}

// A flag sets its field.
template <bool HostOptions::*field>
bool SetFlag(std::string_view, ParsedSwitches& p, std::string*) {
    p.options.*field = true;
    return true;
}

// A file or directory name, taken as it is written.
template <std::string HostOptions::*field>
bool SetName(std::string_view value, ParsedSwitches& p, std::string* why) {
    if (value.empty()) return Bad(why, "needs a file or directory name");
    p.options.*field = std::string(value);
    return true;
}

// A file the run reads. What the name stands for now must be a regular
// file (a directory is told apart by its reader): a FIFO or a device would
// be waited on, or read without end, before the run could begin.
template <std::string HostOptions::*field>
bool SetInputFile(std::string_view value, ParsedSwitches& p, std::string* why) {
    if (!SetName<field>(value, p, why)) return false;
    struct stat st {};
    if (stat((p.options.*field).c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return true;
    return Bad(why, S_ISFIFO(st.st_mode)   ? "a FIFO, not a regular file"
                    : S_ISSOCK(st.st_mode) ? "a socket, not a regular file"
                                           : "a device, not a regular file");
}

bool SetScreen(std::string_view value, ParsedSwitches& p, std::string* why) {
    size_t x = value.find('x');
    if (x == std::string_view::npos) return Bad(why, "expected WIDTHxHEIGHT, such as 640x480");
    auto w = ParseNumber(value.substr(0, x), 8192);
    auto h = ParseNumber(value.substr(x + 1), 8192);
    if (!w || !h || *w == 0 || *h == 0) return Bad(why, "width and height must be whole numbers from 1 to 8192");
    p.options.width = static_cast<int>(*w);
    p.options.height = static_cast<int>(*h);
    p.options.screenGiven = true;
    return true;
}

bool SetDepth(std::string_view value, ParsedSwitches& p, std::string* why) {
    auto d = ParseNumber(value, 24);
    if (!d || (*d != 1 && *d != 4 && *d != 8 && *d != 24)) return Bad(why, "the depth is 1, 4, 8 or 24");
    p.options.depth = static_cast<int>(*d);
    return true;
}

bool SetClock(std::string_view value, ParsedSwitches& p, std::string* why) {
    auto ms = ParseNumber(value, UINT32_MAX);
    if (!ms) return Bad(why, "expected milliseconds from 0 to 4294967295");
    p.options.clock = static_cast<uint32_t>(*ms);
    return true;
}

bool SetFail(std::string_view value, ParsedSwitches& p, std::string* why) {
    if (value.empty()) return Bad(why, "needs a call name");
    // Several --fail switches add up.
    if (!p.options.fail.empty()) p.options.fail += ',';
    p.options.fail += std::string(value);
    return true;
}

bool SetRunFor(std::string_view value, ParsedSwitches& p, std::string* why) {
    auto ms = ParseNumber(value, UINT32_MAX);
    if (!ms || *ms == 0) return Bad(why, "expected milliseconds from 1 to 4294967295");
    p.options.runFor = static_cast<uint32_t>(*ms);
    return true;
}

bool SetScale(std::string_view value, ParsedSwitches& p, std::string* why) {
    if (value == "auto") {
        p.options.scale = 0;
        return true;
    }
    auto n = ParseNumber(value, 16);
    if (!n || *n == 0) return Bad(why, "expected a whole scale from 1 to 16, or auto");
    p.options.scale = static_cast<int>(*n);
    return true;
}

bool SetDisplay(std::string_view value, ParsedSwitches& p, std::string* why) {
    auto n = ParseNumber(value, 63);
    if (!n) return Bad(why, "expected a monitor number from 0 to 63");
    p.options.display = static_cast<int>(*n);
    return true;
}

bool SetWindowId(std::string_view value, ParsedSwitches& p, std::string* why) {
    auto id = ParseWindowId(value);
    if (!id) return Bad(why, "expected an X window id, hex (0x2a00007) or decimal");
    p.options.windowId = *id;
    return true;
}

// A flag that turns its field off.
template <bool HostOptions::*field>
bool ClearFlag(std::string_view, ParsedSwitches& p, std::string*) {
    p.options.*field = false;
    return true;
}

// A switch of the screen-saver daemon that means nothing here: taken, so
// that the words after it are not read as the mode, and otherwise ignored.
bool Accept(std::string_view, ParsedSwitches&, std::string*) { return true; }

bool AcceptVisual(std::string_view value, ParsedSwitches&, std::string* why) {
    return !value.empty() || Bad(why, "needs a visual: default, best, or an id");
}

// The daemon's frame delay, in microseconds: each saver keeps its own
// timer, so the number is checked and not used.
bool AcceptDelay(std::string_view value, ParsedSwitches&, std::string* why) {
    return ParseNumber(value, 100000000).has_value() ||
           Bad(why, "expected microseconds from 0 to 100000000 (the saver's timers are its own)");
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// --set-KEY VALUE: the value the saver's own setting KEY reads as in this
// run. The password and its protection are the saver's dialog's alone.
bool SetSetting(std::string_view keyAndValue, ParsedSwitches& p, std::string* why) {
    size_t equals = keyAndValue.find('=');
    std::string_view key = keyAndValue.substr(0, equals), value = keyAndValue.substr(equals + 1);
    if (key.empty() || key.front() == '[' || key.front() == ';' || HasLineBreak(key))
        return Bad(why, "not the name of a setting");
    if (HasLineBreak(value)) return Bad(why, "a setting's value is one line");
    std::string folded;
    for (char c : key) folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (folded == "password" || folded == "pwprotected")
        return Bad(why, "the password and its protection are set in the saver's settings dialog only");
    p.options.settings.emplace_back(key, value);
    return true;
}

// --help is the runner's own: the run only prints what the program is.
bool AskHelp(std::string_view, ParsedSwitches& p, std::string*) {
    p.status = ParsedSwitches::Status::Help;
    return true;
}

using O = HostOptions;

// The single-dash spellings are the ones the screen-saver daemon of X and
// its settings program start their hacks with, and its hacks' common
// switches (-fps, -visual, -install, -sync, -delay).
constexpr SwitchRow kRows[] = {
    {{"--headless"}, "run without a display, on a virtual clock", SetFlag<&O::headless>},
    {{"--window"}, "show the screen in an ordinary window instead of full screen", SetFlag<&O::window>},
    {{"--screen=WxH"}, "the screen size (full screen: the display's; else 640x480)", SetScreen},
    {{"--depth=1|4|8|24"}, "the display's bits per pixel (default 24)", SetDepth},
    {{"--clock=MS"}, "the value the clock starts from (headless default 10000)", SetClock},
    {{"--ini-dir=DIR"}, "the directory of profile files named without a directory", SetName<&O::iniDir>},
    {{"--desktop=FILE.png"}, "what the screen shows before the program draws", SetInputFile<&O::desktop>},
    {{"--script=FILE"}, "run a script of timed input and checks (see kelvo-switches(7))", SetInputFile<&O::script>},
    {{"--trace=FILE"}, "write every platform call the program makes to FILE (- is stderr)", SetName<&O::trace>},
    {{"--trace-messages"}, "also trace the messages dispatched to window procedures", SetFlag<&O::traceMessages>},
    {{"--fail=NAME[@N],..."}, "make calls of NAME fail (only the Nth with @N)", SetFail},
    {{"--for=MS"}, "give up after MS of clock time (headless default 60000)", SetRunFor},
    {{"--scale=N|auto"}, "draw each pixel as NxN display pixels (auto: 1, or dpi/96 if dense)", SetScale},
    {{"--display=N"}, "the monitor to use (default 0)", SetDisplay},
    {{"--root", "-root"}, "draw into the X root window", SetFlag<&O::root>},
    {{"--window-id=ID", "--window-id ID", "-window-id ID"}, "draw into the X window ID, hex or decimal", SetWindowId},
    {{"--fps", "-fps"}, "show frames per second, the CPU a frame costs and the load in a corner", SetFlag<&O::fps>},
    {{"--no-fps", "-no-fps"}, "no frame-rate overlay (the default)", ClearFlag<&O::fps>},
    {{"--set-KEY VALUE", "--set-KEY=VALUE"},
     "the saver's setting KEY reads as VALUE in this run; control.ini stays",
     SetSetting},
    {{"--delay N", "--delay=N", "-delay N"}, "taken and not used: the saver's timers are its own", AcceptDelay},
    {{"--visual V", "-visual V"}, "taken and not used: the host draws in the window's own visual", AcceptVisual},
    {{"--install", "-install"}, "taken and not used: a TrueColor visual needs no colormap", Accept},
    {{"--sync", "-sync"}, "X11: make every request to the X server wait for its answer", SetFlag<&O::sync>},
    {{"--record=FILE.gif"}, "record the screen as an animated GIF", SetName<&O::record>},
    {{"--snapshot=FILE.png"}, "write the screen as a PNG picture when the run ends", SetName<&O::snapshot>},
    {{"--audio-out=FILE.wav"}, "write the sounds played as a WAVE file", SetName<&O::audioOut>},
    {{"--help", "-help", "-h"}, "say what the program is, its modes and switches, and exit", AskHelp},
};

}  // namespace

std::span<const SwitchRow> SwitchRows() { return kRows; }

}  // namespace platform::runner
