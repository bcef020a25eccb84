// Tests of the dialog manager: templates made into windows, modal runs,
// the first focus, the keyboard (Tab, arrows, Enter, Escape, mnemonics),
// WM_NEXTDLGCTL, the message filter, and dialogs that cannot be made.
#include <module.h>

#include <vector>

#include "dialogs/dialog_fixture.h"
#include "user/dialogs/dialog_manager.h"

using namespace testsupport;

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// DS_SETFONT tells the reader of a template that a point size and a face name follow the caption,
// so each builder below passes both, here 8 and "Helv".
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// A template registered as a resource, with a truncated copy beside it.
std::vector<uint8_t>& GoodTemplate() {
    // Built on the first call and kept for the whole run. kResources stores this vector's data
    // pointer, so the bytes must not be changed or resized after registration.
    static std::vector<uint8_t> bytes = [] {
        TemplateBuilder b(kDialogStyle, 0, 0, 100, 50, "Resource", 8, "Helv");
        b.Item(10, 30, 40, 14, IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0x80, "OK");
        return b.Bytes();
    }();
    return bytes;
}

// Cuts the last three bytes off the good template. This and kBadClass have to stay above
// kResources: globals in one source file are initialised in order, and the table reads their
// data() and size() while it is being built.
const std::vector<uint8_t> kTruncated(GoodTemplate().begin(), GoodTemplate().end() - 3);
// Well formed as a template, so it fails later than kTruncated does: only when the control's
// window class is looked up.
const std::vector<uint8_t> kBadClass = [] {
    TemplateBuilder b(kDialogStyle, 0, 0, 100, 50, "Bad class", 8, "Helv");
    b.Item(10, 30, 40, 14, IDOK, kChild, "NoSuchClass", "OK");
    return b.Bytes();
}();

const RESOURCEENTRY kResources[] = {
    {RT_DIALOG, MAKEINTRESOURCE(100), GoodTemplate().data(), static_cast<DWORD>(GoodTemplate().size())},
    {RT_DIALOG, MAKEINTRESOURCE(101), kTruncated.data(), static_cast<DWORD>(kTruncated.size())},
    {RT_DIALOG, MAKEINTRESOURCE(102), kBadClass.data(), static_cast<DWORD>(kBadClass.size())},
};
// kResources is passed as a bare pointer, so the 3 beside it has to be kept in step with the
// number of entries.
const MODULEDEFINITION kModule = {"DLGTEST", "dialog tests", FALSE, kResources, 3, nullptr, nullptr};
// The global's constructor registers the module before main runs, which lets the tests find it
// with GetModuleHandle("DLGTEST"). It is defined after kModule, whose address it hands over.
struct Registrar {
    Registrar() { RegisterModuleDefinition(&kModule); }
} registrar;

