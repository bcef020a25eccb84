// edit.cpp - the single-line EDIT class: caret, selection, typing,
// Backspace and Delete, Home and End, Shift selection, the password mask,
// the typing limit, upper- and lower-case fields, and ES_AUTOHSCROLL.
//
// Every change of the text, the program's WM_SETTEXT and EM_REPLACESEL
// included, sends EN_UPDATE and EN_CHANGE to the parent at once, inside the
// call that made it. The caret is a steady one-pixel bar: it does not blink,
// so an idle dialog costs no timer.
//
// A field's text may be a typed password, so no copy of it stays behind in
// memory: the text lives in storage that is wiped when it is given back,
// the part past its end is wiped whenever it shrinks, and the text is
// changed in place rather than through copies.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "user/dialogs/controls.h"
#include "user/user_internal.h"

namespace platform::dialogs {

namespace {

constexpr int kMargin = 2;  // pixels between the field's edge and its text

// Storage wiped before it is given back.
template <class T>
struct WipingAllocator {
    using value_type = T;
    WipingAllocator() = default;
    template <class U>
    WipingAllocator(const WipingAllocator<U>&) {}
    T* allocate(size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, size_t n) {
        explicit_bzero(p, n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }
    bool operator==(const WipingAllocator&) const { return true; }
};

// A vector rather than a string: a short string keeps its characters
// inside the object itself, where freeing it would not wipe them.
using FieldText = std::vector<char, WipingAllocator<char>>;

// Wipes what lies past the text's end after it shrank.
void WipeTail(FieldText& text) {
    if (text.capacity() > text.size()) explicit_bzero(text.data() + text.size(), text.capacity() - text.size());
}

void Assign(FieldText& text, const char* value) {
    const size_t length = value != nullptr ? std::strlen(value) : 0;
    text.assign(value, value + length);
    WipeTail(text);
}

struct EditState {
    FieldText text;
    int caret = 0;      // the end of the selection where the caret is
    int anchor = 0;     // the other end
    int scroll = 0;     // the first character shown
    int limit = 30000;  // the classic default limit
    char mask = 0;      // the password character, 0 when the text shows
    bool focused = false;
    bool dragging = false;
};

std::map<HWND, EditState>& Edits() {
    static std::map<HWND, EditState> table;
    return table;
}

std::string Shown(const EditState& state) {
    return state.mask != 0 ? std::string(state.text.size(), state.mask)
                           : std::string(state.text.begin(), state.text.end());
}

const gdi::fonts::Face& FaceOf(HWND hwnd) { return FaceOfFont(FontOf(hwnd)); }

int ClientWidth(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return client.right;
}

// The pixel offset of character `index` from the first shown character.
int OffsetOf(HWND hwnd, const EditState& state, int index) {
    const std::string shown = Shown(state);
    if (index < state.scroll)
        return -TextWidth(FaceOf(hwnd), std::string_view(shown).substr(index, state.scroll - index));
    return TextWidth(FaceOf(hwnd), std::string_view(shown).substr(state.scroll, index - state.scroll));
}

void KeepCaretVisible(HWND hwnd, EditState& state) {
    const int width = ClientWidth(hwnd) - 2 * kMargin;
    if (state.caret < state.scroll) state.scroll = state.caret;
    if (!(StyleOf(hwnd) & ES_AUTOHSCROLL)) {
        state.scroll = 0;
        return;
    }
    while (state.scroll < state.caret && OffsetOf(hwnd, state, state.caret) > width) ++state.scroll;
}

void Changed(HWND hwnd, EditState& state) {
    state.caret = std::clamp(state.caret, 0, static_cast<int>(state.text.size()));
    state.anchor = std::clamp(state.anchor, 0, static_cast<int>(state.text.size()));
    state.scroll = std::clamp(state.scroll, 0, static_cast<int>(state.text.size()));
    KeepCaretVisible(hwnd, state);
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, EN_UPDATE);
    Notify(hwnd, EN_CHANGE);
}

void Moved(HWND hwnd, EditState& state) {
    KeepCaretVisible(hwnd, state);
    InvalidateRect(hwnd, nullptr, FALSE);
}

char ConvertCase(HWND hwnd, char c) {
    const DWORD style = StyleOf(hwnd);
    unsigned char u = static_cast<unsigned char>(c);
    if (style & ES_UPPERCASE) {
        if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) u = static_cast<unsigned char>(u - 0x20);
    } else if (style & ES_LOWERCASE) {
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) u = static_cast<unsigned char>(u + 0x20);
    }
    return static_cast<char>(u);
}

