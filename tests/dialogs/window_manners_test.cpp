// Tests of what a top-level window does for the user: the help viewer
// opening beside the dialog that asked and closing alone (Escape, Alt+F4,
// its system menu, a double click on the box, the host's close) with the
// focus back in the dialog; moving a window by its caption and by the
// keys from its system menu; and the active caption following the host
// window's focus.
#include <string>
#include <vector>

#include "dialogs/dialog_fixture.h"
#include "gdi/surface.h"
#include "user/dialogs/dialog_manager.h"

using namespace testsupport;

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

std::vector<uint8_t> AskingTemplate() {
    TemplateBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 4, 4, 120, 80, "Asking", 8,
                      "Helv");
    b.Item(10, 10, 80, 12, 101, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0x81, "");
    b.Item(10, 50, 40, 14, IDCANCEL, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0x80, "Cancel");
    return b.Bytes();
}

HWND Viewer() {
    for (HWND top : platform::user::TopLevelWindows())
        if (platform::user::ClassNameOf(top) == "HelpViewer") return top;
    return 0;
}

RECT WindowRectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// The screen's pixels in a rectangle, row by row.
std::vector<uint32_t> Pixels(const RECT& r) {
    std::vector<uint32_t> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.push_back(platform::gdi::Screen().Row(y)[x]);
    return out;
}
// The part of a 640-wide picture of the whole screen in a rectangle.
std::vector<uint32_t> Cut(const std::vector<uint32_t>& screen, const RECT& r) {
    std::vector<uint32_t> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.push_back(screen[static_cast<size_t>(y) * 640 + x]);
    return out;
}

bool Overlaps(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

class WindowManners : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        dialog_ = ShowDialog(AskingTemplate(), EndingProc);
        ASSERT_NE(dialog_, 0);
    }
    void TearDown() override {
        if (Viewer() != 0) WinHelp(0, "control.hlp", HELP_QUIT, 0);
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
        DialogTest::TearDown();
    }
    HWND OpenHelp() {
        EXPECT_TRUE(WinHelp(GetDlgItem(dialog_, 101), "control.hlp", HELP_CONTEXT, 9000));
        UpdateWindow(Viewer());
        return Viewer();
    }
    void Host(platform::InputEvent::Type type, bool focused = false) {
        platform::InputEvent e;
        e.type = type;
        e.focused = focused;
        At(e);
    }
    // The middle of a window's system-menu box, and of an item of its
    // menu (the rows are 18 pixels, a separator 8, below the box).
    static POINT Box(HWND hwnd) {
        const RECT r = WindowRectOf(hwnd);
        return POINT{r.left + 9, r.top + 9};
    }
    static POINT MenuItem(HWND hwnd, int rowsAbove, int separatorsAbove) {
        const RECT r = WindowRectOf(hwnd);
        const int top = r.top + 1 + 19 + 1 + 1;  // frame, box, the menu's gap and border
        return POINT{r.left + 40, top + 18 * rowsAbove + 8 * separatorsAbove + 9};
    }
    HWND dialog_ = 0;
};

TEST_F(WindowManners, HelpOpensBesideTheDialogThatAsked) {
    HWND viewer = OpenHelp();
    ASSERT_NE(viewer, 0);
    EXPECT_FALSE(Overlaps(WindowRectOf(viewer), WindowRectOf(dialog_)));
    const DWORD style = static_cast<DWORD>(GetWindowLong(viewer, GWL_STYLE));
    EXPECT_EQ(style & (WS_POPUP | WS_CHILD), 0u);  // an overlapped window
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_NE(style & WS_SYSMENU, 0u);
    EXPECT_EQ(GetParent(viewer), 0);  // owned by nobody
    EXPECT_EQ(GetActiveWindow(), viewer);
    // A click on the dialog brings it above the viewer again.
    ClickControl(GetDlgItem(dialog_, 101));
    Pump(dialog_);
    EXPECT_EQ(GetActiveWindow(), dialog_);
    EXPECT_EQ(platform::user::TopLevelWindows().front(), dialog_);
}