// The rectangle of a control in its dialog's client coordinates.
RECT ClientRectOf(HWND control) {
    // GetWindowRect answers in screen coordinates, so both corners are mapped back through the
    // parent. This suits child controls only: for an owned popup GetParent gives the owner
    // instead.
    RECT r;
    GetWindowRect(control, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(GetParent(control), &tl);
    ScreenToClient(GetParent(control), &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

// Gives 0 for no window, so a lost focus shows up as a plain id mismatch in the expectations.
int Id(HWND hwnd) { return hwnd != 0 ? GetDlgCtrlID(hwnd) : 0; }

// A hook procedure gets no context argument, so the codes it sees are kept in this static list. It
// outlives a single test, and a test has to clear it before installing the filter.
std::vector<UINT>& FilterCodes() {
    static std::vector<UINT> codes;
    return codes;
}
LRESULT RecordingFilter(int code, WPARAM wParam, LPARAM lParam) {
    // By the hook convention a negative code must be passed on without being handled, so it is
    // neither recorded nor is lParam read as a message.
    if (code < 0) return DefHookProc(code, wParam, lParam, nullptr);
    FilterCodes().push_back(static_cast<UINT>(code));
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    // Eats Enter, to show that a handled message is skipped by the loop.
    return msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN;
}

// The keyboard dialog: a group of three auto radio buttons, an edit field,
// a disabled and a hidden button, a check box and OK / Cancel.
std::vector<uint8_t> KeyboardTemplate() {
    // The order of the items is the order Tab and the arrows follow, whatever their positions. The
    // tests rely on it: 501 sits above OK and Cancel on screen but comes after both.
    TemplateBuilder b(kDialogStyle, 0, 0, 200, 120, "Keys", 8, "Helv");
    // Has to stay directly before the edit field, because a static's mnemonic goes to the control
    // that follows it.
    b.Item(4, 4, 40, 10, -1, kChild | SS_LEFT, 0x82, "&Name:");
    b.Item(50, 4, 80, 12, 101, kChild | WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL, 0x81, "text");
    // WS_GROUP here opens the radio group and WS_GROUP on 301 closes it, leaving exactly 201, 202
    // and 203 for the arrows to cycle through. Only this first button is given WS_TABSTOP.
    b.Item(4, 20, 60, 10, 201, kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0x80, "&One");
    b.Item(4, 32, 60, 10, 202, kChild | BS_AUTORADIOBUTTON, 0x80, "&Two");
    b.Item(4, 44, 60, 10, 203, kChild | BS_AUTORADIOBUTTON, 0x80, "T&hree");
    b.Item(4, 60, 50, 14, 301, kChild | WS_TABSTOP | WS_GROUP | WS_DISABLED, 0x80, "Disabled");
    // Uses WS_CHILD and not kChild, because kChild would add WS_VISIBLE.
    b.Item(60, 60, 50, 14, 302, WS_CHILD | WS_TABSTOP, 0x80, "Hidden");
    b.Item(4, 80, 60, 10, 401, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0x80, "&Check");
    b.Item(100, 100, 40, 14, IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0x80, "OK");
    b.Item(150, 100, 40, 14, IDCANCEL, kChild | WS_TABSTOP, 0x80, "Cancel");
    b.Item(150, 80, 40, 14, 501, kChild | WS_TABSTOP, 0x80, "&Push");
    return b.Bytes();
}

}  // namespace

// Adds to the fixture a handler reset, a modeless dialog run by EndingProc, and a record of button
// clicks. Tests put a lambda in Handler(), and EndingProc offers it each message before acting
// itself.
class DialogBehaviour : public DialogTest {
protected:
    void TearDown() override {
        // Handler() is static and outlives the test, while the lambdas in it often capture the
        // test's locals by reference. It is cleared before the base class shuts USER down, so a
        // message sent during shutdown cannot reach variables that are gone.
        Handler() = nullptr;
        DialogTest::TearDown();
    }
    HWND Modeless(const std::vector<uint8_t>& bytes) {
        platform::dialogs::CreateOptions options;
        auto parsed = platform::dialogs::ParseDialogTemplate(bytes.data(), bytes.size());
        EXPECT_TRUE(parsed.has_value());
        // EndingProc answers WM_INITDIALOG with TRUE, so the system picks the first focus. A
        // handler that is to see the messages of creation must be set before this call; one set
        // afterwards sees only later ones.
        HWND dialog = platform::dialogs::CreateDialogFrom(*parsed, 0, 0, EndingProc, 0, options);
        ShowWindow(dialog, SW_SHOW);
        return dialog;
    }
    // Control ids in the order their clicks arrived. Each test gets a new fixture object, so the
    // list starts empty.
    std::vector<int> commands_;
    void RecordCommands() {
        Handler() = [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> BOOL {
            // In this message layout wParam is the whole control id and the high word of lParam is
            // the notification code. The test on the code keeps out others, such as an edit
            // field's EN_CHANGE.
            if (msg == WM_COMMAND && HIWORD(lParam) == BN_CLICKED) commands_.push_back(wParam);
            // FALSE lets EndingProc go on to handle the same message, so a recorded IDOK or
            // IDCANCEL still ends the dialog.
            return FALSE;
        };
    }
};

TEST_F(DialogBehaviour, TemplateBecomesWindowsInPixels) {
    TemplateBuilder b(kDialogStyle, 10, 20, 160, 80, "Sample", 8, "Helv");
    b.Item(50, 6, 60, 12, 101, kChild | WS_TABSTOP | ES_AUTOHSCROLL, 0x81, "");
    b.Item(110, 60, 40, 14, IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0x80, "OK");
    const std::vector<uint8_t> bytes = b.Bytes();
    // The expectations sit inside the handler and would be skipped in silence if WM_INITDIALOG
    // never came; this flag is checked at the end to prove that they ran.
    bool checked = false;
    Handler() = [&](HWND dialog, UINT msg, WPARAM, LPARAM) -> BOOL {
        if (msg != WM_INITDIALOG) return FALSE;
        checked = true;
        // 6 x 13 base units: x * 6 / 4, y * 13 / 8.
        RECT client;
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, 240);
        EXPECT_EQ(client.bottom, 130);
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        // Fractions are dropped: x is 10 * 6 / 4 = 15, and y is 20 * 13 / 8 = 32.5, so 32. The
        // template's position is that of the client area, not of the frame around it.
        EXPECT_EQ(origin.x, 15);
        EXPECT_EQ(origin.y, 32);
        const RECT edit = ClientRectOf(GetDlgItem(dialog, 101));
        EXPECT_EQ(edit.left, 75);
        // 6 * 13 / 8 is 9.75, cut to 9. The height below is 12 * 13 / 8 = 19.5, cut to 19:
        // position and size are each converted and cut on their own.
        EXPECT_EQ(edit.top, 9);
        EXPECT_EQ(edit.right - edit.left, 90);
        EXPECT_EQ(edit.bottom - edit.top, 19);
        const RECT ok = ClientRectOf(GetDlgItem(dialog, IDOK));
        EXPECT_EQ(ok.left, 165);
        EXPECT_EQ(ok.top, 97);
        EXPECT_EQ(ok.right - ok.left, 60);
        EXPECT_EQ(ok.bottom - ok.top, 22);
        // The low four bits of a button's style hold its type, so the mask removes WS_TABSTOP and
        // the other flags before comparing.
        EXPECT_EQ(GetWindowLong(GetDlgItem(dialog, IDOK), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
        EXPECT_TRUE(GetWindowLong(GetDlgItem(dialog, 101), GWL_STYLE) & WS_TABSTOP);
        EXPECT_EQ(GetDialogBaseUnits() != 0, true);
        RECT units{4, 8, 8, 16};
        MapDialogRect(dialog, &units);
        EXPECT_EQ(units.left, 6);
        EXPECT_EQ(units.top, 13);
        EXPECT_EQ(units.right, 12);
        EXPECT_EQ(units.bottom, 26);
        // The answer packs the default button's id in the low word and DC_HASDEFID in the high
        // word. The message passes through this same handler again, which declines it with FALSE
        // because it is not WM_INITDIALOG.
        EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
        EndDialog(dialog, 42);
        // EndDialog only marks the dialog: it is destroyed by the loop.
        EXPECT_TRUE(IsWindow(dialog));
        return TRUE;
    };
    EXPECT_EQ(DialogBoxIndirectParam(0, bytes.data(), 0, EndingProc, 0), 42);
    EXPECT_TRUE(checked);
}

TEST_F(DialogBehaviour, InitDialogGetsParameterAndItsResultDecidesFocus) {
    const std::vector<uint8_t> bytes = KeyboardTemplate();
    // Runs the dialog once for each answer to WM_INITDIALOG: TRUE leaves the focus to the system,
    // FALSE keeps the one the procedure set.
    for (bool letSystemFocus : {true, false}) {
        int focusSeen = 0;
        LPARAM paramSeen = 0;
        int firstSeen = 0;
        Handler() = [&](HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) -> BOOL {
            if (msg == WM_INITDIALOG) {
                paramSeen = lParam;
                firstSeen = Id(static_cast<HWND>(wParam));
                // Posted, not sent, so it is handled only once the dialog's loop runs. By then the
                // result of WM_INITDIALOG has taken effect, and GetFocus gives the final focus.
                PostMessage(dialog, WM_USER + 100, 0, 0);
                if (letSystemFocus) return TRUE;
                SetFocus(GetDlgItem(dialog, 401));
                return FALSE;  // the procedure set the focus itself
            }
            if (msg == WM_USER + 100) {
                focusSeen = Id(GetFocus());
                EndDialog(dialog, 1);
                return TRUE;
            }
            return FALSE;
        };
        // HandlerProc is needed here, as EndingProc would turn the handler's FALSE for
        // WM_INITDIALOG into TRUE and the second round would not test anything different.
        EXPECT_EQ(DialogBoxIndirectParam(0, bytes.data(), 0, HandlerProc, 1234), 1);
        EXPECT_EQ(paramSeen, 1234);
        EXPECT_EQ(firstSeen, 101);  // the first visible enabled tab stop
        EXPECT_EQ(focusSeen, letSystemFocus ? 101 : 401);
    }
}

TEST_F(DialogBehaviour, ModalDialogDisablesItsOwnerUntilItEnds) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "OwnerClass";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND owner =
        CreateWindowEx(0, "OwnerClass", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0, nullptr);
    ASSERT_NE(owner, 0);
    // Starts as true, the opposite of what is expected, so the test fails if the handler never
    // sees the command.
    bool ownerEnabledInside = true;
    HWND dialogSeen = 0;
    Handler() = [&](HWND dialog, UINT msg, WPARAM wParam, LPARAM) -> BOOL {
        if (msg == WM_COMMAND && wParam == IDCANCEL) {
            // Sampled while the dialog is still up. The handler then returns FALSE, and EndingProc
            // ends the dialog with IDCANCEL.
            ownerEnabledInside = IsWindowEnabled(owner);
            dialogSeen = dialog;
        }
        return FALSE;
    };
    // Input has to be queued before the call below, which does not return until the dialog has
    // ended.
    Key(VK_ESCAPE);
    EXPECT_EQ(DialogBoxIndirectParam(0, KeyboardTemplate().data(), owner, EndingProc, 0), IDCANCEL);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(dialogSeen));
    DestroyWindow(owner);
}

TEST_F(DialogBehaviour, DialogsThatCannotBeMadeReturnMinusOne) {
    HINSTANCE instance = GetModuleHandle("DLGTEST");
    ASSERT_NE(instance, 0);
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(999), 0, EndingProc), -1);  // missing
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(101), 0, EndingProc), -1);  // truncated
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(102), 0, EndingProc), -1);  // a control cannot be made
    EXPECT_EQ(DialogBoxIndirectParam(0, nullptr, 0, EndingProc, 0), -1);
    // The modeless call reports failure as a null window, where the modal ones above give -1.
    EXPECT_EQ(CreateDialog(instance, MAKEINTRESOURCE(101), 0, EndingProc), 0);
    std::string error;
    // Makes the next DialogBox fail although template 100 is good. The fault is reset before the
    // same template is run for real.
    ASSERT_TRUE(platform::ArmFaults("DialogBox", &error));
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(100), 0, EndingProc), -1);
    platform::ResetFaults();
    // The good one runs, and leaves no window behind.
    Key(VK_RETURN);
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(100), 0, EndingProc), IDOK);
    // "#32770" is the window class of dialogs, so none of the failed or finished ones may still be
    // among the top-level windows.
    for (HWND top : platform::user::TopLevelWindows()) EXPECT_NE(platform::user::ClassNameOf(top), "#32770");
}

