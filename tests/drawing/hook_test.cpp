// hook_test.cpp - the screen tells its change hook of every change it
// records, clipped, once it is in the dirty list; other surfaces and
// changes made from inside the hook do not call it.
#include <gtest/gtest.h>

#include <vector>

#include "gdi/surface.h"

namespace {

using platform::gdi::InitScreen;
using platform::gdi::Screen;
using platform::gdi::SetScreenChangeHook;
using platform::gdi::Surface;

std::vector<RECT> g_seen;
size_t g_dirtyWhenCalled = 0;

void Note(Surface& screen, const RECT& changed) {
    g_seen.push_back(changed);
    g_dirtyWhenCalled = screen.Dirty().size();
    // A change recorded from inside the hook (a host that draws while it
    // presents) does not come back here.
    screen.MarkDirty(RECT{0, 0, 1, 1});
}

struct HookCase {
    const char* name;
    RECT marked;
    bool seen;
    RECT expected;
};

class ScreenChangeHook : public ::testing::TestWithParam<HookCase> {
protected:
    void SetUp() override {
        InitScreen(64, 48, 24);
        g_seen.clear();
        SetScreenChangeHook(&Note);
    }
    void TearDown() override { SetScreenChangeHook(nullptr); }
};

TEST_P(ScreenChangeHook, SeesWhatTheScreenRecords) {
    const HookCase& c = GetParam();
    Screen().MarkDirty(c.marked);
    ASSERT_EQ(g_seen.size(), c.seen ? 1u : 0u);
    if (!c.seen) return;
    EXPECT_TRUE(EqualRect(&g_seen[0], &c.expected));
    EXPECT_GE(g_dirtyWhenCalled, 1u);
}

INSTANTIATE_TEST_SUITE_P(Changes, ScreenChangeHook,
                         ::testing::Values(HookCase{"Inside", {2, 3, 10, 12}, true, {2, 3, 10, 12}},
                                           HookCase{"ClippedToTheScreen", {-5, -5, 100, 10}, true, {0, 0, 64, 10}},
                                           HookCase{"OutsideTheScreen", {70, 0, 80, 10}, false, {}},
                                           HookCase{"Empty", {5, 5, 5, 9}, false, {}}),
                         [](const ::testing::TestParamInfo<HookCase>& info) { return info.param.name; });

TEST(ScreenChangeHookOthers, OtherSurfacesAndAClearedHookAreNotSeen) {
    InitScreen(64, 48, 24);
    g_seen.clear();
    SetScreenChangeHook(&Note);
    Surface bitmap;
    bitmap.Resize(16, 16, 24);
    bitmap.trackDirty = true;
    bitmap.MarkDirty(RECT{0, 0, 4, 4});
    EXPECT_TRUE(g_seen.empty());
    SetScreenChangeHook(nullptr);
    Screen().MarkDirty(RECT{0, 0, 4, 4});
    EXPECT_TRUE(g_seen.empty());
}

}  // namespace
