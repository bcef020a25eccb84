// dialog.cpp - the dialog manager: dialogs made from templates, the modal
// loop, DefDlgProc, the dialog keyboard (IsDialogMessage) and the helpers
// that read and set controls by id.
//
// Each dialog window keeps a small record here: its dialog procedure, the
// EndDialog flag and result, the default button id, its font and base units
// and the controls in template order (the tab order). The record is made
// when the window's creation starts and dropped with WM_NCDESTROY.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>

#include "gdi/gdi_internal.h"
#include "kernel/api.h"
#include "user/dialogs/controls.h"
#include "user/dialogs/dialog_manager.h"
#include "user/user_internal.h"

namespace platform::dialogs {

namespace fonts = gdi::fonts;

namespace {

// Carries a dialog from creation to its end: CreateDialogFrom fills in a record, DialogMessage
// attaches it to the window at its first message, the focus helpers and DialogDefaults keep it
// current, and RunModal watches ended and then reads result. Sending a message can run program
// code that destroys the window and frees the record, so a pointer from StateOf goes stale across
// such calls and has to be fetched again.
struct DialogState {
    DLGPROC proc = nullptr;
    bool ended = false;
    int result = 0;
    // 0 means the dialog has no default button; DM_GETDEFID then answers 0 and PressEnter falls
    // back to IDOK.
    int defId = 0;
    HFONT font = 0;
    // Average character width and height of the dialog's font, in pixels; PixelsX and PixelsY
    // scale template units by them.
    SIZE base{0, 0};
    // May name a window that has since been destroyed, so it is checked with IsWindow and IsChild
    // before the focus is given back to it.
    HWND lastFocus = 0;
    int templateId = 0;
    bool messageBox = false;
    std::vector<HWND> order;
};

// The map holds pointers, so a record keeps its address while other dialogs come and go.
// CreateDialogFrom relies on that when it searches for a record by address.
std::map<HWND, std::unique_ptr<DialogState>>& Dialogs() {
    static std::map<HWND, std::unique_ptr<DialogState>> table;
    return table;
}

// The record being made while CreateWindowEx runs: the window procedure
// adopts it at the first message, before the window handle is returned.
DialogState* pending = nullptr;

DialogState* StateOf(HWND hwnd) {
    auto it = Dialogs().find(hwnd);
    return it != Dialogs().end() ? it->second.get() : nullptr;
}

// The dialog window's first message adopts the record being made.
DialogState* AdoptPending(HWND hwnd) {
    // Ownership moves from the raw pointer to the table here. Clearing pending is also the signal
    // by which CreateDialogFrom learns that the window took its record.
    if (pending == nullptr || hwnd == 0) return nullptr;
    auto& slot = Dialogs()[hwnd];
    slot.reset(pending);
    pending = nullptr;
    return slot.get();
}

SIZE FaceBase(const fonts::Face& face) { return SIZE{face.averageWidth, face.height}; }

SIZE SystemBase() { return FaceBase(fonts::Match("System", 0, FW_BOLD)); }

UINT DialogCode(HWND control) { return static_cast<UINT>(SendMessage(control, WM_GETDLGCODE, 0, 0)); }

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

bool IsPushButton(HWND control) { return (DialogCode(control) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// A control the keyboard can reach: its own visible and enabled bits (the
// dialog itself may not be shown yet, as during WM_INITDIALOG).
bool Usable(HWND control) {
    const DWORD style = StyleOf(control);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The dialog's controls in tab order: the template order, then any child
// the program added later in the window list's order.
std::vector<HWND> Children(HWND dialog) {
    std::vector<HWND> result;
    if (DialogState* state = StateOf(dialog)) {
        // Template controls may have been destroyed or moved to another parent since, so each
        // handle is checked again.
        for (HWND child : state->order)
            if (IsWindow(child) && GetParent(child) == dialog) result.push_back(child);
    }
    for (HWND child = GetWindow(dialog, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
        if (std::find(result.begin(), result.end(), child) == result.end()) result.push_back(child);
    }
    // The list is a copy, so callers can send messages while walking it even if a control is
    // created or destroyed meanwhile.
    return result;
}

// When several controls share an id, the first in tab order wins.
HWND FindItem(HWND dialog, int id) {
    for (HWND child : Children(dialog))
        if (GetDlgCtrlID(child) == id) return child;
    return 0;
}

// Gives the default-button border to the focused push button, or back to
// the dialog's default button when the focus is elsewhere.
void MoveDefaultBorder(HWND dialog, HWND focus) {
    DialogState* state = StateOf(dialog);
    if (state == nullptr) return;
    // Stays 0 when neither the focus nor the default id leads to a push button; the loop below
    // then takes the default border off all push buttons.
    HWND wanted = 0;
    if (focus != 0 && GetParent(focus) == dialog && IsPushButton(focus)) {
        wanted = focus;
    } else if (state->defId != 0) {
        HWND def = FindItem(dialog, state->defId);
        if (def != 0 && IsPushButton(def)) wanted = def;
    }
    for (HWND child : Children(dialog)) {
        const UINT code = DialogCode(child);
        if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0) continue;
        const bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
        // The style message goes out just where the border really changes, because its TRUE asks
        // for a redraw. Moving from OK to Cancel redraws those two buttons and leaves a third
        // plain one alone.
        if (isDefault != (child == wanted))
            SendMessage(child, BM_SETSTYLE, child == wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

// Focuses a control the way the dialog manager does: an edit field gets
// its whole text selected.
void FocusControl(HWND dialog, HWND control) {
    if (control == 0) return;
    // The selection travels in lParam, start in the low word and end in the high word, so this
    // selects from 0 to 32767.
    if (DialogCode(control) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    SetFocus(control);
    // The record is looked up after SetFocus, since the focus messages may have run code that
    // ended the dialog's life.
    if (DialogState* state = StateOf(dialog)) state->lastFocus = control;
    MoveDefaultBorder(dialog, control);
}

// Walks the children circularly from the given control, one full round, and returns the first
// usable tab stop. The last step comes back to the control itself. When nothing qualifies the
// control is returned unchanged, which is 0 if the caller passed 0 to ask for the first tab stop.
HWND NextTabItem(HWND dialog, HWND control, bool previous) {
    const std::vector<HWND> children = Children(dialog);
    if (children.empty()) return 0;
    const int count = static_cast<int>(children.size());
    int start = -1;
    for (int i = 0; i < count; ++i)
        if (children[static_cast<size_t>(i)] == control) start = i;
    // An unknown start is placed so that the first step lands on an end of the list. With 4
    // children, going forward starts at 3 and tries 0; going back starts at 0 and tries 3.
    if (start < 0) start = previous ? 0 : count - 1;
    for (int step = 1; step <= count; ++step) {
        // The remainder of a negative number is negative in C++, so count is added before the
        // second remainder: from 0 one step back with 4 children gives -1, then 3.
        const int i = ((start + (previous ? -step : step)) % count + count) % count;
        HWND child = children[static_cast<size_t>(i)];
        if ((StyleOf(child) & WS_TABSTOP) && Usable(child)) return child;
    }
    return control;
}

// Moves within the group of the control and wraps at its ends, ignoring WS_TABSTOP. A control that
// is not a child of the dialog, or has no other usable member in its group, is returned as it is.
HWND NextGroupItem(HWND dialog, HWND control, bool previous) {
    const std::vector<HWND> children = Children(dialog);
    const int count = static_cast<int>(children.size());
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (children[static_cast<size_t>(i)] == control) at = i;
    if (at < 0) return control;
    // The group runs from a WS_GROUP control up to the next one.
    int first = at;
    while (first > 0 && !(StyleOf(children[static_cast<size_t>(first)]) & WS_GROUP)) --first;
    int last = at;
    while (last + 1 < count && !(StyleOf(children[static_cast<size_t>(last + 1)]) & WS_GROUP)) ++last;
    const int size = last - first + 1;
    for (int step = 1; step < size; ++step) {
        // The position is counted from the start of the group. In a group at indexes 2 to 5, going
        // forward from 5 gives (3 + 1) % 4 = 0, so index 2; going back from 2 gives 3, so index 5.
        const int i = first + ((at - first + (previous ? -step : step)) % size + size) % size;
        HWND child = children[static_cast<size_t>(i)];
        if (Usable(child)) return child;
    }
    return control;
}

// The control a mnemonic stands for, searching after the focus and
// wrapping. A static (or group box) passes it on to the next tab stop.
HWND MnemonicTarget(HWND dialog, int character, bool* click) {
    const int wanted = std::tolower(character & 0xFF);
    const std::vector<HWND> children = Children(dialog);
    const int count = static_cast<int>(children.size());
    // With no focused child the search starts at index 0. Otherwise the focused control is tried
    // last, so repeated use of a shared mnemonic cycles through its owners.
    int start = -1;
    const HWND focus = GetFocus();
    for (int i = 0; i < count; ++i)
        if (children[static_cast<size_t>(i)] == focus) start = i;
    for (int step = 1; step <= count; ++step) {
        const int i = ((start + step) % count + count) % count;
        HWND child = children[static_cast<size_t>(i)];
        const UINT code = DialogCode(child);
        // SS_NOPREFIX has its meaning for static controls alone; for a button the same style bit
        // is not read that way. Such a static shows its ampersands as plain text and so has no
        // mnemonic.
        if ((code & DLGC_STATIC) && (StyleOf(child) & SS_NOPREFIX) && !(code & DLGC_BUTTON)) continue;
        char text[256] = {};
        GetWindowText(child, text, sizeof text);
        if (MnemonicOf(text) != wanted || !(StyleOf(child) & WS_VISIBLE)) continue;
        if (code & DLGC_STATIC) {
            // The label itself is left out of this round. If no other usable tab stop exists the
            // whole search ends with 0, without trying later controls that have the same mnemonic.
            for (int next = 1; next < count; ++next) {
                HWND after = children[static_cast<size_t>((i + next) % count)];
                if ((StyleOf(after) & WS_TABSTOP) && Usable(after)) {
                    *click = false;
                    return after;
                }
            }
            return 0;
        }
        // A disabled control is passed over and the search goes on, so an enabled control with the
        // same mnemonic can still answer. Labels are handled above this test, so a disabled label
        // still leads to its field.
        if (!IsWindowEnabled(child)) continue;
        *click = (code & DLGC_BUTTON) != 0;
        return child;
    }
    return 0;
}

// Focus moves before the click, so the button's command arrives with the focus already on it.
// False means no control answered, and the caller decides whether to beep.
bool HandleMnemonic(HWND dialog, int character) {
    bool click = false;
    HWND target = MnemonicTarget(dialog, character, &click);
    if (target == 0) return false;
    FocusControl(dialog, target);
    if (click) ClickButton(target);
    return true;
}

// A focused push button is pressed itself; otherwise the default id is asked for by message, which
// lets the dialog procedure answer in place of the record. The command is sent even when no
// control has that id, with a null control handle, so a dialog without an OK button still receives
// IDOK.
void PressEnter(HWND dialog) {
    HWND focus = GetFocus();
    int id = 0;
    if (focus != 0 && IsChild(dialog, focus) && IsPushButton(focus)) {
        id = GetDlgCtrlID(focus);
    } else {
        const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
        id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    }
    HWND control = FindItem(dialog, id);
    if (control != 0 && !IsWindowEnabled(control)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(control, BN_CLICKED));
}

// Serves both the Escape key and WM_CLOSE. A disabled Cancel button therefore blocks both with a
// beep, while a dialog with no Cancel button still receives the IDCANCEL command.
void PressEscape(HWND dialog) {
    HWND control = FindItem(dialog, IDCANCEL);
    if (control != 0 && !IsWindowEnabled(control)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(control, BN_CLICKED));
}

// The dialog keyboard: true when the message was a dialog key and handled.
bool DialogKey(HWND dialog, MSG* msg) {
    const HWND target = msg->hwnd;
    // The control that the message is addressed to decides which keys it keeps for itself.
    // Returning false leaves the message to the caller, and RunModal then translates and
    // dispatches it.
    const UINT code = target != dialog ? DialogCode(target) : 0;
    if (code & DLGC_WANTMESSAGE) return false;
    if (msg->message == WM_KEYDOWN) {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (msg->wParam) {
            case VK_TAB: {
                if (code & DLGC_WANTTAB) return false;
                HWND next = NextTabItem(dialog, GetFocus(), shift);
                // Tabbing into a radio group lands on its checked button.
                if (next != 0 && (DialogCode(next) & DLGC_RADIOBUTTON) && !SendMessage(next, BM_GETCHECK, 0, 0)) {
                    // GroupOf is evaluated once, before the loop, so changing next inside does not
                    // change the group being searched.
                    for (HWND member : GroupOf(next))
                        if ((DialogCode(member) & DLGC_RADIOBUTTON) && Usable(member) &&
                            SendMessage(member, BM_GETCHECK, 0, 0))
                            next = member;
                }
                FocusControl(dialog, next);
                return true;
            }
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN: {
                if (code & DLGC_WANTARROWS) return false;
                HWND focus = GetFocus();
                if (focus == 0 || !IsChild(dialog, focus)) return false;
                HWND next = NextGroupItem(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
                // The key counts as handled even when there is nowhere to go, so the control does
                // not get the arrow.
                if (next == focus) return true;
                FocusControl(dialog, next);
                const UINT nextCode = DialogCode(next);
                // The low four style bits hold the button type. Automatic radio buttons are
                // clicked, so an arrow key selects as well as moves; other radio buttons just get
                // the focus.
                if ((nextCode & DLGC_RADIOBUTTON) && (StyleOf(next) & 0x0F) == BS_AUTORADIOBUTTON) ClickButton(next);
                return true;
            }
            case VK_RETURN: PressEnter(dialog); return true;
            case VK_ESCAPE: PressEscape(dialog); return true;
            default: return false;
        }
    }
    if (msg->message == WM_SYSKEYDOWN) {
        const int key = msg->wParam;
        // Virtual key codes of letters and digits equal their upper-case ASCII codes, so the key
        // can serve as the mnemonic directly. Handling it here means RunModal does not translate
        // it, and no WM_SYSCHAR follows. Other system keys go on to the window.
        if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
            if (HandleMnemonic(dialog, key)) return true;
            MessageBeep(0);
            return true;
        }
        return false;
    }
    if (msg->message == WM_SYSCHAR) {
        if (HandleMnemonic(dialog, static_cast<int>(msg->wParam))) return true;
        MessageBeep(0);
        return true;
    }
    if (msg->message == WM_CHAR) {
        if (code & DLGC_WANTCHARS) return false;
        const int character = static_cast<int>(msg->wParam);
        // Space and control characters go to the focused control, so a space can still press a
        // button. An unmatched character returns false without a beep, unlike the Alt combinations
        // above.
        if (character < 0x21) return false;
        return HandleMnemonic(dialog, character);
    }
    return false;
}

// Messages whose result is the dialog procedure's return value itself
// rather than DWL_MSGRESULT.
bool ReturnsDirectly(UINT msg) { return msg == WM_CTLCOLOR || msg == WM_INITDIALOG || msg == WM_GETDLGCODE; }

// Supplies the behaviour for messages the dialog procedure did not handle. The caller passes a
// live record.
LRESULT DialogDefaults(HWND hwnd, DialogState* state, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ERASEBKGND: {
            HDC hdc = static_cast<HDC>(wParam);
            // Sending the message to the dialog itself goes back through DialogMessage, so the
            // dialog procedure can choose the background brush first.
            HBRUSH brush = static_cast<HBRUSH>(SendMessage(hwnd, WM_CTLCOLOR, hdc, MAKELPARAM(hwnd, CTLCOLOR_DLG)));
            if (brush == 0) brush = DefaultControlColours(hdc, CTLCOLOR_DLG);
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(hdc, &client, brush);
            return 1;
        }
        case WM_CTLCOLOR: return DefaultControlColours(static_cast<HDC>(wParam), HIWORD(lParam));
        case WM_CLOSE: PressEscape(hwnd); return 0;
        case WM_SETFONT: state->font = static_cast<HFONT>(wParam); return 0;
        case WM_GETFONT: return state->font;
        case DM_GETDEFID: return state->defId != 0 ? MAKELRESULT(state->defId, DC_HASDEFID) : 0;
        case DM_SETDEFID:
            state->defId = wParam;
            MoveDefaultBorder(hwnd, GetFocus());
            return TRUE;
        case WM_NEXTDLGCTL: {
            // A nonzero low word in lParam makes wParam a control handle. Otherwise wParam is a
            // direction: 0 for the next tab stop, anything else for the previous one.
            HWND target = LOWORD(lParam) != 0 ? static_cast<HWND>(wParam) : NextTabItem(hwnd, GetFocus(), wParam != 0);
            if (target != 0 && IsChild(hwnd, target)) FocusControl(hwnd, target);
            return 0;
        }
        // Going inactive stores the focused control and becoming active restores it, so switching
        // away and back keeps the user's place.
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus != 0 && IsChild(hwnd, focus)) state->lastFocus = focus;
            } else if (state->lastFocus != 0 && IsWindow(state->lastFocus) && IsChild(hwnd, state->lastFocus)) {
                SetFocus(state->lastFocus);
            }
            return 0;
        // The dialog window does not keep the focus itself: it passes it to the last focused
        // control or, if that is gone, to the first tab stop.
        case WM_SETFOCUS:
            if (state->lastFocus != 0 && IsWindow(state->lastFocus) && IsChild(hwnd, state->lastFocus))
                SetFocus(state->lastFocus);
            else if (HWND first = NextTabItem(hwnd, 0, false))
                FocusControl(hwnd, first);
            return 0;
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// The path of every dialog message: find or adopt the record, offer the message to the dialog
// procedure, then fall back to DialogDefaults. A window with no record and none pending is treated
// as an ordinary window.
LRESULT DialogMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogState* state = StateOf(hwnd);
    if (state == nullptr) state = AdoptPending(hwnd);
    if (state == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        // The record must outlast the default handling and is erased afterwards. The dialog
        // procedure is not called for this message.
        const LRESULT result = DefWindowProc(hwnd, msg, wParam, lParam);
        Dialogs().erase(hwnd);
        return result;
    }
    if (state->proc != nullptr) {
        // Cleared before the call, so a procedure that returns TRUE without setting a result
        // yields 0 rather than the value of an earlier message.
        SetWindowLong(hwnd, DWL_MSGRESULT, 0);
        BOOL handled;
        {
            CallbackScope scope;
            handled = state->proc(hwnd, msg, wParam, lParam);
        }
        // The procedure may have destroyed its own window, and with it the record.
        state = StateOf(hwnd);
        if (state == nullptr) return 0;
        if (handled) {
            if (ReturnsDirectly(msg)) return handled;
            return GetWindowLong(hwnd, DWL_MSGRESULT);
        }
    }
    return DialogDefaults(hwnd, state, msg, wParam, lParam);
}

// Horizontal units are quarters of the average width and vertical units eighths of the height.
// With a base of 8 by 16, 50 units across are 100 pixels and 14 units down are 28. Division comes
// last to keep precision, and any remainder is dropped.
int PixelsX(int dlu, SIZE base) { return dlu * base.cx / 4; }
int PixelsY(int dlu, SIZE base) { return dlu * base.cy / 8; }

}  // namespace

LRESULT DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DialogMessage(hwnd, msg, wParam, lParam);
}

// Drops the records without destroying the windows; a dialog still open afterwards is handled as
// an ordinary window.
void ResetDialogState() {
    Dialogs().clear();
    delete pending;
    pending = nullptr;
}

bool IsDialogWindow(HWND hwnd) { return Dialogs().count(hwnd) != 0; }

// Records a focus change made outside FocusControl. It does not set the focus itself, so it cannot
// start another focus change. Just direct children of a dialog count.
void ControlFocused(HWND control) {
    const HWND parent = GetParent(control);
    if (parent == 0 || !IsDialogWindow(parent)) return;
    if (DialogState* state = StateOf(parent)) state->lastFocus = control;
    MoveDefaultBorder(parent, control);
}

// Returns the controls from the nearest WS_GROUP at or before this one up to the next WS_GROUP, in
// tab order and including the control. With WS_GROUP on indexes 1 and 4, the control at 2 gives 1
// to 3. Without a parent the result is empty.
std::vector<HWND> GroupOf(HWND control) {
    const HWND parent = GetParent(control);
    if (parent == 0) return {};
    const std::vector<HWND> children = Children(parent);
    const int count = static_cast<int>(children.size());
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (children[static_cast<size_t>(i)] == control) at = i;
    if (at < 0) return {};
    int first = at;
    while (first > 0 && !(StyleOf(children[static_cast<size_t>(first)]) & WS_GROUP)) --first;
    int last = at;
    while (last + 1 < count && !(StyleOf(children[static_cast<size_t>(last + 1)]) & WS_GROUP)) ++last;
    return std::vector<HWND>(children.begin() + first, children.begin() + last + 1);
}

SIZE DialogBaseUnits(HWND dialog) {
    if (DialogState* state = StateOf(dialog)) return state->base;
    return SystemBase();
}

// Accepts leading blanks, a minus sign when signed, and then digits to the end of the text;
// trailing blanks or a lone minus give no value. Signed input runs from -32768 to 32767 and
// unsigned from 0 to 65535, so "40000" is accepted unsigned but refused signed.
std::optional<int> ParseDialogInt(const char* text, bool isSigned) {
    if (text == nullptr) return std::nullopt;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    if (*p == '\0') return std::nullopt;
    long value = 0;
    for (; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return std::nullopt;
        value = value * 10 + (*p - '0');
        // Stopping here also keeps the multiplication from overflowing on long input, since value
        // is at most 70000 before each step.
        if (value > 70000) return std::nullopt;  // already past every limit
    }
    if (isSigned) {
        if (value > (negative ? 32768 : 32767)) return std::nullopt;
        return static_cast<int>(negative ? -value : value);
    }
    if (value > 65535) return std::nullopt;
    return static_cast<int>(value);
}

// Builds the window hidden, corrects its size, creates the controls in template order, then sends
// WM_INITDIALOG and settles the focus. Returns 0 if creation fails or if the program destroys the
// dialog during WM_INITDIALOG.
HWND CreateDialogFrom(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM param,
                      const CreateOptions& options) {
    auto state = std::make_unique<DialogState>();
    state->proc = proc;
    state->templateId = options.templateId;
    state->messageBox = options.messageBox;
    HFONT font = 0;
    if (t.style & DS_SETFONT) {
        // Points at 96 dots per inch, as a character height.
        const int height = -(t.pointSize * 96 + 36) / 72;
        font = gdi::FontFor(t.faceName.c_str(), height, FW_NORMAL);
        state->base = FaceBase(fonts::Match(t.faceName.c_str(), height, FW_NORMAL));
    } else {
        state->base = SystemBase();
    }
    const SIZE base = state->base;
    auto px = [&](int v) { return options.pixels ? v : PixelsX(v, base); };
    auto py = [&](int v) { return options.pixels ? v : PixelsY(v, base); };

    // WS_VISIBLE is removed so that the window stays hidden while it is being filled. The dialog
    // bits are removed too, so later tests for them read t.style, not style.
    DWORD style = t.style & ~static_cast<DWORD>(WS_VISIBLE | DS_SETFONT | DS_MODALFRAME | DS_SYSMODAL | DS_ABSALIGN |
                                                DS_LOCALEDIT | DS_NOIDLEMSG);
    DWORD exStyle = options.exStyle;
    if (t.style & DS_MODALFRAME) {
        exStyle |= WS_EX_DLGMODALFRAME;
        style |= WS_DLGFRAME;
    }
    if (t.style & DS_SYSMODAL) exStyle |= WS_EX_TOPMOST;
    const bool child = (style & WS_CHILD) != 0;
    if (!child) style |= WS_POPUP;

    // The template places the client area; the frame goes around it.
    const int clientW = px(t.cx), clientH = py(t.cy);
    POINT clientAt{px(t.x), py(t.y)};
    if (!options.pixels && !child && owner != 0 && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &clientAt);
    const int frame = user::FrameWidth(style, exStyle);
    // WS_CAPTION consists of two bits, one of them WS_DLGFRAME, so both must be compared; a bare
    // dialog frame would otherwise be counted as having a caption.
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? user::CaptionHeight() : 0;

    // From here the record belongs to pending until the window's first message moves it to the
    // table. The made pointer is kept for comparing addresses, because the record may be gone by
    // the time creation returns.
    pending = state.release();
    DialogState* made = pending;
    const char* className = t.className.empty() ? kDialogClass : t.className.c_str();
    HWND hwnd =
        CreateWindowEx(exStyle, className, t.caption.c_str(), style, clientAt.x - frame, clientAt.y - frame - caption,
                       clientW + 2 * frame, clientH + 2 * frame + caption, owner, 0, instance, nullptr);
    // Also covers a window of a custom class whose procedure did not bring a message to
    // DialogMessage: it has no record, so it is destroyed.
    if (pending == made) {
        // The window never saw a message (its creation failed early).
        delete pending;
        pending = nullptr;
        if (hwnd != 0) DestroyWindow(hwnd);
        return 0;
    }
    if (hwnd == 0) {
        // The window took the record but then failed, and with no handle to look it up by, the
        // table is searched by address.
        for (auto it = Dialogs().begin(); it != Dialogs().end(); ++it)
            if (it->second.get() == made) {
                Dialogs().erase(it);
                break;
            }
        return 0;
    }
    DialogState* live = StateOf(hwnd);
    if (live == nullptr) return 0;

    // Put the client area exactly where the template says, whatever the
    // frame turned out to be, and keep the window on the screen.
    RECT window, client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // Everything that is not client area, as it really came out. If a client height of 100 was
    // wanted and the window is 126 high with a client of 96, the extra is 30 and the corrected
    // height 130.
    const int extraW = (window.right - window.left) - client.right;
    const int extraH = (window.bottom - window.top) - client.bottom;
    int left = clientAt.x - (origin.x - window.left);
    int top = clientAt.y - (origin.y - window.top);
    const int width = clientW + extraW, height = clientH + extraH;
    if (child) {
        // A child dialog is placed in its parent's client area.
        left = px(t.x);
        top = py(t.y);
    } else if (!options.pixels) {
        const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
        // The right and bottom edges are corrected first and the left and top last, so a dialog
        // larger than the screen keeps its top left corner visible. On a 640 pixel screen, a width
        // of 200 at 500 moves to 440.
        if (left + width > screenW) left = screenW - width;
        if (top + height > screenH) top = screenH - height;
        if (left < 0) left = 0;
        if (top < 0) top = 0;
    }
    MoveWindow(hwnd, left, top, width, height, FALSE);

    if (t.style & DS_SETFONT) SendMessage(hwnd, WM_SETFONT, font, FALSE);
    for (const DialogItem& item : t.items) {
        const bool icon = item.className == "STATIC" && (item.style & 0x0F) == SS_ICON;
        // For an icon the template text names a resource rather than a caption, so the control is
        // created with empty text.
        const char* text = item.iconOrdinal >= 0 || icon ? "" : item.text.c_str();
        HWND control =
            CreateWindowEx(WS_EX_NOPARENTNOTIFY, item.className.c_str(), text, item.style | WS_CHILD, px(item.x),
                           py(item.y), px(item.cx), py(item.cy), hwnd, static_cast<HMENU>(static_cast<WORD>(item.id)),
                           instance, item.extra.empty() ? nullptr : const_cast<uint8_t*>(item.extra.data()));
        // Creating a control sends messages that may destroy the dialog, so the record is fetched
        // again. On failure, destroying the dialog takes the controls already made with it.
        live = StateOf(hwnd);
        if (control == 0 || live == nullptr) {
            DestroyWindow(hwnd);
            return 0;
        }
        live->order.push_back(control);
        if (t.style & DS_SETFONT) SendMessage(control, WM_SETFONT, font, FALSE);
        if (icon || item.iconOrdinal >= 0) {
            HICON handle = item.iconOrdinal >= 0 ? LoadIcon(instance, MAKEINTRESOURCE(item.iconOrdinal))
                                                 : LoadIcon(instance, item.text.c_str());
            // An ordinal not found in the program's own resources is tried among the system icons.
            if (handle == 0 && item.iconOrdinal >= 0) handle = LoadIcon(0, MAKEINTRESOURCE(item.iconOrdinal));
            if (handle != 0) SendMessage(control, STM_SETICON, handle, 0);
        }
        // The first default button in the template sets the id; MoveDefaultBorder later turns any
        // further ones into plain buttons.
        if (item.className == "BUTTON" && (item.style & 0x0F) == BS_DEFPUSHBUTTON && live->defId == 0)
            live->defId = item.id;
    }

    HWND first = NextTabItem(hwnd, 0, false);
    if (first != 0 && !((StyleOf(first) & WS_TABSTOP) && Usable(first))) first = 0;
    // A nonzero answer asks for the focus to go to the first tab stop. With 0 the program has
    // placed the focus itself, and the branch below just records it.
    const LRESULT focusFirst = SendMessage(hwnd, WM_INITDIALOG, first, param);
    if (!IsWindow(hwnd)) return 0;
    live = StateOf(hwnd);
    if (live == nullptr) return 0;
    if (focusFirst && first != 0 && IsWindow(first)) {
        FocusControl(hwnd, first);
    } else {
        HWND focus = GetFocus();
        if (focus != 0 && IsChild(hwnd, focus)) live->lastFocus = focus;
        MoveDefaultBorder(hwnd, focus);
    }
    return hwnd;
}

int RunModal(HWND dialog, HWND owner, int filterCode, bool disableAllTopLevel) {
    // The classic modal dialog disables its (top-level) owner while it runs;
    // a task- or system-modal box disables every other top-level window.
    std::vector<HWND> disabled;
    if (disableAllTopLevel) {
        for (HWND top : user::TopLevelWindows())
            if (top != dialog && IsWindowEnabled(top)) disabled.push_back(top);
    } else if (owner != 0) {
        HWND top = owner;
        while (StyleOf(top) & WS_CHILD) {
            HWND parent = GetParent(top);
            if (parent == 0) break;
            top = parent;
        }
        owner = top;
        // Windows that were already disabled are not listed, so the loop at the end does not
        // enable them by mistake. This matters for nested dialogs.
        if (IsWindowEnabled(top)) disabled.push_back(top);
    }
    for (HWND window : disabled) EnableWindow(window, FALSE);

    DialogState* state = StateOf(dialog);
    bool quit = false;
    WPARAM quitCode = 0;
    // A dialog that was ended during WM_INITDIALOG is never shown, and the loop below does not
    // run.
    if (state != nullptr && !state->ended) {
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
    }
    user::EnterModal(filterCode);
    // The record is looked up on each round, because a message may destroy the dialog; a missing
    // record ends the loop just as the ended flag does.
    while ((state = StateOf(dialog)) != nullptr && !state->ended) {
        MSG msg{};
        if (!GetMessage(&msg, 0, 0, 0)) {
            // WM_QUIT is meant for the program's main loop, so it is remembered and posted again
            // once the dialog is gone.
            quit = true;
            quitCode = msg.wParam;
            break;
        }
        if (CallMsgFilter(&msg, filterCode)) continue;
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    user::LeaveModal();
    state = StateOf(dialog);
    // Has to be read before DestroyWindow, which drops the record. A dialog that vanished without
    // EndDialog gives 0.
    const int result = state != nullptr ? state->result : 0;
    // Enable the owner before the dialog goes, so that activation returns
    // to it rather than to some other window.
    for (HWND window : disabled)
        if (IsWindow(window)) EnableWindow(window, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (owner != 0 && IsWindow(owner) && !disableAllTopLevel) SetActiveWindow(owner);
    if (quit) PostQuitMessage(quitCode);
    return result;
}

int DialogTemplateIdOf(HWND dialog) {
    auto it = Dialogs().find(dialog);
    return it == Dialogs().end() ? 0 : it->second->templateId;
}

bool IsMessageBoxWindow(HWND hwnd) {
    auto it = Dialogs().find(hwnd);
    return it != Dialogs().end() && it->second->messageBox;
}

// Just marks the record; RunModal notices the flag after the current message and does the
// destroying. The found pointer must not be null, and it is set to false for a window that is not
// a dialog.
void EndDialogState(HWND dialog, int result, bool* found) {
    auto it = Dialogs().find(dialog);
    *found = it != Dialogs().end();
    if (!*found) return;
    it->second->ended = true;
    it->second->result = result;
}

HWND NextTab(HWND dialog, HWND control, bool previous) { return NextTabItem(dialog, control, previous); }
HWND NextGroup(HWND dialog, HWND control, bool previous) { return NextGroupItem(dialog, control, previous); }
HWND Item(HWND dialog, int id) { return FindItem(dialog, id); }
bool DialogKeyboard(HWND dialog, MSG* msg) { return DialogKey(dialog, msg); }
// Takes the same path as DialogClassProc, so a window of a custom class that passes its messages
// here also adopts its record and has its dialog procedure called.
LRESULT DefaultDialogMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DialogMessage(hwnd, msg, wParam, lParam);
}

}  // namespace platform::dialogs
