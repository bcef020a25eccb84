// dialog_manager.h - the dialog manager's internal entry points: making a
// dialog from a parsed template, running its modal loop, and the parsing
// rule of GetDlgItemInt (kept pure so that it can be tested alone).
#pragma once

#include <windows.h>

#include <optional>

#include "user/dialogs/dialog_items.h"
#include "user/dialogs/dialog_template.h"

namespace platform::dialogs {

struct CreateOptions {
    bool pixels = false;      // the template's numbers are pixels, x/y on the screen
    int templateId = 0;       // the numeric resource id, 0 for none
    bool messageBox = false;  // a message box (scripts read it)
    DWORD exStyle = 0;
};

// Makes the dialog window and its controls, sends WM_SETFONT and
// WM_INITDIALOG and sets the first focus. Does not show it. 0 when the
// window or one of its controls cannot be made.
HWND CreateDialogFrom(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM param,
                      const CreateOptions& options);

// Runs the modal loop of a made dialog until EndDialog (or WM_QUIT, which
// is posted again), with `filterCode` for the message filter; disables the
// given windows meanwhile, then destroys the dialog and returns its result.
int RunModal(HWND dialog, HWND owner, int filterCode, bool disableAllTopLevel);

// GetDlgItemInt's reading of a text: the value, or nullopt when it is not
// a number the rules accept.
std::optional<int> ParseDialogInt(const char* text, bool isSigned);

// IsDialogMessage's work: false when the message is not for the dialog
// or one of its controls; otherwise a dialog key is handled, any other
// message translated and dispatched.
bool HandleDialogMessage(HWND dialog, MSG* msg);
// DefDlgProc's work: the dialog procedure first, then the defaults.
LRESULT DefaultDialogMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace platform::dialogs