// Replaces the selection with `insert`. `typed` applies the user's limits:
// the length limit (EN_MAXTEXT and a beep) and, without ES_AUTOHSCROLL,
// the width of the field. Returns false when nothing could be inserted.
bool Replace(HWND hwnd, EditState& state, std::string_view insert, bool typed) {
    const int start = std::min(state.caret, state.anchor);
    const int end = std::max(state.caret, state.anchor);
    FieldText converted(insert.begin(), insert.end());
    for (char& c : converted) c = ConvertCase(hwnd, c);
    const size_t nextSize = state.text.size() - static_cast<size_t>(end - start) + converted.size();
    if (typed) {
        if (static_cast<int>(nextSize) > state.limit) {
            Notify(hwnd, EN_MAXTEXT);
            MessageBeep(0);
            return false;
        }
        if (!(StyleOf(hwnd) & ES_AUTOHSCROLL)) {
            // Only a field that shows its text measures the text itself.
            std::string shown(nextSize, state.mask);
            if (state.mask == 0) {
                shown.assign(state.text.begin(), state.text.begin() + start);
                shown.append(converted.begin(), converted.end());
                shown.append(state.text.begin() + end, state.text.end());
            }
            if (TextWidth(FaceOf(hwnd), shown) > ClientWidth(hwnd) - 2 * kMargin) {
                MessageBeep(0);
                return false;
            }
        }
    }
    if (converted.empty() && start == end) return false;
    state.text.erase(state.text.begin() + start, state.text.begin() + end);
    state.text.insert(state.text.begin() + start, converted.begin(), converted.end());
    WipeTail(state.text);
    state.caret = state.anchor = start + static_cast<int>(converted.size());
    Changed(hwnd, state);
    return true;
}

int IndexAt(HWND hwnd, const EditState& state, int x) {
    const std::string shown = Shown(state);
    const gdi::fonts::Face& face = FaceOf(hwnd);
    int pixel = kMargin;
    for (int i = state.scroll; i < static_cast<int>(shown.size()); ++i) {
        const int advance = TextWidth(face, std::string_view(shown).substr(i, 1));
        if (x < pixel + advance / 2) return i;
        pixel += advance;
    }
    return static_cast<int>(shown.size());
}

void Paint(HWND hwnd, HDC hdc, EditState& state) {
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH brush = ControlColours(hwnd, hdc, CTLCOLOR_EDIT);
    FillRect(hdc, &client, brush);
    const bool enabled = IsWindowEnabled(hwnd);
    if (!enabled) SetTextColor(hdc, SysColour(COLOR_GRAYTEXT));
    HFONT font = FontOf(hwnd);
    HGDIOBJ oldFont = font != 0 ? SelectObject(hdc, font) : 0;
    const gdi::fonts::Face& face = FaceOf(hwnd);
    const std::string shown = Shown(state);
    const std::string visible = shown.substr(static_cast<size_t>(state.scroll));
    const int y = (client.bottom - face.height) / 2;
    DrawLine(hdc, face, kMargin, y, visible, -1);
    const int start = std::min(state.caret, state.anchor), end = std::max(state.caret, state.anchor);
    if (state.focused && start != end) {
        // The selection in the highlight colours.
        const int from = std::max(start, state.scroll);
        if (end > from) {
            const int x0 = kMargin + OffsetOf(hwnd, state, from), x1 = kMargin + OffsetOf(hwnd, state, end);
            Fill(hdc, x0, y, x1, y + face.height, SysColour(COLOR_HIGHLIGHT));
            const COLORREF oldText = SetTextColor(hdc, SysColour(COLOR_HIGHLIGHTTEXT));
            DrawLine(hdc, face, x0, y, std::string_view(shown).substr(from, end - from), -1);
            SetTextColor(hdc, oldText);
        }
    }
    if (state.focused && enabled) {
        const int x = kMargin + OffsetOf(hwnd, state, state.caret);
        Fill(hdc, x, y, x + 1, y + face.height, SysColour(COLOR_WINDOWTEXT));
    }
    if (oldFont != 0) SelectObject(hdc, oldFont);
}

LRESULT KeyDown(HWND hwnd, EditState& state, WPARAM key) {
    const bool moves = key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END;
    // In a password field only the keys that move the caret ask for Shift:
    // asking on every key would tell a trace which of its characters were
    // shifted.
    const bool shift = (moves || state.mask == 0) && GetKeyState(VK_SHIFT) < 0;
    const int length = static_cast<int>(state.text.size());
    auto move = [&](int to) {
        state.caret = std::clamp(to, 0, length);
        if (!shift) state.anchor = state.caret;
        Moved(hwnd, state);
    };
    switch (key) {
        case VK_LEFT:
            if (!shift && state.caret != state.anchor)
                move(std::min(state.caret, state.anchor));
            else
                move(state.caret - 1);
            return 0;
        case VK_RIGHT:
            if (!shift && state.caret != state.anchor)
                move(std::max(state.caret, state.anchor));
            else
                move(state.caret + 1);
            return 0;
        case VK_HOME: move(0); return 0;
        case VK_END: move(length); return 0;
        case VK_DELETE:
            if (StyleOf(hwnd) & ES_READONLY) return 0;
            if (state.caret == state.anchor) {
                if (state.caret >= length) return 0;
                state.anchor = state.caret + 1;
            }
            Replace(hwnd, state, "", false);
            return 0;
        default: return 0;
    }
}

