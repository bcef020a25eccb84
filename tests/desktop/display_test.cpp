// display_test.cpp - the desktop's dialog on a private X server through the
// SDL host, on the real clock that a recording and a settings program run
// on: the preview plays the chosen saver (two snapshots a moment apart
// differ inside it), and Setup keeps the dialog disabled until the saver's
// settings program has ended.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>

#include "desktop_run.h"
#include "gdi/surface.h"
#include "host/common/png.h"
#include "xvfb/suite.h"

namespace desktop_test {
namespace {

using headless_test::ReadFile;
using headless_test::WriteFile;

class DesktopOnDisplay : public xvfbtest::SuiteServer<640, 480> {
protected:
    // Runs the dialog with a script to its end; its exit status.
    int Run(const std::string& script, const std::map<std::string, std::string>& extra = {},
            const std::function<void()>& meanwhile = nullptr) {
        WriteFile(dir_.Dir() / "desktop.script", script);
        std::string suppressions = dir_.Dir() / "lsan.supp";
        WriteFile(suppressions, "leak:libdbus-1.so\n");
        std::map<std::string, std::string> environment = {{"DISPLAY", server_->Name()},
                                                          {"SDL_AUDIODRIVER", "none-such"},
                                                          {"LSAN_OPTIONS", "suppressions=" + suppressions}};
        environment.insert(extra.begin(), extra.end());
        std::string err = dir_.Dir() / "desktop.err";
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_t pid = headless_test::Start(
            headless_test::FamilyBinDir() + "/kelvo-desktop",
            {"--savers=" + dir_.Savers(), "--ini-dir=" + dir_.IniDir(), "--trace=" + dir_.Dir() / "trace.txt",
             "--script=" + dir_.Dir() / "desktop.script", "--for=60000"},
            dir_.Dir().Path(), -1, e, e, environment);
        close(e);
        if (meanwhile) meanwhile();
        return headless_test::WaitFor(pid);
    }

    std::string Errors() const { return ReadFile(dir_.Dir() / "desktop.err"); }

    DesktopDir dir_;
};

// The rectangle of the first window of a class in a dump.
bool RectOf(const std::string& dump, const std::string& windowClass, RECT* rect) {
    size_t at = dump.find("\"class\":\"" + windowClass + "\"");
    if (at == std::string::npos) return false;
    at = dump.find("\"rect\":[", at);
    int l, t, r, b;
    if (at == std::string::npos || std::sscanf(dump.c_str() + at, "\"rect\":[%d,%d,%d,%d]", &l, &t, &r, &b) != 4)
        return false;
    *rect = {l, t, r, b};
    return true;
}

TEST_F(DesktopOnDisplay, ThePreviewPlaysTheChosenSaver) {
    fs::create_symlink(headless_test::FamilyBinDir() + "/torch", dir_.Savers() + "/torch");
    dir_.WriteIni("[Desktop]\nsaver=" + dir_.Savers() + "/torch\ndelay=2\n");
    std::string a = dir_.Dir() / "a.png", b = dir_.Dir() / "b.png", dump = dir_.Dir() / "dialog.jsonl";
    // The recording takes a moment of real time; then the light moves.
    int status = Run("wait-dialog \"Desktop\"\nexpect-text 101 \"Kelvo's SpotLight\"\nwait 6000\nsnapshot " + a +
                     "\nwait 500\nsnapshot " + b + "\ndump " + dump + "\nend\n");
    ASSERT_EQ(status, 0) << Errors();
    RECT preview{};
    ASSERT_TRUE(RectOf(ReadFile(dump), "DesktopPreview", &preview));
    platform::gdi::Surface first, second;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(a, &first, &error)) << error;
    ASSERT_TRUE(platform::ReadPng(b, &second, &error)) << error;
    int lit = 0, changed = 0;
    for (int y = preview.top + 1; y < preview.bottom - 1; ++y) {
        for (int x = preview.left + 1; x < preview.right - 1; ++x) {
            uint32_t p = first.pixels[static_cast<size_t>(y * first.width + x)];
            lit += p != 0;
            changed += p != second.pixels[static_cast<size_t>(y * second.width + x)];
        }
    }
    EXPECT_GT(lit, 100) << "the preview shows nothing of the light";
    EXPECT_GT(changed, 0) << "the preview does not move";
    // Outside the preview nothing moved.
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < preview.left; ++x)
            ASSERT_EQ(first.pixels[static_cast<size_t>(y * first.width + x)],
                      second.pixels[static_cast<size_t>(y * second.width + x)]);
}

TEST_F(DesktopOnDisplay, SetupKeepsTheDialogDisabledUntilTheSettingsProgramEnds) {
    std::string release = dir_.Dir() / "release", held = dir_.Dir() / "held.jsonl";
    // Cancel is pressed long after the release: a dialog still disabled
    // then would make it a script error.
    int status = Run("wait-dialog \"Desktop\"\nselect 101 \"Kelvo's Probe\"\npress 103\nwait 1500\ndump " + held +
                         "\nwait 6000\npress IDCANCEL\nwait-gone dialog \"Desktop\"\n",
                     {{"KELVO_PROBE_HOLD", release}}, [&] {
                         for (int i = 0; i < 400 && !fs::exists(held); ++i)
                             std::this_thread::sleep_for(std::chrono::milliseconds(50));
                         WriteFile(release, "");
                     });
    EXPECT_EQ(status, 0) << Errors();
    std::string dump = ReadFile(held);
    std::string dialog = dump.substr(0, dump.find('\n'));
    EXPECT_NE(dialog.find("\"enabled\":false"), std::string::npos) << dialog;
    std::string trace = ReadFile(dir_.Dir() / "trace.txt");
    size_t disabled = trace.find("EnableWindow(hwnd1, 0)"), enabled = trace.find("EnableWindow(hwnd1, 1)");
    ASSERT_NE(disabled, std::string::npos);
    ASSERT_NE(enabled, std::string::npos);
    EXPECT_LT(disabled, enabled);
    EXPECT_NE(trace.find("GetModuleUsage(task1) = 1\n"), std::string::npos);
    EXPECT_NE(trace.find("GetModuleUsage(task1) = 0\n"), std::string::npos);
    // The preview recorded the probe on a screen it can fill, four times
    // the 160x121 preview each way.
    bool recorded = false;
    for (const auto& words : dir_.ProbeStarts())
        if (words.size() > 2 && words[1] == "--headless") {
            recorded = true;
            EXPECT_EQ(words[2], "--screen=640x484");
        }
    EXPECT_TRUE(recorded);
}

}  // namespace
}  // namespace desktop_test
