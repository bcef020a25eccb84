// Tests of the controls driven by the mouse and the keyboard: check boxes
// and radio groups, edit limits, keys and the password mask, list and
// combo boxes, and pixels of the classic look.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "dialogs/dialog_fixture.h"
#include "gdi/surface.h"
#include "user/dialogs/dialog_manager.h"

using namespace testsupport;

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

std::vector<uint8_t> ControlsTemplate() {
    TemplateBuilder b(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, 0, 220, 140, "Controls", 8, "Helv");
    b.Item(4, 4, 60, 10, 201, kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0x80, "One");
    b.Item(4, 16, 60, 10, 202, kChild | BS_AUTORADIOBUTTON, 0x80, "Two");
    b.Item(4, 28, 60, 10, 203, kChild | BS_AUTORADIOBUTTON, 0x80, "Three");
    b.Item(4, 44, 60, 10, 301, kChild | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 0x80, "Check");
    b.Item(80, 4, 60, 12, 401, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0x81, "");
    b.Item(80, 20, 60, 12, 402, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD, 0x81, "");
    b.Item(80, 36, 30, 12, 403, kChild | WS_TABSTOP | WS_BORDER | ES_UPPERCASE, 0x81, "");
    b.Item(150, 4, 60, 40, 501, kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT, 0x83, "");
    b.Item(150, 60, 60, 60, 601, kChild | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0x85, "");
    b.Item(4, 120, 40, 14, IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0x80, "OK");
    return b.Bytes();
}

}  // namespace

class Controls : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        Handler() = [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> BOOL {
            if (msg == WM_COMMAND) notes_.push_back({static_cast<int>(wParam), HIWORD(lParam)});
            return msg == WM_COMMAND;
        };
        dialog_ = ShowDialog(ControlsTemplate(), EndingProc);
        ASSERT_NE(dialog_, 0);
    }
    void TearDown() override {
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
        Handler() = nullptr;
        DialogTest::TearDown();
    }
    HWND Item(int id) { return GetDlgItem(dialog_, id); }
    int Count(int id, int code) {
        int n = 0;
        for (auto& note : notes_)
            if (note.first == id && note.second == code) ++n;
        return n;
    }
    std::string Text(int id) {
        char text[256];
        GetDlgItemText(dialog_, id, text, sizeof text);
        return text;
    }
    HWND dialog_ = 0;
    std::vector<std::pair<int, int>> notes_;
};

TEST_F(Controls, RadioGroupAndCheckBoxFollowClicks) {
    ClickControl(Item(202));
    Pump(dialog_);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 202), 1u);
    ClickControl(Item(203));
    ClickControl(Item(203));  // a checked radio button stays checked
    Pump(dialog_);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 202), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 203), 1u);
    EXPECT_EQ(Count(203, BN_CLICKED), 2);
    ClickControl(Item(301));
    Pump(dialog_);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 301), 1u);
    ClickControl(Item(301));
    Pump(dialog_);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 301), 0u);
    // Space clicks the focused check box.
    SendMessage(dialog_, WM_NEXTDLGCTL, Item(301), TRUE);
    Key(VK_SPACE);
    Pump(dialog_);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 301), 1u);
    CheckRadioButton(dialog_, 201, 203, 201);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 201), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 203), 0u);
    CheckDlgButton(dialog_, 301, 0);
    EXPECT_EQ(SendMessage(Item(301), BM_GETCHECK, 0, 0), 0);
    // A disabled button is not clicked.
    EnableWindow(Item(202), FALSE);
    ClickControl(Item(202));
    Pump(dialog_);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 202), 0u);
}

TEST_F(Controls, EditLimitCountsOnlyTyping) {
    SendMessage(dialog_, WM_NEXTDLGCTL, Item(401), TRUE);
    SendMessage(Item(401), EM_LIMITTEXT, 3, 0);
    Type("abcd");
    Pump(dialog_);
    EXPECT_EQ(Text(401), "abc");
    EXPECT_EQ(Count(401, EN_MAXTEXT), 1);
    EXPECT_EQ(Count(401, EN_CHANGE), 3);
    SetDlgItemText(dialog_, 401, "longer than three");
    EXPECT_EQ(Text(401), "longer than three");
}

