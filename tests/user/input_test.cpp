// input_test.cpp - host input becoming messages: keys for the focus window
// (or the active one), the pointer's messages for the window under it or
// the capture, the cursor, activation by a click, refusal by a disabled
// window, the pointer kept on the screen and TranslateMessage's characters.
#include "user_fixture.h"

#include "user/host_windows.h"

using namespace usertest;

namespace {

using Type = platform::InputEvent::Type;

// Only the type, key code and Alt flag are set; every other field keeps its default. Alt is a flag
// on the event itself, so a test can send Alt+F4 without pushing a separate key event for Alt.
platform::InputEvent Key(int vk, bool down = true, bool alt = false) {
    platform::InputEvent e;
    e.type = down ? Type::KeyDown : Type::KeyUp;
    e.virtualKey = vk;
    e.alt = alt;
    return e;
}

// x and y are screen coordinates. The tests expect client coordinates in the messages, so the
// conversion happens between PushInput and the window.
platform::InputEvent Mouse(Type type, int x, int y, int button = 0) {
    platform::InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = button;
    return e;
}

// The log names windows by creation order: the popup is hwnd1, the child hwnd2.
TEST_F(UserTest, KeysGoToTheFocusWindowElseTheActiveOne) {
    HWND top = MakePopup(0, 0, 40, 40);
    HWND child = CreateWindow("Rec", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, (HMENU)1, 0, nullptr);
    SetFocus(child);
    Pump();
    g_log.clear();
    platform::PushInput(Key('A'));
    platform::PushInput(Key('A', false));
    platform::PushInput(Key(VK_F4, true, true));
    Pump();
    // The second number is lParam. Its low bits hold the repeat count, 1. A release also sets bits
    // 30 and 31 (the key was down, and is now going up), giving 0xC0000001. Bit 29 says Alt was
    // held, which also turns WM_KEYDOWN into WM_SYSKEYDOWN. 'A' without Shift gives character 97,
    // 'a'.
    std::vector<std::string> expected{"hwnd2 WM_KEYDOWN(65,1)", "hwnd2 WM_CHAR(97,1)",
                                      "hwnd2 WM_KEYUP(65," + std::to_string(static_cast<LPARAM>(0xC0000001u)) + ")",
                                      "hwnd2 WM_SYSKEYDOWN(115," + std::to_string(1 | (1 << 29)) + ")"};
    // Alt+F4 from the child closes its top-level window.
    std::vector<std::string> got(g_log.begin(), g_log.begin() + 4);
    // Only the first four entries are compared, so whatever closing the window logs after them is
    // left open.
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(IsWindow(top));
}

TEST_F(UserTest, NoFocusSendsKeysToTheActiveWindow) {
    HWND w = MakePopup(0, 0, 40, 40);
    // Clearing the focus leaves the window active, which is the state this test needs.
    SetFocus(0);
    Pump();
    g_log.clear();
    platform::PushInput(Key(VK_SPACE));
    Pump();
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log[0], "hwnd1 WM_KEYDOWN(32,1)");
    EXPECT_EQ(GetActiveWindow(), w);
}

// The back window covers the whole 64 by 48 screen; the front one covers 10 to 29 on both axes.
// Point (15,12) therefore falls in the front window, at client (5,2), and (40,30) in the back one.
TEST_F(UserTest, PointerMessagesGoToTheWindowUnderItInClientCoordinates) {
    HWND back = MakePopup(0, 0, 64, 48);
    HWND front = MakePopup(10, 10, 20, 20, 0, WS_POPUP | WS_VISIBLE);
    Pump();
    g_log.clear();
    platform::PushInput(Mouse(Type::MouseMove, 15, 12));
    platform::PushInput(Mouse(Type::MouseMove, 40, 30));
    Pump();
    // Moves that wait together merge into the latest one.
    EXPECT_EQ(Count("WM_MOUSEMOVE"), 1);
    EXPECT_EQ(g_log.back(), "hwnd1 WM_MOUSEMOVE(0," + std::to_string(MAKELPARAM(40, 30)) + ")");
    g_log.clear();
    platform::PushInput(Mouse(Type::MouseMove, 15, 12));
    Pump();
    EXPECT_EQ(g_log.front(), "hwnd2 WM_SETCURSOR");
    EXPECT_EQ(g_log.back(), "hwnd2 WM_MOUSEMOVE(0," + std::to_string(MAKELPARAM(5, 2)) + ")");
    // The capture gets everything, in its own coordinates.
    SetCapture(front);
    g_log.clear();
    platform::PushInput(Mouse(Type::MouseMove, 2, 3));
    Pump();
    // Screen (2,3) lies outside the front window, whose origin is (10,10), so its client position
    // is (-8,-7). Each half of lParam is a 16-bit word, and a handler has to read it as signed to
    // get the negative value back.
    EXPECT_EQ(g_log.back(), "hwnd2 WM_MOUSEMOVE(0," + std::to_string(MAKELPARAM(-8, -7)) + ")");
    ReleaseCapture();
    (void)back;
}