TEST_F(DialogBehaviour, LoopPassesEveryMessageToTheFilterFirst) {
    FilterCodes().clear();
    SetWindowsHook(WH_MSGFILTER, RecordingFilter);
    // Were it not eaten, Enter would press the default button and the dialog would end with IDOK.
    // The IDCANCEL expected below therefore shows that the filter's result was obeyed.
    Key(VK_RETURN);  // eaten by the filter
    Key(VK_ESCAPE);
    EXPECT_EQ(DialogBoxIndirectParam(0, KeyboardTemplate().data(), 0, EndingProc, 0), IDCANCEL);
    // Unhooked before the ASSERT, which leaves the test at once when it fails. The ASSERT itself
    // is needed because the loop after it would pass on an empty list.
    UnhookWindowsHook(WH_MSGFILTER, RecordingFilter);
    ASSERT_FALSE(FilterCodes().empty());
    for (UINT code : FilterCodes()) EXPECT_EQ(code, static_cast<UINT>(MSGF_DIALOGBOX));
}

TEST_F(DialogBehaviour, QuitEndsTheLoopAndIsPostedAgain) {
    Handler() = [](HWND dialog, UINT msg, WPARAM, LPARAM) -> BOOL {
        if (msg == WM_INITDIALOG) PostQuitMessage(3);
        (void)dialog;
        return FALSE;
    };
    DialogBoxIndirectParam(0, KeyboardTemplate().data(), 0, EndingProc, 0);
    MSG msg;
    // GetMessage returns FALSE only for WM_QUIT. Finding one here, still with exit code 3, shows
    // that the dialog's loop passed it on for the program's own loop to see.
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.wParam, 3);
}