TEST_F(Controls, EditKeysMoveSelectAndDelete) {
    SendMessage(dialog_, WM_NEXTDLGCTL, Item(401), TRUE);
    Type("hello");
    Key(VK_HOME);
    Key(VK_DELETE);  // "ello"
    Key(VK_END);
    Char(VK_BACK);  // "ell"
    KeyDown(VK_SHIFT);
    Key(VK_LEFT);
    Key(VK_LEFT);
    KeyUp(VK_SHIFT);
    Pump(dialog_);
    EXPECT_EQ(Text(401), "ell");
    EXPECT_EQ(SendMessage(Item(401), EM_GETSEL, 0, 0), MAKELRESULT(1, 3));
    Type("X");  // replaces the selection
    Pump(dialog_);
    EXPECT_EQ(Text(401), "eX");
    SendMessage(Item(401), EM_SETSEL, 0, MAKELPARAM(0, 1));
    SendMessage(Item(401), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("ab"));
    EXPECT_EQ(Text(401), "abX");
    // ES_UPPERCASE turns what is typed into capitals.
    SendMessage(dialog_, WM_NEXTDLGCTL, Item(403), TRUE);
    Type("q\xe9");
    Pump(dialog_);
    EXPECT_EQ(Text(403), "Q\xc9");
}

TEST_F(Controls, PasswordFieldShowsMaskAndReturnsTheText) {
    SendMessage(dialog_, WM_NEXTDLGCTL, Item(402), TRUE);
    Type("secret");
    Pump(dialog_);
    EXPECT_EQ(Text(402), "secret");
    EXPECT_EQ(SendMessage(Item(402), EM_GETPASSWORDCHAR, 0, 0), '*');
    // The window's own title holds no secret.
    EXPECT_EQ(platform::user::ClassNameOf(Item(402)), "EDIT");
    SendMessage(Item(402), EM_SETPASSWORDCHAR, '#', 0);
    EXPECT_EQ(SendMessage(Item(402), EM_GETPASSWORDCHAR, 0, 0), '#');
}

TEST_F(Controls, EditWithoutAutoScrollStopsWhenFull) {
    SendMessage(dialog_, WM_NEXTDLGCTL, Item(403), TRUE);
    Type("WWWWWWWWWWWWWWWWWWWW");
    Pump(dialog_);
    const std::string text = Text(403);
    EXPECT_GT(text.size(), 0u);
    EXPECT_LT(text.size(), 20u);
    // With ES_AUTOHSCROLL the field scrolls and takes it all.
    SendMessage(dialog_, WM_NEXTDLGCTL, Item(401), TRUE);
    Type("WWWWWWWWWWWWWWWWWWWW");
    Pump(dialog_);
    EXPECT_EQ(Text(401), "WWWWWWWWWWWWWWWWWWWW");
}

TEST_F(Controls, ListBoxSortsSearchesAndNotifies) {
    HWND list = Item(501);
    for (const char* s : {"pear", "Apple", "banana", "apricot"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("aaa")), 4);
    char text[32];
    const char* expected[] = {"Apple", "apricot", "banana", "pear", "aaa"};
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 5);
    for (int i = 0; i < 5; ++i) {
        SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, expected[i]);
    }
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // Prefix search from the item after start, wrapping, ignoring case.
    EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("AP")), 0);
    EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, 0, reinterpret_cast<LPARAM>("ap")), 1);
    EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, 1, reinterpret_cast<LPARAM>("ap")), 0);
    EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, 0, reinterpret_cast<LPARAM>("zz")), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, 2, reinterpret_cast<LPARAM>("a")), 4);
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 2, 0), 6);
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 9, 0), LB_ERR);
    EXPECT_EQ(Count(501, LBN_SELCHANGE), 0);  // the program's changes send nothing
    SendMessage(dialog_, WM_NEXTDLGCTL, list, TRUE);
    Key(VK_DOWN);
    Char('p');
    Pump(dialog_);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Count(501, LBN_SELCHANGE), 2);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 3, 0), 4);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
}

