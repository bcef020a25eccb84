// dialog_manager.h - the dialog manager's internal entry points: making a
// dialog from a parsed template, running its modal loop, and the parsing
// rule of GetDlgItemInt (kept pure so that it can be tested alone).
#pragma once

#include <windows.h>

#include <optional>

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

// The base units of the dialog's font (of the system font for 0).
SIZE DialogBaseUnits(HWND dialog);

// GetDlgItemInt's reading of a text: the value, or nullopt when it is not
// a number the rules accept.
std::optional<int> ParseDialogInt(const char* text, bool isSigned);

// Lookups the public calls and USER's hooks use.
int DialogTemplateIdOf(HWND dialog);
bool IsMessageBoxWindow(HWND hwnd);
void EndDialogState(HWND dialog, int result, bool* found);
HWND NextTab(HWND dialog, HWND control, bool previous);
HWND NextGroup(HWND dialog, HWND control, bool previous);
HWND Item(HWND dialog, int id);
bool DialogKeyboard(HWND dialog, MSG* msg);
LRESULT DefaultDialogMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace platform::dialogs