TEST_F(UserTest, AClickActivatesAnInactiveWindowFirst) {
    HWND a = MakePopup(0, 0, 20, 20);
    HWND b = MakePopup(30, 0, 20, 20);
    // The window made last is the active one, so the click at (5,5) lands in an inactive window.
    ASSERT_EQ(GetActiveWindow(), b);
    Pump();
    g_log.clear();
    platform::PushInput(Mouse(Type::ButtonDown, 5, 5));
    Pump();
    EXPECT_EQ(GetActiveWindow(), a);
    std::vector<std::string> names = Names();
    // A name missing from the log yields names.size(), so a missing message on the left of a
    // comparison fails it. The last message has no comparison after it and is covered by the check
    // of g_log.back().
    auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("hwnd1 WM_MOUSEACTIVATE"), at("hwnd1 WM_ACTIVATE"));
    EXPECT_LT(at("hwnd1 WM_ACTIVATE"), at("hwnd1 WM_SETCURSOR"));
    EXPECT_LT(at("hwnd1 WM_SETCURSOR"), at("hwnd1 WM_LBUTTONDOWN"));
    EXPECT_EQ(g_log.back(), "hwnd1 WM_LBUTTONDOWN(1," + std::to_string(MAKELPARAM(5, 5)) + ")");
}

TEST_F(UserTest, ADisabledWindowGetsNoInputAndAClickBeeps) {
    HWND owner = MakePopup(0, 0, 64, 48);
    SetFocus(owner);
    EnableWindow(owner, FALSE);
    EXPECT_EQ(GetFocus(), 0);  // disabling took the focus away
    EXPECT_FALSE(IsWindowEnabled(owner));
    Pump();
    g_log.clear();
    platform::PushInput(Mouse(Type::MouseMove, 5, 5));
    platform::PushInput(Mouse(Type::ButtonDown, 5, 5));
    Pump();
    EXPECT_EQ(Count("WM_MOUSEMOVE"), 0);
    EXPECT_EQ(Count("WM_LBUTTONDOWN"), 0);
    // The move and the click were both refused, but only the click beeps.
    EXPECT_EQ(host_->beeps, 1);
    EXPECT_EQ(EnableWindow(owner, TRUE), TRUE);  // it was disabled
    EXPECT_EQ(Count("WM_ENABLE"), 1);            // the log starts after the disabling
}

// The screen is 64 by 48, so the last valid position is (63,47): (64,48) becomes (63,47), and
// (-5,10) becomes (0,10).
TEST_F(UserTest, ThePointerStaysOnTheScreen) {
    struct Case {
        int x, y, wantX, wantY;
    } cases[] = {{-5, 10, 0, 10}, {10, 9999, 10, 47}, {64, 48, 63, 47}, {3, 4, 3, 4}};
    for (const Case& c : cases) {
        SetCursorPos(c.x, c.y);
        POINT p;
        GetCursorPos(&p);
        EXPECT_EQ(p.x, c.wantX);
        EXPECT_EQ(p.y, c.wantY);
        ASSERT_FALSE(host_->warps.empty());
        // The host's own pointer is moved to the limited position too, not to the one asked for.
        EXPECT_EQ(host_->warps.back().x, c.wantX);
        // The position is read back without a Pump, so a host move must be limited as soon as it
        // is pushed.
        platform::PushInput(Mouse(Type::MouseMove, c.x, c.y));
        GetCursorPos(&p);
        EXPECT_EQ(p.x, c.wantX);
        EXPECT_EQ(p.y, c.wantY);
    }
}