// A sorted list still keeps what is inserted at a position there, and an
// entry can be replaced in place; the trace of SendDlgItemMessage writes a
// list's text as the text and any other pointer as "ptr", so that traces of
// runs compare equal.
TEST_F(Controls, ListBoxInsertsAtPositionsAndTracesTextsNotAddresses) {
    char path[] = "/tmp/list_trace_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(platform::trace::Open(path, false));
    const char* names[] = {"Loose", "Connected", "Centered"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SendDlgItemMessage(dialog_, 501, LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(names[i])), i);
    EXPECT_EQ(
        SendDlgItemMessage(dialog_, 501, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("LOOSE")),
        0);
    SendDlgItemMessage(dialog_, 501, LB_DELETESTRING, 1, 0);
    SendDlgItemMessage(dialog_, 501, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("Blue"));
    SendDlgItemMessage(dialog_, 501, LB_SETCURSEL, 2, 0);
    char buffer[32];
    SendDlgItemMessage(dialog_, 501, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer));
    platform::trace::Close();
    std::ifstream in(path);
    std::stringstream trace;
    trace << in.rdbuf();
    std::remove(path);
    char text[32];
    const char* expected[] = {"Loose", "Blue", "Centered"};
    for (int i = 0; i < 3; ++i) {
        SendMessage(Item(501), LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, expected[i]);
    }
    EXPECT_EQ(SendMessage(Item(501), LB_GETCURSEL, 0, 0), 2);
    EXPECT_NE(trace.str().find("SendDlgItemMessage(hwnd1, 501, 1026, 0, \"Loose\") = 0"), std::string::npos)
        << trace.str();
    EXPECT_NE(trace.str().find("SendDlgItemMessage(hwnd1, 501, 1034, 0, ptr)"), std::string::npos) << trace.str();
    EXPECT_NE(trace.str().find("SendDlgItemMessage(hwnd1, 501, 1027, 1, 0) = 2"), std::string::npos) << trace.str();
}

TEST_F(Controls, ComboBoxSelectsDropsAndCloses) {
    HWND combo = Item(601);
    for (const char* s : {"Red", "Green", "Blue"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("Black")), 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("b")), 0);
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, 0, reinterpret_cast<LPARAM>("B")), 3);
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("gr")), 2);
    char text[32];
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(text)), 4);
    EXPECT_STREQ(text, "Blue");
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 1, 0), 3);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    SendMessage(dialog_, WM_NEXTDLGCTL, combo, TRUE);
    Key(VK_F4);
    Key(VK_DOWN);
    Pump(dialog_);
    EXPECT_EQ(Count(601, CBN_DROPDOWN), 1);
    EXPECT_EQ(Count(601, CBN_SELCHANGE), 1);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    Key(VK_RETURN);  // closes the list; the dialog does not see Enter
    Pump(dialog_);
    EXPECT_EQ(Count(601, CBN_CLOSEUP), 1);
    EXPECT_EQ(Count(IDOK, BN_CLICKED), 0);
    // A click on the field drops the list, a click on an item chooses it.
    ClickControl(combo);
    Pump(dialog_);
    EXPECT_EQ(Count(601, CBN_DROPDOWN), 2);
    RECT field;
    GetWindowRect(combo, &field);
    const int itemHeight = 13;
    Click(field.left + 10, field.bottom + 1 + itemHeight * 3 + itemHeight / 2);
    Pump(dialog_);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Count(601, CBN_CLOSEUP), 2);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
}

// With WS_VSCROLL and more entries than its six rows, the dropped list has
// a scroll bar: its arrows move the list a line and keep it open.
TEST_F(Controls, DroppedListScrollsWithItsScrollBar) {
    HWND combo = Item(601);
    for (int i = 0; i < 12; ++i) {
        char entry[8];
        std::snprintf(entry, sizeof entry, "%02d", i);
        SendMessage(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
    }
    ClickControl(combo);
    Pump(dialog_);
    ASSERT_EQ(Count(601, CBN_DROPDOWN), 1);
    RECT field;
    GetWindowRect(combo, &field);
    const int itemHeight = 13, rows = 6;
    const int listTop = field.bottom, listBottom = field.bottom + rows * itemHeight + 2;
    // The scroll bar runs down the right edge, inside the list's border.
    const int barX = field.right - 1 - 8;
    Click(barX, listBottom - 1 - 5);
    Click(barX, listBottom - 1 - 5);
    Pump(dialog_);
    EXPECT_EQ(Count(601, CBN_CLOSEUP), 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    // The up arrow takes one line back; the first row then shows entry 1.
    Click(barX, listTop + 1 + 5);
    Pump(dialog_);
    Click(field.left + 6, listTop + 1 + itemHeight / 2);
    Pump(dialog_);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Count(601, CBN_CLOSEUP), 1);
    // Without overflow there is no bar: a click at its place chooses a row.
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (const char* s : {"a", "b"})
        SendMessage(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(s));
    ClickControl(combo);
    Pump(dialog_);
    Click(barX, listTop + 1 + itemHeight + itemHeight / 2);
    Pump(dialog_);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Count(601, CBN_CLOSEUP), 2);
}

