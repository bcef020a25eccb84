// dialog.cpp - the dialog manager: the dialog keyboard (IsDialogMessage's
// work: Tab, the arrows within a group, Enter, Escape and mnemonics), the
// dialog class's defaults (DefDlgProc), dialogs made from templates and
// the modal loop.
//
// A dialog's record and the look-ups into its controls are
// dialog_items.cpp's, below the control classes; this file stands above
// them (a mnemonic or an arrow key clicks a button).
#include <cctype>
#include <memory>
#include <optional>

#include "gdi/gdi_internal.h"
#include "kernel/api.h"
#include "user/dialogs/controls.h"
#include "user/dialogs/dialog_items.h"
#include "user/dialogs/dialog_manager.h"
#include "user/user_internal.h"

namespace platform::dialogs {

namespace fonts = gdi::fonts;

namespace {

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

void PressEnter(HWND dialog) {
    HWND focus = GetFocus();
    int id = 0;
    if (focus != 0 && IsChild(dialog, focus) && IsPushButton(focus)) {
        id = GetDlgCtrlID(focus);
    } else {
        const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
        id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    }
    HWND control = Item(dialog, id);
    if (control != 0 && !IsWindowEnabled(control)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(control, BN_CLICKED));
}

void PressEscape(HWND dialog) {
    HWND control = Item(dialog, IDCANCEL);
    if (control != 0 && !IsWindowEnabled(control)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(control, BN_CLICKED));
}

// The dialog keyboard: true when the message was a dialog key and handled.
bool DialogKey(HWND dialog, MSG* msg) {
    const HWND target = msg->hwnd;
    const UINT code = target != dialog ? DialogCode(target) : 0;
    if (code & DLGC_WANTMESSAGE) return false;
    if (msg->message == WM_KEYDOWN) {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (msg->wParam) {
            case VK_TAB: {
                if (code & DLGC_WANTTAB) return false;
                HWND next = NextTab(dialog, GetFocus(), shift);
                // Tabbing into a radio group lands on its checked button.
                if (next != 0 && (DialogCode(next) & DLGC_RADIOBUTTON) && !SendMessage(next, BM_GETCHECK, 0, 0)) {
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
                HWND next = NextGroup(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
                if (next == focus) return true;
                FocusControl(dialog, next);
                const UINT nextCode = DialogCode(next);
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
        if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
            if (HandleMnemonic(dialog, key)) return true;
            MessageBeep(0);
            return true;
        }
        return false;
    }
    if (msg->message == WM_SYSCHAR) {
        // Alt+Space is the system menu's (DefWindowProc), no mnemonic.
        if (msg->wParam == ' ') return false;
        if (HandleMnemonic(dialog, static_cast<int>(msg->wParam))) return true;
        MessageBeep(0);
        return true;
    }
    if (msg->message == WM_CHAR) {
        if (code & DLGC_WANTCHARS) return false;
        const int character = static_cast<int>(msg->wParam);
        if (character < 0x21) return false;
        return HandleMnemonic(dialog, character);
    }
    return false;
}

// Messages whose result is the dialog procedure's return value itself
// rather than DWL_MSGRESULT.
bool ReturnsDirectly(UINT msg) { return msg == WM_CTLCOLOR || msg == WM_INITDIALOG || msg == WM_GETDLGCODE; }

LRESULT DialogDefaults(HWND hwnd, DialogState* state, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ERASEBKGND: {
            HDC hdc = static_cast<HDC>(wParam);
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
            HWND target = LOWORD(lParam) != 0 ? static_cast<HWND>(wParam) : NextTab(hwnd, GetFocus(), wParam != 0);
            if (target != 0 && IsChild(hwnd, target)) FocusControl(hwnd, target);
            return 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus != 0 && IsChild(hwnd, focus)) state->lastFocus = focus;
            } else if (state->lastFocus != 0 && IsWindow(state->lastFocus) && IsChild(hwnd, state->lastFocus)) {
                SetFocus(state->lastFocus);
            }
            return 0;
        case WM_SETFOCUS:
            if (state->lastFocus != 0 && IsWindow(state->lastFocus) && IsChild(hwnd, state->lastFocus))
                SetFocus(state->lastFocus);
            else if (HWND first = NextTab(hwnd, 0, false))
                FocusControl(hwnd, first);
            return 0;
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT DialogMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogState* state = StateOf(hwnd);
    if (state == nullptr) state = AdoptPending(hwnd);
    if (state == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        const LRESULT result = DefWindowProc(hwnd, msg, wParam, lParam);
        ForgetDialog(hwnd);
        return result;
    }
    if (state->proc != nullptr) {
        SetWindowLong(hwnd, DWL_MSGRESULT, 0);
        BOOL handled;
        {
            CallbackScope scope;
            handled = state->proc(hwnd, msg, wParam, lParam);
        }
        state = StateOf(hwnd);
        if (state == nullptr) return 0;
        if (handled) {
            if (ReturnsDirectly(msg)) return handled;
            return GetWindowLong(hwnd, DWL_MSGRESULT);
        }
    }
    return DialogDefaults(hwnd, state, msg, wParam, lParam);
}

}  // namespace

LRESULT DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DialogMessage(hwnd, msg, wParam, lParam);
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

// ---- Making a dialog from its template -----------------------------------------

namespace {

// The template's numbers as pixels: dialog units of the dialog's font
// (a quarter of its average width, an eighth of its height), or pixels
// already.
struct Units {
    bool pixels = false;
    SIZE base{0, 0};
    int X(int v) const { return pixels ? v : v * base.cx / 4; }
    int Y(int v) const { return pixels ? v : v * base.cy / 8; }
};

// The template's font, made now, and the base units it gives; the system
// font's units (and no font) without DS_SETFONT.
std::optional<HFONT> TemplateFont(const DialogTemplate& t, SIZE* base) {
    if (!(t.style & DS_SETFONT)) {
        *base = SystemBase();
        return std::nullopt;
    }
    // Points at 96 dots per inch, as a character height.
    const int height = -(t.pointSize * 96 + 36) / 72;
    HFONT font = gdi::FontFor(t.faceName.c_str(), height, FW_NORMAL);
    *base = FaceBase(fonts::Match(t.faceName.c_str(), height, FW_NORMAL));
    return font;
}

// The window styles the template's DS_ bits stand for.
void WindowStyles(const DialogTemplate& t, DWORD* style, DWORD* exStyle) {
    *style = t.style & ~static_cast<DWORD>(WS_VISIBLE | DS_SETFONT | DS_MODALFRAME | DS_SYSMODAL | DS_ABSALIGN |
                                           DS_LOCALEDIT | DS_NOIDLEMSG);
    if (t.style & DS_MODALFRAME) {
        *exStyle |= WS_EX_DLGMODALFRAME;
        *style |= WS_DLGFRAME;
    }
    if (t.style & DS_SYSMODAL) *exStyle |= WS_EX_TOPMOST;
    if (!(*style & WS_CHILD)) *style |= WS_POPUP;
}

// Makes the dialog window around a client area at `client` (screen or
// parent coordinates). The window adopts `state` at its first message; 0
// when it cannot be made, and the record is gone with it.
HWND MakeDialogWindow(std::unique_ptr<DialogState> state, const DialogTemplate& t, DWORD style, DWORD exStyle,
                      const RECT& client, HWND owner, HINSTANCE instance) {
    const int frame = user::FrameWidth(style, exStyle);
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? user::CaptionHeight() : 0;
    DialogState*& pending = PendingDialog();
    pending = state.release();
    DialogState* made = pending;
    const char* className = t.className.empty() ? kDialogClass : t.className.c_str();
    HWND hwnd = CreateWindowEx(exStyle, className, t.caption.c_str(), style, client.left - frame,
                               client.top - frame - caption, client.right - client.left + 2 * frame,
                               client.bottom - client.top + 2 * frame + caption, owner, 0, instance, nullptr);
    if (pending == made) {
        // The window never saw a message (its creation failed early).
        delete pending;
        pending = nullptr;
        if (hwnd != 0) DestroyWindow(hwnd);
        return 0;
    }
    if (hwnd == 0) {
        ForgetRecord(made);
        return 0;
    }
    return StateOf(hwnd) != nullptr ? hwnd : 0;
}

// Puts the client area exactly where the template says (`client`),
// whatever the frame turned out to be, and keeps the window on the screen.
// A child dialog is placed in its parent's client area at `childAt`.
void PlaceDialog(HWND hwnd, const RECT& client, bool child, POINT childAt, bool pixels) {
    RECT window, now;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &now);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const int extraW = (window.right - window.left) - now.right;
    const int extraH = (window.bottom - window.top) - now.bottom;
    int left = client.left - (origin.x - window.left);
    int top = client.top - (origin.y - window.top);
    const int width = client.right - client.left + extraW, height = client.bottom - client.top + extraH;
    if (child) {
        left = childAt.x;
        top = childAt.y;
    } else if (!pixels) {
        const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
        if (left + width > screenW) left = screenW - width;
        if (top + height > screenH) top = screenH - height;
        if (left < 0) left = 0;
        if (top < 0) top = 0;
    }
    MoveWindow(hwnd, left, top, width, height, FALSE);
}

// An icon control's icon: by ordinal from the program, else from the
// platform's own; by name from the program.
void GiveIcon(HWND control, const DialogItem& item, HINSTANCE instance) {
    HICON handle = item.iconOrdinal >= 0 ? LoadIcon(instance, MAKEINTRESOURCE(item.iconOrdinal))
                                         : LoadIcon(instance, item.text.c_str());
    if (handle == 0 && item.iconOrdinal >= 0) handle = LoadIcon(0, MAKEINTRESOURCE(item.iconOrdinal));
    if (handle != 0) SendMessage(control, STM_SETICON, handle, 0);
}

// Makes one control of the template in the dialog (in the template's font
// when it names one) and notes it in the dialog's record; false (the
// dialog destroyed) when it cannot be made.
bool MakeItem(HWND hwnd, const DialogItem& item, HINSTANCE instance, std::optional<HFONT> font, const Units& units) {
    const bool icon = item.className == "STATIC" && (item.style & 0x0F) == SS_ICON;
    const char* text = item.iconOrdinal >= 0 || icon ? "" : item.text.c_str();
    HWND control = CreateWindowEx(WS_EX_NOPARENTNOTIFY, item.className.c_str(), text, item.style | WS_CHILD,
                                  units.X(item.x), units.Y(item.y), units.X(item.cx), units.Y(item.cy), hwnd,
                                  static_cast<HMENU>(static_cast<WORD>(item.id)), instance,
                                  item.extra.empty() ? nullptr : const_cast<uint8_t*>(item.extra.data()));
    DialogState* live = StateOf(hwnd);
    if (control == 0 || live == nullptr) {
        DestroyWindow(hwnd);
        return false;
    }
    live->order.push_back(control);
    if (font) SendMessage(control, WM_SETFONT, *font, FALSE);
    if (icon || item.iconOrdinal >= 0) GiveIcon(control, item, instance);
    if (item.className == "BUTTON" && (item.style & 0x0F) == BS_DEFPUSHBUTTON && live->defId == 0)
        live->defId = item.id;
    return true;
}

// WM_INITDIALOG with the first tab stop, then the first focus: that stop
// when the dialog procedure asks for it, else wherever the procedure put
// the focus. False when the dialog went away meanwhile.
bool Initialise(HWND hwnd, LPARAM param) {
    HWND first = NextTab(hwnd, 0, false);
    if (first != 0 && !((StyleOf(first) & WS_TABSTOP) && Usable(first))) first = 0;
    const LRESULT focusFirst = SendMessage(hwnd, WM_INITDIALOG, first, param);
    if (!IsWindow(hwnd)) return false;
    DialogState* live = StateOf(hwnd);
    if (live == nullptr) return false;
    if (focusFirst && first != 0 && IsWindow(first)) {
        FocusControl(hwnd, first);
    } else {
        HWND focus = GetFocus();
        if (focus != 0 && IsChild(hwnd, focus)) live->lastFocus = focus;
        MoveDefaultBorder(hwnd, focus);
    }
    return true;
}

}  // namespace

HWND CreateDialogFrom(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM param,
                      const CreateOptions& options) {
    auto state = std::make_unique<DialogState>();
    state->proc = proc;
    state->templateId = options.templateId;
    state->messageBox = options.messageBox;
    const std::optional<HFONT> font = TemplateFont(t, &state->base);
    const Units units{options.pixels, state->base};
    DWORD style = 0, exStyle = options.exStyle;
    WindowStyles(t, &style, &exStyle);
    const bool child = (style & WS_CHILD) != 0;

    // The template places the client area; the frame goes around it.
    POINT clientAt{units.X(t.x), units.Y(t.y)};
    if (!options.pixels && !child && owner != 0 && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &clientAt);
    const RECT client{clientAt.x, clientAt.y, clientAt.x + units.X(t.cx), clientAt.y + units.Y(t.cy)};
    HWND hwnd = MakeDialogWindow(std::move(state), t, style, exStyle, client, owner, instance);
    if (hwnd == 0) return 0;
    PlaceDialog(hwnd, client, child, POINT{units.X(t.x), units.Y(t.y)}, options.pixels);

    if (font) SendMessage(hwnd, WM_SETFONT, *font, FALSE);
    for (const DialogItem& item : t.items)
        if (!MakeItem(hwnd, item, instance, font, units)) return 0;
    return Initialise(hwnd, param) ? hwnd : 0;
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
        if (IsWindowEnabled(top)) disabled.push_back(top);
    }
    for (HWND window : disabled) EnableWindow(window, FALSE);

    DialogState* state = StateOf(dialog);
    bool quit = false;
    WPARAM quitCode = 0;
    if (state != nullptr && !state->ended) {
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
    }
    user::EnterModal(filterCode);
    while ((state = StateOf(dialog)) != nullptr && !state->ended) {
        MSG msg{};
        const user::ModalNext next = user::NextModalMessage(&msg, filterCode);
        if (next == user::ModalNext::Quit) {
            quit = true;
            quitCode = msg.wParam;
            break;
        }
        if (next == user::ModalNext::Filtered) continue;
        if (!HandleDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    user::LeaveModal();
    state = StateOf(dialog);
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

bool HandleDialogMessage(HWND dialog, MSG* msg) {
    if (msg == nullptr || !IsWindow(dialog)) return false;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return false;
    if (!DialogKey(dialog, msg)) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    return true;
}

LRESULT DefaultDialogMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DialogMessage(hwnd, msg, wParam, lParam);
}

}  // namespace platform::dialogs
