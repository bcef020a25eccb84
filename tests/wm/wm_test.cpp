// wm_test.cpp - the programs' windows under a real window manager (openbox
// on a private Xvfb), driven by scripts and by input the manager sees
// first, judged by the pixels:
//
// - F1 over Change Password: the help window opens beside the dialog with
//   the only active caption, Escape closes it, and the manager's Alt+F4
//   closes it alone: the program goes on, the dialog has the focus again
//   and the screen where the help was shows what it showed before.
// - Setup from kelvo-desktop: the saver's settings window (a program of
//   its own) stays above the desktop's disabled dialog after a click on
//   that dialog, and only it shows an active caption; once it is closed
//   the desktop's dialog is active again.
// - Test from kelvo-desktop: the saver it started leaves no zombie behind
//   while the desktop runs on.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <dirent.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "desktop/desktop_run.h"
#include "gdi/surface.h"
#include "host/common/png.h"
#include "xvfb/suite.h"
#include "xvfb/window_manager.h"

namespace wmtest {
namespace {

using headless_test::ReadFile;
using headless_test::WriteFile;
namespace fs = std::filesystem;

constexpr uint32_t kActiveCaption = 0x000080;  // the classic colours at 24 bits
constexpr uint32_t kInactiveCaption = 0xFFFFFF;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Waits up to `ms` for a file to be there (a script's dump).
bool WaitForFile(const std::string& file, int ms = 20000) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (fs::exists(file) && fs::file_size(file) > 0) {
            Sleep(100);  // written whole
            return true;
        }
        Sleep(50);
    }
    return false;
}

// The line of a dump for the first window with this field, e.g.
// "\"class\":\"HelpViewer\"" or "\"dialog\":2000".
std::string LineWith(const std::string& dump, const std::string& field) {
    size_t at = dump.find(field);
    if (at == std::string::npos) return std::string();
    size_t start = dump.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    return dump.substr(start, dump.find('\n', at) - start);
}

RECT RectIn(const std::string& line) {
    RECT r{};
    size_t at = line.find("\"rect\":[");
    if (at != std::string::npos) {
        int l, t, rr, b;
        if (std::sscanf(line.c_str() + at, "\"rect\":[%d,%d,%d,%d]", &l, &t, &rr, &b) == 4) r = {l, t, rr, b};
    }
    return r;
}

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A picture of the program's screen its script took.
platform::gdi::Surface Picture(const std::string& file) {
    platform::gdi::Surface s;
    std::string error;
    EXPECT_TRUE(platform::ReadPng(file, &s, &error)) << error;
    return s;
}
uint32_t At(const platform::gdi::Surface& s, int x, int y) {
    return x >= 0 && y >= 0 && x < s.width && y < s.height ? s.pixels[static_cast<size_t>(y) * s.width + x] : 0;
}
// The pixels of a rectangle of a picture, row by row.
std::vector<uint32_t> Part(const platform::gdi::Surface& s, const RECT& r) {
    std::vector<uint32_t> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.push_back(At(s, x, y));
    return out;
}

// The caption colour of a top-level window in a picture, right of its
// title (a dialog frame is 4 pixels, the caption 19).
uint32_t CaptionOf(const platform::gdi::Surface& s, const RECT& window) {
    return At(s, static_cast<int>(window.right) - 12, static_cast<int>(window.top) + 12);
}

// The processes whose parent is `pid` that have ended and not been
// collected.
std::vector<int> ZombiesOf(int pid) {
    std::vector<int> found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (dirent* entry = readdir(proc)) {
        const int child = std::atoi(entry->d_name);
        if (child <= 0) continue;
        std::string stat = ReadFile("/proc/" + std::string(entry->d_name) + "/stat");
        size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == pid && state == 'Z')
            found.push_back(child);
    }
    closedir(proc);
    return found;
}

class UnderWindowManager : public xvfbtest::SuiteServer<1024, 768> {
protected:
    static void SetUpTestSuite() {
        SuiteServer::SetUpTestSuite();
        if (server_->Ok()) manager_ = new xvfbtest::WindowManager(*server_);
    }
    static void TearDownTestSuite() {
        delete manager_;
        manager_ = nullptr;
        SuiteServer::TearDownTestSuite();
    }
    void SetUp() override {
        SuiteServer::SetUp();
        if (HasFatalFailure()) return;
        if (!manager_->Ok()) GTEST_SKIP() << manager_->Error();
        if (!manager_->HaveInput()) GTEST_SKIP() << "libXtst is not installed: no synthetic input";
    }

