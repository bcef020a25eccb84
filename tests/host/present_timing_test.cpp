// present_timing_test.cpp - the display hosts' present-timing rule on a
// clock of the test's: too soon is pending, sent when due, no sleep past
// the due time, a long drawing shown once it has lasted a refresh; and the
// refresh the environment fixes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "host/common/present_timing.h"

namespace {

using platform::PresentTiming;

constexpr uint32_t kRefresh = 16;

TEST(PresentTiming, APresentTooSoonIsPendingUntilARefreshHasPassed) {
    PresentTiming t(kRefresh);
    EXPECT_TRUE(t.PresentNow(1000));  // the first present goes at once
    t.Sent(1000);
    EXPECT_FALSE(t.PresentNow(1005));
    EXPECT_TRUE(t.Pending());
    EXPECT_FALSE(t.PendingDue(1015));
    EXPECT_TRUE(t.PendingDue(1016));
    t.Sent(1016);
    EXPECT_FALSE(t.Pending());
    EXPECT_FALSE(t.PendingDue(2000));  // nothing waits
    EXPECT_TRUE(t.PresentNow(1032));
    EXPECT_FALSE(t.Pending());
}

TEST(PresentTiming, ARefreshOfNothingPresentsEveryChange) {
    PresentTiming t(0);
    for (uint32_t now : {5u, 5u, 6u}) {
        EXPECT_TRUE(t.PresentNow(now));
        t.Sent(now);
    }
    EXPECT_TRUE(t.PresentWhileDrawing(6));
}

// How long a host sleeps: as long as it is asked, but never past the
// pending present's due time nor the longest sleep.
TEST(PresentTiming, NeverSleepsPastTheDueTime) {
    struct Case {
        const char* what;
        std::optional<uint32_t> sent;  // when the last present went
        bool pending;
        uint32_t now;
        std::optional<uint32_t> until;
        int expected;
    };
    const Case cases[] = {
        {"nothing pending, no time asked: the longest sleep", 1000, false, 1005, std::nullopt, 500},
        {"nothing pending: until the time asked", 1000, false, 1005, 1105, 100},
        {"the time asked beyond the longest sleep", 1000, false, 1005, 9000, 500},
        {"the time asked already past", 1000, false, 1005, 1001, 0},
        {"pending: until it is due", 1000, true, 1005, std::nullopt, 11},
        {"pending, the time asked sooner", 1000, true, 1005, 1008, 3},
        {"pending and overdue", 1000, true, 1040, 1100, 0},
        {"pending before any present (an expose)", std::nullopt, true, 1005, 1100, 0},
        {"the clock wrapping", 0xFFFFFFF0u, true, 0xFFFFFFF8u, 0x10u, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresentTiming t(kRefresh);
        if (c.sent) t.Sent(*c.sent);
        if (c.pending) t.Hold();
        EXPECT_EQ(t.SleepMs(c.now, c.until, 500), c.expected);
    }
}

TEST(PresentTiming, ALongDrawingIsShownOnceItHasLastedARefresh) {
    PresentTiming t(kRefresh);
    // Before the first present, at once.
    EXPECT_TRUE(t.PresentWhileDrawing(1000));
    t.Sent(1000);
    t.EndDrawing();
    // A run of drawing that begins after a refresh has passed waits until it
    // has lasted one itself.
    EXPECT_FALSE(t.PresentWhileDrawing(1100));
    EXPECT_FALSE(t.PresentWhileDrawing(1115));
    EXPECT_TRUE(t.PresentWhileDrawing(1116));
    t.Sent(1116);
    // Then once a refresh, as it goes on.
    EXPECT_FALSE(t.PresentWhileDrawing(1120));
    EXPECT_TRUE(t.PresentWhileDrawing(1132));
    t.Sent(1132);
    // A new run starts its own count.
    t.EndDrawing();
    EXPECT_FALSE(t.PresentWhileDrawing(1200));
    EXPECT_TRUE(t.PresentWhileDrawing(1216));
}

TEST(PresentTiming, AnOrdinaryTickIsPresentedOnlyAtItsEnd) {
    PresentTiming t(kRefresh);
    t.Sent(1000);
    for (uint32_t tick = 1100; tick < 1400; tick += 50) {
        // A few milliseconds of drawing, then back to the message loop.
        for (uint32_t now = tick; now < tick + 5; ++now) EXPECT_FALSE(t.PresentWhileDrawing(now));
        t.EndDrawing();
        EXPECT_TRUE(t.PresentNow(tick + 5));
        t.Sent(tick + 5);
    }
}

TEST(PresentTiming, TheEnvironmentFixesTheRefresh) {
    struct Case {
        const char* value;  // null: not set
        std::optional<uint32_t> expected;
    };
    const Case cases[] = {
        {nullptr, std::nullopt},
        {"0", 0u},
        {"40", 40u},
        {"5000", 1000u},
        {"", std::nullopt},
        {"12ms", std::nullopt},
        {"-3", std::nullopt},
        {" 7", std::nullopt},
    };
    const char* before = std::getenv("KELVO_REFRESH_MS");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(not set)");
        if (c.value)
            setenv("KELVO_REFRESH_MS", c.value, 1);
        else
            unsetenv("KELVO_REFRESH_MS");
        EXPECT_EQ(platform::RefreshOverrideMs(), c.expected);
    }
    if (saved)
        setenv("KELVO_REFRESH_MS", saved->c_str(), 1);
    else
        unsetenv("KELVO_REFRESH_MS");
}

}  // namespace