TEST_F(DialogBehaviour, TabSkipsDisabledAndHiddenControlsAndWraps) {
    HWND dialog = Modeless(KeyboardTemplate());
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(Id(GetFocus()), 101);
    // From 101, Tab passes over 202 and 203 to leave the group, then over disabled 301 and hidden
    // 302. After 501 it wraps past the static, which is no tab stop, to 101.
    const int forward[] = {201, 401, IDOK, IDCANCEL, 501, 101};
    for (int expected : forward) {
        Key(VK_TAB);
        Pump(dialog);
        EXPECT_EQ(Id(GetFocus()), expected);
    }
    ShiftKey(VK_TAB);
    Pump(dialog);
    EXPECT_EQ(Id(GetFocus()), 501);
    // TRUE asks for the previous tab stop. This only looks the control up and leaves the focus on
    // 501.
    EXPECT_EQ(Id(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 201), TRUE)), 101);
    // Into a radio group, Tab lands on the checked button.
    CheckRadioButton(dialog, 201, 203, 203);
    // With TRUE in lParam, wParam is the window to focus. This puts the focus just before the
    // group, so that the next Tab has to enter it.
    SendMessage(dialog, WM_NEXTDLGCTL, GetDlgItem(dialog, 101), TRUE);
    Key(VK_TAB);
    Pump(dialog);
    EXPECT_EQ(Id(GetFocus()), 203);
    Key(VK_TAB);
    Pump(dialog);
    EXPECT_EQ(Id(GetFocus()), 401);
    DestroyWindow(dialog);
}

