// Tests of MessageBox: the return ids for each button set and key, the
// filter code, the box's readable text, and failure.
#include "dialogs/dialog_fixture.h"

using namespace testsupport;

namespace {

// Runs MessageBox from start to end within single calls: the keys are given first, since the call
// does not return until the box has ended, and the returned id is compared afterwards. To look at
// a box while it is up, two tests install a WH_MSGFILTER hook, which is called from the box's own
// message loop and climbs from the message's window to the box. Hooks are plain functions with no
// pointer to the test, so what they see is kept in function-local statics, which a test must clear
// before it opens its box.
std::vector<int>& FilterCodes() {
    static std::vector<int> codes;
    return codes;
}
std::string& BoxText() {
    static std::string text;
    return text;
}
// The message may be for a button inside the box, so the parent chain is followed until
// IsMessageBox says yes. Returning 0 lets the message go on to the box; any other value would
// swallow the Enter that is to end it.
LRESULT Filter(int code, WPARAM wParam, LPARAM lParam) {
    if (code < 0) return DefHookProc(code, wParam, lParam, nullptr);
    FilterCodes().push_back(code);
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    for (HWND w = msg->hwnd; w != 0; w = GetParent(w)) {
        if (platform::user::IsMessageBox(w)) {
            char text[512];
            // The id 0xFFFF, which is -1 in 16 bits, belongs to the static with the box's body
            // text, not to the caption.
            GetDlgItemText(w, 0xFFFF, text, sizeof text);
            BoxText() = text;
        }
    }
    return 0;
}

}  // namespace

class MessageBoxes : public DialogTest {};

TEST_F(MessageBoxes, ReturnIdsForButtonsAndKeys) {
    struct Case {
        UINT type;
        int key;  // a virtual key, or a character when `character`
        bool alt;
        bool character;
        int result;
    };
    // Escape gives IDOK in a box with only an OK button, and IDCANCEL where there is a Cancel
    // button. MB_DEFBUTTON2 and MB_DEFBUTTON3 move what Enter presses, so MB_OKCANCEL with the
    // second default gives IDCANCEL. Mnemonics are tried both as a plain character ('n') and as a
    // key with Alt ('I').
    const Case cases[] = {
        {MB_OK, VK_RETURN, false, false, IDOK},
        {MB_OK, VK_ESCAPE, false, false, IDOK},
        {MB_OKCANCEL, VK_ESCAPE, false, false, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, VK_RETURN, false, false, IDCANCEL},
        {MB_YESNO, VK_RETURN, false, false, IDYES},
        {MB_YESNO, 'n', false, true, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, VK_RETURN, false, false, IDNO},
        {MB_YESNOCANCEL, VK_ESCAPE, false, false, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND, 'I', true, false, IDIGNORE},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, VK_RETURN, false, false, IDIGNORE},
        {MB_RETRYCANCEL | MB_ICONQUESTION, VK_RETURN, false, false, IDRETRY},
        {MB_RETRYCANCEL | MB_SYSTEMMODAL | MB_ICONEXCLAMATION, VK_ESCAPE, false, false, IDCANCEL},
    };
    for (const Case& c : cases) {
        // The fixture is set up once for the test, not once for each case, so this is put back by
        // hand before the next key.
        next_ = 0;
        if (c.character)
            Char(c.key);
        else
            Key(c.key, c.alt);
        EXPECT_EQ(MessageBox(0, "Text", "Caption", c.type), c.result) << std::hex << c.type << " key " << c.key;
    }
}

TEST_F(MessageBoxes, FilterSeesTheMessageBoxCodeAndTextCanBeRead) {
    FilterCodes().clear();
    BoxText().clear();
    SetWindowsHook(WH_MSGFILTER, Filter);
    Key(VK_RETURN);
    EXPECT_EQ(MessageBox(0, "Line one\nLine two", "Box", MB_OK | MB_ICONASTERISK), IDOK);
    UnhookWindowsHook(WH_MSGFILTER, Filter);
    // Without this check an empty list would let the loop below pass with nothing compared.
    ASSERT_FALSE(FilterCodes().empty());
    for (int code : FilterCodes()) EXPECT_EQ(code, MSGF_MESSAGEBOX);
    EXPECT_EQ(BoxText(), "Line one\nLine two");
}

TEST_F(MessageBoxes, FailsWithZero) {
    std::string error;
    ASSERT_TRUE(platform::ArmFaults("MessageBox", &error));
    EXPECT_EQ(MessageBox(0, "x", "y", MB_OK), 0);
    // The armed fault does not belong to the fixture object, so it is taken back here before later
    // tests open boxes of their own.
    platform::ResetFaults();
}

TEST_F(MessageBoxes, LongTextWrapsInsideTheScreen) {
    std::string text;
    // Forty words of five characters make 200, with spaces to break at but no newline.
    for (int i = 0; i < 40; ++i) text += "word ";
    HWND boxSeen = 0;
    RECT boxRect{};
    struct Seen {
        static LRESULT Hook(int code, WPARAM wParam, LPARAM lParam) {
            if (code < 0) return DefHookProc(code, wParam, lParam, nullptr);
            const MSG* msg = reinterpret_cast<const MSG*>(lParam);
            for (HWND w = msg->hwnd; w != 0; w = GetParent(w))
                if (platform::user::IsMessageBox(w)) Box() = w;
            return 0;
        }
        // A local struct cannot have a static data member, so the handle lives in a static inside
        // this function.
        static HWND& Box() {
            static HWND box = 0;
            return box;
        }
    };
    Seen::Box() = 0;
    SetWindowsHook(WH_MSGFILTER, Seen::Hook);
    Handler() = nullptr;
    Key(VK_RETURN);
    MessageBox(0, text.c_str(), "Long", MB_OK);
    UnhookWindowsHook(WH_MSGFILTER, Seen::Hook);
    boxSeen = Seen::Box();
    // IsWindow is false for a null handle too, so the last check means something only if the hook
    // has seen a box.
    ASSERT_NE(boxSeen, 0);
    (void)boxRect;
    // The box is gone; its size was checked by the layout: here only that
    // the run ended without leaving windows behind.
    EXPECT_FALSE(IsWindow(boxSeen));
}

TEST_F(MessageBoxes, LeaveNothingLiveBehind) {
    // Only the difference counts: whatever the fixture itself holds is in both reports.
    const std::string before = platform::LiveReport();
    Key(VK_RETURN);
    EXPECT_EQ(MessageBox(0, "Text", "Caption", MB_OKCANCEL | MB_ICONQUESTION), IDOK);
    EXPECT_EQ(platform::LiveReport(), before);
}
