// windows_test.cpp - windows and classes: the messages of creation and
// destruction in the classic order, activation, the NC-activation refusal,
// window data, the system menu, registered messages and bad handles.
#include "user_fixture.h"

#include "user/user_internal.h"

using namespace usertest;

namespace {

using Strings = std::vector<std::string>;

TEST_F(UserTest, CreateSendsCreateInsideTheCallThenShowsAndErases) {
    RegisterRecordingClass();
    // Starts as true, so the false expected later also proves that the handler saw WM_CREATE.
    bool visibleDuringCreate = true;
    std::string createTitle;
    // Only watches: the empty result lets DefWindowProc answer each message, including
    // WM_NCCREATE, where a zero would stop the creation.
    g_handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg == WM_CREATE) {
            visibleDuringCreate = IsWindowVisible(hwnd);
            createTitle = reinterpret_cast<CREATESTRUCT*>(lParam)->lpszName;
        }
        return std::nullopt;
    };
    HWND w = CreateWindowEx(WS_EX_TOPMOST, "Rec", "t", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, 0, 0, 0, nullptr);
    ASSERT_NE(w, 0);
    EXPECT_FALSE(visibleDuringCreate);
    EXPECT_EQ(createTitle, "t");
    // Everything up to the first erase happens inside CreateWindowEx.
    Strings expected{"hwnd1 WM_NCCREATE",   "hwnd1 WM_CREATE",      "hwnd1 WM_SIZE",       "hwnd1 WM_MOVE",
                     "hwnd1 WM_SHOWWINDOW", "hwnd1 WM_ACTIVATEAPP", "hwnd1 WM_NCACTIVATE", "hwnd1 WM_ACTIVATE",
                     "hwnd1 WM_SETFOCUS",   "hwnd1 WM_ERASEBKGND"};
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    // WM_PAINT comes from the loop, once.
    g_log.clear();
    Pump();
    // A single WM_PAINT shows that the default handling validated the window; otherwise Pump would
    // keep retrieving it.
    EXPECT_EQ(Names(), Strings{"hwnd1 WM_PAINT"});
}

TEST_F(UserTest, CreateReturningMinusOneDestroysAndReturnsZero) {
    RegisterRecordingClass();
    g_handler = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_CREATE) return -1;
        return std::nullopt;
    };
    // The window already exists when WM_CREATE refuses it, so it still goes through both
    // destruction messages, and the live count below shows that its handle is freed.
    EXPECT_EQ(MakePopup(0, 0, 10, 10), 0);
    EXPECT_EQ(Count("WM_DESTROY"), 1);
    EXPECT_EQ(Count("WM_NCDESTROY"), 1);
    EXPECT_EQ(platform::LiveCount(platform::Kind::Window), 0);
}

TEST_F(UserTest, ActivationMovesWithTheClassicMessagesAndOrder) {
    HWND a = MakePopup(0, 0, 20, 20);
    // Made without WS_VISIBLE, so the first window keeps the activation until ShowWindow.
    HWND b = MakePopup(30, 0, 20, 20, 0, WS_POPUP);
    g_log.clear();
    ShowWindow(b, SW_SHOW);
    // The lParam of WM_ACTIVATE names the other window: the one losing the activation is told of
    // b, the one gaining it of a.
    std::string sa = std::to_string(a), sb = std::to_string(b);
    // The old window is deactivated completely before the new one hears of it, and the focus moves
    // only after both. WM_ACTIVATEAPP is absent because the activation stays within the program.
    Strings expected{"hwnd2 WM_SHOWWINDOW(1,0)",
                     "hwnd1 WM_NCACTIVATE(0,0)",
                     "hwnd1 WM_ACTIVATE(0," + sb + ")",
                     "hwnd2 WM_NCACTIVATE(1,0)",
                     "hwnd2 WM_ACTIVATE(1," + sa + ")",
                     "hwnd1 WM_KILLFOCUS",
                     "hwnd2 WM_SETFOCUS",
                     "hwnd2 WM_ERASEBKGND"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(GetActiveWindow(), b);
    // Destroying the active window gives the activation back.
    DestroyWindow(b);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);
}