TEST_F(DialogBehaviour, ArrowsMoveInTheGroupAndCheckAutoRadioButtons) {
    RecordCommands();
    HWND dialog = Modeless(KeyboardTemplate());
    // Moving the focus this way does not click the button: the commands expected further down
    // begin with 202, not 201.
    SendMessage(dialog, WM_NEXTDLGCTL, GetDlgItem(dialog, 201), TRUE);
    Key(VK_DOWN);
    Pump(dialog);
    EXPECT_EQ(Id(GetFocus()), 202);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 202), 1u);
    Key(VK_DOWN);
    Key(VK_DOWN);  // wraps to the group's first
    Pump(dialog);
    EXPECT_EQ(Id(GetFocus()), 201);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 201), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 202), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 203), 0u);
    // Each arrow press gives exactly one click, for the button it arrives at.
    EXPECT_EQ(commands_, (std::vector<int>{202, 203, 201}));
    // The edit field claims the arrows: they stay in it.
    SendMessage(dialog, WM_NEXTDLGCTL, GetDlgItem(dialog, 101), TRUE);
    Key(VK_DOWN);
    Pump(dialog);
    EXPECT_EQ(Id(GetFocus()), 101);
    // FALSE asks for the next item; after 203 the group ends, since 301 opens another, so the
    // search returns to 201.
    EXPECT_EQ(Id(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, 203), FALSE)), 201);
    DestroyWindow(dialog);
}

