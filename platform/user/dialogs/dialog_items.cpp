// dialog_items.cpp - a dialog's record and the look-ups into its controls
// (see dialog_items.h): the tab order, items by id, the next tab stop or
// group member, the focus the dialog manager gives and the default
// button's border.
//
// Each dialog window keeps a small record here: its dialog procedure, the
// EndDialog flag and result, the default button id, its font and base units
// and the controls in template order (the tab order). The record is made
// when the window's creation starts and dropped with WM_NCDESTROY.
#include "user/dialogs/dialog_items.h"

#include <algorithm>
#include <map>
#include <memory>

#include "user/dialogs/controls.h"

namespace platform::dialogs {

namespace fonts = gdi::fonts;

namespace {

// The table owns the records. They are held by pointer, so a DialogState stays at the same address
// while other dialogs come and go.
std::map<HWND, std::unique_ptr<DialogState>>& Dialogs() {
    static std::map<HWND, std::unique_ptr<DialogState>> table;
    return table;
}

// Where `control` stands among `children`, or -1.
int IndexOf(const std::vector<HWND>& children, HWND control) {
    int at = -1;
    for (int i = 0; i < static_cast<int>(children.size()); ++i)
        if (children[static_cast<size_t>(i)] == control) at = i;
    return at;
}

// The group around children[at]: from a WS_GROUP control up to the next.
void GroupBounds(const std::vector<HWND>& children, int at, int* first, int* last) {
    // Both ends are inclusive. If only children 0 and 3 of five have WS_GROUP, `at` 2 gives 0 to 2
    // and `at` 3 gives 3 to 4. With no WS_GROUP before it, the group starts at child 0.
    const int count = static_cast<int>(children.size());
    *first = at;
    while (*first > 0 && !(StyleOf(children[static_cast<size_t>(*first)]) & WS_GROUP)) --*first;
    *last = at;
    while (*last + 1 < count && !(StyleOf(children[static_cast<size_t>(*last + 1)]) & WS_GROUP)) ++*last;
}

}  // namespace

// The pointer is borrowed from the table and dies with the record, so look it up again after
// sending a message that might destroy the dialog.
DialogState* StateOf(HWND hwnd) {
    auto it = Dialogs().find(hwnd);
    return it != Dialogs().end() ? it->second.get() : nullptr;
}

DialogState*& PendingDialog() {
    static DialogState* pending = nullptr;
    return pending;
}

// The dialog window's first message adopts the record being made.
DialogState* AdoptPending(HWND hwnd) {
    DialogState*& pending = PendingDialog();
    // Leaves before the table is indexed, since Dialogs()[hwnd] would add an empty entry that
    // IsDialogWindow counts and DialogTemplateIdOf dereferences.
    if (pending == nullptr || hwnd == 0) return nullptr;
    auto& slot = Dialogs()[hwnd];
    // Ownership moves to the table here; the pending pointer is then cleared so that
    // ResetDialogState cannot delete the same record again.
    slot.reset(pending);
    pending = nullptr;
    return slot.get();
}

void ForgetDialog(HWND hwnd) { Dialogs().erase(hwnd); }

void ForgetRecord(const DialogState* made) {
    // Searched by address because a failed creation returns no handle. `made` is only compared,
    // not dereferenced, so it may already have been freed at WM_NCDESTROY.
    for (auto it = Dialogs().begin(); it != Dialogs().end(); ++it)
        if (it->second.get() == made) {
            Dialogs().erase(it);
            break;
        }
}

void ResetDialogState() {
    Dialogs().clear();
    // A record not yet adopted is not in the table, so it has to be deleted separately.
    delete PendingDialog();
    PendingDialog() = nullptr;
}

bool IsDialogWindow(HWND hwnd) { return Dialogs().count(hwnd) != 0; }

SIZE FaceBase(const fonts::Face& face) { return SIZE{face.averageWidth, face.height}; }

SIZE SystemBase() { return FaceBase(fonts::Match("System", 0, FW_BOLD)); }

SIZE DialogBaseUnits(HWND dialog) {
    if (DialogState* state = StateOf(dialog)) return state->base;
    return SystemBase();
}

UINT DialogCode(HWND control) { return static_cast<UINT>(SendMessage(control, WM_GETDLGCODE, 0, 0)); }

// The control is asked instead of its class being checked, so any control that answers with either
// code counts as a push button.
bool IsPushButton(HWND control) { return (DialogCode(control) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

bool Usable(HWND control) {
    const DWORD style = StyleOf(control);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

std::vector<HWND> Children(HWND dialog) {
    std::vector<HWND> result;
    if (DialogState* state = StateOf(dialog)) {
        // The template order can still list controls that were destroyed or moved to another
        // parent, so each is checked. With A and B from the template, B destroyed and C added
        // later, the result is A, C.
        for (HWND child : state->order)
            if (IsWindow(child) && GetParent(child) == dialog) result.push_back(child);
    }
    for (HWND child = GetWindow(dialog, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
        if (std::find(result.begin(), result.end(), child) == result.end()) result.push_back(child);
    }
    return result;
}

// When ids repeat, the first in tab order wins. Only direct children are searched.
HWND Item(HWND dialog, int id) {
    for (HWND child : Children(dialog))
        if (GetDlgCtrlID(child) == id) return child;
    return 0;
}

HWND NextTab(HWND dialog, HWND control, bool previous) {
    const std::vector<HWND> children = Children(dialog);
    if (children.empty()) return 0;
    const int count = static_cast<int>(children.size());
    int start = IndexOf(children, control);
    // An unknown control starts at the far end, so that the first step lands on child 0 going
    // forward and on the last child going back.
    if (start < 0) start = previous ? 0 : count - 1;
    for (int step = 1; step <= count; ++step) {
        // The second modulo is needed because % keeps the sign in C++: from 0 back one step among
        // five, -1 % 5 is -1, and adding 5 gives 4. The last step comes round to the start itself.
        const int i = ((start + (previous ? -step : step)) % count + count) % count;
        HWND child = children[static_cast<size_t>(i)];
        if ((StyleOf(child) & WS_TABSTOP) && Usable(child)) return child;
    }
    return control;
}

HWND NextGroup(HWND dialog, HWND control, bool previous) {
    const std::vector<HWND> children = Children(dialog);
    const int at = IndexOf(children, control);
    if (at < 0) return control;
    int first = 0, last = 0;
    GroupBounds(children, at, &first, &last);
    const int size = last - first + 1;
    // Stops short of a full turn, so `control` is returned only when no other member is usable.
    for (int step = 1; step < size; ++step) {
        const int i = first + ((at - first + (previous ? -step : step)) % size + size) % size;
        HWND child = children[static_cast<size_t>(i)];
        if (Usable(child)) return child;
    }
    return control;
}

std::vector<HWND> GroupOf(HWND control) {
    const HWND parent = GetParent(control);
    if (parent == 0) return {};
    const std::vector<HWND> children = Children(parent);
    const int at = IndexOf(children, control);
    if (at < 0) return {};
    int first = 0, last = 0;
    GroupBounds(children, at, &first, &last);
    // Includes `control` itself and any hidden or disabled members. The end is one past `last`
    // because the range is half open.
    return std::vector<HWND>(children.begin() + first, children.begin() + last + 1);
}

void MoveDefaultBorder(HWND dialog, HWND focus) {
    DialogState* state = StateOf(dialog);
    if (state == nullptr) return;
    // A focused push button takes the border; otherwise it goes to the button named by defId, if
    // there is one. defId itself is not changed, which is what lets the border return later.
    HWND wanted = 0;
    if (focus != 0 && GetParent(focus) == dialog && IsPushButton(focus)) {
        wanted = focus;
    } else if (state->defId != 0) {
        HWND def = Item(dialog, state->defId);
        if (def != 0 && IsPushButton(def)) wanted = def;
    }
    for (HWND child : Children(dialog)) {
        const UINT code = DialogCode(child);
        if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0) continue;
        const bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
        // Sends only to buttons whose state has to change, which spares the others a redraw.
        if (isDefault != (child == wanted))
            SendMessage(child, BM_SETSTYLE, child == wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

void FocusControl(HWND dialog, HWND control) {
    if (control == 0) return;
    if (DialogCode(control) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    SetFocus(control);
    // Looked up after SetFocus, because the focus messages run program code that may destroy the
    // dialog and its record.
    if (DialogState* state = StateOf(dialog)) state->lastFocus = control;
    MoveDefaultBorder(dialog, control);
}

// For focus that did not come through FocusControl: it updates the record and the border but
// leaves an edit field's selection alone.
void ControlFocused(HWND control) {
    const HWND parent = GetParent(control);
    if (parent == 0 || !IsDialogWindow(parent)) return;
    if (DialogState* state = StateOf(parent)) state->lastFocus = control;
    MoveDefaultBorder(parent, control);
}

int DialogTemplateIdOf(HWND dialog) {
    auto it = Dialogs().find(dialog);
    return it == Dialogs().end() ? 0 : it->second->templateId;
}

bool IsMessageBoxWindow(HWND hwnd) {
    auto it = Dialogs().find(hwnd);
    return it != Dialogs().end() && it->second->messageBox;
}

// Destroys nothing. `found` is written on both paths, so it must not be null, and a repeated call
// replaces the earlier result.
void EndDialogState(HWND dialog, int result, bool* found) {
    auto it = Dialogs().find(dialog);
    *found = it != Dialogs().end();
    if (!*found) return;
    it->second->ended = true;
    it->second->result = result;
}

}  // namespace platform::dialogs