TEST_F(Controls, CheckBoxPixels) {
    // A checked box: the black frame and the cross, white elsewhere inside.
    CheckDlgButton(dialog_, 301, 1);
    UpdateWindow(dialog_);
    HWND box = Item(301);
    RECT r;
    GetClientRect(box, &r);
    POINT origin{0, (r.bottom - 12) / 2};
    ClientToScreen(box, &origin);
    const platform::gdi::Surface& screen = platform::gdi::Screen();
    auto at = [&](int x, int y) { return screen.Row(origin.y + y)[origin.x + x]; };
    EXPECT_EQ(at(0, 0), 0x000000u);    // frame corner
    EXPECT_EQ(at(11, 11), 0x000000u);  // frame corner
    EXPECT_EQ(at(1, 1), 0x000000u);    // the cross starts inside the corner
    EXPECT_EQ(at(10, 1), 0x000000u);
    EXPECT_EQ(at(5, 1), 0xFFFFFFu);  // inside, off the cross
    CheckDlgButton(dialog_, 301, 0);
    UpdateWindow(dialog_);
    EXPECT_EQ(at(1, 1), 0xFFFFFFu);  // unchecked: no cross
}

TEST_F(Controls, ListBoxScrollsWithKeysAndItsScrollBar) {
    HWND list = Item(501);
    for (const char* s : {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    RECT client;
    GetClientRect(list, &client);
    const int rows = client.bottom / 13;
    SendMessage(dialog_, WM_NEXTDLGCTL, list, TRUE);
    Key(VK_END);
    Pump(dialog_);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 9);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 10 - rows);
    // The up arrow box of the scroll bar, at the top right.
    POINT arrow{client.right - 8, 8};
    ClientToScreen(list, &arrow);
    Click(arrow.x, arrow.y);
    Pump(dialog_);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 9 - rows);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 9);  // scrolling leaves the selection
    Key(VK_HOME);
    Pump(dialog_);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
}

// A list box shows whole rows: it cuts its height down to the rows that
// fit in the height it was given (one at least shown as given), again
// from that height when its font changes, unless LBS_NOINTEGRALHEIGHT.
TEST_F(DialogTest, ListBoxIsAsTallAsWholeRows) {
    HFONT small = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    const struct {
        DWORD style;
        int height;    // the window's, a 1-pixel border included
        int expected;  // with the system font, then with the small one
        int expectedSmall;
    } cases[] = {
        {WS_BORDER, 60, 50, 54},                         // 58 inside: 3 rows of 16, 4 of 13
        {WS_BORDER, 34, 34, 28},                         // 2 rows of 16 exactly; 2 of 13
        {WS_BORDER, 12, 12, 12},                         // less than a row: as given
        {WS_BORDER | LBS_NOINTEGRALHEIGHT, 60, 60, 60},  // as given
    };
    for (const auto& c : cases) {
        HWND list =
            CreateWindowEx(0, "LISTBOX", "", WS_POPUP | WS_VISIBLE | c.style, 10, 10, 80, c.height, 0, 0, 0, nullptr);
        ASSERT_NE(list, 0);
        RECT r;
        GetWindowRect(list, &r);
        EXPECT_EQ(r.bottom - r.top, c.expected) << c.height;
        SendMessage(list, WM_SETFONT, small, FALSE);
        GetWindowRect(list, &r);
        EXPECT_EQ(r.bottom - r.top, c.expectedSmall) << c.height;
        // A resize by its owner is the new height to fit.
        SetWindowPos(list, 0, 0, 0, 80, 100, SWP_NOMOVE | SWP_NOZORDER);
        GetWindowRect(list, &r);
        if (!(c.style & LBS_NOINTEGRALHEIGHT)) {
            EXPECT_EQ((r.bottom - r.top - 2) % 13, 0) << c.height;
        }
        DestroyWindow(list);
    }
    DeleteObject(small);
}

