// queue_test.cpp - the message queue: the order of retrieval, timers on the
// host's clock (coalesced, failable, dying with their window), the quit
// request, the message trace and its names, and the message-filter hooks.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <unistd.h>

#include "user_fixture.h"

#include "user/user_internal.h"
#include "user/user_state.h"

using namespace usertest;

namespace {

TEST_F(UserTest, PostedBeforeInputBeforePaintBeforeTimer) {
    HWND w = MakePopup(0, 0, 64, 48);
    Pump();  // the first paint
    SetTimer(w, 7, 10, nullptr);
    host_->Advance(20);
    InvalidateRect(w, nullptr, FALSE);
    platform::InputEvent key;
    key.type = platform::InputEvent::Type::KeyDown;
    key.virtualKey = 'Q';
    platform::PushInput(key);
    PostMessage(w, WM_USER + 1, 0, 0);
    std::vector<UINT> order;
    MSG m;
    for (int i = 0; i < 4 && GetMessage(&m, 0, 0, 0); ++i) {
        order.push_back(m.message);
        DispatchMessage(&m);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_KEYDOWN, WM_PAINT, WM_TIMER}));
}

TEST_F(UserTest, AnOverdueTimerGivesOneMessageAndTheLoopSleepsToTheNext) {
    HWND w = MakePopup(0, 0, 64, 48);
    Pump();
    ASSERT_EQ(SetTimer(w, 200, 50, nullptr), 200u);
    uint32_t start = host_->Now();
    host_->Advance(500);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(m.wParam, 200);
    // Ten intervals passed, yet nothing else waits now.
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE));
    // The next one comes an interval after the one delivered: GetMessage
    // sleeps in the host until then.
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(host_->Now() - start, 550u);
}

class WrapTest : public UserTest {
protected:
    WrapTest() { clockStart_ = 0xFFFFFFF0u; }  // 16 ms before the clock wraps
};

TEST_F(WrapTest, TimersSurviveTheClockWrapping) {
    HWND w = MakePopup(0, 0, 10, 10);
    Pump();
    SetTimer(w, 1, 50, nullptr);
    MSG m;
    host_->Advance(40);  // past the wrap, not yet due
    EXPECT_FALSE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
    host_->Advance(10);
    ASSERT_TRUE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.wParam, 1);
}

TEST_F(UserTest, APaintThatPaintsNothingDoesNotStarveTheTimers) {
    HWND w = MakePopup(0, 0, 10, 10);
    g_handler = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_PAINT) return 0;  // no BeginPaint
        return std::nullopt;
    };
    SetTimer(w, 1, 10, nullptr);
    MSG m;
    std::vector<UINT> got;
    for (int i = 0; i < 3 && GetMessage(&m, 0, 0, 0); ++i) {
        got.push_back(m.message);
        DispatchMessage(&m);
    }
    EXPECT_EQ(got, (std::vector<UINT>{WM_PAINT, WM_TIMER, WM_TIMER}));
}

TEST_F(UserTest, AFilteredWaitSleepsInsteadOfSpinning) {
    HWND a = MakePopup(0, 0, 10, 10);
    HWND b = MakePopup(20, 0, 10, 10);
    Pump();
    SetTimer(b, 1, 10, nullptr);
    host_->Advance(20);  // b's timer is due, but only a's messages are asked for
    MSG m;
    EXPECT_FALSE(GetMessage(&m, a, 0, 0));  // the host gives up: WM_QUIT
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(UserTest, TimerProcedureIsCalledByDispatchAndForgedOnesAreNot) {
    static int calls = 0;
    calls = 0;
    TIMERPROC proc = [](HWND, UINT, UINT, DWORD) { ++calls; };
    UINT id = SetTimer(0, 0, 5, proc);
    host_->Advance(5);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(proc));
    DispatchMessage(&m);
    EXPECT_EQ(calls, 1);
    // A WM_TIMER whose lParam names no live timer calls nothing.
    MSG forged{0, WM_TIMER, static_cast<WPARAM>(id + 1), reinterpret_cast<LPARAM>(proc), 0, {0, 0}};
    DispatchMessage(&forged);
    EXPECT_EQ(calls, 1);
    KillTimer(0, id);
}

TEST_F(UserTest, SetTimerFailsOnDemand) {
    HWND w = MakePopup(0, 0, 10, 10);
    ASSERT_TRUE(platform::ArmFaults("SetTimer", nullptr));
    EXPECT_EQ(SetTimer(w, 1, 50, nullptr), 0u);
    EXPECT_EQ(platform::LiveReport().find("timer"), std::string::npos);
    platform::ResetFaults();
    ASSERT_TRUE(platform::ArmFaults("SetTimer@2", nullptr));
    EXPECT_EQ(SetTimer(w, 1, 50, nullptr), 1u);
    EXPECT_EQ(SetTimer(w, 2, 50, nullptr), 0u);
    EXPECT_EQ(SetTimer(w, 3, 50, nullptr), 3u);
}

TEST_F(UserTest, WhenTheHostEndsEveryLoopGetsQuit) {
    MakePopup(0, 0, 10, 10);
    Pump();
    MSG m;
    // No timer and no input: the test host gives up at its limit.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 0);
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));  // and again, for an outer loop
}

TEST_F(UserTest, PostQuitMessageEndsTheLoopWithItsCode) {
    HWND w = MakePopup(0, 0, 10, 10);
    PostMessage(w, WM_USER, 0, 0);
    PostQuitMessage(3);
    MSG m;
    EXPECT_TRUE(GetMessage(&m, 0, 0, 0));  // posted messages come first
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.wParam, 3);
}

