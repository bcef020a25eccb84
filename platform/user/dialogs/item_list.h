// item_list.h - what the LISTBOX and COMBOBOX classes share: the list of
// items with its selection and first shown row, the list messages both
// answer (each class numbers them its own way), and the drawing of a list
// with its scroll bar, which the SCROLLBAR class draws too.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace platform::dialogs {

// The width of a list's scroll bar.
inline constexpr int kScrollWidth = 17;

// What ListMessage returns for a message that is no list message.
inline constexpr LRESULT kNotAListMessage = -3;

struct ItemList {
    std::vector<std::string> items;
    int selection = -1;
    int top = 0;
};

// Search from the item after `start`, wrapping, for a case-insensitive
// prefix; start -1 searches from the top.
int Find(const ItemList& list, int start, const char* prefix);
// The item a typed character selects (the next whose text starts with it),
// or LB_ERR, and LB_ERR for a control character.
int FindTyped(const ItemList& list, WPARAM character);
// The item a movement key selects from `current` (arrows, Home, End, and
// Page Up and Down when `rows` is a page; 0 for a list that does not
// page), or nullopt for another key.
std::optional<int> MoveTarget(WPARAM key, int current, int count, int rows);

// Answers a list message (LB_ or CB_, as `combo` says): adds, finds,
// selects ... *changed tells whether the list changed. kNotAListMessage
// for any other message.
LRESULT ListMessage(ItemList& list, bool sorted, UINT msg, WPARAM wParam, LPARAM lParam, bool combo, bool* changed);

// Selects item `index` (held within the list): false when the list is
// empty or that item was the selection already.
bool Select(ItemList& list, int index);
// Keeps the selection among the `rows` rows shown from the top.
void KeepSelectionShown(ItemList& list, int rows);
// That, and the top kept where a full page of rows still shows.
void ScrollToSelection(ItemList& list, int rows);
// A click at y on a list's scroll bar `height` pixels tall: the arrow
// boxes move a line, the track a page of `rows`.
void ScrollClick(ItemList& list, int y, int height, int rows);

int ItemHeight(HWND hwnd);

// Fills a list window's client area with the list colours `owner` is
// given (WM_CTLCOLOR) and returns the client rectangle.
RECT FillListBackground(HDC hdc, HWND window, HWND owner);
// Draws the list's scroll bar at the right of `client` and takes its room
// from *area.
void DrawListScrollBar(HDC hdc, const RECT& client, const ItemList& list, int rows, RECT* area);
// Draws the items shown from list.top into `area`, the selection
// highlighted, in the font of `fontOwner`.
void DrawItems(HDC hdc, HWND fontOwner, const ItemList& list, const RECT& area, bool focused, bool enabled);
// The classic scroll bar: arrow boxes at both ends, a grey track and a
// raised thumb at `position` of `range`.
void DrawScrollBar(HDC hdc, const RECT& bar, int position, int range);

}  // namespace platform::dialogs
