// dialog_items.h - a dialog's record and its items: what the dialog manager
// keeps for each dialog window, and the look-ups into its controls that the
// dialog manager, the public calls and the controls themselves make (the
// controls in tab order, the item with an id, the next tab stop or group
// member, the focus and the default button's border).
//
// Nothing here calls a control class or the dialog manager above it, so
// the controls can call in (ControlFocused, GroupOf) without a circle.
#pragma once

#include <windows.h>

#include <vector>

#include "gdi/fonts/fonts.h"

namespace platform::dialogs {

struct DialogState {
    DLGPROC proc = nullptr;
    bool ended = false;
    int result = 0;
    int defId = 0;
    HFONT font = 0;
    SIZE base{0, 0};
    HWND lastFocus = 0;
    int templateId = 0;
    bool messageBox = false;
    std::vector<HWND> order;  // the template's controls, in its order
};

// A dialog window's record, or null.
DialogState* StateOf(HWND hwnd);
// The record being made while CreateWindowEx runs: the window procedure
// adopts it at the first message, before the window handle is returned.
DialogState*& PendingDialog();
DialogState* AdoptPending(HWND hwnd);
// Drops a dialog's record: at WM_NCDESTROY, or the record `made` for a
// window whose creation failed.
void ForgetDialog(HWND hwnd);
void ForgetRecord(const DialogState* made);

// The base units of a face, and of the system font.
SIZE FaceBase(const gdi::fonts::Face& face);
SIZE SystemBase();
// The base units of the dialog's font (of the system font for 0).
SIZE DialogBaseUnits(HWND dialog);

UINT DialogCode(HWND control);  // WM_GETDLGCODE's answer
bool IsPushButton(HWND control);
// A control the keyboard can reach: its own visible and enabled bits (the
// dialog itself may not be shown yet, as during WM_INITDIALOG).
bool Usable(HWND control);

// The dialog's controls in tab order: the template order, then any child
// the program added later in the window list's order.
std::vector<HWND> Children(HWND dialog);
HWND Item(HWND dialog, int id);
// The next (or previous) tab stop after `control`, wrapping; the next
// usable member of its group.
HWND NextTab(HWND dialog, HWND control, bool previous);
HWND NextGroup(HWND dialog, HWND control, bool previous);

// Gives the default-button border to the focused push button, or back to
// the dialog's default button when the focus is elsewhere.
void MoveDefaultBorder(HWND dialog, HWND focus);
// Focuses a control the way the dialog manager does: an edit field gets
// its whole text selected.
void FocusControl(HWND dialog, HWND control);

// What scripts and EndDialog read and set.
int DialogTemplateIdOf(HWND dialog);
bool IsMessageBoxWindow(HWND hwnd);
void EndDialogState(HWND dialog, int result, bool* found);

}  // namespace platform::dialogs