TEST_F(UserTest, PeekFiltersByWindowAndRange) {
    HWND a = MakePopup(0, 0, 10, 10);
    HWND b = MakePopup(20, 0, 10, 10);
    Pump();
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(b, WM_USER + 2, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 2u);
    ASSERT_TRUE(PeekMessage(&m, 0, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(m.hwnd, b);
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, a);
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
}

TEST_F(UserTest, MessageTraceWritesOneLinePerMessage) {
    HWND w = MakePopup(0, 0, 10, 10);
    Pump();
    char path[] = "/tmp/user_trace_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(platform::trace::Open(path, true));
    UINT named = RegisterWindowMessage("Kelvo.Help");
    SendMessage(w, WM_TIMER, 200, 0);
    MSG posted{w, named, 1, 2, 0, {0, 0}};
    DispatchMessage(&posted);
    platform::trace::Close();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    EXPECT_NE(text.str().find("> hwnd1 WM_TIMER(200, 0)\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("> hwnd1 \"Kelvo.Help\"(1, 2)\n"), std::string::npos) << text.str();
}

// Every message the public headers define is named in traces by its own
// name (the range markers WM_USER, WM_xFIRST and WM_xLAST aside), so a
// message added to a header without its row in the names table shows.
TEST(MessageNames, EveryMessageOfTheHeadersHasItsName) {
    const char* source = std::getenv("KELVO_SOURCE");
    const std::filesystem::path include =
        std::filesystem::path(source ? source : KELVO_SOURCE_DIR) / "platform/include";
    const std::regex define(R"(^#define (WM_[A-Z_]+) (0x[0-9A-Fa-f]+)\b)");
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(include)) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream header(entry.path());
        for (std::string line; std::getline(header, line);) {
            std::smatch match;
            if (!std::regex_search(line, match, define)) continue;
            const std::string name = match[1];
            if (name == "WM_USER" || name.ends_with("FIRST") || name.ends_with("LAST")) continue;
            const UINT number = static_cast<UINT>(std::stoul(match[2], nullptr, 16));
            EXPECT_EQ(platform::user::MessageName(number), name) << entry.path();
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
    EXPECT_EQ(platform::user::MessageName(WM_USER + 3), "WM_USER+3");
    EXPECT_EQ(platform::user::MessageName(0x00A3), "WM_NCLBUTTONDBLCLK");  // a row no header has
    EXPECT_EQ(platform::user::MessageName(0x0017), "WM_#23");
}

// ---- Hooks ----------------------------------------------------------------------

std::vector<std::string> g_hooks;
HHOOK g_nextOfFirst = 0, g_nextOfSecond = 0;
bool g_secondConsumes = false;

LRESULT CALLBACK FirstHook(int code, WPARAM wParam, LPARAM lParam) {
    g_hooks.push_back("first " + std::to_string(code));
    if (code < 0) return DefHookProc(code, wParam, lParam, &g_nextOfFirst);
    return 0;
}

LRESULT CALLBACK SecondHook(int code, WPARAM wParam, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    g_hooks.push_back("second " + std::to_string(code) + " " + std::to_string(msg->message));
    if (code < 0 || !g_secondConsumes) return DefHookProc(code, wParam, lParam, &g_nextOfSecond);
    return 1;
}

TEST_F(UserTest, MessageFilterChainRunsNewestFirstAndCanConsume) {
    g_hooks.clear();
    g_secondConsumes = false;
    g_nextOfFirst = SetWindowsHook(WH_MSGFILTER, FirstHook);
    EXPECT_EQ(g_nextOfFirst, 0);  // nothing before it
    g_nextOfSecond = SetWindowsHook(WH_MSGFILTER, SecondHook);
    EXPECT_NE(g_nextOfSecond, 0);
    MSG m{0, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    // The newest hook sees the code first and passes it on.
    EXPECT_FALSE(CallMsgFilter(&m, MSGF_DIALOGBOX));
    EXPECT_FALSE(CallMsgFilter(&m, MSGF_MESSAGEBOX));
    EXPECT_FALSE(CallMsgFilter(&m, -1));
    std::vector<std::string> expected{"second 0 256", "first 0",       "second 1 256",
                                      "first 1",      "second -1 256", "first -1"};
    EXPECT_EQ(g_hooks, expected);
    // A non-zero return consumes the message: the older hook never sees it.
    g_hooks.clear();
    g_secondConsumes = true;
    EXPECT_TRUE(CallMsgFilter(&m, MSGF_DIALOGBOX));
    EXPECT_EQ(g_hooks, std::vector<std::string>{"second 0 256"});
    // Unhooking leaves the older one alone; nothing stays installed.
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, SecondHook));
    EXPECT_FALSE(UnhookWindowsHook(WH_MSGFILTER, SecondHook));
    g_hooks.clear();
    CallMsgFilter(&m, MSGF_DIALOGBOX);
    EXPECT_EQ(g_hooks, std::vector<std::string>{"first 0"});
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, FirstHook));
    EXPECT_EQ(platform::LiveCount(platform::Kind::Hook), 0);
}

TEST_F(UserTest, ModalLoopsAnnounceThemselves) {
    EXPECT_EQ(platform::user::ModalDepth(), 0);
    platform::user::EnterModal(MSGF_DIALOGBOX);
    platform::user::EnterModal(MSGF_MESSAGEBOX);
    EXPECT_EQ(platform::user::ModalDepth(), 2);
    platform::user::LeaveModal();
    platform::user::LeaveModal();
    platform::user::LeaveModal();  // one too many does no harm
    EXPECT_EQ(platform::user::ModalDepth(), 0);
}

}  // namespace