TEST_F(UserTest, TheClassCursorAndANullCursorHideThePointer) {
    // The class has to be registered before the window is made, since the window takes its cursor
    // from the class.
    RegisterRecordingClass(0, 0, 0);  // no cursor: the pointer is hidden
    MakePopup(0, 0, 64, 48);
    Pump();
    platform::PushInput(Mouse(Type::MouseMove, 5, 5));
    Pump();
    EXPECT_FALSE(host_->pointerVisible);
    // ShowCursor returns the new display count. Going from 0 to -1 shows that the missing cursor
    // hid the pointer without touching the count.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
}

TEST_F(UserTest, TranslateMessageMakesUsKeyboardCharacters) {
    HWND w = MakePopup(0, 0, 10, 10);
    Pump();
    struct Case {
        int vk;
        bool shift;
        int want;  // 0: no character
    } cases[] = {{'A', false, 'a'},      {'A', true, 'A'},       {'1', true, '!'},    {'0', false, '0'},
                 {VK_SPACE, false, ' '}, {VK_RETURN, false, 13}, {VK_BACK, false, 8}, {VK_TAB, false, 9},
                 {VK_ESCAPE, false, 27}, {0xBD, true, '_'},      {0xBF, false, '/'},  {VK_F1, false, 0},
                 {VK_LEFT, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        if (c.shift) platform::PushInput(Key(VK_SHIFT));
        platform::PushInput(Key(c.vk));
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            // With Shift, the queue also holds Shift's own key-down. It is retrieved first, so
            // Shift counts as held when the tested key is translated, but it is not translated
            // itself.
            if (m.message == WM_KEYDOWN && m.wParam == c.vk) {
                EXPECT_EQ(TranslateMessage(&m), c.want ? TRUE : FALSE);
                MSG ch;
                // TranslateMessage posts the character to the queue, so it can be fetched at once.
                // The filter takes only WM_CHAR.
                bool got = PeekMessage(&ch, w, WM_CHAR, WM_CHAR, PM_REMOVE);
                EXPECT_EQ(got, c.want != 0);
                if (got) {
                    EXPECT_EQ(ch.wParam, c.want);
                }
            }
        }
        if (c.shift) platform::PushInput(Key(VK_SHIFT, false));
        // Retrieving the release of Shift brings the key state up to date; otherwise the next case
        // would start with Shift held.
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        }
    }
}

}  // namespace

namespace {

TEST_F(UserTest, KeyStateFollowsTheMessagesRetrieved) {
    MakePopup(0, 0, 10, 10);
    Pump();
    platform::PushInput(Key(VK_SHIFT));
    // Delivered but not yet retrieved: only the asynchronous state knows.
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    Pump();
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    platform::PushInput(Key(VK_SHIFT, false));
    Pump();
    // Bit 15 tells whether the key is down, which is why a held key reads as negative above. Bit 0
    // flips on each press and stays through the release.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, 1);  // toggled by one press
}

TEST_F(UserTest, FocusInAnotherTopLevelWindowActivatesIt) {
    HWND a = MakePopup(0, 0, 20, 20);
    HWND child = CreateWindow("Rec", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, a, (HMENU)1, 0, nullptr);
    HWND b = MakePopup(30, 0, 20, 20);
    ASSERT_EQ(GetActiveWindow(), b);
    // SetFocus returns the window that had the focus before: b, which got it when it was activated
    // on creation.
    EXPECT_EQ(SetFocus(child), b);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), child);
    // The child under the pointer is asked for its hit test, then its
    // WM_SETCURSOR goes to its parent first.
    g_log.clear();
    platform::PushInput(Mouse(Type::MouseMove, 2, 2));
    Pump();
    ASSERT_GE(g_log.size(), 3u);
    EXPECT_EQ(g_log[0], "hwnd2 WM_NCHITTEST");
    EXPECT_EQ(g_log[1], "hwnd2 WM_SETCURSOR");
    EXPECT_EQ(g_log[2], "hwnd1 WM_SETCURSOR");
}

}  // namespace