    // Starts a program of the family on the display with a script; its
    // process id.
    pid_t Start(const std::string& program, const std::string& script, std::vector<std::string> args) {
        WriteFile(dir_.Dir() / "run.script", script);
        args.insert(args.begin(),
                    {"--ini-dir=" + dir_.IniDir(), "--script=" + dir_.Dir() / "run.script", "--for=60000"});
        // SDL's desktop-session calls leave a block of libdbus behind.
        const std::string suppressions = dir_.Dir() / "lsan.supp";
        WriteFile(suppressions, "leak:libdbus-1.so\n");
        std::string err = dir_.Dir() / "run.err";
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_t pid =
            headless_test::Start(headless_test::FamilyBinDir() + "/" + program, args, dir_.Dir().Path(), -1, e, e,
                                 {{"DISPLAY", server_->Name()},
                                  {"SDL_AUDIODRIVER", "none-such"},
                                  {"LSAN_OPTIONS", "suppressions=" + suppressions}});
        close(e);
        return pid;
    }
    std::string Errors() const { return ReadFile(dir_.Dir() / "run.err"); }
    // A script with "DIR/" standing for the test's folder.
    std::string InFolder(std::string script) const {
        for (size_t at; (at = script.find("DIR/")) != std::string::npos;) script.replace(at, 3, dir_.Dir().Path());
        return script;
    }
    std::string File(const std::string& name) const { return dir_.Dir() / name; }

    // The colour of a screen pixel of the display.
    uint32_t Screen(int x, int y) { return server_->Colour(x, y); }

    static inline xvfbtest::WindowManager* manager_ = nullptr;
    desktop_test::DesktopDir dir_;
};

TEST_F(UnderWindowManager, HelpOverChangePasswordClosesAloneOnEscapeAndTheManagersAltF4) {
    // The script opens the help window and waits for it to go, twice; the
    // test closes it from outside meanwhile. "DIR/" is the test's folder.
    const char script[] = R"(wait-dialog 2003
key alt+p
key alt+s
wait-dialog 2000
wait 300
snapshot DIR/before.png
key F1
wait-window HelpViewer
wait 300
snapshot DIR/open.png
dump DIR/open.jsonl
wait-gone window HelpViewer 20000
dump DIR/escaped.jsonl
key F1
wait-window HelpViewer
wait 300
dump DIR/again.jsonl
wait-gone window HelpViewer 20000
wait 300
snapshot DIR/closed.png
dump DIR/closed.jsonl
wait 1500
press IDCANCEL
wait-gone dialog 2000
press IDCANCEL
)";
    pid_t pid = Start("bouncer", InFolder(script), {});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForFile(File("open.jsonl"))) << Errors();
    const std::string open = ReadFile(File("open.jsonl"));
    const RECT help = RectIn(LineWith(open, "\"class\":\"HelpViewer\""));
    const RECT change = RectIn(LineWith(open, "\"dialog\":2000"));
    // Beside the dialog, not over it; its caption the only active one.
    EXPECT_FALSE(Overlap(help, change)) << open;
    const platform::gdi::Surface opened = Picture(File("open.png"));
    EXPECT_EQ(CaptionOf(opened, help), kActiveCaption);
    EXPECT_EQ(CaptionOf(opened, change), kInactiveCaption);
    EXPECT_EQ(manager_->Active(), manager_->Find("bouncer"));

    manager_->Key(XK_Escape);
    ASSERT_TRUE(WaitForFile(File("escaped.jsonl"))) << "Escape did not close the help window\n" << Errors();
    EXPECT_NE(LineWith(ReadFile(File("escaped.jsonl")), "\"focus\":true").find("\"id\":105"), std::string::npos);

    ASSERT_TRUE(WaitForFile(File("again.jsonl"))) << Errors();
    manager_->Key(XK_F4, XK_Alt_L);  // the manager's: it closes the window it is told of
    ASSERT_TRUE(WaitForFile(File("closed.jsonl"))) << "Alt+F4 did not close the help window alone\n" << Errors();
    // The program goes on with its dialog, which has the focus again.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0);
    const std::string closed = ReadFile(File("closed.jsonl"));
    EXPECT_NE(LineWith(closed, "\"dialog\":2000"), "");
    EXPECT_NE(LineWith(closed, "\"focus\":true").find("\"id\":105"), std::string::npos) << closed;
    EXPECT_NE(manager_->Find("bouncer"), 0u);
    // Where the help was, the screen shows what it showed before.
    const platform::gdi::Surface before = Picture(File("before.png")), after = Picture(File("closed.png"));
    EXPECT_EQ(Part(after, help), Part(before, help));
    EXPECT_EQ(CaptionOf(after, change), kActiveCaption);
    EXPECT_EQ(headless_test::WaitFor(pid), 1) << Errors();  // the settings dialog's own end
}

