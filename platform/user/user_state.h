// user_state.h - the window manager's own data, shared by USER's source
// files: window classes, windows, the message queue, timers, hooks and the
// pointer.
//
// Windows live in the handle table (kernel/api.h) as Window objects, so a
// bad or stale HWND is refused by lookup rather than dereferenced. Window
// rectangles are kept in screen coordinates, which makes visible regions,
// hit tests and exposure simple; the classic parent-relative coordinates are
// computed where the API speaks them. Everything else is plain program-wide
// state in one record, cleared by Shutdown.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gdi/rect_math.h"
#include "gdi/region.h"
#include "host/host.h"
#include "kernel/api.h"

namespace platform::user {

// Hit-test codes and mouse-activation results of the classic platform that
// the public header does not carry.
constexpr int kHitError = -2;
constexpr int kHitTransparent = -1;
constexpr int kHitNowhere = 0;
constexpr int kHitClient = 1;
constexpr int kHitCaption = 2;
constexpr int kHitSysMenu = 3;
constexpr int kHitBorder = 18;
constexpr LRESULT kMouseActivate = 1;
constexpr LRESULT kMouseActivateAndEat = 2;
constexpr LRESULT kMouseNoActivate = 3;
constexpr LRESULT kMouseNoActivateAndEat = 4;

struct WindowClass {
    ATOM atom = 0;
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH brush = 0;      // a brush handle, or 0
    int brushColour = -1;  // COLOR_x when the class gave COLOR_x + 1
    WORD brushWord = 0;    // what the program passed, for GetClassWord
    std::vector<uint8_t> extra;
    int windows = 0;  // live windows of the class
};

struct SystemMenu : Object {
    struct Item {
        UINT id;
        UINT state;  // MF_GRAYED | MF_DISABLED | MF_CHECKED bits, MF_SEPARATOR
    };
    std::vector<Item> items;
    HWND owner = 0;
};

struct Window : Object {
    HWND self = 0;
    WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT window{};               // screen coordinates
    RECT client{};               // screen coordinates
    HWND parent = 0;             // the desktop for a top-level window
    HWND owner = 0;              // popups and overlapped windows only
    std::vector<HWND> children;  // z-order, top first
    std::string text;
    WORD id = 0;
    HINSTANCE instance = 0;
    std::vector<uint8_t> extra;

    gdi::Region update;  // client coordinates
    bool erasePending = false;
    bool eraseUnanswered = false;  // the last erase returned 0: fErase
    bool ncPaintPending = false;
    bool inPaint = false;
    bool paintedThisDispatch = false;

    bool frameActive = false;  // how the caption is drawn (WM_NCACTIVATE)
    bool destroying = false;
    bool created = false;  // WM_CREATE returned

    HMENU systemMenu = 0;
    HDC ownDC = 0;  // CS_OWNDC

    // CS_SAVEBITS: the screen under the window when it was shown. When
    // that was the desktop as the host painted it, nothing is copied
    // (savedIsDesktop): the desktop's own pixels stand for it, so a
    // full-screen window does not hold a second copy of the screen.
    std::vector<uint32_t> savedBits;
    RECT savedRect{};
    bool savedValid = false;
    bool savedIsDesktop = false;
};

struct Timer {
    HWND hwnd = 0;
    UINT id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    uint32_t due = 0;
};

// Host input waiting to become a message. Mouse input is given its target
// once (the first time a retrieval looks at it), because that sends
// WM_SETCURSOR and WM_MOUSEACTIVATE.
struct PendingInput {
    InputEvent event;
    uint32_t time = 0;
    POINT pt{};
    bool prepared = false;
    MSG msg{};
};

struct Hook : Object {
    int kind = 0;
    HOOKPROC proc = nullptr;
};

struct LiveDC {
    enum class Area : uint8_t { Client, Whole, Paint };
    HDC hdc = 0;
    HWND hwnd = 0;
    Area area = Area::Client;
    gdi::Region paint;  // Paint: the update region, client coordinates
    bool own = false;   // the window's CS_OWNDC DC
};

// The desktop as the host painted it, row by row in runs of equal pixels;
// a row that runs would not make smaller is kept as it is. A desktop of
// flat colours and simple shapes then costs next to nothing beside the
// screen, and a photograph no more than its pixels.
class PackedPixels {
public:
    void Pack(const gdi::Surface& surface);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Pixels [x0, x1) of row y into out.
    void Read(int y, int x0, int x1, uint32_t* out) const;

private:
    struct Row {
        size_t at = 0;       // where the row starts in data_
        bool runs = false;   // (length, pixel) pairs, or the pixels themselves
        uint32_t count = 0;  // pairs or pixels
    };
    int width_ = 0, height_ = 0;
    std::vector<Row> rows_;
    std::vector<uint32_t> data_;
};

struct State {
    bool started = false;
    HWND desktop = 0;
    PackedPixels desktopPixels;  // what the host painted at start

    std::vector<std::unique_ptr<WindowClass>> classes;
    // The atom table: class names and registered messages, 0xC000 up.
    std::vector<std::string> atoms;

