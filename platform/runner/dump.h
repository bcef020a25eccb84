// dump.h - reading the window tree for scripts: finding windows and
// controls, the texts a user would read, and the JSON-lines dump.
//
// Everything here only reads: it asks windows for their text and state
// with the messages a user's screen reader would send, and never changes
// focus, selection or check state.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace platform::runner {

// What a script's wait looks for among the visible top-level windows.
struct WindowMatch {
    enum class Kind { Class, Caption, DialogId, DialogCaption, MessageBox };
    Kind kind = Kind::Class;
    std::string text;  // Class, Caption, DialogCaption
    int number = 0;    // DialogId
};

// Visible top-level windows that match, topmost first.
std::vector<HWND> MatchingWindows(const WindowMatch& match);
// The topmost visible top-level window that holds a control with this id,
// and the control; 0 when there is none.
HWND FindControl(int id, HWND* topLevel);
// The topmost visible message box, or 0.
HWND TopMessageBox();

// A control's text as a script compares it: the window text, or for list
// and combo boxes the selected item's text ("" when none).
std::string ControlText(HWND control);
// Whether a control is a list box or a combo box, and which.
bool IsListOrCombo(HWND control, bool* combo);
// The text of item `index` of a list or combo box; false when the box
// gives no sensible length for it.
bool ListItemText(HWND control, bool combo, int index, std::string* text);
// Whether a control is a check box or radio button of any kind.
bool HasCheckState(HWND control);
// Whether a control is an edit field.
bool IsEditField(HWND control);
// Whether an edit field hides its text (ES_PASSWORD).
bool IsPasswordField(HWND control);
// What a user reads in a message box: the non-empty texts of its static
// controls other than the icon, joined with line feeds.
std::string MessageBoxText(HWND box);

// The whole window tree as JSON lines: each top-level window (topmost
// first) followed by its children, depth first.
std::string DumpWindowTree();

// ASCII letters in lower case, as scripts compare words and class names.
std::string Lower(std::string s);

// A JSON string literal of a Windows-1252 text.
std::string JsonString(const std::string& text);

}  // namespace platform::runner