// A static text that reaches past its parent's client area (the password
// prompt's does) wraps within what shows of it: every line's ink stays
// left of the parent's edge, none runs up to it and is cut there.
TEST_F(DialogTest, StaticTextWrapsWithinWhatItsParentShows) {
    HWND parent = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_BORDER | SS_WHITERECT, 20, 20, 202, 102, 0,
                                 0, 0, nullptr);
    ASSERT_NE(parent, 0);
    HWND text = CreateWindowEx(0, "STATIC", "mmm mmm mmm mmm mmm mmm mmm mmm mmm mmm mmm mmm mmm mmm mmm mmm",
                               WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 0, 210, 100, parent, 0, 0, nullptr);
    ASSERT_NE(text, 0);
    UpdateWindow(parent);
    POINT corner{0, 0};
    ClientToScreen(parent, &corner);
    const platform::gdi::Surface& screen = platform::gdi::Screen();
    int inked = 0;
    for (int y = corner.y; y < corner.y + 100; ++y) {
        for (int x = corner.x + 10; x < corner.x + 200; ++x) inked += screen.Row(y)[x] == 0x000000u;
        EXPECT_NE(screen.Row(y)[corner.x + 199], 0x000000u) << "row " << y - corner.y;
    }
    EXPECT_GT(inked, 100);
    DestroyWindow(parent);
}

// A group box overlaps the controls it frames, before or after them in the
// template: clicks reach the controls and painting leaves them visible.
TEST_F(DialogTest, GroupBoxLetsClicksAndPaintThrough) {
    for (bool boxFirst : {true, false}) {
        TemplateBuilder b(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, 0, 120, 60, "Group", 8, "Helv");
        auto box = [&] { b.Item(2, 2, 110, 40, 100, kChild | BS_GROUPBOX, 0x80, "Box"); };
        if (boxFirst) box();
        b.Item(10, 16, 60, 10, 101, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0x80, "Inside");
        if (!boxFirst) box();
        const std::vector<uint8_t> bytes = b.Bytes();
        auto parsed = platform::dialogs::ParseDialogTemplate(bytes.data(), bytes.size());
        ASSERT_TRUE(parsed.has_value());
        HWND dialog = platform::dialogs::CreateDialogFrom(*parsed, 0, 0, EndingProc, 0, {});
        ASSERT_NE(dialog, 0);
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
        Pump(dialog);
        // The check box's square frame is drawn in the window-frame colour.
        RECT r;
        GetWindowRect(GetDlgItem(dialog, 101), &r);
        const int boxTop = r.top + ((r.bottom - r.top) - 12) / 2;
        const platform::gdi::Surface& screen = platform::gdi::Screen();
        EXPECT_EQ(screen.Row(boxTop)[r.left + 5], 0x000000u) << (boxFirst ? "box first" : "box last");
        ClickControl(GetDlgItem(dialog, 101));
        Pump(dialog);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 101), 1u) << (boxFirst ? "box first" : "box last");
        DestroyWindow(dialog);
    }
}

// No trace line spells out what is typed into a password field: not the
// dispatch, not DefWindowProc, not a call that sends or posts a key to it,
// nor whether Shift was down for a character.
TEST_F(Controls, TraceHidesKeysTypedIntoAPasswordField) {
    char path[] = "/tmp/password_trace_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    SendMessage(dialog_, WM_NEXTDLGCTL, Item(402), TRUE);
    for (bool messages : {false, true}) {
        ASSERT_TRUE(platform::trace::Open(path, messages));
        Key('Q');
        ShiftKey('W');
        Pump(dialog_);
        // A program's own calls with key messages for the field.
        SendMessage(Item(402), WM_CHAR, 'e', 1);
        PostMessage(Item(402), WM_KEYUP, 'E', 1);
        SendDlgItemMessage(dialog_, 402, WM_CHAR, 'r', 1);
        CallWindowProc(GetWindowProc(Item(402)), Item(402), WM_CHAR, 't', 1);
        Pump(dialog_);
        platform::trace::Close();
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(Text(402), "qWert");
        EXPECT_EQ(text.str().find("GetKeyState("), std::string::npos) << text.str();
        // Every key message for the field (hwnd and message on one line)
        // shows <hidden> where its key would be.
        const std::string field = platform::TraceName(Item(402));
        std::istringstream lines(text.str());
        std::string line;
        int keyLines = 0;
        while (std::getline(lines, line)) {
            for (const char* name : {"WM_KEYDOWN", "WM_KEYUP", "WM_CHAR"}) {
                for (const std::string& form : {field + ", " + name + ", ", field + " " + name + "("}) {
                    size_t at = line.find(form);
                    if (at == std::string::npos) continue;
                    ++keyLines;
                    EXPECT_EQ(line.compare(at + form.size(), 8, "<hidden>"), 0) << line;
                }
            }
        }
        EXPECT_GE(keyLines, messages ? 12 : 6) << text.str();
        SetWindowText(Item(402), "");
    }
    std::remove(path);
}