TEST_F(DialogBehaviour, EnterPressesTheRightButtonAndEscapeCancels) {
    RecordCommands();
    HWND dialog = Modeless(KeyboardTemplate());
    // Replaces the handler from RecordCommands, whose FALSE would let EndingProc end the dialog at
    // the first IDOK. Answering TRUE to every WM_COMMAND keeps it open for the whole sequence.
    Handler() = [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> BOOL {
        if (msg == WM_COMMAND && HIWORD(lParam) == BN_CLICKED) commands_.push_back(wParam);
        return msg == WM_COMMAND;  // nothing ends the dialog here
    };
    Key(VK_RETURN);  // focus in the edit field: the default button
    Pump(dialog);
    EXPECT_TRUE(SendMessage(dialog, DM_SETDEFID, 501, 0));
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(501, DC_HASDEFID));
    Key(VK_RETURN);
    Pump(dialog);
    SendMessage(dialog, WM_NEXTDLGCTL, GetDlgItem(dialog, IDCANCEL), TRUE);
    Key(VK_RETURN);  // a focused push button is pressed itself
    Key(VK_ESCAPE);
    Pump(dialog);
    // The two IDCANCELs have different causes: the first is Enter on the focused Cancel button,
    // the second is Escape.
    EXPECT_EQ(commands_, (std::vector<int>{IDOK, 501, IDCANCEL, IDCANCEL}));
    // A disabled Cancel button is not pressed by Escape.
    commands_.clear();
    EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
    Key(VK_ESCAPE);
    Pump(dialog);
    EXPECT_TRUE(commands_.empty());
    DestroyWindow(dialog);
}

TEST_F(DialogBehaviour, FocusMovesTheDefaultButtonBorder) {
    HWND dialog = Modeless(KeyboardTemplate());
    // Reads the style afresh at each call, because the button type changes as the focus moves.
    auto type = [&](int id) { return GetWindowLong(GetDlgItem(dialog, id), GWL_STYLE) & 0x0F; };
    EXPECT_EQ(type(IDOK), BS_DEFPUSHBUTTON);
    SendMessage(dialog, WM_NEXTDLGCTL, GetDlgItem(dialog, 501), TRUE);
    EXPECT_EQ(type(IDOK), BS_PUSHBUTTON);
    EXPECT_EQ(type(501), BS_DEFPUSHBUTTON);
    // With FALSE in lParam, wParam is a direction and not a window: nonzero goes back, here from
    // 501 to the item before it.
    SendMessage(dialog, WM_NEXTDLGCTL, 1, FALSE);  // previous: Cancel
    EXPECT_EQ(Id(GetFocus()), IDCANCEL);
    EXPECT_EQ(type(501), BS_PUSHBUTTON);
    EXPECT_EQ(type(IDCANCEL), BS_DEFPUSHBUTTON);
    // An edit field cannot be the default button, so leaving Cancel for it gives the default back
    // to OK, which the template named.
    SendMessage(dialog, WM_NEXTDLGCTL, GetDlgItem(dialog, 101), TRUE);
    EXPECT_EQ(type(IDCANCEL), BS_PUSHBUTTON);
    EXPECT_EQ(type(IDOK), BS_DEFPUSHBUTTON);
    // Focusing an edit field this way selects its text.
    EXPECT_EQ(SendDlgItemMessage(dialog, 101, EM_GETSEL, 0, 0), MAKELRESULT(0, 4));
    DestroyWindow(dialog);
}

TEST_F(DialogBehaviour, MnemonicsFocusAndClick) {
    RecordCommands();
    HWND dialog = Modeless(KeyboardTemplate());
    // Starts away from the edit field, which has the first focus, so that the mnemonic's move to
    // it can be seen.
    SendMessage(dialog, WM_NEXTDLGCTL, GetDlgItem(dialog, IDOK), TRUE);
    Key('N', true);  // the static "&Name:" passes it to the edit field
    Pump(dialog);
    EXPECT_EQ(Id(GetFocus()), 101);
    Key('C', true);
    Pump(dialog);
    EXPECT_EQ(Id(GetFocus()), 401);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 401), 1u);
    Char('h');  // a plain letter: the check box takes no characters
    Pump(dialog);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 203), 1u);
    Char('p');
    Pump(dialog);
    // Alt+N leaves no entry, since it only moved the focus; the check box, the radio button and
    // the push button were each clicked once.
    EXPECT_EQ(commands_, (std::vector<int>{401, 203, 501}));
    DestroyWindow(dialog);
}

