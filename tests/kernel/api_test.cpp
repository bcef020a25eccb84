// api_test.cpp - the machinery every call shares: the fault switch's
// texts, which calls it counts, and how the trace writes arguments.
#include <string>

#include "kernel_test_support.h"

using namespace kernel_test;

namespace {

// Checks fault arming, call counting and trace text together, since all three hang on the same
// per-call bookkeeping. The base fixture clears handles, faults and trace before each test, so
// creation numbers such as gmem1 and counts such as @2 start afresh; a test that arms twice must
// reset in between itself.
class ApiTest : public KernelTest {};

TEST_F(ApiTest, FaultSwitchTexts) {
    // Names are not checked against real calls (A passes), one name may appear twice, and a count
    // may have nine digits; the ten-digit one below is refused.
    for (const char* good : {"GlobalAlloc", "GlobalAlloc@3", "CreatePen,SetTimer@2", "A@1,A@3", "Name_2@999999999"}) {
        SCOPED_TRACE(good);
        std::string error;
        EXPECT_TRUE(platform::ArmFaults(good, &error)) << error;
        // Without this, the armed GlobalAlloc could still be in force at the allocation that ends
        // this test.
        platform::ResetFaults();
    }
    for (const char* bad :
         {"", ",", "GlobalAlloc,", ",GlobalAlloc", "GlobalAlloc@", "GlobalAlloc@0", "GlobalAlloc@x", "@3",
          "Global Alloc", "GlobalAlloc@1234567890", "Create-Pen", "GlobalAlloc@-1", "GlobalAlloc@@2"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(platform::ArmFaults(bad, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(platform::ArmFaults(bad, nullptr));  // no error text wanted: still no crash
    }
    // A malformed list arms nothing, not even its good names.
    EXPECT_FALSE(platform::ArmFaults("GlobalAlloc,bad name", nullptr));
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 4);
    EXPECT_NE(mem, 0);
    GlobalFree(mem);
}

TEST_F(ApiTest, EveryCallOrOnlyTheNth) {
    // Both entries watch one counter, so calls 2 and 4 fail, which are indexes 1 and 3 below.
    ASSERT_TRUE(platform::ArmFaults("GlobalAlloc@2,GlobalAlloc@4", nullptr));
    bool results[5];
    HGLOBAL made[5];
    for (int i = 0; i < 5; ++i) {
        made[i] = GlobalAlloc(GMEM_MOVEABLE, 4);
        results[i] = made[i] != 0;
    }
    EXPECT_TRUE(results[0]);
    EXPECT_FALSE(results[1]);
    EXPECT_TRUE(results[2]);
    EXPECT_FALSE(results[3]);
    EXPECT_TRUE(results[4]);
    for (HGLOBAL h : made) GlobalFree(h);

    platform::ResetFaults();
    ASSERT_TRUE(platform::ArmFaults("LocalAlloc", nullptr));
    // A name without @ fails on every call until the reset, not just on the first.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(LocalAlloc(LMEM_FIXED, 4), 0);
    platform::ResetFaults();
    HLOCAL local = LocalAlloc(LMEM_FIXED, 4);
    EXPECT_NE(local, 0);
    LocalFree(local);
}

TEST_F(ApiTest, OnlyOutermostCallsAreCountedAndTraced) {
    ASSERT_TRUE(platform::ArmFaults("GlobalAlloc@1", nullptr));
    TraceCapture trace;
    HGLOBAL inner = 0, fromCallback = 0;
    {
        // A call the platform makes for itself neither counts nor fails.
        platform::ApiCall outer("Outer");
        // Runs while outer is open, so it leaves the @1 fault unspent for the callback's call.
        inner = GlobalAlloc(GMEM_MOVEABLE, 4);
        {
            // Program code called back from inside the platform is the
            // program again: its calls count, are traced, and can fail.
            platform::CallbackScope callback;
            fromCallback = GlobalAlloc(GMEM_MOVEABLE, 4);
        }
        outer.Arg(1).ReturnVoid();
    }
    // Outer has ended, so this is the second counted call and @1 no longer matches.
    HGLOBAL after = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_NE(inner, 0);
    EXPECT_EQ(fromCallback, 0);  // the first counted call
    EXPECT_NE(after, 0);
    // The callback's line comes first because Outer is written when it returns. The last handle is
    // gmem2: the untraced inner block took number 1, and the failed call took none.
    EXPECT_EQ(trace.Text(), "GlobalAlloc(2, 4) = 0\nOuter(1)\nGlobalAlloc(2, 8) = gmem2\n");
    GlobalFree(inner);
    GlobalFree(after);
}

TEST_F(ApiTest, TraceFormatting) {
    using namespace platform::trace;
    // RGB keeps red in the lowest byte, so the value is 0xff0201, yet the text puts red first.
    EXPECT_EQ(Colour(RGB(1, 2, 255)), "#0102ff");
    EXPECT_EQ(Text("a\"b\\\n\r\t\x01\xe9z"), "\"a\\\"b\\\\\\n\\r\\t\\x01\\xe9z\"");
    EXPECT_EQ(Text(nullptr), "NULL");
    EXPECT_EQ(Text("abc", 2), "\"ab\"");
    // The explicit length carries the text past its embedded NUL.
    EXPECT_EQ(Text(std::string("a\0b", 3).c_str(), 3), "\"a\\x00b\"");
    RECT r = {1, -2, 30, 40};
    EXPECT_EQ(Rect(&r), "{1,-2,30,40}");
    EXPECT_EQ(Rect(nullptr), "NULL");
    EXPECT_EQ(Point(POINT{-3, 4}), "{-3,4}");
    // MAKEINTRESOURCE packs a number into a pointer, which must be recognised before anything
    // reads it as text.
    EXPECT_EQ(ResourceName(MAKEINTRESOURCE(2003)), "2003");
    EXPECT_EQ(ResourceName("WAVE"), "\"WAVE\"");
    EXPECT_EQ(Int(-7), "-7");
    EXPECT_EQ(Hidden(), "<hidden>");

    // Handles by kind and creation number; a dead one shows its value.
    HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 1);
    HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, 1);
    HLOCAL c = LocalAlloc(LMEM_FIXED, 1);
    EXPECT_EQ(platform::TraceName(a), "gmem1");
    EXPECT_EQ(platform::TraceName(b), "gmem2");
    // Each kind numbers its own handles, so the third allocation is still lmem1.
    EXPECT_EQ(platform::TraceName(c), "lmem1");
    EXPECT_EQ(platform::TraceName(0), "0");
    GlobalFree(a);
    EXPECT_EQ(platform::TraceName(a), "?" + std::to_string(a));
    {
        TraceCapture trace;
        GlobalSize(b);
        GlobalSize(a);
        EXPECT_EQ(trace.Text(), "GlobalSize(gmem2) = 1\nGlobalSize(?" + std::to_string(a) + ") = 0\n");
    }
    GlobalFree(b);
    LocalFree(c);
}

TEST_F(ApiTest, ResetForgetsHandlesAndCounts) {
    unsigned generation = platform::HandleGeneration();
    GlobalAlloc(GMEM_MOVEABLE, 1);
    // Adds to the live count by kind name alone, with no handle made.
    platform::AddLive("timer", 1);
    EXPECT_EQ(platform::LiveCount(), 2);
    EXPECT_EQ(platform::LiveReport(), "gmem=1 timer=1");
    // Clears the block that was never freed as well as the timer entry.
    platform::ResetHandles();
    EXPECT_EQ(platform::LiveCount(), 0);
    EXPECT_EQ(platform::LiveReport(), "");
    EXPECT_NE(platform::HandleGeneration(), generation);
}

}  // namespace