TEST_F(UserTest, RefusedNcDeactivationKeepsTheWindowActive) {
    HWND saver = MakePopup(0, 0, 64, 48, WS_EX_TOPMOST);
    bool refuse = true;
    g_handler = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // A zero answer to WM_NCACTIVATE with wParam 0 refuses the deactivation. Gaining the
        // activation is left to DefWindowProc, and the flag is captured by reference so that the
        // test can change its mind.
        if (hwnd == saver && msg == WM_NCACTIVATE && wParam == 0 && refuse) return 0;
        return std::nullopt;
    };
    HWND other = MakePopup(0, 0, 10, 10);
    // The refusal stops only the activation; the new window is still created.
    ASSERT_NE(other, 0);
    EXPECT_EQ(GetActiveWindow(), saver);
    // Zero means that nothing changed, whereas the successful call below returns the window that
    // was active before.
    EXPECT_EQ(SetActiveWindow(other), 0);
    EXPECT_EQ(GetActiveWindow(), saver);
    // Once it agrees, the activation moves.
    refuse = false;
    EXPECT_EQ(SetActiveWindow(other), saver);
    EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(UserTest, TopmostStaysAboveAndOwnedWindowsAboveTheirOwner) {
    HWND top = MakePopup(0, 0, 64, 48, WS_EX_TOPMOST);
    HWND plain = MakePopup(0, 0, 10, 10);
    // A plain window shown later still sits below the topmost one.
    EXPECT_EQ(GetTopWindow(0), top);
    EXPECT_EQ(GetWindow(top, GW_HWNDNEXT), plain);
    // A window owned by the topmost one goes above it.
    HWND owned = MakePopup(5, 5, 10, 10, 0, WS_POPUP | WS_VISIBLE, top);
    EXPECT_EQ(GetTopWindow(0), owned);
    // For a popup both this word and GetParent give the owner, although the popup is no child of
    // it.
    EXPECT_EQ(GetWindowWord(owned, GWW_HWNDPARENT), top);
    EXPECT_EQ(GetParent(owned), top);
    // The style was not asked for at creation; the window took it over from its topmost owner.
    EXPECT_TRUE(GetWindowLong(owned, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Destroying the owner takes the owned window along.
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(owned));
    EXPECT_TRUE(IsWindow(plain));
}

TEST_F(UserTest, ChildrenLiveInTheirParentsClientAreaAndDieFirst) {
    HWND parent = MakePopup(10, 10, 40, 30, 0, WS_POPUP | WS_VISIBLE | WS_CAPTION);
    // For a WS_CHILD window the menu argument is the control's id, here 77.
    HWND child = CreateWindow("Rec", "c", WS_CHILD | WS_VISIBLE, 2, 3, 5, 5, parent, (HMENU)77, 0, nullptr);
    ASSERT_NE(child, 0);
    RECT r;
    GetWindowRect(child, &r);
    // The client area starts below a one-pixel border and the caption. The child's left edge is
    // thus 10 + 1 + 2 = 13, and its top adds 3 to this value.
    int top = 10 + 1 + platform::user::CaptionHeight();
    EXPECT_EQ(r.left, 10 + 1 + 2);
    EXPECT_EQ(r.top, top + 3);
    EXPECT_EQ(GetDlgCtrlID(child), 77);
    EXPECT_EQ(GetWindowWord(child, GWW_ID), 77);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_TRUE(IsChild(parent, child));
    POINT p{0, 0};
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, r.left);
    EXPECT_EQ(p.y, r.top);
    g_log.clear();
    DestroyWindow(parent);
    // The parent hears WM_DESTROY first but WM_NCDESTROY last, so it still exists while its child
    // is taken down.
    Strings expected{"hwnd1 WM_DESTROY", "hwnd2 WM_DESTROY", "hwnd2 WM_NCDESTROY", "hwnd1 WM_NCDESTROY"};
    Strings got;
    for (auto& n : Names())
        if (n.find("DESTROY") != std::string::npos) got.push_back(n);
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(UserTest, WindowDataTextAndExtraBytes) {
    HWND w = MakePopup(0, 0, 10, 10);
    SetWindowText(w, "Hello");
    char buf[4];
    // Four bytes hold three characters and the terminator. The length asked for below is still
    // that of the whole text, 5.
    EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 3);  // truncated with its terminator
    EXPECT_STREQ(buf, "Hel");
    EXPECT_EQ(GetWindowTextLength(w), 5);
    // The old value is returned, and it is 0 because extra bytes start out cleared.
    EXPECT_EQ(SetWindowLong(w, 4, 0x12345678), 0);
    EXPECT_EQ(GetWindowLong(w, 4), 0x12345678);
    // The word at offset 4 is the low half of the long just stored there.
    EXPECT_EQ(GetWindowWord(w, 4), 0x5678);
    // Past the extra bytes there is nothing to read or write.
    EXPECT_EQ(GetWindowLong(w, 6), 0);
    EXPECT_EQ(SetWindowWord(w, 7, 1), 0);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_VISIBLE));
    char cls[16];
    EXPECT_EQ(GetClassName(w, cls, sizeof cls), 3);
    EXPECT_STREQ(cls, "Rec");
}

