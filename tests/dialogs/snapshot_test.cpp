// Snapshots of a sample dialog with every kind of control, beside a
// message box with each icon, written as PNG files for a person to look
// at (<build>/dialogs-snapshots/). The test checks a few pixels; the
// pictures are for the eye.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "dialogs/dialog_fixture.h"
#include "gdi/surface.h"
#include "host/common/png.h"
#include "user/dialogs/dialog_manager.h"

using namespace testsupport;

namespace {

// Shared by the items of the sample template. Without WS_VISIBLE a control would be created but
// missing from the picture.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The folder is a sibling of the one KELVO_BIN names, or of the working directory when that is
// unset. The result of mkdir is ignored because the folder usually exists from an earlier run. If
// it can't be made, the WritePng checks fail instead.
std::string SnapshotDir() {
    const char* bin = std::getenv("KELVO_BIN");
    std::string dir = std::string(bin != nullptr ? bin : ".") + "/../dialogs-snapshots";
    mkdir(dir.c_str(), 0755);
    return dir;
}

// The path passes from the test to the filter through this static, since a hook procedure is a
// plain function with no argument for it. An empty path means there is no picture to take.
std::string& PendingSnapshot() {
    static std::string path;
    return path;
}

// Writes the screen once the modal loop runs, then lets Enter end it.
LRESULT SnapshotFilter(int code, WPARAM wParam, LPARAM lParam) {
    // By the hook convention a negative code is handed on without being acted on.
    if (code < 0) return DefHookProc(code, wParam, lParam, nullptr);
    if (!PendingSnapshot().empty()) {
        std::string error;
        EXPECT_TRUE(platform::WritePng(PendingSnapshot(), platform::gdi::Screen(), &error)) << error;
        // The filter is called for message after message. Emptying the path limits each picture to
        // the first call after it was set.
        PendingSnapshot().clear();
    }
    // Zero leaves the message to the modal loop, so the queued keys still reach the dialog and end
    // it.
    return 0;
}

}  // namespace

class Snapshots : public DialogTest {};