    HWND active = 0;
    HWND focus = 0;
    HWND capture = 0;
    bool appActive = false;

    std::deque<MSG> posted;
    std::deque<PendingInput> input;
    bool quitPending = false;
    int quitCode = 0;
    bool hostEnded = false;
    DWORD lastMessagePos = 0;
    LONG lastMessageTime = 0;

    std::vector<Timer> timers;
    UINT nextTimerId = 0x7F00;

    std::vector<HHOOK> msgFilters;     // WH_MSGFILTER, newest first
    std::vector<HHOOK> sysMsgFilters;  // WH_SYSMSGFILTER, newest first
    std::vector<HHOOK> otherHooks;     // kinds the platform never calls
    std::vector<int> modal;
    // Top-level windows made since Startup: the runner tells by it whether
    // a program that was told of a previous instance showed anything.
    int topLevelMade = 0;

    POINT cursorPos{};
    HCURSOR cursor = 0;
    bool cursorSet = false;
    int showCount = 0;
    uint8_t keys[256] = {};       // as of the last message retrieved
    uint8_t asyncKeys[256] = {};  // as of the last input delivered
    struct Click {
        UINT message = 0;
        HWND hwnd = 0;
        uint32_t time = 0;
        POINT pt{};
    } lastClick;

    std::vector<LiveDC> dcs;
};

State& S();

// The host's clock (0 before there is a host).
inline uint32_t Now() { return CurrentHost() ? CurrentHost()->Now() : 0; }

// A WORD or LONG in a window's or class's extra bytes: false when it does
// not lie wholly inside them. Swap stores the value and gives the old one.
template <class T>
bool ReadExtra(const std::vector<uint8_t>& extra, int index, T* value) {
    if (index < 0 || static_cast<size_t>(index) + sizeof(T) > extra.size()) return false;
    std::memcpy(value, extra.data() + index, sizeof(T));
    return true;
}
template <class T>
bool SwapExtra(std::vector<uint8_t>& extra, int index, T value, T* old) {
    if (!ReadExtra(extra, index, old)) return false;
    std::memcpy(extra.data() + index, &value, sizeof(T));
    return true;
}

// The sections below follow USER's files from the bottom up: a file calls
// only those of the sections before it, its own API calls included
// (README.md has the whole order). A function that a lower file needs
// from a higher one belongs lower down.

// ---- The window tree's look-ups (window_tree.cpp) ----------------------------

Window* WindowOf(HWND hwnd);  // null for a bad handle (the desktop included)
bool IsTopLevel(const Window& w);
HWND TopLevelOf(HWND hwnd);
// Visible itself and every ancestor below the desktop.
bool IsReallyVisible(const Window& w);
bool IsEnabledTree(HWND hwnd);  // the window and its ancestors are enabled
// IsChild's rule: hwnd is a child of `ancestor`, or a child's child ...
bool IsDescendant(HWND ancestor, HWND hwnd);
// What the classic calls give as a window's parent: a child's parent (0 for
// the desktop), a top-level window's owner.
HWND ParentWord(const Window& w);
// The screen point a child of `parent` counts its coordinates from: the
// parent's client corner, or the screen's for the desktop.
POINT ClientOrigin(HWND parent);
// The siblings a window is kept among (its parent's children, top first),
// or null for the desktop.
std::vector<HWND>* SiblingsOf(const Window& w);
// The pre-order list of a window's visible tree, top-level windows first in
// z-order (used by WM_PAINT retrieval and exposure).
void ForEachWindow(const std::function<void(Window&)>& visit);
// The first visible window in ForEachWindow's order for which `match`
// holds, or 0. It copies nothing, so `match` must leave the windows as
// they are.
HWND FindVisibleWindow(const std::function<bool(const Window&)>& match);

// ---- Classes and atoms (window_classes.cpp) ---------------------------------

// The class a window of `instance` gets for a name or atom: the instance's
// own, else a global one; null when there is none.
WindowClass* FindClass(LPCSTR name, HINSTANCE instance);
// The atom table that class names and registered messages share.
std::string AtomName(UINT atom);
UINT RegisterAtom(const char* name);

// ---- System metrics and the frame (metrics.cpp) -----------------------------

int FrameSize(DWORD style, DWORD exStyle);
bool HasCaption(DWORD style);
bool HasDialogFrame(DWORD style, DWORD exStyle);
RECT ClientFromWindow(const RECT& window, DWORD style, DWORD exStyle);
int HitTest(const Window& w, POINT screen);

// ---- Messages into window procedures (message_trace.cpp) ---------------------

std::string MessageName(UINT message);
// An lParam as traces write it: pointers as "ptr", WM_SETTEXT's text quoted.
std::string ParamText(UINT message, LPARAM lParam);
void TraceMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A message as call traces write it: the window, the message's name, the
// wParam (hidden when it is a key typed into a password field) and the
// lParam as ParamText gives it.
void TraceMessageArgs(ApiCall& call, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls a window procedure with a message, traced, in a callback scope.
LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Sends a message to a window's procedure (0 for a bad handle).
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Painting (paint.cpp) --------------------------------------------------

// The part of a window the screen shows, in screen coordinates: where it
// may draw (under WS_CLIPCHILDREN not on its children).
gdi::Region VisibleRegion(const Window& w, bool client);
// The part of the screen a window shows with its children: what is
// uncovered when it goes, hides or moves, and what it gains when raised.
gdi::Region ShownArea(const Window& w);
// Brings every live window DC up to date after windows changed.
void RefreshDCs();
// Marks what the screen shows in `region` (screen coordinates) as needing
// a repaint: windows get update areas, the desktop is redrawn from its copy.
void Expose(const gdi::Region& region);
// Adds to a window's update area (client coordinates) and its children's.
void InvalidateClient(Window& w, const gdi::Region& clientRegion, bool erase);
void InvalidateWhole(Window& w);
// Sends the pending WM_NCPAINT and WM_ERASEBKGND of a window tree now, or
// of every window that has some.
void SyncPaint(HWND hwnd);
void SyncPaintAll();
void ForgetDCsOf(HWND hwnd);
void SaveBitsUnder(Window& w);
bool RestoreBitsUnder(Window& w, const gdi::Region& region);
void InvalidateSavedBits(const RECT& rect, HWND except);
void PaintNonClient(HWND hwnd);
void RepaintDesktop(const gdi::Region& region);
HDC MakeAreaDC(HWND hwnd, bool client, const gdi::Region* clipClient);

// ---- Z-order (zorder.cpp) ---------------------------------------------------

void Unlink(Window& w);  // takes a window out of its siblings
bool Topmost(HWND hwnd);
// Puts a top-level window at the top of its band (topmost windows above
// the others), or a child at the top of its siblings.
void LinkAtTop(Window& w);
// Raises a window (and a top-level window's owned windows), puts it at the
// bottom of its band, or just below a sibling, and repaints what that
// uncovered.
void BringToTopInternal(Window& w);
void SendToBottomInternal(Window& w);
void PlaceBelowInternal(Window& w, HWND above);

// ---- Activation and focus (focus.cpp) ----------------------------------------

// Activation and focus, as the platform's own steps (not traced).
bool Activate(HWND hwnd, int how);
void ActivateNext(HWND leaving);
HWND ChangeFocus(HWND hwnd);
// A window that goes away, hides or is disabled gives up the capture and
// the focus held by it or a descendant.
void ReleaseCaptureIn(HWND hwnd);
bool FocusWithin(HWND hwnd);

// ---- Showing, moving and sizing (position.cpp) --------------------------------

// ShowWindow's work, untraced.
void ShowInternal(Window& w, int command);

// ---- The tree's API (tree.cpp) --------------------------------------------------

// The window under a screen point for input: visible and enabled windows
// only, children before parents; the disabled top-level window itself when
// its whole tree is disabled.
HWND InputWindowAt(POINT screen);

// ---- The system menu (system_menu.cpp) ------------------------------------------------

void FreeSystemMenu(Window& w);
bool SystemMenuItemEnabled(HWND hwnd, UINT id);
// The items of a window's system menu as it would show now: the copy the
// program changed, or the ones its style gives.
std::vector<SystemMenu::Item> SystemMenuItems(HWND hwnd);

// ---- Timers (timers.cpp) ----------------------------------------------------------

// The earliest due timer of the windows `wanted` accepts, or null.
Timer* DueTimer(uint32_t now, const std::function<bool(HWND)>& wanted);
// When the next timer of those windows is due (now when one is overdue).
std::optional<uint32_t> NextTimerDue(const std::function<bool(HWND)>& wanted);
void DestroyTimersOf(HWND hwnd);
void DestroyAllTimers();

// ---- Hooks (hooks.cpp) --------------------------------------------------------------

void UnhookAll();

// ---- Input (input.cpp) ----------------------------------------------------------------

// Gives a piece of input its message (see PendingInput); false drops it.
bool PrepareInput(PendingInput& p);
// The character a key makes on a US keyboard, or 0.
int CharacterOf(int vk, bool shift, bool caps, bool control);
void ApplyCursor();

// ---- The queue (messages.cpp) -----------------------------------------------------------

// What a window leaves in the queue when it goes.
void PurgeMessagesOf(HWND hwnd);

// ---- Showing the system menu (menu_popup.cpp) ----------------------------------

// Shows a window's system menu below its system-menu box and follows the
// mouse and the keys until an item is chosen (its SC_ id) or the menu is
// closed (0). `byKey`: opened from the keyboard (Alt+Space), the first
// item is highlighted; else by a press on the box.
UINT TrackSystemMenu(HWND hwnd, bool byKey);

// ---- Moving a window (window_move.cpp) ---------------------------------------------

// Moves a top-level window with the mouse while its button is held
// (`byMouse`: a press on the caption), or with the arrow keys until Enter
// (Escape puts it back), as the system menu's Move does.
void TrackMove(HWND hwnd, bool byMouse);

}  // namespace platform::user
