// menu_popup.cpp - a window's system menu shown and chosen from: a popup
// below the system-menu box that lists the menu's items (greyed ones in
// grey, separators as lines), and a loop of its own that follows the mouse
// and the keys until an item is chosen or the menu closes, as the classic
// menu loop does (the message filter hears MSGF_MENU). Messages for other
// windows (painting, timers) are dispatched meanwhile.
//
// The mouse: a press on the box opens the menu; releasing over an item
// chooses it, releasing on the box leaves the menu open for a click; a
// second press on the box soon after the first (a double click) chooses
// Close; a press anywhere else closes the menu. The keys: Up and Down move
// the highlight, Enter chooses it, a letter chooses the item it marks
// (&Close), Escape, Alt and F10 close the menu, Alt+F4 chooses Close. A
// greyed item is never chosen.
#include <cctype>
#include <cstring>

#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

namespace {

constexpr const char* kMenuClass = "#32768";
constexpr int kRowHeight = 18;  // SM_CYMENU
constexpr int kSeparatorHeight = 8;
constexpr int kTextLeft = 16;  // room for a check mark
constexpr int kGap = 24;       // between an item and its shortcut
constexpr int kTextRight = 8;
constexpr uint32_t kDoubleClickMs = 500;

struct Label {
    UINT id;
    const char* text;
    const char* shortcut;
};
constexpr Label kLabels[] = {
    {SC_RESTORE, "&Restore", ""},
    {SC_MOVE, "&Move", ""},
    {SC_SIZE, "&Size", ""},
    {SC_MINIMIZE, "Mi&nimize", ""},
    {SC_MAXIMIZE, "Ma&ximize", ""},
    {SC_CLOSE, "&Close", "Alt+F4"},
    {SC_TASKLIST, "S&witch To...", "Ctrl+Esc"},
};

const Label* LabelOf(const SystemMenu::Item& item) {
    if (item.state & MF_SEPARATOR) return nullptr;
    for (const Label& label : kLabels)
        if (label.id == item.id) return &label;
    return nullptr;
}

bool Greyed(const SystemMenu::Item& item) { return (item.state & (MF_GRAYED | MF_DISABLED)) != 0; }

// The menu on screen: its owner, its popup and the rows of its items.
struct ShownMenu {
    HWND owner = 0;
    HWND popup = 0;
    std::vector<SystemMenu::Item> items;
    std::vector<RECT> rows;  // the popup's client coordinates, one per item
    int hot = -1;            // the highlighted item
};
ShownMenu* shown = nullptr;

void PaintMenu(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) return;
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, static_cast<HBRUSH>(COLOR_MENU + 1));
    SetBkMode(hdc, TRANSPARENT);
    for (size_t i = 0; shown && i < shown->items.size(); ++i) {
        const SystemMenu::Item& item = shown->items[i];
        RECT row = shown->rows[i];
        const Label* label = LabelOf(item);
        if (!label) {
            const int y = (row.top + row.bottom) / 2;
            RECT line{row.left, y, row.right, y + 1};
            FillRect(hdc, &line, static_cast<HBRUSH>(COLOR_MENUTEXT + 1));
            continue;
        }
        const bool hot = static_cast<int>(i) == shown->hot;
        if (hot) FillRect(hdc, &row, static_cast<HBRUSH>(COLOR_HIGHLIGHT + 1));
        SetTextColor(hdc, SysColour(Greyed(item) ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        RECT text{row.left + kTextLeft, row.top, row.right - kTextRight, row.bottom};
        DrawText(hdc, label->text, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        DrawText(hdc, label->shortcut, -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    EndPaint(hwnd, &ps);
}

// The popup's procedure answers all it is sent itself (DefWindowProc, which
// opens the menu, stands above this file).
LRESULT MenuProc(HWND hwnd, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
        case WM_NCACTIVATE: return TRUE;
        case WM_NCPAINT: PaintNonClient(hwnd); return 0;
        case WM_NCHITTEST: {
            const Window* w = WindowOf(hwnd);
            const POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
            return w ? HitTest(*w, p) : kHitNowhere;
        }
        case WM_PAINT: PaintMenu(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_SETCURSOR: SetCursor(LoadCursor(0, IDC_ARROW)); return TRUE;
        case WM_MOUSEACTIVATE: return kMouseNoActivate;
        default: return 0;
    }
}

bool RegisterMenuClass() {
    WNDCLASS existing{};
    if (GetClassInfo(0, kMenuClass, &existing)) return true;
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
    wc.lpfnWndProc = MenuProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kMenuClass;
    return RegisterClass(&wc) != 0;
}

// The system-menu box of a window, in screen coordinates.
RECT SystemBox(const Window& w) {
    const int f = FrameSize(w.style, w.exStyle);
    const int box = CaptionHeight() - 1;
    return RECT{w.window.left + f, w.window.top + f, w.window.left + f + box, w.window.top + f + box};
}

// The rows of the items and the popup's size: as wide as the widest item
// with its shortcut.
SIZE LayOut(ShownMenu& menu) {
    HDC hdc = GetDC(0);
    int widest = 0;
    for (const SystemMenu::Item& item : menu.items) {
        const Label* label = LabelOf(item);
        if (!label) continue;
        RECT text{0, 0, 0, 0}, shortcut{0, 0, 0, 0};
        DrawText(hdc, label->text, -1, &text, DT_CALCRECT | DT_SINGLELINE);
        DrawText(hdc, label->shortcut, -1, &shortcut, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        widest = std::max(widest, static_cast<int>(text.right + (shortcut.right > 0 ? kGap + shortcut.right : 0)));
    }
    ReleaseDC(0, hdc);
    const int width = kTextLeft + widest + kTextRight;
    int y = 0;
    for (const SystemMenu::Item& item : menu.items) {
        const int height = LabelOf(item) ? kRowHeight : kSeparatorHeight;
        menu.rows.push_back(RECT{0, y, width, y + height});
        y += height;
    }
    return SIZE{width, y};
}

// The item under a screen point, or -1 (outside, or on a separator).
int ItemAt(const ShownMenu& menu, POINT screen) {
    POINT at = screen;
    ScreenToClient(menu.popup, &at);
    for (size_t i = 0; i < menu.rows.size(); ++i)
        if (RectContains(menu.rows[i], at)) return LabelOf(menu.items[i]) ? static_cast<int>(i) : -1;
    return -1;
}

bool InPopup(const ShownMenu& menu, POINT screen) {
    const Window* p = WindowOf(menu.popup);
    return p && RectContains(p->window, screen);
}

void Highlight(ShownMenu& menu, int item) {
    if (item == menu.hot) return;
    menu.hot = item;
    InvalidateRect(menu.popup, nullptr, FALSE);
}

// The next item from the highlight down (or up), past separators, wrapping.
int Step(const ShownMenu& menu, bool down) {
    const int n = static_cast<int>(menu.items.size());
    int at = menu.hot < 0 ? (down ? -1 : n) : menu.hot;
    for (int tries = 0; tries < n; ++tries) {
        at = ((down ? at + 1 : at - 1) % n + n) % n;
        if (LabelOf(menu.items[static_cast<size_t>(at)])) return at;
    }
    return menu.hot;
}

// The item a typed character marks with its & (case does not matter).
int ItemMarked(const ShownMenu& menu, WPARAM character) {
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const Label* label = LabelOf(menu.items[i]);
        if (!label) continue;
        const char* amp = std::strchr(label->text, '&');
        if (amp && amp[1] &&
            std::tolower(static_cast<unsigned char>(amp[1])) ==
                std::tolower(static_cast<unsigned char>(character & 0xFF)))
            return static_cast<int>(i);
    }
    return -1;
}

// What one message does to the menu. *done when it closed, *chosen the item.
struct Outcome {
    bool done = false;
    UINT chosen = 0;
};

UINT Choose(const ShownMenu& menu, int item) {
    if (item < 0 || static_cast<size_t>(item) >= menu.items.size()) return 0;
    const SystemMenu::Item& it = menu.items[static_cast<size_t>(item)];
    return LabelOf(it) && !Greyed(it) ? it.id : 0;
}

int ItemOf(const ShownMenu& menu, UINT id) {
    for (size_t i = 0; i < menu.items.size(); ++i)
        if (LabelOf(menu.items[i]) && menu.items[i].id == id) return static_cast<int>(i);
    return -1;
}

Outcome MouseMessage(ShownMenu& menu, const MSG& msg, const RECT& box, bool byKey, uint32_t opened) {
    Outcome out;
    const bool inside = InPopup(menu, msg.pt);
    switch (msg.message) {
        case WM_MOUSEMOVE:
            if (inside)
                Highlight(menu, ItemAt(menu, msg.pt));
            else if (msg.wParam & MK_LBUTTON)
                Highlight(menu, -1);
            break;
        case WM_LBUTTONDOWN:
            if (inside) {
                Highlight(menu, ItemAt(menu, msg.pt));
            } else {
                // A second press on the box: the double click that closes.
                if (RectContains(box, msg.pt) && !byKey && msg.time - opened <= kDoubleClickMs)
                    out.chosen = Choose(menu, ItemOf(menu, SC_CLOSE));
                out.done = true;
            }
            break;
        case WM_LBUTTONUP:
            if (inside) {
                out.chosen = Choose(menu, ItemAt(menu, msg.pt));
                out.done = out.chosen != 0;
            } else if (!RectContains(box, msg.pt)) {
                out.done = true;
            }
            break;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: out.done = !inside; break;
        default: break;
    }
    return out;
}

Outcome KeyMessage(ShownMenu& menu, MSG& msg) {
    Outcome out;
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (msg.wParam) {
                case VK_UP:
                case VK_DOWN: Highlight(menu, Step(menu, msg.wParam == VK_DOWN)); break;
                case VK_RETURN:
                    out.chosen = Choose(menu, menu.hot);
                    out.done = true;
                    break;
                case VK_ESCAPE:
                case VK_MENU:
                case VK_F10: out.done = true; break;
                case VK_F4:
                    if (msg.lParam & (1 << 29)) {
                        out.chosen = Choose(menu, ItemOf(menu, SC_CLOSE));
                        out.done = true;
                    }
                    break;
                default: TranslateMessage(&msg); break;
            }
            break;
        case WM_CHAR:
        case WM_SYSCHAR: {
            const int item = ItemMarked(menu, msg.wParam);
            out.chosen = Choose(menu, item);
            if (out.chosen) {
                out.done = true;
            } else {
                MessageBeep(0);
            }
            break;
        }
        default: break;
    }
    return out;
}

bool IsMouse(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK; }
bool IsKey(UINT message) { return message >= WM_KEYDOWN && message <= WM_SYSDEADCHAR; }

// Opens the popup where the box's menu drops: below the caption, or above
// the window when the screen ends first, always within the screen.
bool Open(ShownMenu& menu, const Window& w) {
    const SIZE size = LayOut(menu);
    const int cx = size.cx + 2, cy = size.cy + 2;  // and the border
    const RECT box = SystemBox(w);
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    int x = std::clamp<int>(box.left, 0, std::max(0, sw - cx));
    int y = box.bottom + 1;
    if (y + cy > sh) y = std::max(0, static_cast<int>(box.top) - cy);
    menu.popup =
        CreateWindowEx(WS_EX_TOPMOST, kMenuClass, "", WS_POPUP | WS_BORDER, x, y, cx, cy, menu.owner, 0, 0, nullptr);
    if (!menu.popup) return false;
    ShowWindow(menu.popup, SW_SHOWNOACTIVATE);
    UpdateWindow(menu.popup);
    return true;
}

}  // namespace

UINT TrackSystemMenu(HWND hwnd, bool byKey) {
    Window* w = WindowOf(hwnd);
    if (shown || !w || !(w->style & WS_SYSMENU) || !HasCaption(w->style) || !IsReallyVisible(*w)) return 0;
    if (!RegisterMenuClass()) return 0;
    ShownMenu menu;
    menu.owner = hwnd;
    menu.items = SystemMenuItems(hwnd);
    const RECT box = SystemBox(*w);
    const uint32_t opened = static_cast<uint32_t>(GetMessageTime());
    shown = &menu;
    if (menu.items.empty() || !Open(menu, *w)) {
        shown = nullptr;
        return 0;
    }
    if (byKey) Highlight(menu, Step(menu, true));
    SetCapture(menu.popup);
    EnterModal(MSGF_MENU);
    UINT chosen = 0;
    bool quit = false;
    WPARAM quitCode = 0;
    for (bool done = false; !done && IsWindow(menu.popup) && IsWindow(hwnd);) {
        MSG msg{};
        const ModalNext next = NextModalMessage(&msg, MSGF_MENU);
        if (next == ModalNext::Quit) {
            quit = true;
            quitCode = msg.wParam;
            break;
        }
        if (next == ModalNext::Filtered) continue;
        Outcome out;
        if (IsMouse(msg.message))
            out = MouseMessage(menu, msg, box, byKey, opened);
        else if (IsKey(msg.message))
            out = KeyMessage(menu, msg);
        else
            DispatchMessage(&msg);
        done = out.done;
        chosen = out.chosen;
    }
    LeaveModal();
    if (GetCapture() == menu.popup) ReleaseCapture();
    if (IsWindow(menu.popup)) DestroyWindow(menu.popup);
    shown = nullptr;
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
    return quit ? 0 : chosen;
}

}  // namespace platform::user
