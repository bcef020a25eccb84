// user_internal.h - what USER offers the rest of the platform (the dialog
// manager, the hosts, the runner) beyond the public API.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "user/host_windows.h"

namespace platform::user {

// Starts USER for a run (after SetHost) and tears it down at the end,
// destroying every window still there.
void Startup();
void Shutdown();

// The classic system colours (GetSysColor) for the screen's depth.
COLORREF SysColour(int index);

// Non-client geometry of a window style (border and caption sizes).
int CaptionHeight();
int FrameWidth(DWORD style, DWORD exStyle);

// A window's class name as registered (empty for a bad handle).
std::string ClassNameOf(HWND hwnd);

// Copies a text into a caller's buffer of `size` bytes the classic way (as
// WM_GETTEXT does): as much as fits before the terminating NUL. Returns the
// characters copied; a null or empty buffer gets nothing.
inline int CopyText(std::string_view text, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return 0;
    const size_t count = std::min(text.size(), size - 1);
    if (count != 0) std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

// Whether a message is a key or character message for a password field
// (an ES_PASSWORD edit): its wParam is a key typed into the field, which no
// trace may show.
bool CarriesPasswordKey(HWND hwnd, UINT message);

// How far right a window's client area can be seen, in its own client
// coordinates: its client width, or less where it reaches past its
// parent's client area, which clips it. Text laid out to that width stays
// inside what shows of the window.
int ShownClientWidth(HWND hwnd);

// Top-level windows in z-order, topmost first (for dumps and scripts).
std::vector<HWND> TopLevelWindows();
// How many top-level windows the program made since Startup, destroyed
// ones included.
int TopLevelWindowsMade();

// Whether the platform is inside a modal loop (dialog or message box)
// and which message-filter code it uses; the hosts' scripts wait on it.
int ModalDepth();

// The modal loops of dialogs and message boxes announce themselves, so
// that scripts can wait for them and the depth above is known.
void EnterModal(int filterCode);
void LeaveModal();

// The next message of a modal loop of the platform's own (a dialog's, the
// system menu's, a move's), given to the message filter with the loop's
// code first: Filtered when the filter handled it (the loop skips it),
// Quit for WM_QUIT (msg->wParam its exit code: the loop ends, cleans up
// and posts it again).
enum class ModalNext { Message, Filtered, Quit };
ModalNext NextModalMessage(MSG* msg, int filterCode);

// Implemented by the dialog manager (user/dialogs): registers the system
// control classes ("BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX",
// "SCROLLBAR") and the dialog class, and the platform's own resources
// (system icons). Startup calls it once.
void RegisterControlClasses();

// Implemented by the dialog manager: the numeric template a dialog window
// was made from (0 for a named template, or a window that is no dialog),
// and whether a window is a message box. Scripts wait for dialogs by them.
int DialogTemplateId(HWND dialog);
bool IsMessageBox(HWND hwnd);

}  // namespace platform::user