// Every way of closing the viewer closes it alone and gives the dialog the
// activation and its focus back.
TEST_F(WindowManners, HelpClosesAloneEveryWay) {
    const struct {
        const char* way;
        std::function<void(HWND)> close;
    } ways[] = {
        {"Escape", [this](HWND) { Key(VK_ESCAPE); }},
        {"Alt+F4",
         [this](HWND) {
             KeyDown(VK_MENU, true);
             Key(VK_F4, true);
             KeyUp(VK_MENU);
         }},
        {"Alt+Space, C",
         [this](HWND) {
             KeyDown(VK_MENU, true);
             Key(VK_SPACE, true);
             KeyUp(VK_MENU);
             Key('C');
         }},
        {"the menu's Close clicked",
         [this](HWND v) {
             const POINT box = Box(v), close = MenuItem(v, 5, 1);
             Press(box.x, box.y);
             Release(box.x, box.y);
             Press(close.x, close.y);
             Release(close.x, close.y);
         }},
        {"the box pressed and let go over Close",
         [this](HWND v) {
             const POINT box = Box(v), close = MenuItem(v, 5, 1);
             Press(box.x, box.y);
             Release(close.x, close.y);
         }},
        {"a double click on the box",
         [this](HWND v) {
             const POINT box = Box(v);
             Press(box.x, box.y);
             Release(box.x, box.y);
             Press(box.x, box.y);
             Release(box.x, box.y);
         }},
        {"the host window closed", [this](HWND) { Host(platform::InputEvent::Type::Close); }},
    };
    for (const auto& way : ways) {
        HWND field = GetDlgItem(dialog_, 101);
        SetFocus(field);
        const std::vector<uint32_t> before = Pixels(RECT{0, 0, 640, 480});
        HWND viewer = OpenHelp();
        ASSERT_NE(viewer, 0) << way.way;
        ASSERT_EQ(GetActiveWindow(), viewer) << way.way;
        const RECT place = WindowRectOf(viewer);
        way.close(viewer);
        Pump(dialog_);
        EXPECT_EQ(Viewer(), 0) << way.way;
        // Where it was, the screen shows again what it showed before,
        // where its text was too.
        EXPECT_EQ(Pixels(place), Cut(before, place)) << way.way;
        EXPECT_TRUE(IsWindow(dialog_)) << way.way;
        EXPECT_EQ(GetActiveWindow(), dialog_) << way.way;
        EXPECT_EQ(GetFocus(), field) << way.way;
    }
}

// The menu never closes the viewer through a way that is not Close.
TEST_F(WindowManners, TheSystemMenuClosesWithoutChoosing) {
    HWND viewer = OpenHelp();
    ASSERT_NE(viewer, 0);
    const POINT box = Box(viewer), size = MenuItem(viewer, 2, 0);
    KeyDown(VK_MENU, true);
    Key(VK_SPACE, true);
    KeyUp(VK_MENU);
    Key(VK_ESCAPE);  // the menu closes, the viewer stays
    Press(box.x, box.y);
    Release(box.x, box.y);
    Press(size.x, size.y);  // Size is greyed: nothing
    Release(size.x, size.y);
    Press(5, 470);  // outside: the menu closes
    Release(5, 470);
    Pump(dialog_);
    EXPECT_EQ(Viewer(), viewer);
    EXPECT_EQ(GetActiveWindow(), viewer);
}