TEST_F(UserTest, CloseDestroysAndAltF4FollowsTheSystemMenu) {
    HWND w = MakePopup(0, 0, 10, 10, 0, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU);
    HMENU menu = GetSystemMenu(w, FALSE);
    ASSERT_NE(menu, 0);
    // EnableMenuItem returns the state before the change, or -1 when the menu has no such item.
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_GRAYED | MF_DISABLED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, 0x1234, MF_GRAYED), -1);
    EXPECT_EQ(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED | MF_DISABLED));
    // With Close greyed, Alt+F4 does nothing.
    SendMessage(w, WM_SYSKEYDOWN, VK_F4, 1 << 29);
    EXPECT_TRUE(IsWindow(w));
    // Reverting restores the default items.
    EXPECT_EQ(GetSystemMenu(w, TRUE), 0);
    // Reverting returned no handle, so the menu is fetched again before its state is read.
    menu = GetSystemMenu(w, FALSE);
    EXPECT_EQ(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(MF_ENABLED));
    SendMessage(w, WM_SYSKEYDOWN, VK_F4, 1 << 29);
    EXPECT_FALSE(IsWindow(w));
    // One for two key presses: the greyed Close stopped the first before any command was sent, and
    // the second went on through WM_CLOSE to the destruction.
    EXPECT_EQ(Count("WM_SYSCOMMAND"), 1);
    EXPECT_EQ(Count("WM_CLOSE"), 1);
}

TEST_F(UserTest, RegisteredMessagesIgnoreCaseAndLiveInTheirRange) {
    UINT a = RegisterWindowMessage("ScreenSaver.Kelvo's Popcorn");
    UINT b = RegisterWindowMessage("SCREENSAVER.KELVO'S POPCORN");
    UINT c = RegisterWindowMessage("Another");
    // Registered messages lie from 0xC000 to 0xFFFF, clear of the WM_USER range that a window
    // class uses for itself.
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    ASSERT_TRUE(platform::ArmFaults("RegisterWindowMessage", nullptr));
    // The name is valid and new, so only the armed fault can make this call return 0.
    EXPECT_EQ(RegisterWindowMessage("Third"), 0u);
}

TEST_F(UserTest, BadHandlesAreRefused) {
    HWND w = MakePopup(0, 0, 10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    struct Case {
        HWND hwnd;
    } cases[] = {{0x1234}, {static_cast<HWND>(pen)}, {static_cast<HWND>(w + 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hwnd);
        EXPECT_FALSE(IsWindow(c.hwnd));
        EXPECT_FALSE(DestroyWindow(c.hwnd));
        EXPECT_EQ(SendMessage(c.hwnd, WM_USER, 0, 0), 0);
        EXPECT_FALSE(PostMessage(c.hwnd, WM_USER, 0, 0));
        EXPECT_EQ(GetWindowLong(c.hwnd, GWL_STYLE), 0);
        EXPECT_EQ(SetTimer(c.hwnd, 1, 10, nullptr), 0u);
        EXPECT_EQ(GetDC(c.hwnd), 0);
        EXPECT_EQ(SetFocus(c.hwnd), 0);
        // MakePopup has registered the class, so it is the bad parent that makes this fail.
        EXPECT_EQ(CreateWindow("Rec", "", WS_CHILD, 0, 0, 1, 1, c.hwnd, 0, 0, nullptr), 0);
    }
    // A destroyed window's handle is stale.
    DestroyWindow(w);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_EQ(ReleaseDC(0, 0x4321), 0);
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
    DeleteObject(pen);
}

TEST_F(UserTest, RegisterClassRefusesDuplicatesAndFailsOnDemand) {
    RegisterRecordingClass();
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    // Class names ignore case, so this clashes with the "Rec" registered above.
    wc.lpszClassName = "REC";
    EXPECT_EQ(RegisterClass(&wc), 0);
    wc.lpszClassName = "Other";
    ASSERT_TRUE(platform::ArmFaults("RegisterClass", nullptr));
    EXPECT_EQ(RegisterClass(&wc), 0);
    platform::ResetFaults();
    // The same call with the same class now succeeds, so the refused attempt left nothing
    // registered.
    EXPECT_NE(RegisterClass(&wc), 0);
    WNDCLASS got{};
    EXPECT_TRUE(GetClassInfo(0, "other", &got));
    EXPECT_EQ(got.lpfnWndProc, RecordingProc);
    HWND w = CreateWindow("Other", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
    EXPECT_FALSE(UnregisterClass("Other", 0));  // a window of it lives
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("Other", 0));
}

TEST_F(UserTest, EverythingMadeIsFreedWithTheWindow) {
    HWND w = MakePopup(0, 0, 10, 10);
    HDC dc = GetDC(w);
    ASSERT_NE(dc, 0);
    EXPECT_NE(SetTimer(w, 1, 10, nullptr), 0u);
    // Without a window the timer gets an id of its own, which must be kept in order to kill it. No
    // window's destruction ends such a timer.
    UINT threadTimer = SetTimer(0, 0, 10, nullptr);
    EXPECT_NE(threadTimer, 0u);
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    DestroyWindow(w);
    // The report names only what is still alive: the window is gone and its DC was released by
    // hand, which leaves the timer without a window.
    EXPECT_EQ(platform::LiveReport(), "timer=1");  // the window's timer died with it
    EXPECT_TRUE(KillTimer(0, threadTimer));
    EXPECT_FALSE(KillTimer(0, threadTimer));
    EXPECT_EQ(platform::LiveCount(), 0) << platform::LiveReport();
}

}  // namespace
