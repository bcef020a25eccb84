// controls.h - what the control classes and the dialog manager share: the
// window procedures, notifications, colours, the classic drawing helpers
// and text laid out with the platform's own faces.
//
// Text is measured and wrapped here from the glyph tables themselves (the
// same tables GDI draws with), so a message box is sized exactly to the
// lines its static control will draw.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "gdi/fonts/fonts.h"

namespace platform::dialogs {

// ---- Window procedures of the classes (button_static.cpp, edit.cpp ...) --
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The dialog class's name.
inline constexpr const char* kDialogClass = "#32770";
inline constexpr const char* kComboListClass = "ComboLBox";

// Whether `msg` sent to a list box or combo box carries a text in lParam
// (add, insert, find, select): traces then show the text, not its address.
bool ListMessageCarriesText(HWND control, UINT msg);

// ---- Shared behaviour ------------------------------------------------------
// Sends WM_COMMAND(id, MAKELPARAM(control, code)) to the control's parent.
void Notify(HWND control, WORD code);
// A button's click as the mouse, Space or a mnemonic makes it: auto check
// boxes and radio buttons change state, the parent gets BN_CLICKED.
void ClickButton(HWND button);
// Called by every control when it gets the focus: moves the dialog's
// default-button border the classic way.
void ControlFocused(HWND control);
// Every control of a control's group (from a WS_GROUP control to the
// next), in the dialog's order, whatever their state.
std::vector<HWND> GroupOf(HWND control);
// Whether a window belongs to the dialog class.
bool IsDialogWindow(HWND hwnd);

// Sends WM_CTLCOLOR to the parent (or gives the defaults when the parent
// leaves it) and returns the background brush; text colours are set in hdc.
HBRUSH ControlColours(HWND control, HDC hdc, int type);
// The default colours of a type; never a brush the caller must delete.
HBRUSH DefaultControlColours(HDC hdc, int type);

// The font a control was given with WM_SETFONT (0 = the system font) and
// the face that draws it.
HFONT FontOf(HWND hwnd);
void SetFontOf(HWND hwnd, HFONT font);
void ForgetFont(HWND hwnd);
const gdi::fonts::Face& FaceOfFont(HFONT font);

// The messages every control but the static answers alike: the font, the
// erase (the control paints its whole face itself) and WM_ENABLE's
// repaint. *handled tells whether msg was one of them.
LRESULT CommonMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);

// WM_NCDESTROY as every control answers it: its record in `records` and
// its font are forgotten, then the default.
template <class Records>
LRESULT ForgetControl(Records& records, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    records.erase(hwnd);
    ForgetFont(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// WM_PAINT as every control answers it: BeginPaint, `draw` with the DC
// when there is one, EndPaint.
template <class Draw>
LRESULT PaintControl(HWND hwnd, Draw draw) {
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    if (hdc != 0) draw(hdc);
    EndPaint(hwnd, &paint);
    return 0;
}

// A control gaining or losing the focus: its flag, the dialog told of the
// gain (ControlFocused), and a repaint to show it.
void ShowFocus(HWND hwnd, bool* focused, bool gained);

// The window text a WM_CREATE carries ("" for none).
std::string CreationText(LPARAM lParam);

// A window's style bits.
inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

// ---- Text laid out with a face --------------------------------------------
int TextWidth(const gdi::fonts::Face& face, std::string_view text);
// The text as the user sees it without the & markers, and the position of
// the underlined character (-1 for none).
std::string StripPrefix(std::string_view text, int* underline);
// The mnemonic character of a text (lower case), or 0.
int MnemonicOf(std::string_view text);
// Breaks text into lines at "\n" and, when width > 0, between words so
// that each line fits (a word longer than the width is broken).
std::vector<std::string> WrapText(const gdi::fonts::Face& face, std::string_view text, int width);
// Draws one line at x, y (the top of the cell) in the DC's text colour,
// transparently; underlines the character at `underline` if >= 0.
void DrawLine(HDC hdc, const gdi::fonts::Face& face, int x, int y, std::string_view text, int underline);
// DrawLine for a disabled control's text, in the DC's text colour (set to
// COLOR_GRAYTEXT by the caller). On a 1-bit surface, where that colour is
// the text's own black, every other pixel the text would change (the
// classic 50% grey pattern, in a checkerboard of the surface) is left as it
// was, so the text looks greyed rather than enabled. Elsewhere it is
// DrawLine: the platform calls it makes are the same either way.
void DrawDisabledLine(HDC hdc, const gdi::fonts::Face& face, int x, int y, std::string_view text, int underline);

// ---- Classic drawing --------------------------------------------------------
void Fill(HDC hdc, int left, int top, int right, int bottom, COLORREF colour);
void Fill(HDC hdc, const RECT& rect, COLORREF colour);
void Frame(HDC hdc, const RECT& rect, COLORREF colour);
// A dotted focus rectangle (every other pixel).
void FocusFrame(HDC hdc, const RECT& rect, COLORREF colour);
// A raised 3-D face with its black frame (corners cut when `rounded`).
void RaisedBox(HDC hdc, const RECT& rect, bool pressed, bool rounded, int frameWidth);
// A solid triangle arrow centred in rect: 0 up, 1 down, 2 left, 3 right.
void Arrow(HDC hdc, const RECT& rect, int direction, COLORREF colour);

COLORREF SysColour(int index);

// Forget every control's and dialog's record when USER starts afresh (its
// windows are gone and handle values start again); classes.cpp calls them.
void ForgetAllFonts();
void ResetDialogState();
void ResetButtonState();
void ResetEditState();
void ResetListBoxState();
void ResetComboBoxState();

}  // namespace platform::dialogs