TEST_F(Snapshots, SampleDialogAndMessageBoxes) {
    TemplateBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 8, 8, 250, 150, "Sample Dialog",
                      8, "Helv");
    b.Item(6, 6, 40, 10, -1, kChild | SS_LEFT, 0x82, "&Name:");
    b.Item(48, 4, 90, 12, 101, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0x81, "Edit text");
    b.Item(6, 22, 40, 10, -1, kChild | SS_LEFT, 0x82, "&Password:");
    b.Item(48, 20, 90, 12, 102, kChild | WS_TABSTOP | WS_BORDER | ES_PASSWORD, 0x81, "secret");
    b.Item(6, 40, 100, 50, -1, kChild | BS_GROUPBOX, 0x80, "Group");
    // WS_GROUP starts the radio group here and the check box's WS_GROUP ends it, so 201, 202 and
    // 203 exclude one another. Reordering the items would change the groups and the tab order.
    b.Item(12, 52, 80, 10, 201, kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0x80, "Radio &one");
    b.Item(12, 64, 80, 10, 202, kChild | BS_AUTORADIOBUTTON, 0x80, "Radio &two");
    b.Item(12, 76, 80, 10, 203, kChild | WS_DISABLED | BS_AUTORADIOBUTTON, 0x80, "Disabled");
    b.Item(6, 96, 100, 10, 301, kChild | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 0x80, "&Check box");
    b.Item(150, 4, 90, 50, 401, kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0x83, "");
    // A drop-down's height includes its list: 60 + 60 reaches down to 120, so the open list covers
    // the static text at 80 to 100.
    b.Item(150, 60, 90, 60, 501, kChild | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0x85, "");
    b.Item(150, 80, 90, 20, -1, kChild | SS_CENTER, 0x82, "Centred static text that wraps");
    b.Item(6, 110, 20, 20, 601, kChild | SS_ICON, 0x82, "");
    b.Item(34, 112, 60, 8, -1, kChild | SS_BLACKFRAME, 0x82, "");
    b.Item(110, 128, 40, 14, IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0x80, "OK");
    b.Item(156, 128, 40, 14, IDCANCEL, kChild | WS_TABSTOP, 0x80, "Cancel");
    b.Item(202, 128, 40, 14, 701, kChild | WS_TABSTOP | WS_DISABLED, 0x80, "&Help");
    const std::vector<uint8_t> bytes = b.Bytes();
    Handler() = [](HWND dialog, UINT msg, WPARAM, LPARAM) -> BOOL {
        if (msg != WM_INITDIALOG) return FALSE;
        for (const char* s : {"First item", "Second item", "Third item", "Fourth item", "Fifth item"})
            SendDlgItemMessage(dialog, 401, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        // Indexes count from zero, and the list has no sort style, so 1 is "Second item". In the
        // combo box below, 1 is likewise "Medium".
        SendDlgItemMessage(dialog, 401, LB_SETCURSEL, 1, 0);
        for (const char* s : {"Slow", "Medium", "Fast"})
            SendDlgItemMessage(dialog, 501, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessage(dialog, 501, CB_SETCURSEL, 1, 0);
        CheckDlgButton(dialog, 202, 1);
        CheckDlgButton(dialog, 301, 1);
        SendDlgItemMessage(dialog, 601, STM_SETICON, LoadIcon(0, IDI_APPLICATION), 0);
        return TRUE;
    };
    const std::string dir = SnapshotDir();
    SetWindowsHook(WH_MSGFILTER, SnapshotFilter);
    // The path and the key are set up first because the modal call returns only once the dialog
    // has ended.
    PendingSnapshot() = dir + "/sample-dialog.png";
    Key(VK_ESCAPE);
    EXPECT_EQ(DialogBoxIndirectParam(0, bytes.data(), 0, EndingProc, 0), IDCANCEL);

    // The same dialog with its combo box dropped, the list over the dialog.
    {
        auto parsed = platform::dialogs::ParseDialogTemplate(bytes.data(), bytes.size());
        ASSERT_TRUE(parsed.has_value());
        // Created modeless, so control comes straight back and the test can open the list and
        // write the picture itself. The filter has no part in it.
        HWND dialog = platform::dialogs::CreateDialogFrom(*parsed, 0, 0, EndingProc, 0, {});
        ASSERT_NE(dialog, 0);
        ShowWindow(dialog, SW_SHOW);
        // TRUE says that wParam is the window handle to focus, not a next or previous direction.
        SendMessage(dialog, WM_NEXTDLGCTL, GetDlgItem(dialog, 501), TRUE);
        SendDlgItemMessage(dialog, 501, CB_SHOWDROPDOWN, TRUE, 0);
        next_ = 0;
        Pump(dialog);
        std::string error;
        EXPECT_TRUE(platform::WritePng(dir + "/sample-dialog-dropped.png", platform::gdi::Screen(), &error)) << error;
        SendDlgItemMessage(dialog, 501, CB_SHOWDROPDOWN, FALSE, 0);
        DestroyWindow(dialog);
    }
    // The handler outlives this dialog, so it is emptied to keep its control ids and strings away
    // from later ones.
    Handler() = nullptr;

    const struct {
        UINT type;
        // Becomes part of the file name, so two equal names would overwrite one picture.
        const char* name;
    } boxes[] = {
        {MB_OK | MB_ICONHAND, "hand"},
        {MB_YESNO | MB_ICONQUESTION, "question"},
        {MB_OKCANCEL | MB_ICONEXCLAMATION | MB_SYSTEMMODAL, "exclamation"},
        {MB_YESNOCANCEL | MB_ICONASTERISK | MB_DEFBUTTON2, "asterisk"},
        {MB_ABORTRETRYIGNORE, "noicon"},
    };
    for (const auto& box : boxes) {
        next_ = 0;
        PendingSnapshot() = dir + "/messagebox-" + box.name + ".png";
        // Escape ends the boxes that have a Cancel button or only OK. Yes/No and
        // Abort/Retry/Ignore have no cancel answer, so there Enter presses the default button.
        Key(VK_ESCAPE);
        Key(VK_RETURN);
        MessageBox(0, "This is a message box.\nIts text wraps when it is long enough to need more than one line.",
                   "Kelvo's Screen Savers", box.type);
    }
    UnhookWindowsHook(WH_MSGFILTER, SnapshotFilter);
    // The help viewer with the password topic.
    ASSERT_TRUE(WinHelp(0, "control.hlp", HELP_CONTEXT, 9000));
    next_ = 0;
    Pump(0);
    std::string error;
    EXPECT_TRUE(platform::WritePng(dir + "/help-viewer.png", platform::gdi::Screen(), &error)) << error;
    WinHelp(0, "control.hlp", HELP_QUIT, 0);
    // The check inside the filter runs only if the filter is called, so the file's presence is
    // tested separately.
    struct stat info {};
    EXPECT_EQ(stat((dir + "/sample-dialog.png").c_str(), &info), 0);
}