TEST_F(DialogBehaviour, DlgItemIntAndTextThroughAnEditField) {
    HWND dialog = Modeless(KeyboardTemplate());
    int changes = 0;
    // Set after the dialog is made, so EN_CHANGE from its creation is not counted.
    Handler() = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> BOOL {
        if (msg == WM_COMMAND && wParam == 101 && HIWORD(lParam) == EN_CHANGE) ++changes;
        return FALSE;
    };
    SetDlgItemInt(dialog, 101, static_cast<UINT>(-5), TRUE);
    EXPECT_EQ(changes, 1);  // raised at once, inside the call
    char text[32];
    GetDlgItemText(dialog, 101, text, sizeof text);
    EXPECT_STREQ(text, "-5");
    SetDlgItemInt(dialog, 101, 65535, FALSE);
    EXPECT_EQ(changes, 2);
    GetDlgItemText(dialog, 101, text, sizeof text);
    EXPECT_STREQ(text, "65535");
    // A buffer past what WM_GETTEXT's 16-bit size can say is filled as one
    // of 65535 bytes, not as one of its size's low word (3 here: "65").
    std::vector<char> large(65536 + 3, 'x');
    EXPECT_EQ(GetDlgItemText(dialog, 101, large.data(), static_cast<int>(large.size())), 5);
    EXPECT_STREQ(large.data(), "65535");
    SetDlgItemText(dialog, 101, "same");
    EXPECT_EQ(changes, 3);

    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    };
    // Leading blanks are skipped, a minus sign is refused when reading unsigned, and 70000 is
    // refused both ways as it is beyond 65535. Each failure gives the value 0, which only the
    // translated flag tells from a real zero.
    const Case cases[] = {
        {"", TRUE, 0, FALSE},      {"12", TRUE, 12, TRUE},
        {" 7", FALSE, 7, TRUE},    {"-3", TRUE, static_cast<UINT>(-3), TRUE},
        {"-3", FALSE, 0, FALSE},   {"70000", FALSE, 0, FALSE},
        {"70000", TRUE, 0, FALSE}, {"abc", TRUE, 0, FALSE},
        {"abc", FALSE, 0, FALSE},
    };
    for (const Case& c : cases) {
        SetDlgItemText(dialog, 101, c.text);
        // 2 is neither TRUE nor FALSE, so the check below also proves that the call wrote the
        // flag.
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(dialog, 101, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    BOOL translated = 2;
    EXPECT_EQ(GetDlgItemInt(dialog, 999, &translated, TRUE), 0u);  // no such control
    EXPECT_EQ(translated, FALSE);
    DestroyWindow(dialog);
}

TEST_F(DialogBehaviour, ModelessDialogKnowsItsTemplateAndIconStaticsTakeTheIconSize) {
    HINSTANCE instance = GetModuleHandle("DLGTEST");
    HWND dialog = CreateDialog(instance, MAKEINTRESOURCE(100), 0, EndingProc);
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(platform::user::DialogTemplateId(dialog), 100);
    EXPECT_FALSE(platform::user::IsMessageBox(dialog));
    EXPECT_EQ(platform::user::DialogTemplateId(0), 0);
    // Made 5 by 5 on purpose: the 32 by 32 client area found below can then only come from setting
    // the icon.
    HWND icon = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, 2, 2, 5, 5, dialog,
                               static_cast<HMENU>(55), 0, nullptr);
    ASSERT_NE(icon, 0);
    HICON exclamation = LoadIcon(0, IDI_EXCLAMATION);
    ASSERT_NE(exclamation, 0);  // the system icons are resources of "USER"
    EXPECT_EQ(SendMessage(icon, STM_SETICON, exclamation, 0), 0);
    EXPECT_EQ(static_cast<HICON>(SendMessage(icon, STM_GETICON, 0, 0)), exclamation);
    RECT r;
    GetClientRect(icon, &r);
    EXPECT_EQ(r.right, 32);
    EXPECT_EQ(r.bottom, 32);
    for (LPCSTR name : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_ASTERISK}) EXPECT_NE(LoadIcon(0, name), 0);
    for (LPCSTR name : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS}) EXPECT_NE(LoadCursor(0, name), 0);
    DestroyWindow(dialog);
    // The template id is forgotten with the window, so a stale handle gives 0, just as a null one
    // does.
    EXPECT_EQ(platform::user::DialogTemplateId(dialog), 0);
}