TEST_F(UnderWindowManager, SetupStaysAboveTheDesktopWhenTheDesktopIsClicked) {
    fs::create_symlink(headless_test::FamilyBinDir() + "/torch", dir_.Savers() + "/torch");
    pid_t pid = Start("kelvo-desktop",
                      "wait-dialog \"Desktop\"\n"
                      "select 101 \"Kelvo's SpotLight\"\n"
                      "press 103\n",
                      {"--savers=" + dir_.Savers()});
    ASSERT_GT(pid, 0);
    const Window setup = manager_->WaitFor("torch");
    ASSERT_NE(setup, 0u) << Errors();
    const Window desktop = manager_->Find("kelvo-desktop");
    ASSERT_NE(desktop, 0u);
    Sleep(1000);  // both drawn
    const xvfbtest::Place s = xvfbtest::PlaceOf(server_->X(), setup), d = xvfbtest::PlaceOf(server_->X(), desktop);
    auto inSetup = [&](int x, int y) { return x >= s.x && x < s.x + s.width && y >= s.y && y < s.y + s.height; };
    // The right end of each classic caption, and a point of the desktop's
    // dialog that the settings window leaves uncovered.
    const int setupCaptionX = s.x + s.width - 12, setupCaptionY = s.y + 12;
    // Its right end, or else its left end past the system-menu box: the
    // title lies between.
    const int desktopCaptionY = d.y + 12;
    int desktopCaptionX = d.x + d.width - 12;
    if (inSetup(desktopCaptionX + 4, desktopCaptionY) || inSetup(desktopCaptionX - 4, desktopCaptionY))
        desktopCaptionX = d.x + 32;
    ASSERT_FALSE(inSetup(desktopCaptionX + 4, desktopCaptionY) || inSetup(desktopCaptionX - 4, desktopCaptionY))
        << "the desktop's caption is hidden: cannot judge it";
    EXPECT_EQ(Screen(setupCaptionX, setupCaptionY), kActiveCaption);
    EXPECT_EQ(Screen(desktopCaptionX, desktopCaptionY), kInactiveCaption);
    const std::vector<uint32_t> shown = server_->Picture(s.x, s.y, s.width, s.height);

    // A click on the desktop's dialog well away from the settings window
    // and its frame.
    POINT click{-1, -1};
    for (POINT p : {POINT{d.x + 8, d.y + d.height / 2}, POINT{d.x + 8, d.y + d.height - 8},
                    POINT{d.x + d.width - 8, d.y + d.height - 8}, POINT{d.x + d.width - 8, d.y + d.height / 2}})
        if (!inSetup(p.x - 16, p.y - 16) && !inSetup(p.x + 16, p.y + 16) && !inSetup(p.x - 16, p.y + 16) &&
            !inSetup(p.x + 16, p.y - 16)) {
            click = p;
            break;
        }
    ASSERT_GE(click.x, 0) << "the settings window covers the desktop's dialog: nowhere to click";
    manager_->Click(click.x, click.y);
    Sleep(1000);
    // The settings window is still above, whole, with the only active
    // caption and the focus.
    const std::vector<Window> order = manager_->Stacking();
    const auto at = [&](Window w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    EXPECT_GT(at(setup), at(desktop));
    EXPECT_EQ(manager_->Active(), setup);
    EXPECT_EQ(server_->Picture(s.x, s.y, s.width, s.height), shown);
    EXPECT_EQ(Screen(setupCaptionX, setupCaptionY), kActiveCaption);
    EXPECT_EQ(Screen(desktopCaptionX, desktopCaptionY), kInactiveCaption);

    // Closed, it gives the desktop its dialog back, active.
    manager_->Key(XK_Escape);
    for (int i = 0; i < 100 && manager_->Find("torch"); ++i) Sleep(50);
    EXPECT_EQ(manager_->Find("torch"), 0u);
    Sleep(1000);
    EXPECT_EQ(Screen(desktopCaptionX, desktopCaptionY), kActiveCaption);
    manager_->Key(XK_Escape);
    EXPECT_EQ(headless_test::WaitFor(pid), 0) << Errors();
}

TEST_F(UnderWindowManager, ASaverStartedByTestLeavesNoZombie) {
    pid_t pid = Start("kelvo-desktop",
                      "wait-dialog \"Desktop\"\n"
                      "select 101 \"Kelvo's Probe\"\n"
                      "press 102\n"
                      "wait 3000\n"
                      "press IDCANCEL\n",
                      {"--savers=" + dir_.Savers()});
    ASSERT_GT(pid, 0);
    // The probe writes down its start and ends at once.
    bool started = false;
    for (int i = 0; i < 200 && !started; ++i) {
        for (const auto& words : dir_.ProbeStarts()) started = started || (!words.empty() && words.back() == "/s");
        if (!started) Sleep(50);
    }
    ASSERT_TRUE(started) << Errors();
    Sleep(1000);
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0);  // the desktop runs on
    EXPECT_EQ(ZombiesOf(pid), std::vector<int>{});
    EXPECT_EQ(headless_test::WaitFor(pid), 0) << Errors();
}

}  // namespace
}  // namespace wmtest
