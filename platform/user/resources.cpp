// resources.cpp - the resource loaders that make GDI objects: LoadBitmap and
// LoadIcon (with DestroyIcon).
//
// They are USER's calls, as on the classic platform, and here they must be:
// KERNEL, which keeps the resource tables, stands below GDI and makes no GDI
// objects. The bytes come from KERNEL's look-up (kernel::FindResourceEntry),
// the objects from GDI. A bitmap is the program's to delete; icons are
// shared: loading the same one twice gives the same handle, and destroying
// one leaves it in place.
#include <map>

#include "gdi/gdi_internal.h"
#include "kernel/api.h"
#include "kernel/kernel_internal.h"

namespace {

using platform::HandleGeneration;

// The icons made so far, valid for one generation of the handle table.
struct SharedIcons {
    unsigned generation = ~0u;
    std::map<const RESOURCEENTRY*, HICON> icons;
};

std::map<const RESOURCEENTRY*, HICON>& Icons() {
    static auto* shared = new SharedIcons;
    if (shared->generation != HandleGeneration()) {
        shared->generation = HandleGeneration();
        shared->icons.clear();
    }
    return shared->icons;
}

}  // namespace

using namespace platform;

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    ApiCall call("LoadBitmap");
    call.Handle(instance).Resource(name);
    if (call.Fail()) return call.ReturnHandle(0);
    // The platform has no predefined bitmaps (instance 0).
    const RESOURCEENTRY* e = instance ? kernel::FindResourceEntry(instance, name, RT_BITMAP) : nullptr;
    if (!e) return call.ReturnHandle(0);
    return call.ReturnHandle(gdi::BitmapFromDib(e->data, e->size));
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    ApiCall call("LoadIcon");
    call.Handle(instance).Resource(name);
    if (call.Fail()) return call.ReturnHandle(0);
    // Instance 0 names the platform's own icons (the module "USER").
    const RESOURCEENTRY* e = kernel::FindResourceEntry(instance, name, RT_ICON);
    if (!e) return call.ReturnHandle(0);
    auto& icons = Icons();
    auto it = icons.find(e);
    if (it != icons.end() && KindOf(it->second) == Kind::Icon) return call.ReturnHandle(it->second);
    HICON icon = gdi::IconFromData(e->data, e->size);
    if (icon) icons[e] = icon;
    return call.ReturnHandle(icon);
}

BOOL DestroyIcon(HICON icon) {
    ApiCall call("DestroyIcon");
    call.Handle(icon);
    // Every icon the platform hands out is shared: it stays.
    return call.Return<BOOL>(KindOf(icon) == Kind::Icon);
}