TEST_F(DialogBehaviour, WinHelpShowsOneTopicAndQuits) {
    // Looks the window up by class at each use and holds no handle, so it also shows whether the
    // viewer has gone.
    auto viewer = []() -> HWND {
        for (HWND top : platform::user::TopLevelWindows())
            if (platform::user::ClassNameOf(top) == "HelpViewer") return top;
        return 0;
    };
    auto text = [&](int id) {
        // Zero-filled, so a missing viewer or control reads as an empty string.
        char buffer[2048] = {};
        GetDlgItemText(viewer(), id, buffer, sizeof buffer);
        return std::string(buffer);
    };
    EXPECT_FALSE(WinHelp(0, "no-such-file.hlp", HELP_CONTEXT, 9000));
    EXPECT_EQ(viewer(), 0);
    ASSERT_TRUE(WinHelp(0, "control.hlp", HELP_CONTEXT, 9000));
    ASSERT_NE(viewer(), 0);
    EXPECT_EQ(text(1), "Screen-saver password");
    EXPECT_NE(text(2).find("To remove the password"), std::string::npos);
    EXPECT_FALSE(WinHelp(0, "control.hlp", HELP_CONTEXT, 4242));  // no such topic
    EXPECT_TRUE(WinHelp(0, "control.hlp", HELP_INDEX, 0));
    EXPECT_EQ(text(1), "Contents");
    const std::string given = std::string(KELVO_SOURCE_DIR) + "/platform/help/control.hlp";
    EXPECT_TRUE(WinHelp(0, given.c_str(), HELP_CONTEXT, 9000));
    EXPECT_TRUE(WinHelp(0, "control.hlp", HELP_QUIT, 0));
    // No window of the class is left, so the repeated WinHelp calls above did not leave a second
    // viewer behind.
    EXPECT_EQ(viewer(), 0);
}

TEST_F(DialogBehaviour, CtlColorLetsTheDialogChooseColours) {
    // The dialog paints its background with the brush its procedure gives.
    Handler() = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> BOOL {
        if (msg == WM_CTLCOLOR && HIWORD(lParam) == CTLCOLOR_DLG)
            return static_cast<BOOL>(GetStockObject(LTGRAY_BRUSH));
        return FALSE;
    };
    HWND dialog = Modeless(KeyboardTemplate());
    // Paints at once, as the pixel is read without a message loop having run.
    UpdateWindow(dialog);
    // One pixel inside the client area, clear of the controls: the nearest starts at 4, 4 in
    // dialog units, which is 6, 6 in pixels.
    POINT corner{1, 1};
    ClientToScreen(dialog, &corner);
    HDC screen = GetDC(0);
    EXPECT_EQ(GetPixel(screen, corner.x, corner.y), RGB(192, 192, 192));
    ReleaseDC(0, screen);
    // Cleared before the second dialog is made, so that no handler answers WM_CTLCOLOR for it. The
    // corner found earlier still fits, because the same template puts the dialog in the same
    // place.
    Handler() = nullptr;
    DestroyWindow(dialog);
    // Without an answer the background is the window colour, white.
    dialog = Modeless(KeyboardTemplate());
    UpdateWindow(dialog);
    screen = GetDC(0);
    EXPECT_EQ(GetPixel(screen, corner.x, corner.y), RGB(255, 255, 255));
    ReleaseDC(0, screen);
    DestroyWindow(dialog);
}
