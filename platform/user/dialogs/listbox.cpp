// listbox.cpp - the LISTBOX class and the SCROLLBAR class.
//
// A list box draws its own vertical scroll bar inside its client area when
// its items overflow (WS_VSCROLL). Unless LBS_NOINTEGRALHEIGHT, it is as
// tall as a whole number of rows of its font: whenever its font or size
// changes it cuts its height down to the rows that fit (one at least), so
// no half row shows at its foot. The items and their messages are
// item_list.cpp's, which the drop-down combo box shares.
#include <algorithm>
#include <map>

#include "user/dialogs/controls.h"
#include "user/dialogs/item_list.h"

namespace platform::dialogs {

namespace {

struct ListBoxState {
    ItemList list;
    bool focused = false;
    int askedHeight = 0;   // the client height asked for, before whole rows
    bool fitting = false;  // the list is resizing itself to whole rows
};

// State per window, created by operator[] at the first message and erased at WM_NCDESTROY.
// References into a std::map survive insertions and removals of other entries, so a window
// procedure can hold its state while other controls come and go.
std::map<HWND, ListBoxState>& ListBoxes() {
    static std::map<HWND, ListBoxState> table;
    return table;
}

// Counts whole rows only: 100 pixels with a row height of 16 give 6. The result is at least 1 even
// for a tiny window, so paging and the top limit never work with zero rows.
int VisibleRows(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return std::max(1, client.bottom / std::max(1, ItemHeight(hwnd)));
}

// Needs both the style and an overflow, so the bar appears and disappears as items are added or
// removed. Painting and clicks both ask here, which keeps them in step.
bool HasScrollBar(HWND hwnd, const ItemList& list) {
    return (StyleOf(hwnd) & WS_VSCROLL) && static_cast<int>(list.items.size()) > VisibleRows(hwnd);
}

void EnsureVisible(HWND hwnd, ItemList& list) { ScrollToSelection(list, VisibleRows(hwnd)); }

// Sets the list's height to the whole rows that fit in the height it was
// given (the client height its maker or last resizer asked for), so that
// a later font change fits again from that height rather than from rows
// already cut. `sized`: the list was just sized (WM_SIZE).
void FitWholeRows(HWND hwnd, ListBoxState& state, bool sized) {
    if (StyleOf(hwnd) & LBS_NOINTEGRALHEIGHT) return;
    RECT client;
    GetClientRect(hwnd, &client);
    if (sized && !state.fitting) state.askedHeight = client.bottom;
    const int row = std::max(1, ItemHeight(hwnd));
    const int whole = state.askedHeight / row * row;
    if (whole == 0 || whole == client.bottom) return;
    RECT window;
    GetWindowRect(hwnd, &window);
    state.fitting = true;
    SetWindowPos(hwnd, 0, 0, 0, window.right - window.left, window.bottom - window.top - (client.bottom - whole),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    state.fitting = false;
}

// A selection change the user made: LBN_SELCHANGE under LBS_NOTIFY.
void UserSelect(HWND hwnd, ListBoxState& state, int index) {
    if (!Select(state.list, index)) return;
    EnsureVisible(hwnd, state.list);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (StyleOf(hwnd) & LBS_NOTIFY) Notify(hwnd, LBN_SELCHANGE);
}

void PaintListBox(HWND hwnd, HDC hdc, const ListBoxState& state) {
    const RECT client = FillListBackground(hdc, hwnd, hwnd);
    RECT area = client;
    if (HasScrollBar(hwnd, state.list)) DrawListScrollBar(hdc, client, state.list, VisibleRows(hwnd), &area);
    DrawItems(hdc, hwnd, state.list, area, state.focused, IsWindowEnabled(hwnd));
}

// A click on the scroll bar scrolls; on an item, selects it.
LRESULT Click(HWND hwnd, ListBoxState& state, LPARAM lParam) {
    if (GetFocus() != hwnd) SetFocus(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    const int x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
    const int rows = VisibleRows(hwnd);
    if (HasScrollBar(hwnd, state.list) && x >= client.right - kScrollWidth) {
        ScrollClick(state.list, y, client.bottom, rows);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    const int index = state.list.top + y / std::max(1, ItemHeight(hwnd));
    if (index < static_cast<int>(state.list.items.size())) UserSelect(hwnd, state, index);
    return 0;
}

}  // namespace

void ResetListBoxState() { ListBoxes().clear(); }

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCDESTROY) return ForgetControl(ListBoxes(), hwnd, msg, wParam, lParam);
    ListBoxState& state = ListBoxes()[hwnd];
    bool handled = false;
    const LRESULT common = CommonMessage(hwnd, msg, wParam, lParam, &handled);
    if (msg == WM_SETFONT) FitWholeRows(hwnd, state, false);
    if (handled) return common;
    if (msg >= WM_USER && msg <= WM_USER + 40) {
        bool changed = false;
        const LRESULT result =
            ListMessage(state.list, (StyleOf(hwnd) & LBS_SORT) != 0, msg, wParam, lParam, false, &changed);
        if (changed) {
            EnsureVisible(hwnd, state.list);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        if (result != kNotAListMessage) return result;
    }
    switch (msg) {
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SIZE: FitWholeRows(hwnd, state, true); return DefWindowProc(hwnd, msg, wParam, lParam);
        case WM_PAINT: return PaintControl(hwnd, [&](HDC hdc) { PaintListBox(hwnd, hdc, state); });
        case WM_SETFOCUS: ShowFocus(hwnd, &state.focused, true); return 0;
        case WM_KILLFOCUS: ShowFocus(hwnd, &state.focused, false); return 0;
        case WM_LBUTTONDOWN: return Click(hwnd, state, lParam);
        case WM_LBUTTONDBLCLK:
            if (StyleOf(hwnd) & LBS_NOTIFY) Notify(hwnd, LBN_DBLCLK);
            return 0;
        case WM_KEYDOWN: {
            const int rows = VisibleRows(hwnd);
            const int count = static_cast<int>(state.list.items.size());
            if (auto target = MoveTarget(wParam, state.list.selection, count, rows)) UserSelect(hwnd, state, *target);
            return 0;
        }
        case WM_CHAR:
            if (const int found = FindTyped(state.list, wParam); found >= 0) UserSelect(hwnd, state, found);
            return 0;
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---- SCROLLBAR ---------------------------------------------------------------------

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ERASEBKGND: return 1;
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_PAINT:
            return PaintControl(hwnd, [&](HDC hdc) {
                RECT client;
                GetClientRect(hwnd, &client);
                DrawScrollBar(hdc, client, 0, 1);
            });
        case WM_LBUTTONDOWN: {
            // Tells the parent as the classic control does: a line up or
            // down for the arrow boxes, a page for the track.
            RECT client;
            GetClientRect(hwnd, &client);
            const int y = static_cast<int16_t>(HIWORD(lParam));
            const int w = client.right;
            WPARAM code = SB_PAGEDOWN;
            if (y < w)
                code = SB_LINEUP;
            else if (y >= client.bottom - w)
                code = SB_LINEDOWN;
            else if (y < client.bottom / 2)
                code = SB_PAGEUP;
            const HWND parent = GetParent(hwnd);
            if (parent != 0) SendMessage(parent, WM_VSCROLL, code, MAKELPARAM(0, hwnd));
            return 0;
        }
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace platform::dialogs