void Char(HWND hwnd, EditState& state, int c) {
    if (StyleOf(hwnd) & ES_READONLY) return;
    if (c == VK_BACK) {
        if (state.caret == state.anchor) {
            if (state.caret == 0) return;
            state.anchor = state.caret - 1;
        }
        Replace(hwnd, state, "", false);
        return;
    }
    if (c < 0x20) return;  // control characters are not text
    const char typed = static_cast<char>(c);
    Replace(hwnd, state, std::string_view(&typed, 1), true);
}

}  // namespace

void ResetEditState() { Edits().clear(); }

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCDESTROY) return ForgetControl(Edits(), hwnd, msg, wParam, lParam);
    EditState& state = Edits()[hwnd];
    bool handled = false;
    const LRESULT common = CommonMessage(hwnd, msg, wParam, lParam, &handled);
    if (handled) return common;
    switch (msg) {
        case WM_CREATE: {
            const CREATESTRUCT* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            Assign(state.text, create != nullptr ? create->lpszName : nullptr);
            if (StyleOf(hwnd) & ES_PASSWORD) {
                state.mask = '*';
                // The window's own title must not keep a secret in the clear.
                DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
            }
            return 0;
        }
        case WM_SETTEXT:
            Assign(state.text, lParam != 0 ? reinterpret_cast<const char*>(lParam) : nullptr);
            state.caret = state.anchor = state.scroll = 0;
            if (!state.mask) DefWindowProc(hwnd, msg, wParam, lParam);
            Changed(hwnd, state);
            return TRUE;
        case WM_GETTEXT:
            return user::CopyText(std::string_view(state.text.data(), state.text.size()),
                                  reinterpret_cast<char*>(lParam), wParam);
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(state.text.size());
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_PAINT: return PaintControl(hwnd, [&](HDC hdc) { Paint(hwnd, hdc, state); });
        case WM_SETFOCUS:
            ShowFocus(hwnd, &state.focused, true);
            Notify(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            ShowFocus(hwnd, &state.focused, false);
            Notify(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN: {
            if (GetFocus() != hwnd) SetFocus(hwnd);
            state.caret = IndexAt(hwnd, state, static_cast<int16_t>(LOWORD(lParam)));
            if (!(wParam & MK_SHIFT)) state.anchor = state.caret;
            state.dragging = true;
            SetCapture(hwnd);
            Moved(hwnd, state);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (state.dragging) {
                state.caret = IndexAt(hwnd, state, static_cast<int16_t>(LOWORD(lParam)));
                Moved(hwnd, state);
            }
            return 0;
        case WM_LBUTTONUP:
            if (state.dragging) {
                state.dragging = false;
                ReleaseCapture();
            }
            return 0;
        case WM_KEYDOWN: return KeyDown(hwnd, state, wParam);
        case WM_CHAR: Char(hwnd, state, static_cast<int>(wParam)); return 0;
        case EM_GETSEL: return MAKELRESULT(std::min(state.caret, state.anchor), std::max(state.caret, state.anchor));
        case EM_SETSEL: {
            // LOWORD is the start, HIWORD the end; an end past the text (or
            // 32767, or -1) means the end of the text; a start of -1 removes
            // the selection.
            const int length = static_cast<int>(state.text.size());
            const int start = static_cast<int16_t>(LOWORD(lParam));
            int end = static_cast<int16_t>(HIWORD(lParam));
            if (start < 0) {
                state.anchor = state.caret;
            } else {
                if (end < 0 || end > length) end = length;
                state.anchor = std::min(start, length);
                state.caret = end;
            }
            Moved(hwnd, state);
            return TRUE;
        }
        case EM_REPLACESEL:
            Replace(hwnd, state, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "", false);
            return 0;
        case EM_LIMITTEXT: state.limit = wParam == 0 ? 65535 : wParam; return 0;
        case EM_SETPASSWORDCHAR: {
            state.mask = static_cast<char>(wParam);
            DWORD style = StyleOf(hwnd);
            style = state.mask != 0 ? (style | ES_PASSWORD) : (style & ~static_cast<DWORD>(ES_PASSWORD));
            SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(state.mask);
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace platform::dialogs
