// system_menu.cpp - a window's system menu: the items its style gives it
// (what the window cannot do is greyed), the copy a program changes with
// GetSystemMenu and EnableMenuItem, and whether an item is enabled, which
// decides whether Alt+F4 closes the window. The menu shown is
// menu_popup.cpp's.
//
// The menu is made on the first GetSystemMenu and goes with its window.
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

namespace {

const UINT kDefaultItems[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE, 0, SC_TASKLIST};

// The system menu of a window as the style makes it: what the window cannot
// do is greyed.
void FillDefaultMenu(SystemMenu& menu, const Window& w) {
    menu.items.clear();
    for (UINT id : kDefaultItems) {
        if (id == 0) {
            menu.items.push_back({0, MF_SEPARATOR});
            continue;
        }
        UINT state = MF_ENABLED;
        if (id == SC_RESTORE) state = MF_GRAYED;
        if (id == SC_SIZE && !(w.style & WS_THICKFRAME)) state = MF_GRAYED;
        if (id == SC_MINIMIZE && (!(w.style & WS_MINIMIZEBOX) || (w.style & WS_CHILD))) state = MF_GRAYED;
        if (id == SC_MAXIMIZE && (!(w.style & WS_MAXIMIZEBOX) || (w.style & WS_CHILD))) state = MF_GRAYED;
        if (id == SC_CLOSE && w.cls && (w.cls->style & CS_NOCLOSE)) state = MF_GRAYED;
        if (id == SC_TASKLIST) state = MF_GRAYED;  // the platform has no task list
        menu.items.push_back({id, state});
    }
}

SystemMenu* MenuOf(HMENU menu) { return LookupAs<SystemMenu>(menu, Kind::Menu); }

SystemMenu::Item* FindItem(SystemMenu& menu, UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) return item < menu.items.size() ? &menu.items[item] : nullptr;
    for (auto& i : menu.items)
        if (!(i.state & MF_SEPARATOR) && i.id == item) return &i;
    return nullptr;
}

}  // namespace

void FreeSystemMenu(Window& w) {
    if (w.systemMenu) FreeHandle(w.systemMenu);
    w.systemMenu = 0;
}

std::vector<SystemMenu::Item> SystemMenuItems(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    if (!w) return {};
    if (SystemMenu* menu = MenuOf(w->systemMenu)) return menu->items;
    SystemMenu made;
    FillDefaultMenu(made, *w);
    return made.items;
}

bool SystemMenuItemEnabled(HWND hwnd, UINT id) {
    Window* w = WindowOf(hwnd);
    if (!w) return false;
    if (w->cls && (w->cls->style & CS_NOCLOSE) && id == SC_CLOSE) return false;
    SystemMenu* menu = MenuOf(w->systemMenu);
    if (!menu) return true;
    SystemMenu::Item* item = FindItem(*menu, id, MF_BYCOMMAND);
    return item && !(item->state & (MF_GRAYED | MF_DISABLED));
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    ApiCall call("GetSystemMenu");
    call.Handle(hwnd).Arg(revert);
    Window* w = WindowOf(hwnd);
    if (!w || hwnd == S().desktop) return call.ReturnHandle(0);
    if (revert) {
        // Back to the default items; the copy the program changed is gone.
        FreeSystemMenu(*w);
        return call.ReturnHandle(0);
    }
    if (!w->systemMenu) {
        auto menu = std::make_unique<SystemMenu>();
        menu->owner = hwnd;
        FillDefaultMenu(*menu, *w);
        w->systemMenu = NewHandle(Kind::Menu, std::move(menu), Counted::No);
    }
    return call.ReturnHandle(w->systemMenu);
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    ApiCall call("EnableMenuItem");
    call.Handle(menu).Arg(item).Arg(flags);
    SystemMenu* m = MenuOf(menu);
    if (!m) return call.Return(-1);
    SystemMenu::Item* i = FindItem(*m, item, flags);
    if (!i || (i->state & MF_SEPARATOR)) return call.Return(-1);
    int previous = static_cast<int>(i->state & (MF_GRAYED | MF_DISABLED));
    i->state = (i->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return call.Return(previous);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    ApiCall call("GetMenuState");
    call.Handle(menu).Arg(item).Arg(flags);
    SystemMenu* m = MenuOf(menu);
    if (!m) return call.Return(static_cast<UINT>(-1));
    SystemMenu::Item* i = FindItem(*m, item, flags);
    if (!i) return call.Return(static_cast<UINT>(-1));
    return call.Return(i->state);
}
