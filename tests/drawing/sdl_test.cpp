// sdl_test.cpp - on a private X server, the display hosts (SDL, and X11
// drawing into the root window) present during a transition that runs
// inside one call, not only once it returned. The
// refresh interval is fixed at 0 (KELVO_REFRESH_MS), so every change
// made while drawing is presented and the count does not depend on how fast
// this machine draws; the presents are counted by the host's notes in the
// trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/subprocess.h"
#include "xvfb/suite.h"

namespace {

using headless_test::FamilyBinDir;
using headless_test::Launch;
using headless_test::ReadFile;
using headless_test::Result;
using headless_test::TempDir;

constexpr char kNote[] = "# presented while drawing";

// The host's notes between the transition's first step and the release of
// its device context, and those anywhere in the trace.
struct Notes {
    int inTransition = 0;
    int all = 0;
};

Notes Count(const std::string& trace) {
    Notes n;
    size_t first = trace.find("\nRectangle(");
    size_t end = first == std::string::npos ? first : trace.find("\nReleaseDC(", first);
    for (size_t at = trace.find(kNote); at != std::string::npos; at = trace.find(kNote, at + 1)) {
        ++n.all;
        if (first != std::string::npos && at > first && at < end) ++n.inTransition;
    }
    return n;
}

class OnXvfb : public xvfbtest::SuiteServer<640, 480> {
protected:
    Result Run(const std::string& saver, const std::string& refreshMs, bool x11 = false) {
        std::string suppressions = dir_ / "lsan.supp";
        headless_test::WriteFile(suppressions, "leak:libdbus-1.so\n");
        std::vector<std::string> args = {"--ini-dir=" + dir_.Path(), "--for=1500",
                                         "--trace=" + dir_ / (saver + ".trace"), "/s"};
        if (x11) args.insert(args.begin(), "--root");
        return Launch(dir_, FamilyBinDir() + "/" + saver, args,
                      {{"DISPLAY", server_->Name()},
                       {"SDL_AUDIODRIVER", "none-such"},
                       {"KELVO_REFRESH_MS", refreshMs},
                       {"LSAN_OPTIONS", "suppressions=" + suppressions}});
    }

    TempDir dir_;
};

TEST_F(OnXvfb, ATransitionIsPresentedWhileItRuns) {
    for (const char* saver : {"mirrors", "solids"}) {
        Result r = Run(saver, "0");
        EXPECT_EQ(r.status, 3) << saver << ": " << r.err;
        Notes n = Count(ReadFile(dir_ / (std::string(saver) + ".trace")));
        // 320 frames of mirrors' opening out, 240 of solids' closing in:
        // each step presented on its own.
        EXPECT_GE(n.inTransition, 200) << saver;
    }
}

TEST_F(OnXvfb, TheX11HostPresentsATransitionWhileItRunsToo) {
    Result r = Run("mirrors", "0", true);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_GE(Count(ReadFile(dir_ / "mirrors.trace")).inTransition, 200);
}

TEST_F(OnXvfb, PresentsWhileDrawingWaitForTheRefresh) {
    // A refresh interval near the run's length: the transition shows its
    // first step (the window's first present, made as soon as the saver's
    // window is up) and then waits for the refresh like any present.
    Result r = Run("mirrors", "1000");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(Count(ReadFile(dir_ / "mirrors.trace")).inTransition, 1);
}

}  // namespace