TEST_F(WindowManners, AWindowMovesByItsCaptionAndByKeys) {
    HWND viewer = OpenHelp();
    ASSERT_NE(viewer, 0);
    const RECT start = WindowRectOf(viewer);
    // Dragged by its caption: it follows the pointer.
    const POINT grab{start.left + 100, start.top + 10};
    Press(grab.x, grab.y);
    Release(grab.x - 30, grab.y + 20);
    Pump(dialog_);
    RECT r = WindowRectOf(viewer);
    EXPECT_EQ(r.left, start.left - 30);
    EXPECT_EQ(r.top, start.top + 20);
    EXPECT_EQ(r.right - r.left, start.right - start.left);
    // The system menu's Move: the arrows move it 8 pixels, Enter keeps it.
    KeyDown(VK_MENU, true);
    Key(VK_SPACE, true);
    KeyUp(VK_MENU);
    Key('M');
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    Key(VK_UP);
    Key(VK_RETURN);
    Pump(dialog_);
    r = WindowRectOf(viewer);
    EXPECT_EQ(r.left, start.left - 30 + 16);
    EXPECT_EQ(r.top, start.top + 20 - 8);
    // Escape puts it back where the move began.
    KeyDown(VK_MENU, true);
    Key(VK_SPACE, true);
    KeyUp(VK_MENU);
    Key('M');
    Key(VK_DOWN);
    Key(VK_ESCAPE);
    Pump(dialog_);
    EXPECT_EQ(WindowRectOf(viewer).top, start.top + 12);
    // Its caption stays on the screen, however far it is dragged.
    const RECT now = WindowRectOf(viewer);
    Press(now.left + 100, now.top + 10);
    Release(now.left + 100, -200);
    Pump(dialog_);
    EXPECT_EQ(WindowRectOf(viewer).top, 0);
    // The dialog moves by its caption too.
    const RECT d = WindowRectOf(dialog_);
    Press(d.left + 60, d.top + 10);
    Release(d.left + 70, d.top + 15);
    Pump(dialog_);
    EXPECT_EQ(WindowRectOf(dialog_).left, d.left + 10);
    EXPECT_EQ(WindowRectOf(dialog_).top, d.top + 5);
}

// The active window's caption is drawn active only while the host's window
// has the display's focus; the activation itself stays.
TEST_F(WindowManners, TheActiveCaptionFollowsTheHostWindowsFocus) {
    const RECT r = WindowRectOf(dialog_);
    auto caption = [&] { return platform::gdi::Screen().Row(r.top + 10)[r.left + 60]; };
    const uint32_t active = caption();
    Host(platform::InputEvent::Type::Focus, false);
    Pump(dialog_);
    EXPECT_NE(caption(), active);
    EXPECT_EQ(GetActiveWindow(), dialog_);
    Host(platform::InputEvent::Type::Focus, true);
    Pump(dialog_);
    EXPECT_EQ(caption(), active);
}

// A press on a window disabled for the dialog it owns (as a settings
// dialog is while Change Password is up) brings that dialog forward, never
// the disabled owner.
TEST_F(WindowManners, AClickOnADisabledOwnerGoesToTheDialogItWaitsFor) {
    TemplateBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 30, 30, 60, 30, "Owned", 8,
                      "Helv");
    b.Item(4, 4, 40, 14, IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0x80, "Cancel");
    const std::vector<uint8_t> bytes = b.Bytes();
    auto parsed = platform::dialogs::ParseDialogTemplate(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed.has_value());
    HWND owned = platform::dialogs::CreateDialogFrom(*parsed, 0, dialog_, EndingProc, 0, {});
    ASSERT_NE(owned, 0);
    ShowWindow(owned, SW_SHOW);
    EnableWindow(dialog_, FALSE);
    ASSERT_TRUE(WinHelp(owned, "control.hlp", HELP_CONTEXT, 9000));
    ASSERT_EQ(GetActiveWindow(), Viewer());
    const RECT d = WindowRectOf(dialog_), o = WindowRectOf(owned);
    ASSERT_GT(d.bottom, o.bottom + 10);
    Click(d.left + 20, d.bottom - 6);  // the disabled dialog, below the owned one
    Pump(0);
    EXPECT_EQ(GetActiveWindow(), owned);
    const std::vector<HWND> order = platform::user::TopLevelWindows();
    EXPECT_LT(std::find(order.begin(), order.end(), owned), std::find(order.begin(), order.end(), dialog_));
    DestroyWindow(owned);
}
