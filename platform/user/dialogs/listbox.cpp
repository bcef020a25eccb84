// listbox.cpp - the LISTBOX class, the drop-down list COMBOBOX built on the
// same item list, and the SCROLLBAR class.
//
// A list box draws its own vertical scroll bar inside its client area when
// its items overflow. A drop-down combo box shows its selection in a field
// with an arrow button; its list is a popup window of the "ComboLBox"
// class that the combo box opens and closes, keeping the mouse captured
// while it is open so that a click anywhere closes it, except a click on the
// list's own scroll bar (WS_VSCROLL, when the entries overflow).
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "user/dialogs/controls.h"
#include "user/user_internal.h"

namespace platform::dialogs {

namespace {

// Width in pixels of the vertical bar, and also the height of its arrow boxes in the hit tests of
// WM_LBUTTONDOWN and ScrollList. Drawing and hit testing share this value, so a click lands on the
// part that is seen there.
constexpr int kScrollWidth = 17;

// The state shared by both controls. selection is -1 for none and otherwise a valid index into
// items; top is the index of the first row drawn. Code that changes items has to adjust both,
// because the paint code indexes items with them.
struct ItemList {
    std::vector<std::string> items;
    int selection = -1;
    int top = 0;
};

// Ignores case and treats an empty prefix as matching every item. The casts to unsigned char are
// needed because std::tolower is undefined for negative values, which plain char gives for
// characters above 127.
bool PrefixMatch(const std::string& item, const char* prefix) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= item.size()) return false;
        if (std::tolower(static_cast<unsigned char>(item[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

int CompareNoCase(const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()); }

// Search from the item after `start`, wrapping, for a case-insensitive
// prefix; start -1 searches from the top.
int Find(const ItemList& list, int start, const char* prefix) {
    const int count = static_cast<int>(list.items.size());
    if (prefix == nullptr || count == 0) return LB_ERR;
    // An out-of-range start falls back to -1, so the first step looks at item 0.
    if (start < -1 || start >= count) start = -1;
    for (int step = 1; step <= count; ++step) {
        // The modulo wraps the search, and the start item itself is tried last. With 3 items and
        // start 1 the order is 2, 0, 1; with start -1 it is 0, 1, 2.
        const int i = (start + step) % count;
        if (PrefixMatch(list.items[static_cast<size_t>(i)], prefix)) return i;
    }
    return LB_ERR;
}

// Returns the index where the item landed. Without sorting it is appended; a null text is stored
// as an empty string, since std::string must not be built from null.
int Add(ItemList& list, const char* text, bool sorted) {
    const std::string item = text != nullptr ? text : "";
    size_t at = list.items.size();
    if (sorted) {
        // Walks past every item that compares less or equal, so equal texts keep the order in
        // which they were added. This finds the right place only while the items before it are in
        // order; Insert does not look at the sort style.
        at = 0;
        while (at < list.items.size() && CompareNoCase(list.items[at], item) <= 0) ++at;
    }
    list.items.insert(list.items.begin() + static_cast<long>(at), item);
    // Keeps the same item selected when the new one goes in at or before it. With selection 2 and
    // an insertion at 1, the selection becomes 3; a selection of -1 is below every index and
    // stays.
    if (list.selection >= static_cast<int>(at)) ++list.selection;
    return static_cast<int>(at);
}

// Places the item exactly where asked: -1 means the end, index == count is also accepted, and
// anything else outside the list gives LB_ERR and changes nothing.
int Insert(ItemList& list, int index, const char* text) {
    const int count = static_cast<int>(list.items.size());
    if (index == -1) index = count;
    if (index < 0 || index > count) return LB_ERR;
    list.items.insert(list.items.begin() + index, text != nullptr ? text : "");
    if (list.selection >= index) ++list.selection;
    return index;
}

// Returns the number of items left. Deleting the selected item leaves no selection, and deleting
// one before it moves the selection down by one.
int Delete(ItemList& list, int index) {
    const int count = static_cast<int>(list.items.size());
    if (index < 0 || index >= count) return LB_ERR;
    list.items.erase(list.items.begin() + index);
    if (list.selection == index)
        list.selection = -1;
    else if (list.selection > index)
        --list.selection;
    // count is still the size before the erase, so count - 2 is the last index that remains.
    // Deleting from 5 items leaves 4 and limits top to 3; deleting the only item gives -1, which
    // the max turns into 0.
    list.top = std::clamp(list.top, 0, std::max(0, count - 2));
    return count - 1;
}

// Returns the length without the terminator. The buffer size is not passed in, so the caller must
// provide room for the text plus one byte; the text length request gives the number to plan for.
int CopyItem(const ItemList& list, int index, LPARAM out) {
    if (index < 0 || index >= static_cast<int>(list.items.size()) || out == 0) return LB_ERR;
    const std::string& item = list.items[static_cast<size_t>(index)];
    char* buffer = reinterpret_cast<char*>(out);
    item.copy(buffer, item.size());
    buffer[item.size()] = '\0';
    return static_cast<int>(item.size());
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

// The row height of the control's current font. Painting, hit testing and the size of the dropped
// list all start from it, so they agree after a font change; divisions by it are guarded with
// max(1, ...).
int ItemHeight(HWND hwnd) { return FaceOfFont(FontOf(hwnd)).height; }

// Draws items of a list into a rectangle, the selection highlighted.
void DrawItems(HDC hdc, HWND fontOwner, const ItemList& list, const RECT& area, bool focused, bool enabled) {
    const gdi::fonts::Face& face = FaceOfFont(FontOf(fontOwner));
    HFONT font = FontOf(fontOwner);
    HGDIOBJ oldFont = font != 0 ? SelectObject(hdc, font) : 0;
    // The caller's text colour serves the normal rows. It is read before the loop changes it and
    // put back at the end.
    const COLORREF text = GetTextColor(hdc);
    int y = area.top;
    // The loop tests only the upper edge of a row, so a last row that fits in part is still drawn
    // and cut off, although VisibleRows does not count it.
    for (int i = list.top; i < static_cast<int>(list.items.size()) && y < area.bottom; ++i) {
        const bool selected = i == list.selection;
        if (selected) Fill(hdc, area.left, y, area.right, y + face.height, SysColour(COLOR_HIGHLIGHT));
        // The disabled colour wins over the highlight colour, so a selected row of a disabled list
        // has grey text on the highlight.
        SetTextColor(hdc, !enabled ? SysColour(COLOR_GRAYTEXT) : selected ? SysColour(COLOR_HIGHLIGHTTEXT) : text);
        DrawLine(hdc, face, area.left + 2, y, list.items[static_cast<size_t>(i)], -1);
        if (selected && focused)
            FocusFrame(hdc, RECT{area.left, y, area.right, y + face.height}, SysColour(COLOR_HIGHLIGHTTEXT));
        y += face.height;
    }
    SetTextColor(hdc, text);
    if (oldFont != 0) SelectObject(hdc, oldFont);
}

// The classic scroll bar: arrow boxes at both ends, a grey track and a
// raised thumb.
void DrawScrollBar(HDC hdc, const RECT& bar, int position, int range, int page) {
    // The arrow boxes and the thumb take their size from the width of the bar, so they are square
    // or nearly so at any width.
    const int w = bar.right - bar.left;
    RECT up{bar.left, bar.top, bar.right, bar.top + w};
    RECT down{bar.left, bar.bottom - w, bar.right, bar.bottom};
    Fill(hdc, bar, SysColour(COLOR_SCROLLBAR));
    Frame(hdc, bar, SysColour(COLOR_WINDOWFRAME));
    RaisedBox(hdc, up, false, false, 1);
    RaisedBox(hdc, down, false, false, 1);
    Arrow(hdc, up, 0, SysColour(COLOR_BTNTEXT));
    Arrow(hdc, down, 1, SysColour(COLOR_BTNTEXT));
    const int track = (bar.bottom - bar.top) - 2 * w;
    // range is the number of scroll steps, not of items. With range 0 there is nothing to scroll
    // and the division below must not run; a track no longer than the thumb gets no thumb.
    if (range > 0 && track > w) {
        // The thumb travels over the track less its own size. For a bar 18 wide and 100 high from
        // 0, the track is 64 and the travel 46, so position 5 of 10 gives 17 + 23 = 40. The -1
        // lets the thumb share an edge line with the upper arrow box, and at position 10 its
        // bottom is 82, where the lower box starts.
        const int thumbTop = bar.top + w - 1 + (track - w) * position / range;
        RECT thumb{bar.left, thumbTop, bar.right, thumbTop + w + 1};
        RaisedBox(hdc, thumb, false, false, 1);
    }
    (void)page;
}

struct ListBoxState {
    ItemList list;
    bool focused = false;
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

// Moves top by the least amount that shows the selection. With 5 rows, top 3 and selection 12, top
// becomes 8. The final clamp also closes an empty gap below the last item after deletions, and
// handles the case of no selection.
void EnsureVisible(HWND hwnd, ItemList& list) {
    const int rows = VisibleRows(hwnd);
    if (list.selection >= 0) {
        if (list.selection < list.top) list.top = list.selection;
        if (list.selection >= list.top + rows) list.top = list.selection - rows + 1;
    }
    list.top = std::clamp(list.top, 0, std::max(0, static_cast<int>(list.items.size()) - rows));
}

// A selection change the user made: LBN_SELCHANGE under LBS_NOTIFY.
void UserSelect(HWND hwnd, ListBoxState& state, int index) {
    const int count = static_cast<int>(state.list.items.size());
    // The clamp below needs a range that is not empty; with no items its upper bound would be -1,
    // under the lower bound.
    if (count == 0) return;
    // Callers may pass an index beyond either end, as the arrow and page keys do, and rely on this
    // to stop at the first or last item.
    index = std::clamp(index, 0, count - 1);
    // No change means no repaint and no notification, for example when Up is pressed on the first
    // item.
    if (index == state.list.selection) return;
    state.list.selection = index;
    EnsureVisible(hwnd, state.list);
    InvalidateRect(hwnd, nullptr, FALSE);
    // Sent last, so a parent that asks for the selection while handling this gets the new one.
    // Selections set by message go through ListMessage and send no notification.
    if (StyleOf(hwnd) & LBS_NOTIFY) Notify(hwnd, LBN_SELCHANGE);
}

// What a list message asks for. The list box and the combo box number the
// same requests differently (their messages are WM_USER-based per class),
// so each message is first turned into its request.
enum class ListOp {
    None,
    Add,
    Insert,
    Delete,
    Reset,
    SetSelection,
    GetSelection,
    GetText,
    GetTextLength,
    Count,
    Find,
    Select,
    GetTop,
    SetTop
};

// The message numbers of the two classes overlap, so the caller must say which class it means; the
// number alone does not identify the request. The combo box side has no requests for the top
// index.
ListOp OpOf(UINT msg, bool combo) {
    if (!combo) {
        switch (msg) {
            case LB_ADDSTRING: return ListOp::Add;
            case LB_INSERTSTRING: return ListOp::Insert;
            case LB_DELETESTRING: return ListOp::Delete;
            case LB_RESETCONTENT: return ListOp::Reset;
            case LB_SETCURSEL: return ListOp::SetSelection;
            case LB_GETCURSEL: return ListOp::GetSelection;
            case LB_GETTEXT: return ListOp::GetText;
            case LB_GETTEXTLEN: return ListOp::GetTextLength;
            case LB_GETCOUNT: return ListOp::Count;
            case LB_FINDSTRING: return ListOp::Find;
            case LB_SELECTSTRING: return ListOp::Select;
            case LB_GETTOPINDEX: return ListOp::GetTop;
            case LB_SETTOPINDEX: return ListOp::SetTop;
            default: return ListOp::None;
        }
    }
    switch (msg) {
        case CB_ADDSTRING: return ListOp::Add;
        case CB_INSERTSTRING: return ListOp::Insert;
        case CB_DELETESTRING: return ListOp::Delete;
        case CB_RESETCONTENT: return ListOp::Reset;
        case CB_SETCURSEL: return ListOp::SetSelection;
        case CB_GETCURSEL: return ListOp::GetSelection;
        case CB_GETLBTEXT: return ListOp::GetText;
        case CB_GETLBTEXTLEN: return ListOp::GetTextLength;
        case CB_GETCOUNT: return ListOp::Count;
        case CB_FINDSTRING: return ListOp::Find;
        case CB_SELECTSTRING: return ListOp::Select;
        default: return ListOp::None;
    }
}

}  // namespace

// True when lParam of the message points to a string given to the control. The text request is
// left out because its lParam is a buffer to be filled, and messages to other window classes give
// false.
bool ListMessageCarriesText(HWND control, UINT msg) {
    const std::string cls = user::ClassNameOf(control);
    const bool combo = cls == "COMBOBOX";
    if (!combo && cls != "LISTBOX") return false;
    switch (OpOf(msg, combo)) {
        case ListOp::Add:
        case ListOp::Insert:
        case ListOp::Find:
        case ListOp::Select: return true;
        default: return false;
    }
}

namespace {

// LB_ERR and CB_ERR are the same value, so one error serves both classes.
LRESULT ListMessage(ItemList& list, bool sorted, UINT msg, WPARAM wParam, LPARAM lParam, bool combo, bool* changed) {
    *changed = true;
    // Meaningful only for the requests that take a string. The text request uses the same lParam
    // as its output buffer.
    const char* text = reinterpret_cast<const char*>(lParam);
    // Takes the low word with its sign, so 0xFFFF becomes -1. That is the value for append in
    // Insert, for no selection in SetSelection and for a search from the top in Find.
    const int index = static_cast<int16_t>(wParam);
    const int count = static_cast<int>(list.items.size());
    switch (OpOf(msg, combo)) {
        case ListOp::Add: return Add(list, text, sorted);
        case ListOp::Insert: return Insert(list, index, text);
        case ListOp::Delete: return Delete(list, index);
        // Assigning a fresh list clears the items, the selection and the top index together, so
        // none of them can refer to an item that is gone.
        case ListOp::Reset: list = ItemList{}; return 0;
        case ListOp::SetSelection:
            // -1 is accepted as a request to clear the selection. An index out of range clears it
            // too, and since LB_ERR is itself -1 the caller sees the same result in both cases.
            if (index < -1 || index >= count) {
                list.selection = -1;
                return LB_ERR;
            }
            list.selection = index;
            return index;
        case ListOp::GetSelection: *changed = false; return list.selection;
        case ListOp::GetText: *changed = false; return CopyItem(list, index, lParam);
        case ListOp::GetTextLength:
            *changed = false;
            if (index < 0 || index >= count) return LB_ERR;
            return static_cast<LRESULT>(list.items[static_cast<size_t>(index)].size());
        case ListOp::Count: *changed = false; return count;
        case ListOp::Find: *changed = false; return Find(list, index, text);
        case ListOp::Select: {
            const int found = Find(list, index, text);
            // A failed search leaves the existing selection alone.
            if (found >= 0) list.selection = found;
            return found;
        }
        case ListOp::GetTop: *changed = false; return list.top;
        // This limit only keeps top on an existing item. The list box then calls EnsureVisible,
        // which tightens it so that the last page is full.
        case ListOp::SetTop: list.top = std::clamp(index, 0, std::max(0, count - 1)); return 0;
        case ListOp::None: break;
    }
    *changed = false;
    // This value lies outside the real results, which are LB_ERR or not negative. The window
    // procedures test for it and go on to their own message switch.
    return -3;  // not a list message
}

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Handled before the state lookup, because operator[] below would create the entry again for a
    // window that is going away.
    if (msg == WM_NCDESTROY) {
        ListBoxes().erase(hwnd);
        ForgetFont(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    ListBoxState& state = ListBoxes()[hwnd];
    bool handled = false;
    const LRESULT common = CommonMessage(hwnd, msg, wParam, lParam, &handled);
    if (handled) return common;
    // Only messages in this range are offered to ListMessage. One that it does not know comes back
    // as -3 and falls through to the switch.
    if (msg >= WM_USER && msg <= WM_USER + 40) {
        bool changed = false;
        const LRESULT result =
            ListMessage(state.list, (StyleOf(hwnd) & LBS_SORT) != 0, msg, wParam, lParam, false, &changed);
        // Set for every request that may modify the list, even when it failed, so at worst this
        // costs a needless repaint. The view is corrected first so that the paint uses a valid
        // top.
        if (changed) {
            EnsureVisible(hwnd, state.list);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        if (result != -3) return result;
    }
    switch (msg) {
        // Asks the dialog to leave the arrow keys and characters to this control; otherwise it
        // would use the arrows to move between controls.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC hdc = BeginPaint(hwnd, &paint);
            if (hdc != 0) {
                RECT client;
                GetClientRect(hwnd, &client);
                // Has to come before DrawItems, which takes the colour of normal rows from the
                // device context as it finds it.
                HBRUSH brush = ControlColours(hwnd, hdc, CTLCOLOR_LISTBOX);
                FillRect(hdc, &client, brush);
                RECT area = client;
                if (HasScrollBar(hwnd, state.list)) {
                    area.right -= kScrollWidth - 1;
                    const int rows = VisibleRows(hwnd);
                    // The rectangle reaches one pixel past the client area at the top, right and
                    // bottom, so those frame lines are clipped away. The range is the item count
                    // less the visible rows, which puts the thumb at the lower end exactly when
                    // the last page is showing.
                    DrawScrollBar(
                        hdc, RECT{client.right - kScrollWidth, client.top - 1, client.right + 1, client.bottom + 1},
                        state.list.top, static_cast<int>(state.list.items.size()) - rows, rows);
                }
                DrawItems(hdc, hwnd, state.list, area, state.focused, IsWindowEnabled(hwnd));
            }
            // Called even when no device context was obtained, so that each BeginPaint has its
            // partner.
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_SETFOCUS:
            state.focused = true;
            ControlFocused(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_KILLFOCUS:
            state.focused = false;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN: {
            if (GetFocus() != hwnd) SetFocus(hwnd);
            RECT client;
            GetClientRect(hwnd, &client);
            const int x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
            const int rows = VisibleRows(hwnd);
            // Tested before the items, since the bar lies inside the client area and the row
            // calculation below looks only at y.
            if (HasScrollBar(hwnd, state.list) && x >= client.right - kScrollWidth) {
                // Arrow boxes move a line, the track a page.
                const int maxTop = static_cast<int>(state.list.items.size()) - rows;
                if (y < kScrollWidth)
                    state.list.top -= 1;
                else if (y >= client.bottom - kScrollWidth)
                    state.list.top += 1;
                else
                    state.list.top += y < client.bottom / 2 ? -rows : rows;
                // Stops at a full last page: with 20 items and 6 rows, paging down from top 10
                // gives 16, cut to 14. EnsureVisible is not used here because it would pull the
                // view back to the selection; scrolling may leave the selection out of sight.
                state.list.top = std::clamp(state.list.top, 0, std::max(0, maxTop));
                InvalidateRect(hwnd, nullptr, FALSE);
                return 0;
            }
            // With top 3, a row height of 16 and y = 40 this gives 3 + 2 = item 5.
            const int index = state.list.top + y / std::max(1, ItemHeight(hwnd));
            // Clicks below the last item are dropped here; UserSelect would clamp the index and
            // select the last item.
            if (index < static_cast<int>(state.list.items.size())) UserSelect(hwnd, state, index);
            return 0;
        }
        case WM_LBUTTONDBLCLK:
            if (StyleOf(hwnd) & LBS_NOTIFY) Notify(hwnd, LBN_DBLCLK);
            return 0;
        case WM_KEYDOWN: {
            const int rows = VisibleRows(hwnd);
            const int count = static_cast<int>(state.list.items.size());
            const int current = state.list.selection;
            switch (wParam) {
                case VK_UP:
                // With no selection, Up starts at the first item. Down needs no such case, because
                // -1 + 1 is already 0.
                case VK_LEFT: UserSelect(hwnd, state, current < 0 ? 0 : current - 1); break;
                case VK_DOWN:
                case VK_RIGHT: UserSelect(hwnd, state, current + 1); break;
                case VK_HOME: UserSelect(hwnd, state, 0); break;
                case VK_END: UserSelect(hwnd, state, count - 1); break;
                // A page moves one row less than is visible, so one row stays as context: with 6
                // rows, item 10 leads to 5 here and to 15 for the next page.
                case VK_PRIOR: UserSelect(hwnd, state, current - rows + 1); break;
                case VK_NEXT: UserSelect(hwnd, state, current + rows - 1); break;
                default: break;
            }
            return 0;
        }
        case WM_CHAR: {
            const char prefix[2] = {static_cast<char>(wParam), '\0'};
            if (wParam < 0x20) return 0;
            // Searching from after the selection makes repeated presses of one letter step through
            // all items that begin with it, and then wrap to the first.
            const int found = Find(state.list, state.list.selection, prefix);
            if (found >= 0) UserSelect(hwnd, state, found);
            return 0;
        }
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---- COMBOBOX (drop-down list) -------------------------------------------------

namespace {

// rows is set by OpenList and describes the list while it is open. dropped and popup are kept
// apart because the popup may be 0 while dropped is true, if the window could not be created; code
// that uses popup checks it.
struct ComboState {
    ItemList list;
    bool focused = false;
    bool dropped = false;
    HWND popup = 0;
    int rows = 0;
    int droppedHeight = 0;  // the template's height: the field and its list
};

// Keyed by the combo box window. The dropped list has no state of its own; ComboListProc searches
// this table for the entry whose popup is its window.
std::map<HWND, ComboState>& Combos() {
    static std::map<HWND, ComboState> table;
    return table;
}

// The text row plus 3 pixels above and below. It sets the window height, the size of the arrow
// button and the place where the list starts, so all of them follow the font.
int FieldHeight(HWND hwnd) { return ItemHeight(hwnd) + 6; }

void CloseList(HWND combo, ComboState& state, bool notify) {
    if (!state.dropped) return;
    // Cleared before anything else, and popup before its window is destroyed, because releasing
    // the capture and destroying a window can send messages that lead back here. A nested call
    // then returns at once.
    state.dropped = false;
    // Releases the capture only if the combo box still holds it, so as not to take it from another
    // window.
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
    // Sent before the list is measured, so that a parent that fills the list in response gets a
    // popup of the right size.
    Notify(combo, CBN_DROPDOWN);
    RECT window;
    GetWindowRect(combo, &window);
    RECT client;
    GetClientRect(combo, &client);
    // The list below the field: as many rows as the combo box's own height
    // leaves room for (the template's height is the dropped height).
    const int itemHeight = ItemHeight(combo);
    // With a template height of 100, a field of 19 and rows of 13, (100 - 19) / 13 leaves room for
    // 6 rows. A template no taller than the field still gives 1.
    const int room = std::max(1, (state.droppedHeight - FieldHeight(combo)) / std::max(1, itemHeight));
    // A short list gets a short popup, and an empty one shows a single blank row.
    state.rows = std::clamp(static_cast<int>(state.list.items.size()), 1, room);
    // The 2 extra pixels are the upper and lower lines of the WS_BORDER frame, so the client area
    // holds whole rows.
    const int height = state.rows * itemHeight + 2;
    const int top = window.top + FieldHeight(combo);
    state.popup = CreateWindowEx(WS_EX_TOPMOST, kComboListClass, "", WS_POPUP | WS_BORDER, window.left, top,
                                 window.right - window.left, height, combo, 0, 0, nullptr);
    state.dropped = true;
    // The same rule as EnsureVisible, but with the rows of the popup, since the combo box window
    // is only as tall as its field. It must run before the popup is shown and painted below.
    if (state.list.selection >= 0) {
        if (state.list.selection < state.list.top) state.list.top = state.list.selection;
        if (state.list.selection >= state.list.top + state.rows) state.list.top = state.list.selection - state.rows + 1;
    }
    state.list.top = std::clamp(state.list.top, 0, std::max(0, static_cast<int>(state.list.items.size()) - state.rows));
    if (state.popup != 0) {
        // SW_SHOWNA shows the popup without activating it, so the focus and the keyboard stay with
        // the combo box.
        ShowWindow(state.popup, SW_SHOWNA);
        UpdateWindow(state.popup);
    }
    // From here on, clicks arrive at the combo box in its own client coordinates, even those over
    // the popup; its WM_LBUTTONDOWN converts them.
    SetCapture(combo);
    InvalidateRect(combo, nullptr, FALSE);
}

// The dropped list of a combo box with WS_VSCROLL shows a scroll bar when
// its entries do not all fit, as a list box does.
bool ListHasScrollBar(HWND combo, const ComboState& state) {
    return (StyleOf(combo) & WS_VSCROLL) && static_cast<int>(state.list.items.size()) > state.rows;
}

// A click at y (client pixels of the dropped list, height `height`) on its
// scroll bar: the arrow boxes move a line, the track a page.
void ScrollList(ComboState& state, int y, int height) {
    // The limit for a full last page, never below 0: 10 entries with 4 rows allow tops from 0 to
    // 6.
    const int maxTop = std::max(0, static_cast<int>(state.list.items.size()) - state.rows);
    if (y < kScrollWidth)
        state.list.top -= 1;
    else if (y >= height - kScrollWidth)
        state.list.top += 1;
    else
        state.list.top += y < height / 2 ? -state.rows : state.rows;
    state.list.top = std::clamp(state.list.top, 0, maxTop);
}

// The counterpart of UserSelect: it clamps, ignores an unchanged index and notifies last, but
// without asking for a style. It works with the list closed too, and then leaves top for OpenList
// to correct.
void ComboSelect(HWND combo, ComboState& state, int index) {
    const int count = static_cast<int>(state.list.items.size());
    if (count == 0) return;
    index = std::clamp(index, 0, count - 1);
    if (index == state.list.selection) return;
    state.list.selection = index;
    if (state.dropped) {
        if (index < state.list.top) state.list.top = index;
        if (index >= state.list.top + state.rows) state.list.top = index - state.rows + 1;
        if (state.popup != 0) InvalidateRect(state.popup, nullptr, FALSE);
    }
    InvalidateRect(combo, nullptr, FALSE);
    Notify(combo, CBN_SELCHANGE);
}

void PaintCombo(HWND hwnd, HDC hdc, ComboState& state) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int h = FieldHeight(hwnd);
    // The field asks for edit colours, while the dropped list asks for list box colours, so a
    // parent can colour them separately.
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
        // The field is highlighted only while the list is closed; once it is open, the highlight
        // is on the selected row there.
        if (state.focused && !state.dropped) {
            Fill(hdc, textArea, SysColour(COLOR_HIGHLIGHT));
            SetTextColor(hdc, SysColour(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(hdc, IsWindowEnabled(hwnd) ? text : SysColour(COLOR_GRAYTEXT));
        }
        // Centres the text in the field: a face of 13 in a height of 19 starts at y = 3.
        DrawLine(hdc, face, 4, (h - face.height) / 2, state.list.items[static_cast<size_t>(state.list.selection)], -1);
        if (state.focused && !state.dropped) FocusFrame(hdc, textArea, SysColour(COLOR_HIGHLIGHTTEXT));
        if (oldFont != 0) SelectObject(hdc, oldFont);
    }
}

}  // namespace

// Forgets the state of every list box and combo box without destroying windows. It must not run
// while one of their procedures is active, since those hold references into the tables; a window
// that lives on starts again with an empty list.
void ResetListState() {
    ListBoxes().clear();
    Combos().clear();
}

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCDESTROY) {
        auto it = Combos().find(hwnd);
        // The popup is owned by the combo box and may already have been destroyed with it, hence
        // the IsWindow check. No close notification is sent in this case.
        if (it != Combos().end() && it->second.popup != 0 && IsWindow(it->second.popup))
            DestroyWindow(it->second.popup);
        Combos().erase(hwnd);
        ForgetFont(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    ComboState& state = Combos()[hwnd];
    // The window is only as tall as its field; the rest of the template's
    // height is where the list drops.
    if (msg == WM_CREATE) {
        const CREATESTRUCT* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // Recorded before the resize below, as this is the only place where the full height is
        // seen; OpenList needs it to work out the room for rows.
        state.droppedHeight = create != nullptr ? create->cy : 0;
        RECT window;
        GetWindowRect(hwnd, &window);
        SetWindowPos(hwnd, 0, 0, 0, window.right - window.left, FieldHeight(hwnd), SWP_NOMOVE | SWP_NOZORDER);
        return 0;
    }
    if (msg == WM_SETFONT) {
        // The font has to be stored first, because FieldHeight measures the current one. Only the
        // field is resized; droppedHeight stays, so a larger font leaves room for fewer rows.
        SetFontOf(hwnd, static_cast<HFONT>(wParam));
        RECT window;
        GetWindowRect(hwnd, &window);
        SetWindowPos(hwnd, 0, 0, 0, window.right - window.left, FieldHeight(hwnd), SWP_NOMOVE | SWP_NOZORDER);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    bool handled = false;
    const LRESULT common = CommonMessage(hwnd, msg, wParam, lParam, &handled);
    if (handled) return common;
    if (msg >= WM_USER && msg <= WM_USER + 40) {
        // Answered before ListMessage, which does not know this request and would return -3.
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
            // The field and an open list show the same items, so both are repainted.
            if (state.popup != 0) InvalidateRect(state.popup, nullptr, FALSE);
        }
        if (result != -3) return result;
    }
    switch (msg) {
        // A dialog would otherwise act on Enter and Escape itself, pressing its default or cancel
        // button. The extra flag is given only while the list is open, so with it closed those
        // keys keep their usual effect.
        case WM_GETDLGCODE:
            // While the list is open, Enter and Escape close it.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (state.dropped ? DLGC_WANTMESSAGE : 0);
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC hdc = BeginPaint(hwnd, &paint);
            if (hdc != 0) PaintCombo(hwnd, hdc, state);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_SETFOCUS:
            state.focused = true;
            ControlFocused(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_KILLFOCUS:
            state.focused = false;
            // Without this the popup would stay open, and the mouse captured, after the user moved
            // to another control.
            CloseList(hwnd, state, true);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN: {
            // The words are read as signed because, with the mouse captured, a click to the left
            // of or above the combo box has negative coordinates.
            const int x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
            if (state.dropped) {
                // A click in the list chooses an item; anywhere else closes it.
                POINT at{x, y};
                ClientToScreen(hwnd, &at);
                RECT listRect{};
                if (state.popup != 0) GetWindowRect(state.popup, &listRect);
                if (state.popup != 0 && PtInRect(&listRect, at) && ListHasScrollBar(hwnd, state)) {
                    // Inside the border: the scroll bar keeps the list open.
                    RECT listClient;
                    GetClientRect(state.popup, &listClient);
                    POINT inList = at;
                    // listRect includes the border, but the bar is laid out in the popup's client
                    // area, so the point is converted before it is compared.
                    ScreenToClient(state.popup, &inList);
                    if (inList.x >= listClient.right - kScrollWidth) {
                        ScrollList(state, inList.y, listClient.bottom);
                        InvalidateRect(state.popup, nullptr, FALSE);
                        return 0;
                    }
                }
                if (state.popup != 0 && PtInRect(&listRect, at)) {
                    // The 1 taken off is the upper border. A click at 150 on a list starting at
                    // 120 with rows of 13 gives 29 / 13 = row 2 after top. On the border line
                    // itself, -1 / 13 rounds to 0, the first visible row.
                    const int index = state.list.top + (at.y - listRect.top - 1) / std::max(1, ItemHeight(hwnd));
                    if (index >= 0 && index < static_cast<int>(state.list.items.size()))
                        ComboSelect(hwnd, state, index);
                }
                // Closing after the choice means that the parent gets CBN_SELCHANGE before
                // CBN_CLOSEUP. A click on a blank row closes the list without changing the
                // selection.
                CloseList(hwnd, state, true);
                return 0;
            }
            if (GetFocus() != hwnd) SetFocus(hwnd);
            if (y < FieldHeight(hwnd) && x >= 0) OpenList(hwnd, state);
            return 0;
        }
        // Alt with an arrow key arrives as this message. Other system keys must go on to
        // DefWindowProc, which handles the menu keys.
        case WM_SYSKEYDOWN:
            if (wParam == VK_DOWN || wParam == VK_UP) {
                if (state.dropped)
                    CloseList(hwnd, state, true);
                else
                    OpenList(hwnd, state);
                return 0;
            }
            return DefWindowProc(hwnd, msg, wParam, lParam);
        case WM_KEYDOWN: {
            const int current = state.list.selection;
            const int count = static_cast<int>(state.list.items.size());
            switch (wParam) {
                case VK_F4:
                    if (state.dropped)
                        CloseList(hwnd, state, true);
                    else
                        OpenList(hwnd, state);
                    break;
                case VK_RETURN:
                case VK_ESCAPE:
                    // Both keys only close the list: ComboSelect has already stored and reported
                    // any move made with the arrow keys, so nothing is left to confirm or undo.
                    if (state.dropped) CloseList(hwnd, state, true);
                    break;
                case VK_UP:
                case VK_LEFT: ComboSelect(hwnd, state, current < 0 ? 0 : current - 1); break;
                case VK_DOWN:
                case VK_RIGHT: ComboSelect(hwnd, state, current + 1); break;
                case VK_HOME: ComboSelect(hwnd, state, 0); break;
                case VK_END: ComboSelect(hwnd, state, count - 1); break;
                default: break;
            }
            return 0;
        }
        case WM_CHAR: {
            if (wParam < 0x20) return 0;
            const char prefix[2] = {static_cast<char>(wParam), '\0'};
            // As in the list box, the search starts after the selection, so repeating a letter
            // steps through its entries, whether the list is open or closed.
            const int found = Find(state.list, state.list.selection, prefix);
            if (found >= 0) ComboSelect(hwnd, state, found);
            return 0;
        }
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// This window only paints. Its items, scroll position and font come from the combo box, which also
// handles the clicks through its mouse capture.
LRESULT ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        // Reports the background as erased, because WM_PAINT fills the whole client area; erasing
        // first would only flicker.
        case WM_ERASEBKGND: return 1;
        case WM_MOUSEACTIVATE: return 3;  // MA_NOACTIVATE: the dialog stays active
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC hdc = BeginPaint(hwnd, &paint);
            // The list belongs to the combo box that opened it.
            auto it = Combos().begin();
            while (it != Combos().end() && it->second.popup != hwnd) ++it;
            // No entry matches once CloseList has cleared popup. Nothing is drawn then, but
            // BeginPaint and EndPaint still run so that the paint request is settled.
            const HWND combo = it != Combos().end() ? it->first : 0;
            if (hdc != 0 && it != Combos().end()) {
                RECT client;
                GetClientRect(hwnd, &client);
                // Asked in the name of the combo box, so the parent is dealing with a control it
                // knows.
                HBRUSH brush = ControlColours(combo, hdc, CTLCOLOR_LISTBOX);
                FillRect(hdc, &client, brush);
                RECT area = client;
                const ComboState& state = it->second;
                if (ListHasScrollBar(combo, state)) {
                    area.right -= kScrollWidth - 1;
                    DrawScrollBar(
                        hdc, RECT{client.right - kScrollWidth, client.top - 1, client.right + 1, client.bottom + 1},
                        state.list.top, static_cast<int>(state.list.items.size()) - state.rows, state.rows);
                }
                // The focus frame is left off. The list is always drawn as enabled, as OpenList
                // refuses a disabled combo box.
                DrawItems(hdc, combo, state.list, area, false, true);
            }
            EndPaint(hwnd, &paint);
            return 0;
        }
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---- SCROLLBAR ---------------------------------------------------------------------

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ERASEBKGND: return 1;
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC hdc = BeginPaint(hwnd, &paint);
            if (hdc != 0) {
                RECT client;
                GetClientRect(hwnd, &client);
                // Position 0 of range 1 places the thumb at the upper end; a range of 0 would draw
                // no thumb.
                DrawScrollBar(hdc, client, 0, 1, 1);
            }
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            // Tells the parent as the classic control does: a line up or
            // down for the arrow boxes, a page for the track.
            RECT client;
            GetClientRect(hwnd, &client);
            const int y = static_cast<int16_t>(HIWORD(lParam));
            // The client area starts at 0, so its right edge is its width, which DrawScrollBar
            // uses as the height of the arrow boxes.
            const int w = client.right;
            // What remains after the tests below is the lower half of the track. In a bar 17 wide
            // and 100 high, y = 10 is a line up, 40 a page up, 60 a page down and 90 a line down.
            WPARAM code = SB_PAGEDOWN;
            if (y < w)
                code = SB_LINEUP;
            else if (y >= client.bottom - w)
                code = SB_LINEDOWN;
            else if (y < client.bottom / 2)
                code = SB_PAGEUP;
            const HWND parent = GetParent(hwnd);
            // The control's handle goes in the high word of lParam, and the low word, the
            // position, is 0. The parent has to do the scrolling; nothing is changed here.
            if (parent != 0) SendMessage(parent, WM_VSCROLL, code, MAKELPARAM(0, hwnd));
            return 0;
        }
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace platform::dialogs
