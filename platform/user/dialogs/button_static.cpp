// button_static.cpp - the BUTTON and STATIC classes in the classic look:
// push buttons with the 3-D face and the default button's heavier frame,
// check boxes with a cross, radio buttons with a dot, group boxes, and
// static texts, icons, rectangles and frames.
#include <map>
#include <string>

#include "gdi/gdi_internal.h"
#include "user/dialogs/controls.h"
#include "user/user_internal.h"

namespace platform::dialogs {

namespace {

// Draws and runs the BUTTON and STATIC controls. Each window has a record in a table keyed by its
// handle, created on the first message the procedure looks up and dropped at WM_NCDESTROY; the
// type is read from the window style instead. Input handlers change the record first and then
// repaint, because painting runs at once from that same record. Mouse and Space presses both end
// in ClickButton, which updates the check of the auto types through BM_SETCHECK and then notifies
// with BN_CLICKED. Static controls take no clicks and draw by style: an icon, a rectangle, a frame
// or wrapped text.
struct ButtonState {
    std::string text;
    // 0 is unchecked, 1 checked and 2 indeterminate; SetCheck lets 2 through for the three-state
    // types alone.
    int check = 0;
    bool pressed = false;  // the look while the mouse or Space holds it
    bool focused = false;
    // Set from mouse down to mouse up. It differs from pressed, which goes off and on as the
    // pointer leaves and re-enters the button during the hold.
    bool tracking = false;
};

// A std::map keeps references to its entries valid while others are added, so a handler can hold
// its ButtonState while messages to other buttons create records. Erasing the entry itself ends
// that.
std::map<HWND, ButtonState>& Buttons() {
    static std::map<HWND, ButtonState> table;
    return table;
}

struct StaticState {
    std::string text;
    HICON icon = 0;
};

std::map<HWND, StaticState>& Statics() {
    static std::map<HWND, StaticState> table;
    return table;
}

// The type is the low four bits of the style, and flags above them must be masked off: a style
// ending in 0x29 is type 9 with BS_LEFTTEXT set.
int TypeOf(HWND hwnd) { return static_cast<int>(StyleOf(hwnd) & 0x0F); }

bool IsRadio(int type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsCheck(int type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsPush(int type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON; }

// Shared by both classes, with the text held in the control's record. A null lParam in WM_SETTEXT
// empties the text, and the length reported excludes the terminator. DefWindowProc sees the new
// text as well, but its result is dropped in favour of TRUE.
LRESULT TextMessage(std::string& text, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SETTEXT:
            text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
            DefWindowProc(hwnd, msg, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case WM_GETTEXT: return user::CopyText(text, reinterpret_cast<char*>(lParam), wParam);
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(text.size());
        default: return 0;
    }
}

// The 12 x 12 radio circle: 'o' outline, '.' inside.
constexpr const char* kRadio[12] = {
    "....oooo....", "..oo....oo..", ".o........o.", ".o........o.", "o..........o", "o..........o",
    "o..........o", "o..........o", ".o........o.", ".o........o.", "..oo....oo..", "....oooo....",
};

// Paints the whole control from its record and style in one of four layouts: push button, group
// box, check box or radio button. Text is measured with the face of the control's own font, so
// that font is selected for drawing and the old one put back at the end.
void DrawButtonFace(HWND hwnd, HDC hdc, ButtonState& state) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int type = TypeOf(hwnd);
    const bool enabled = IsWindowEnabled(hwnd);
    const gdi::fonts::Face& face = FaceOfFont(FontOf(hwnd));
    HFONT font = FontOf(hwnd);
    HGDIOBJ oldFont = font != 0 ? SelectObject(hdc, font) : 0;
    int underline = -1;
    // The prefix mark is taken out before measuring, so it does not count in the centring.
    // underline stays -1 when there is no character to underline.
    const std::string shown = StripPrefix(state.text, &underline);
    const int textW = TextWidth(face, shown);

    if (IsPush(type)) {
        const bool isDefault = type == BS_DEFPUSHBUTTON;
        RaisedBox(hdc, client, state.pressed, true, isDefault ? 2 : 1);
        SetTextColor(hdc, enabled ? SysColour(COLOR_BTNTEXT) : SysColour(COLOR_GRAYTEXT));
        // A pressed caption moves one pixel right and down with the face. With a client width of
        // 80 and text 30 wide, x is 25 at rest and 26 when pressed.
        const int shift = state.pressed ? 1 : 0;
        int x = (client.right - textW) / 2 + shift;
        int y = (client.bottom - face.height) / 2 + shift;
        // Gray text in the very colour of the button face would vanish, so the shadow colour
        // stands in for it.
        if (!enabled && SysColour(COLOR_GRAYTEXT) == SysColour(COLOR_BTNFACE))
            SetTextColor(hdc, SysColour(COLOR_BTNSHADOW));
        (enabled ? DrawLine : DrawDisabledLine)(hdc, face, x, y, shown, underline);
        if (state.focused) {
            RECT focus{x - 2, y, x + textW + 2, y + face.height};
            FocusFrame(hdc, focus, SysColour(COLOR_BTNTEXT));
        }
    } else {
        HBRUSH brush = ControlColours(hwnd, hdc, CTLCOLOR_BTN);
        // A group box only frames the controls inside it: filling its
        // interior would paint over them, since they overlap it.
        if (type != BS_GROUPBOX) FillRect(hdc, &client, brush);
        // This has to follow ControlColours, so that gray is the last text colour set for a
        // disabled control.
        if (!enabled) SetTextColor(hdc, SysColour(COLOR_GRAYTEXT));
        const COLORREF ink = enabled ? SysColour(COLOR_WINDOWFRAME) : SysColour(COLOR_GRAYTEXT);
        if (type == BS_GROUPBOX) {
            // The frame's top edge runs through the middle of the caption's height, not along the
            // top of the window.
            const int mid = face.height / 2;
            RECT box{client.left, client.top + mid, client.right, client.bottom};
            Frame(hdc, box, SysColour(COLOR_WINDOWFRAME));
            if (!shown.empty()) {
                // Blanks the frame line behind the caption, with two pixels to spare on both
                // sides: the text starts at 8 and ends at 8 + textW, the gap runs from 6 to 10 +
                // textW.
                Fill(hdc, 6, 0, 6 + textW + 4, face.height, GetBkColor(hdc));
                (enabled ? DrawLine : DrawDisabledLine)(hdc, face, 8, 0, shown, underline);
            }
        } else {
            const int box = 12;
            const int boxY = (client.bottom - box) / 2;
            const bool leftText = (StyleOf(hwnd) & BS_LEFTTEXT) != 0;
            // With BS_LEFTTEXT the box sits at the right edge and the text starts at 0; otherwise
            // the box is at 0 and the text starts at 16, four pixels after it.
            const int boxX = leftText ? client.right - box : 0;
            if (IsCheck(type)) {
                RECT square{boxX, boxY, boxX + box, boxY + box};
                Fill(hdc, square, state.pressed ? SysColour(COLOR_BTNFACE) : SysColour(COLOR_WINDOW));
                Frame(hdc, square, ink);
                if (state.check == 1) {
                    // The classic cross from corner to corner.
                    for (int i = 1; i < box - 1; ++i) {
                        // i runs from 1 to 10, which keeps both strokes inside the square's
                        // one-pixel frame.
                        SetPixel(hdc, boxX + i, boxY + i, ink);
                        SetPixel(hdc, boxX + box - 1 - i, boxY + i, ink);
                    }
                } else if (state.check == 2) {
                    Fill(hdc, boxX + 2, boxY + 2, boxX + box - 2, boxY + box - 2, SysColour(COLOR_BTNSHADOW));
                }
            } else {
                // The circle's outline, its inside, and a round dot when checked.
                const COLORREF inside = state.pressed ? SysColour(COLOR_BTNFACE) : SysColour(COLOR_WINDOW);
                // For each row, the first and last 'o' bound what is painted, so the corners
                // outside the circle keep the background. Row 1 spans columns 2 to 9: 2, 3, 8 and
                // 9 are outline, 4 to 7 inside.
                for (int y = 0; y < box; ++y) {
                    int left = 0, right = box - 1;
                    while (kRadio[y][left] != 'o') ++left;
                    while (kRadio[y][right] != 'o') --right;
                    for (int x = left; x <= right; ++x) {
                        const bool outline = kRadio[y][x] == 'o' || y == 0 || y == box - 1;
                        SetPixel(hdc, boxX + x, boxY + y, outline ? ink : inside);
                    }
                }
                if (state.check) {
                    // Three overlapping fills, 2 x 6, 6 x 2 and 4 x 4, make a dot 6 pixels across
                    // with its corners cut, centred in the 12-pixel circle.
                    Fill(hdc, boxX + 5, boxY + 3, boxX + 7, boxY + 9, ink);
                    Fill(hdc, boxX + 3, boxY + 5, boxX + 9, boxY + 7, ink);
                    Fill(hdc, boxX + 4, boxY + 4, boxX + 8, boxY + 8, ink);
                }
            }
            const int textX = leftText ? 0 : box + 4;
            const int textY = (client.bottom - face.height) / 2;
            (enabled ? DrawLine : DrawDisabledLine)(hdc, face, textX, textY, shown, underline);
            // The focus frame goes round the text and not the box, so a control without text shows
            // none.
            if (state.focused && !shown.empty()) {
                RECT focus{textX - 1, textY, textX + textW + 1, textY + face.height};
                FocusFrame(hdc, focus, SysColour(COLOR_WINDOWTEXT));
            }
        }
    }
    if (oldFont != 0) SelectObject(hdc, oldFont);
}

// Paints before returning, through a nested WM_PAINT, so the record must already hold the new
// state. The press is thus seen to end before a click's handler starts. No erase is asked for,
// which avoids a flash.
void Repaint(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
}

// Unchecks the other auto radio buttons of this one's group, disabled
// ones included.
void UncheckGroup(HWND button) {
    for (HWND other : GroupOf(button)) {
        // The low style bits mean something else in other window classes, so a matching type is
        // not enough; the window must also answer WM_GETDLGCODE as a radio button. The button
        // itself is skipped because its caller checks it next.
        if (other != button && TypeOf(other) == BS_AUTORADIOBUTTON &&
            (SendMessage(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            SendMessage(other, BM_SETCHECK, 0, 0);
    }
}

}  // namespace

// Empties both tables without touching any window. When USER restarts, handle values begin again,
// and a leftover record would give a new control an old one's text and check.
void ResetButtonState() {
    Buttons().clear();
    Statics().clear();
}

// Does what a completed press does. An unknown handle or a disabled button is ignored. The check
// changes before the notification, so whoever handles BN_CLICKED reads the new value; the types
// that are not automatic just notify and leave the check to that handler.
void ClickButton(HWND button) {
    auto it = Buttons().find(button);
    if (it == Buttons().end() || !IsWindowEnabled(button)) return;
    const int type = TypeOf(button);
    if (type == BS_AUTOCHECKBOX) {
        SendMessage(button, BM_SETCHECK, it->second.check ? 0 : 1, 0);
    } else if (type == BS_AUTO3STATE) {
        // Steps 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 gives 0.
        SendMessage(button, BM_SETCHECK, (it->second.check + 1) % 3, 0);
    } else if (type == BS_AUTORADIOBUTTON) {
        // The others are cleared first, so two buttons of the group are not left checked at the
        // moment of the notification.
        UncheckGroup(button);
        SendMessage(button, BM_SETCHECK, 1, 0);
    }
    if (type != BS_GROUPBOX) Notify(button, BN_CLICKED);
}

namespace {

UINT ButtonDialogCode(int type) {
    // Must be tested before IsPush, which accepts the default push button too and would report it
    // as an ordinary one.
    if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (IsPush(type)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (type == BS_GROUPBOX) return DLGC_STATIC;
    return DLGC_BUTTON;
}

// The pressed look, repainted when it changes.
void ShowPressed(HWND hwnd, ButtonState& state, bool pressed) {
    if (pressed == state.pressed) return;
    state.pressed = pressed;
    Repaint(hwnd);
}

// Drops a held press without clicking: SpaceUp finds pressed off and does nothing. The repaint is
// unconditional because the focus frame has to go even when nothing was pressed.
LRESULT LoseFocus(HWND hwnd, ButtonState& state) {
    state.focused = false;
    if (state.pressed) {
        state.pressed = false;
        ReleaseCapture();
    }
    Repaint(hwnd);
    return 0;
}

// The mouse presses the button and holds it while the button keeps the
// capture; the press shows while the pointer is over it.
LRESULT MouseDown(HWND hwnd, ButtonState& state, int type) {
    if (type == BS_GROUPBOX) return 0;
    // SetFocus delivers its messages before it returns, so the focus change is finished by the
    // time the press is recorded.
    if (GetFocus() != hwnd) SetFocus(hwnd);
    state.pressed = true;
    state.tracking = true;
    SetCapture(hwnd);
    Repaint(hwnd);
    return 0;
}

LRESULT MouseMove(HWND hwnd, ButtonState& state, LPARAM lParam) {
    if (!state.tracking) return 0;
    RECT client;
    GetClientRect(hwnd, &client);
    // While captured, the pointer can be left of or above the button, so the coordinates are
    // signed: -5 arrives as 65531, and the 16-bit cast turns it back into -5.
    const bool inside =
        PtInRect(&client, POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
    ShowPressed(hwnd, state, inside);
    return 0;
}

// Released over the button, the press is a click.
LRESULT MouseUp(HWND hwnd, ButtonState& state) {
    if (!state.tracking) return 0;
    state.tracking = false;
    // Taken before the look is reset. pressed is off if the pointer had left the button, and then
    // the release ends the hold without a click.
    const bool click = state.pressed;
    state.pressed = false;
    ReleaseCapture();
    Repaint(hwnd);
    // Last on purpose: the notification can run code that destroys the button and its record, so
    // state is not used after it.
    if (click) ClickButton(hwnd);
    return 0;
}

// Space presses the button too: down shows the press, up clicks.
LRESULT SpaceDown(HWND hwnd, ButtonState& state, int type, WPARAM key) {
    if (key == VK_SPACE && type != BS_GROUPBOX && !state.pressed) ShowPressed(hwnd, state, true);
    return 0;
}

LRESULT SpaceUp(HWND hwnd, ButtonState& state, WPARAM key) {
    // While the mouse holds the button, releasing Space does not click; the mouse release decides.
    if (key == VK_SPACE && state.pressed && !state.tracking) {
        ShowPressed(hwnd, state, false);
        ClickButton(hwnd);
    }
    return 0;
}

// BM_SETCHECK: 0 or 1, or 2 (indeterminate) for a three-state box; a
// push button or group box has no check.
LRESULT SetCheck(HWND hwnd, ButtonState& state, int type, WPARAM check) {
    // Three-state types cap the value at 2, the rest reduce it to 0 or 1: a wParam of 5 becomes 2
    // for the former and 1 for the latter.
    const int value = type == BS_3STATE || type == BS_AUTO3STATE ? std::min<int>(check, 2) : (check != 0);
    if (value != state.check && (IsCheck(type) || IsRadio(type))) {
        state.check = value;
        Repaint(hwnd);
    }
    return 0;
}

// BM_SETSTYLE: the button type (a push button becomes the default one or
// stops being it), repainted when lParam asks.
LRESULT SetButtonStyle(HWND hwnd, WPARAM type, LPARAM lParam) {
    // Replaces the four type bits and keeps the rest of the style, such as BS_LEFTTEXT and the
    // window flags.
    const DWORD style = (StyleOf(hwnd) & ~0x0Ful) | (type & 0x0F);
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
    if (LOWORD(lParam)) Repaint(hwnd);
    return 0;
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Comes before the lookup below, which would otherwise create a record for a window that is
    // going away.
    if (msg == WM_NCDESTROY) return ForgetControl(Buttons(), hwnd, msg, wParam, lParam);
    ButtonState& state = Buttons()[hwnd];
    // Read again for every message, since BM_SETSTYLE can change the type during the control's
    // life.
    const int type = TypeOf(hwnd);
    bool handled = false;
    const LRESULT common = CommonMessage(hwnd, msg, wParam, lParam, &handled);
    // The flag is needed because a result of 0 can be a real answer and would not show whether the
    // message was taken.
    if (handled) return common;
    switch (msg) {
        case WM_CREATE: state.text = CreationText(lParam); return 0;
        case WM_SETTEXT:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH: return TextMessage(state.text, hwnd, msg, wParam, lParam);
        case WM_GETDLGCODE: return ButtonDialogCode(type);
        case WM_NCHITTEST:
            // A group box lies over the controls it frames: clicks pass
            // through it to them (HTTRANSPARENT).
            if (type == BS_GROUPBOX) return -1;
            return DefWindowProc(hwnd, msg, wParam, lParam);
        case WM_PAINT: return PaintControl(hwnd, [&](HDC hdc) { DrawButtonFace(hwnd, hdc, state); });
        case WM_SETFOCUS:
            state.focused = true;
            ControlFocused(hwnd);
            Repaint(hwnd);
            return 0;
        case WM_KILLFOCUS: return LoseFocus(hwnd, state);
        // The second press of a quick pair counts as a press of its own, so rapid clicking loses
        // none.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: return MouseDown(hwnd, state, type);
        case WM_MOUSEMOVE: return MouseMove(hwnd, state, lParam);
        case WM_LBUTTONUP: return MouseUp(hwnd, state);
        case WM_KEYDOWN: return SpaceDown(hwnd, state, type, wParam);
        case WM_KEYUP: return SpaceUp(hwnd, state, wParam);
        case BM_GETCHECK: return state.check;
        case BM_SETCHECK: return SetCheck(hwnd, state, type, wParam);
        // The check fills the low two bits, 4 marks pressed and 8 focused: a checked button that
        // is pressed and has the focus gives 1 + 4 + 8 = 13.
        case BM_GETSTATE: return state.check | (state.pressed ? 4 : 0) | (state.focused ? 8 : 0);
        case BM_SETSTATE: ShowPressed(hwnd, state, wParam != 0); return 0;
        case BM_SETSTYLE: return SetButtonStyle(hwnd, wParam, lParam);
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---- STATIC -------------------------------------------------------------------

namespace {

// The rectangle and frame types paint and return before any text or font work. What is left is
// text, drawn line by line from the top until the control is full.
void DrawStatic(HWND hwnd, HDC hdc, StaticState& state) {
    RECT client;
    GetClientRect(hwnd, &client);
    const DWORD style = StyleOf(hwnd);
    const int type = static_cast<int>(style & 0x0F);
    switch (type) {
        case SS_ICON: {
            HBRUSH brush = ControlColours(hwnd, hdc, CTLCOLOR_STATIC);
            FillRect(hdc, &client, brush);
            if (state.icon != 0) DrawIcon(hdc, 0, 0, state.icon);
            return;
        }
        case SS_BLACKRECT: Fill(hdc, client, SysColour(COLOR_WINDOWFRAME)); return;
        case SS_GRAYRECT: Fill(hdc, client, SysColour(COLOR_BACKGROUND)); return;
        case SS_WHITERECT: Fill(hdc, client, SysColour(COLOR_WINDOW)); return;
        case SS_BLACKFRAME: Frame(hdc, client, SysColour(COLOR_WINDOWFRAME)); return;
        case SS_GRAYFRAME: Frame(hdc, client, SysColour(COLOR_BACKGROUND)); return;
        case SS_WHITEFRAME: Frame(hdc, client, SysColour(COLOR_WINDOW)); return;
        default: break;
    }
    HBRUSH brush = ControlColours(hwnd, hdc, CTLCOLOR_STATIC);
    FillRect(hdc, &client, brush);
    const bool enabled = IsWindowEnabled(hwnd);
    if (!enabled) SetTextColor(hdc, SysColour(COLOR_GRAYTEXT));
    HFONT font = FontOf(hwnd);
    HGDIOBJ oldFont = font != 0 ? SelectObject(hdc, font) : 0;
    const gdi::fonts::Face& face = FaceOfFont(font);
    // With SS_NOPREFIX the text is shown as it stands and underline stays -1, so no character gets
    // a mark.
    const bool prefix = !(style & SS_NOPREFIX);
    const bool wrap = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
    int underline = -1;
    const std::string shown = prefix ? StripPrefix(state.text, &underline) : state.text;
    // Lines wrap within what the parent shows of the control: a text that
    // reaches past the dialog's edge (the password prompt's does, by a
    // dialog unit) keeps its words off the frame.
    const int wrapWidth = wrap ? std::min(static_cast<int>(client.right), user::ShownClientWidth(hwnd)) : 0;
    const std::vector<std::string> lines = WrapText(face, shown, wrapWidth);
    int y = 0;
    int offset = 0;  // where the current line starts in `shown`
    for (const std::string& line : lines) {
        int x = 0;
        const int width = TextWidth(face, line);
        if (type == SS_CENTER) x = (client.right - width) / 2;
        if (type == SS_RIGHT) x = client.right - width;
        // Wrapping can drop the space at a break, so each line is looked up in the full text to
        // learn where it starts. For "Save the file" broken after "the", the search for "file"
        // begins at 8 and finds it at 9.
        const size_t at = shown.find(line, static_cast<size_t>(offset));
        const int start = at == std::string::npos ? offset : static_cast<int>(at);
        // Turns the underline position in the whole text into one within this line, or -1 if it
        // falls elsewhere. In that example, position 9 is character 0 of the second line.
        const int mark =
            underline >= start && underline < start + static_cast<int>(line.size()) ? underline - start : -1;
        (enabled ? DrawLine : DrawDisabledLine)(hdc, face, x, y, line, mark);
        offset = start + static_cast<int>(line.size());
        y += face.height;
        // A line that starts inside the control is still drawn when its lower part is cut off; one
        // starting at or below the bottom is not.
        if (y >= client.bottom) break;
    }
    if (oldFont != 0) SelectObject(hdc, oldFont);
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // As with buttons, this must precede the lookup, which creates missing records.
    if (msg == WM_NCDESTROY) return ForgetControl(Statics(), hwnd, msg, wParam, lParam);
    StaticState& state = Statics()[hwnd];
    switch (msg) {
        case WM_CREATE: state.text = CreationText(lParam); return 0;
        case WM_SETTEXT:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH: return TextMessage(state.text, hwnd, msg, wParam, lParam);
        case WM_SETFONT:
            SetFontOf(hwnd, static_cast<HFONT>(wParam));
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return FontOf(hwnd);
        case WM_GETDLGCODE: return DLGC_STATIC;
        case WM_NCHITTEST: return -1;  // HTTRANSPARENT: clicks go to what lies beneath
        // Reports the background as erased. DrawStatic fills it for text and icons, and the frame
        // types leave their interior as it is.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: return PaintControl(hwnd, [&](HDC hdc) { DrawStatic(hwnd, hdc, state); });
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        // Hands back the previous icon, which is not destroyed here. An icon of 0 clears the
        // picture and leaves the control's size alone.
        case STM_SETICON: {
            const HICON old = state.icon;
            state.icon = static_cast<HICON>(wParam);
            if (state.icon != 0) {
                // A static made for an icon takes the icon's size.
                const SIZE size = gdi::IconSize(state.icon);
                // An icon with no usable size must not shrink the control to nothing. SWP_NOMOVE
                // keeps the position, so the zeros passed for it have no effect.
                if (size.cx > 0 && size.cy > 0)
                    SetWindowPos(hwnd, 0, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
            }
            InvalidateRect(hwnd, nullptr, TRUE);
            return old;
        }
        case STM_GETICON: return state.icon;
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace platform::dialogs
