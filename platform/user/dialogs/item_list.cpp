// item_list.cpp - the item list that list boxes and combo boxes share: its
// messages, the selection's moves, scrolling, and the drawing of items
// and scroll bars in the classic look.
#include "user/dialogs/item_list.h"

#include <algorithm>
#include <cctype>

#include "user/dialogs/controls.h"
#include "user/user_internal.h"

namespace platform::dialogs {

namespace {

// Matches byte by byte without regard to case. An empty prefix matches every item, and an item
// shorter than the prefix never matches.
bool PrefixMatch(const std::string& item, const char* prefix) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= item.size()) return false;
        // The casts matter: tolower is undefined for a negative char, which is what bytes above
        // 0x7F become where char is signed.
        if (std::tolower(static_cast<unsigned char>(item[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

int CompareNoCase(const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()); }

// Returns the index where the item landed. When sorted, the scan also passes equal items, so
// duplicates keep their order of arrival: "apple" added to "Apple", "Pear" lands at 1. Null text
// is stored as an empty item.
int Add(ItemList& list, const char* text, bool sorted) {
    const std::string item = text != nullptr ? text : "";
    size_t at = list.items.size();
    if (sorted) {
        at = 0;
        while (at < list.items.size() && CompareNoCase(list.items[at], item) <= 0) ++at;
    }
    list.items.insert(list.items.begin() + static_cast<long>(at), item);
    // Keeps the same item selected when it is pushed down by one. A selection of -1 is below every
    // position and stays -1.
    if (list.selection >= static_cast<int>(at)) ++list.selection;
    return static_cast<int>(at);
}

// Puts the item exactly where asked, with no sorting. An index of -1 or count appends; anything
// else outside the list is refused before the list is touched.
int Insert(ItemList& list, int index, const char* text) {
    const int count = static_cast<int>(list.items.size());
    if (index == -1) index = count;
    if (index < 0 || index > count) return LB_ERR;
    list.items.insert(list.items.begin() + index, text != nullptr ? text : "");
    if (list.selection >= index) ++list.selection;
    return index;
}

// Returns the number of items left. Deleting the selected item clears the selection rather than
// passing it to a neighbour; deleting one above it shifts the selection up.
int Delete(ItemList& list, int index) {
    const int count = static_cast<int>(list.items.size());
    if (index < 0 || index >= count) return LB_ERR;
    list.items.erase(list.items.begin() + index);
    if (list.selection == index)
        list.selection = -1;
    else if (list.selection > index)
        --list.selection;
    // count is still the size before the erase, so count - 2 is the new last index. The inner max
    // covers deleting the only item, where the upper bound would be -1 and clamp would be
    // undefined.
    list.top = std::clamp(list.top, 0, std::max(0, count - 2));
    return count - 1;
}

// Returns the length without the terminator. No buffer size comes with the request, so the caller
// must provide that length plus one byte; GetTextLength reports the length.
int CopyItem(const ItemList& list, int index, LPARAM out) {
    if (index < 0 || index >= static_cast<int>(list.items.size()) || out == 0) return LB_ERR;
    const std::string& item = list.items[static_cast<size_t>(index)];
    char* buffer = reinterpret_cast<char*>(out);
    item.copy(buffer, item.size());
    buffer[item.size()] = '\0';
    return static_cast<int>(item.size());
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

// The combo switch has no top-index requests, so GetTop and SetTop can come only from a list box.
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

// Searches from the item after start, wraps round and tries start itself last: with 3 items and
// start 1 the order is 2, 0, 1. A start of -1, or one out of range, searches from item 0.
int Find(const ItemList& list, int start, const char* prefix) {
    const int count = static_cast<int>(list.items.size());
    if (prefix == nullptr || count == 0) return LB_ERR;
    if (start < -1 || start >= count) start = -1;
    for (int step = 1; step <= count; ++step) {
        const int i = (start + step) % count;
        if (PrefixMatch(list.items[static_cast<size_t>(i)], prefix)) return i;
    }
    return LB_ERR;
}

// Starting after the selection makes repeated typing of one letter step through the items that
// begin with it. If the selected item is the only match, its own index comes back.
int FindTyped(const ItemList& list, WPARAM character) {
    if (character < 0x20) return LB_ERR;
    const char prefix[2] = {static_cast<char>(character), '\0'};
    return Find(list, list.selection, prefix);
}

// Returns an unclamped target, which may be -1 or count; Select brings it into range. Page keys
// keep one row of overlap: from item 10 with 5 rows they give 6 and 14. With rows 0 they are not
// moves, and nullopt is returned as for any other key.
std::optional<int> MoveTarget(WPARAM key, int current, int count, int rows) {
    switch (key) {
        case VK_UP:
        case VK_LEFT: return current < 0 ? 0 : current - 1;
        case VK_DOWN:
        case VK_RIGHT: return current + 1;
        case VK_HOME: return 0;
        case VK_END: return count - 1;
        case VK_PRIOR:
            if (rows == 0) return std::nullopt;
            return current - rows + 1;
        case VK_NEXT:
            if (rows == 0) return std::nullopt;
            return current + rows - 1;
        default: return std::nullopt;
    }
}

// The class must be known first, since a message number alone does not identify the request.
// GetText is left out because its lParam is a buffer to fill, not a string to read.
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

// LB_ERR and CB_ERR are the same value, so one error serves both classes.
LRESULT ListMessage(ItemList& list, bool sorted, UINT msg, WPARAM wParam, LPARAM lParam, bool combo, bool* changed) {
    *changed = true;
    const char* text = reinterpret_cast<const char*>(lParam);
    // Only the low 16 bits count, read as signed, so a wParam of 0xFFFF arrives as -1.
    const int index = static_cast<int16_t>(wParam);
    const int count = static_cast<int>(list.items.size());
    // changed stays true for requests that can alter the list, even when they fail, as an Insert
    // with a bad index does. Only the reading requests and unknown messages clear it.
    switch (OpOf(msg, combo)) {
        case ListOp::Add: return Add(list, text, sorted);
        case ListOp::Insert: return Insert(list, index, text);
        case ListOp::Delete: return Delete(list, index);
        case ListOp::Reset: list = ItemList{}; return 0;
        case ListOp::SetSelection:
            // An index of -1 is the regular way to clear the selection. An index out of range
            // clears it too, and reports an error.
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
            // Unlike SetSelection, a failed search leaves the old selection in place.
            if (found >= 0) list.selection = found;
            return found;
        }
        case ListOp::GetTop: *changed = false; return list.top;
        // The number of visible rows is not known here, so the limit is the last item rather than
        // the last full page.
        case ListOp::SetTop: list.top = std::clamp(index, 0, std::max(0, count - 1)); return 0;
        case ListOp::None: break;
    }
    *changed = false;
    return kNotAListMessage;
}

// Returns true only when the selection really moved. With 5 items and item 4 selected, index 5 is
// clamped to 4 and gives false.
bool Select(ItemList& list, int index) {
    const int count = static_cast<int>(list.items.size());
    if (count == 0) return false;
    index = std::clamp(index, 0, count - 1);
    if (index == list.selection) return false;
    list.selection = index;
    return true;
}

// Scrolls no further than needed: with top 0, 5 rows and item 7 selected, top becomes 3 and items
// 3 to 7 show.
void KeepSelectionShown(ItemList& list, int rows) {
    if (list.selection < 0) return;
    if (list.selection < list.top) list.top = list.selection;
    if (list.selection >= list.top + rows) list.top = list.selection - rows + 1;
}

// The extra clamp also removes blank rows below the last item, even with no selection: 10 items in
// 4 rows allow a top of at most 6.
void ScrollToSelection(ItemList& list, int rows) {
    KeepSelectionShown(list, rows);
    list.top = std::clamp(list.top, 0, std::max(0, static_cast<int>(list.items.size()) - rows));
}

// y is measured from the top of the bar. The ends scroll by one item; between them the bar's
// middle, not the thumb, decides the direction of a page. With 10 items, 4 rows and top 5, a click
// in the lower half gives 9, clamped to 6. The selection is not touched.
void ScrollClick(ItemList& list, int y, int height, int rows) {
    const int maxTop = std::max(0, static_cast<int>(list.items.size()) - rows);
    if (y < kScrollWidth)
        list.top -= 1;
    else if (y >= height - kScrollWidth)
        list.top += 1;
    else
        list.top += y < height / 2 ? -rows : rows;
    list.top = std::clamp(list.top, 0, maxTop);
}

// DrawItems steps by this same face height, so code that turns a y position into a row must use it
// too.
int ItemHeight(HWND hwnd) { return FaceOfFont(FontOf(hwnd)).height; }

// window gives the area to fill, while owner is the control whose colours are used; the two may
// differ.
RECT FillListBackground(HDC hdc, HWND window, HWND owner) {
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = ControlColours(owner, hdc, CTLCOLOR_LISTBOX);
    FillRect(hdc, &client, brush);
    return client;
}

// Narrows area for the DrawItems call that follows. The bar reaches one pixel beyond the client
// area at the top, right and bottom. Its range is the highest top index, so a list that fits gets
// no thumb.
void DrawListScrollBar(HDC hdc, const RECT& client, const ItemList& list, int rows, RECT* area) {
    area->right -= kScrollWidth - 1;
    DrawScrollBar(hdc, RECT{client.right - kScrollWidth, client.top - 1, client.right + 1, client.bottom + 1}, list.top,
                  static_cast<int>(list.items.size()) - rows);
}

void DrawItems(HDC hdc, HWND fontOwner, const ItemList& list, const RECT& area, bool focused, bool enabled) {
    const gdi::fonts::Face& face = FaceOfFont(FontOf(fontOwner));
    HFONT font = FontOf(fontOwner);
    HGDIOBJ oldFont = font != 0 ? SelectObject(hdc, font) : 0;
    // The colour already set in hdc is the one for ordinary rows, so it must be chosen before this
    // call.
    const COLORREF text = GetTextColor(hdc);
    int y = area.top;
    for (int i = list.top; i < static_cast<int>(list.items.size()) && y < area.bottom; ++i) {
        const bool selected = i == list.selection;
        if (selected) Fill(hdc, area.left, y, area.right, y + face.height, SysColour(COLOR_HIGHLIGHT));
        // Set again for each row, since the row before may have been the selected one. Disabled
        // wins over selected: the highlight bar stays, but its text is grey.
        SetTextColor(hdc, !enabled ? SysColour(COLOR_GRAYTEXT) : selected ? SysColour(COLOR_HIGHLIGHTTEXT) : text);
        DrawLine(hdc, face, area.left + 2, y, list.items[static_cast<size_t>(i)], -1);
        if (selected && focused)
            FocusFrame(hdc, RECT{area.left, y, area.right, y + face.height}, SysColour(COLOR_HIGHLIGHTTEXT));
        y += face.height;
    }
    SetTextColor(hdc, text);
    if (oldFont != 0) SelectObject(hdc, oldFont);
}

// Expects position within 0 to range. The arrow buttons are squares as wide as the bar.
void DrawScrollBar(HDC hdc, const RECT& bar, int position, int range) {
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
    if (range > 0 && track > w) {
        // Multiplying before dividing keeps the fraction that integer division would lose. With w
        // 17 and a bar from 0 to 117, the track is 83 and the travel 66: position 3 of 6 puts the
        // thumb at 49, and position 6 at 82, so its lower edge of 100 meets the down button.
        const int thumbTop = bar.top + w - 1 + (track - w) * position / range;
        RECT thumb{bar.left, thumbTop, bar.right, thumbTop + w + 1};
        RaisedBox(hdc, thumb, false, false, 1);
    }
}

}  // namespace platform::dialogs
