// combobox.cpp - the drop-down list COMBOBOX built on the list box's item
// list, and the "ComboLBox" popup that shows its list.
//
// A drop-down combo box shows its selection in a field with an arrow
// button; its list is a popup window of the "ComboLBox" class that the
// combo box opens and closes, keeping the mouse captured while it is open
// so that a click anywhere closes it, except a click on the list's own
// scroll bar (WS_VSCROLL, when the entries overflow).
#include <algorithm>
#include <map>

#include "user/dialogs/controls.h"
#include "user/dialogs/item_list.h"

namespace platform::dialogs {

namespace {

struct ComboState {
    ItemList list;
    bool focused = false;
    bool dropped = false;
    HWND popup = 0;
    int rows = 0;
    int droppedHeight = 0;  // the template's height: the field and its list
};

std::map<HWND, ComboState>& Combos() {
    static std::map<HWND, ComboState> table;
    return table;
}

int FieldHeight(HWND hwnd) { return ItemHeight(hwnd) + 6; }

void CloseList(HWND combo, ComboState& state, bool notify) {
    if (!state.dropped) return;
    state.dropped = false;
    if (GetCapture() == combo) ReleaseCapture();
    if (state.popup != 0) {
        HWND popup = state.popup;
        state.popup = 0;
        DestroyWindow(popup);
    }
    InvalidateRect(combo, nullptr, FALSE);
    if (notify) Notify(combo, CBN_CLOSEUP);
}

void OpenList(HWND combo, ComboState& state) {
    if (state.dropped || !IsWindowEnabled(combo)) return;
    Notify(combo, CBN_DROPDOWN);
    RECT window;
    GetWindowRect(combo, &window);
    RECT client;
    GetClientRect(combo, &client);
    // The list below the field: as many rows as the combo box's own height
    // leaves room for (the template's height is the dropped height).
    const int itemHeight = ItemHeight(combo);
    const int room = std::max(1, (state.droppedHeight - FieldHeight(combo)) / std::max(1, itemHeight));
    state.rows = std::clamp(static_cast<int>(state.list.items.size()), 1, room);
    const int height = state.rows * itemHeight + 2;
    const int top = window.top + FieldHeight(combo);
    state.popup = CreateWindowEx(WS_EX_TOPMOST, kComboListClass, "", WS_POPUP | WS_BORDER, window.left, top,
                                 window.right - window.left, height, combo, 0, 0, nullptr);
    state.dropped = true;
    ScrollToSelection(state.list, state.rows);
    if (state.popup != 0) {
        ShowWindow(state.popup, SW_SHOWNA);
        UpdateWindow(state.popup);
    }
    SetCapture(combo);
    InvalidateRect(combo, nullptr, FALSE);
}

// The dropped list of a combo box with WS_VSCROLL shows a scroll bar when
// its entries do not all fit, as a list box does.
bool ListHasScrollBar(HWND combo, const ComboState& state) {
    return (StyleOf(combo) & WS_VSCROLL) && static_cast<int>(state.list.items.size()) > state.rows;
}

void ComboSelect(HWND combo, ComboState& state, int index) {
    if (!Select(state.list, index)) return;
    if (state.dropped) {
        KeepSelectionShown(state.list, state.rows);
        if (state.popup != 0) InvalidateRect(state.popup, nullptr, FALSE);
    }
    InvalidateRect(combo, nullptr, FALSE);
    Notify(combo, CBN_SELCHANGE);
}

void PaintCombo(HWND hwnd, HDC hdc, ComboState& state) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int h = FieldHeight(hwnd);
    HBRUSH brush = ControlColours(hwnd, hdc, CTLCOLOR_EDIT);
    const COLORREF text = GetTextColor(hdc);
    RECT field{0, 0, client.right, h};
    FillRect(hdc, &field, brush);
    Frame(hdc, field, SysColour(COLOR_WINDOWFRAME));
    const int arrowW = h;
    RECT button{client.right - arrowW, 0, client.right, h};
    RaisedBox(hdc, button, state.dropped, false, 1);
    // The arrow with the bar beneath it.
    RECT arrowArea{button.left, button.top, button.right, button.bottom - 3};
    Arrow(hdc, arrowArea, 1, SysColour(COLOR_BTNTEXT));
    const int cx = (button.left + button.right) / 2;
    Fill(hdc, cx - 3, (button.top + button.bottom) / 2 + 3, cx + 4, (button.top + button.bottom) / 2 + 4,
         SysColour(COLOR_BTNTEXT));
    if (state.list.selection >= 0) {
        const gdi::fonts::Face& face = FaceOfFont(FontOf(hwnd));
        HFONT font = FontOf(hwnd);
        HGDIOBJ oldFont = font != 0 ? SelectObject(hdc, font) : 0;
        RECT textArea{2, 2, button.left - 1, h - 2};
        if (state.focused && !state.dropped) {
            Fill(hdc, textArea, SysColour(COLOR_HIGHLIGHT));
            SetTextColor(hdc, SysColour(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(hdc, IsWindowEnabled(hwnd) ? text : SysColour(COLOR_GRAYTEXT));
        }
        DrawLine(hdc, face, 4, (h - face.height) / 2, state.list.items[static_cast<size_t>(state.list.selection)], -1);
        if (state.focused && !state.dropped) FocusFrame(hdc, textArea, SysColour(COLOR_HIGHLIGHTTEXT));
        if (oldFont != 0) SelectObject(hdc, oldFont);
    }
}

void ToggleList(HWND combo, ComboState& state) {
    if (state.dropped)
        CloseList(combo, state, true);
    else
        OpenList(combo, state);
}

// The window is only as tall as its field (which the font sets); the rest
// of the template's height is where the list drops.
void FitToField(HWND hwnd) {
    RECT window;
    GetWindowRect(hwnd, &window);
    SetWindowPos(hwnd, 0, 0, 0, window.right - window.left, FieldHeight(hwnd), SWP_NOMOVE | SWP_NOZORDER);
}

LRESULT Created(HWND hwnd, ComboState& state, LPARAM lParam) {
    const CREATESTRUCT* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    state.droppedHeight = create != nullptr ? create->cy : 0;
    FitToField(hwnd);
    return 0;
}

LRESULT FontChanged(HWND hwnd, WPARAM font) {
    SetFontOf(hwnd, static_cast<HFONT>(font));
    FitToField(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

// CB_SHOWDROPDOWN and the list messages; kNotAListMessage for others.
LRESULT ComboListMessage(HWND hwnd, ComboState& state, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == CB_SHOWDROPDOWN) {
        if (wParam)
            OpenList(hwnd, state);
        else
            CloseList(hwnd, state, true);
        return TRUE;
    }
    bool changed = false;
    const LRESULT result =
        ListMessage(state.list, (StyleOf(hwnd) & CBS_SORT) != 0, msg, wParam, lParam, true, &changed);
    if (changed) {
        InvalidateRect(hwnd, nullptr, FALSE);
        if (state.popup != 0) InvalidateRect(state.popup, nullptr, FALSE);
    }
    return result;
}

// A click while the list is dropped (the combo box holds the capture): on
// the list's scroll bar it scrolls, on an item it chooses it, and
// anywhere but the scroll bar it closes the list.
LRESULT ClickWhileDropped(HWND hwnd, ComboState& state, int x, int y) {
    POINT at{x, y};
    ClientToScreen(hwnd, &at);
    RECT listRect{};
    if (state.popup != 0) GetWindowRect(state.popup, &listRect);
    if (state.popup != 0 && PtInRect(&listRect, at) && ListHasScrollBar(hwnd, state)) {
        // Inside the border: the scroll bar keeps the list open.
        RECT listClient;
        GetClientRect(state.popup, &listClient);
        POINT inList = at;
        ScreenToClient(state.popup, &inList);
        if (inList.x >= listClient.right - kScrollWidth) {
            ScrollClick(state.list, inList.y, listClient.bottom, state.rows);
            InvalidateRect(state.popup, nullptr, FALSE);
            return 0;
        }
    }
    if (state.popup != 0 && PtInRect(&listRect, at)) {
        const int index = state.list.top + (at.y - listRect.top - 1) / std::max(1, ItemHeight(hwnd));
        if (index >= 0 && index < static_cast<int>(state.list.items.size())) ComboSelect(hwnd, state, index);
    }
    CloseList(hwnd, state, true);
    return 0;
}

// A click on the closed box focuses it; on its field it opens the list.
LRESULT Click(HWND hwnd, ComboState& state, LPARAM lParam) {
    const int x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
    if (state.dropped) return ClickWhileDropped(hwnd, state, x, y);
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (y < FieldHeight(hwnd) && x >= 0) OpenList(hwnd, state);
    return 0;
}

// F4 opens and closes the list, Enter and Escape close it, and the
// movement keys change the selection whether it is open or not.
LRESULT KeyDown(HWND hwnd, ComboState& state, WPARAM key) {
    switch (key) {
        case VK_F4: ToggleList(hwnd, state); return 0;
        case VK_RETURN:
        case VK_ESCAPE:
            if (state.dropped) CloseList(hwnd, state, true);
            return 0;
        default: break;
    }
    const int count = static_cast<int>(state.list.items.size());
    if (auto target = MoveTarget(key, state.list.selection, count, 0)) ComboSelect(hwnd, state, *target);
    return 0;
}

}  // namespace

void ResetComboBoxState() { Combos().clear(); }

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCDESTROY) {
        auto it = Combos().find(hwnd);
        if (it != Combos().end() && it->second.popup != 0 && IsWindow(it->second.popup))
            DestroyWindow(it->second.popup);
        return ForgetControl(Combos(), hwnd, msg, wParam, lParam);
    }
    ComboState& state = Combos()[hwnd];
    if (msg == WM_CREATE) return Created(hwnd, state, lParam);
    if (msg == WM_SETFONT) return FontChanged(hwnd, wParam);
    bool handled = false;
    const LRESULT common = CommonMessage(hwnd, msg, wParam, lParam, &handled);
    if (handled) return common;
    if (msg >= WM_USER && msg <= WM_USER + 40) {
        const LRESULT result = ComboListMessage(hwnd, state, msg, wParam, lParam);
        if (result != kNotAListMessage) return result;
    }
    switch (msg) {
        case WM_GETDLGCODE:
            // While the list is open, Enter and Escape close it.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (state.dropped ? DLGC_WANTMESSAGE : 0);
        case WM_PAINT: return PaintControl(hwnd, [&](HDC hdc) { PaintCombo(hwnd, hdc, state); });
        case WM_SETFOCUS: ShowFocus(hwnd, &state.focused, true); return 0;
        case WM_KILLFOCUS:
            state.focused = false;
            CloseList(hwnd, state, true);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN: return Click(hwnd, state, lParam);
        case WM_SYSKEYDOWN:
            // Alt+Up and Alt+Down open and close the list.
            if (wParam != VK_DOWN && wParam != VK_UP) return DefWindowProc(hwnd, msg, wParam, lParam);
            ToggleList(hwnd, state);
            return 0;
        case WM_KEYDOWN: return KeyDown(hwnd, state, wParam);
        case WM_CHAR:
            if (const int found = FindTyped(state.list, wParam); found >= 0) ComboSelect(hwnd, state, found);
            return 0;
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

namespace {

// The dropped list belongs to the combo box that opened it, and shows its
// items in its colours and font.
void PaintDroppedList(HWND hwnd, HDC hdc) {
    auto it = Combos().begin();
    while (it != Combos().end() && it->second.popup != hwnd) ++it;
    if (it == Combos().end()) return;
    const HWND combo = it->first;
    const ComboState& state = it->second;
    const RECT client = FillListBackground(hdc, hwnd, combo);
    RECT area = client;
    if (ListHasScrollBar(combo, state)) DrawListScrollBar(hdc, client, state.list, state.rows, &area);
    DrawItems(hdc, combo, state.list, area, false, true);
}

}  // namespace

LRESULT ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ERASEBKGND: return 1;
        case WM_MOUSEACTIVATE: return 3;  // MA_NOACTIVATE: the dialog stays active
        case WM_PAINT: return PaintControl(hwnd, [&](HDC hdc) { PaintDroppedList(hwnd, hdc); });
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace platform::dialogs
