// x11_error_trap_test.cpp - the X error trap the hosts share, on a private
// X server (Xvfb): a failed request is caught instead of ending the
// process, traps nest with the innermost taking the error, a watched
// window's end is told apart from other errors, and the handler before
// comes back.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "host/common/x11_error_trap.h"
#include "xvfb/xvfb.h"

namespace {

using platform::XErrorTrap;

// An id that names no window on a new server.
constexpr XID kNoWindow = 0x1FFFFFF;

int g_handlerCalls = 0;
int CountingHandler(Display*, XErrorEvent*) {
    ++g_handlerCalls;
    return 0;
}

class XErrorTrapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new xvfbtest::Xvfb(64, 48); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server_->Ok()) << server_->Error();
        XGCValues values{};
        gc_ = XCreateGC(X(), DefaultRootWindow(X()), 0, &values);
        XSync(X(), False);
    }
    void TearDown() override {
        if (gc_) XFreeGC(X(), gc_);
        XSync(X(), False);
    }

    Display* X() { return server_->X(); }
    // A request with a reply, which fails with BadWindow while it waits.
    void AskForNoWindow() {
        XWindowAttributes attributes;
        XGetWindowAttributes(X(), kNoWindow, &attributes);
    }
    // A request without one, left in Xlib's queue: it fails with
    // BadDrawable when the queue is next sent.
    void DrawOn(XID drawable) { XFillRectangle(X(), drawable, gc_, 0, 0, 1, 1); }

    GC gc_ = nullptr;
    static xvfbtest::Xvfb* server_;
};
xvfbtest::Xvfb* XErrorTrapTest::server_ = nullptr;

TEST_F(XErrorTrapTest, CatchesAFailedRequest) {
    XErrorTrap trap(X());
    EXPECT_FALSE(trap.Failed());
    AskForNoWindow();
    EXPECT_TRUE(trap.Failed());
    EXPECT_FALSE(trap.Gone());  // no window was watched
}

TEST_F(XErrorTrapTest, TellsTheWatchedWindowsEndApart) {
    struct Case {
        const char* what;
        XID watched;
        bool gone;
    };
    const Case cases[] = {
        {"the watched window is no more", kNoWindow, true},
        {"another window failed", kNoWindow - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XErrorTrap trap(X(), c.watched);
        DrawOn(kNoWindow);
        EXPECT_TRUE(trap.Failed());
        EXPECT_EQ(trap.Gone(), c.gone);
    }
}

TEST_F(XErrorTrapTest, TheInnermostTrapTakesTheError) {
    XErrorTrap outer(X(), kNoWindow);
    {
        XErrorTrap inner(X());
        AskForNoWindow();
        EXPECT_TRUE(inner.Failed());
    }
    EXPECT_FALSE(outer.Failed());
    EXPECT_FALSE(outer.Gone());
    // With the inner one gone, the outer takes what follows.
    AskForNoWindow();
    EXPECT_TRUE(outer.Failed());
    EXPECT_TRUE(outer.Gone());
}

TEST_F(XErrorTrapTest, AnErrorOfARequestBeforeTheTrapIsNotItsOwn) {
    g_handlerCalls = 0;
    XErrorHandler before = XSetErrorHandler(CountingHandler);
    DrawOn(kNoWindow);  // the trap's first sync sends it
    {
        XErrorTrap trap(X());
        EXPECT_EQ(g_handlerCalls, 1);
        EXPECT_FALSE(trap.Failed());
    }
    // The handler before is back.
    AskForNoWindow();
    EXPECT_EQ(g_handlerCalls, 2);
    XSetErrorHandler(before);
}

}  // namespace
