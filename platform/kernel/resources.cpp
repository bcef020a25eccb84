// resources.cpp - a module's resources: FindResource and its load, lock
// and free calls, LoadString and LoadCursor.
//
// The resource table is the one a module registered (module.h); entries are
// named and typed by number or by name, names compared without regard to
// case, "#12" standing for 12 as on the classic platform. FindResource's
// handle names a table entry (one per entry, not the program's to free);
// LoadResource gives a counted block holding a copy of the bytes, which the
// program may write to and must give back with FreeResource. Cursors are
// shared: loading the same one twice gives the same handle, and destroying
// one leaves it in place. LoadBitmap and LoadIcon make GDI objects, which
// KERNEL, below GDI, does not: they are USER's (user/resources.cpp) and find
// their bytes through FindResourceEntry.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string_view>

#include "kernel/api.h"
#include "kernel/kernel_internal.h"
#include "kernel/modules.h"
#include "kernel/resource_object.h"

namespace platform::kernel {
namespace {

constexpr int kFirstSystemCursor = 32512;  // IDC_ARROW
constexpr int kLastSystemCursor = 32516;   // IDC_UPARROW

// A resource name or type, as a number or as a text.
struct ResourceKey {
    bool isNumber = false;
    unsigned number = 0;
    std::string_view text;
};

ResourceKey KeyOf(LPCSTR p) {
    ResourceKey key;
    if (IS_INTRESOURCE(p)) {
        key.isNumber = true;
        key.number = static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
        return key;
    }
    std::string_view s(p);
    if (s.size() > 1 && s.size() <= 6 && s[0] == '#') {
        unsigned n = 0;
        bool digits = true;
        for (char c : s.substr(1)) {
            if (c < '0' || c > '9')
                digits = false;
            else
                n = n * 10 + static_cast<unsigned>(c - '0');
        }
        if (digits && n <= 0xFFFF) {
            key.isNumber = true;
            key.number = n;
            return key;
        }
    }
    key.text = s;
    return key;
}

bool Matches(LPCSTR wanted, LPCSTR entry) {
    ResourceKey a = KeyOf(wanted), b = KeyOf(entry);
    if (a.isNumber || b.isNumber) return a.isNumber && b.isNumber && a.number == b.number;
    if (a.text.size() != b.text.size()) return false;
    for (size_t i = 0; i < a.text.size(); ++i)
        if (AnsiUpperChar(a.text[i]) != AnsiUpperChar(b.text[i])) return false;
    return true;
}

Module* ResourceModule(HINSTANCE instance) {
    // Instance 0 names the platform's own resources (the system icons).
    return instance ? ModuleOf(instance) : FindModule("USER");
}

const RESOURCEENTRY* FindEntry(Module* module, LPCSTR name, LPCSTR type) {
    if (!module || !module->definition || !module->definition->resources) return nullptr;
    const MODULEDEFINITION* d = module->definition;
    for (UINT i = 0; i < d->resourceCount; ++i) {
        const RESOURCEENTRY& e = d->resources[i];
        // An entry without its bytes is a broken table: it names nothing.
        if (e.size > 0 && !e.data) continue;
        if (Matches(type, e.type) && Matches(name, e.name)) return &e;
    }
    return nullptr;
}

// FindResource's handle: one table entry.
struct FoundResource : Object {
    explicit FoundResource(const RESOURCEENTRY* e) : entry(e) {}
    const RESOURCEENTRY* entry;
};

// LoadResource's handle: the program's own copy of the bytes.
struct LoadedResource : Object {
    std::unique_ptr<uint8_t[]> bytes;
    DWORD size = 0;
    int locks = 0;
    KnownBytes known;  // bytes and size, for BlockBytesFrom
};

struct CursorObject : Object {
    int systemId = 0;
    const void* data = nullptr;
    size_t size = 0;
};

// Shared handles, valid for one generation of the handle table.
struct SharedHandles {
    unsigned generation = ~0u;
    std::map<const RESOURCEENTRY*, HRSRC> found;
    std::map<const RESOURCEENTRY*, HCURSOR> cursors;
    std::map<int, HCURSOR> systemCursors;
};

SharedHandles& Shared() {
    static auto* shared = new SharedHandles;
    if (shared->generation != HandleGeneration()) {
        shared->generation = HandleGeneration();
        shared->found.clear();
        shared->cursors.clear();
        shared->systemCursors.clear();
    }
    return *shared;
}

FoundResource* FoundOf(HRSRC resource) { return dynamic_cast<FoundResource*>(Lookup(resource, Kind::Resource)); }

LoadedResource* LoadedOf(HGLOBAL resource) { return dynamic_cast<LoadedResource*>(Lookup(resource, Kind::Resource)); }

HRSRC FoundHandle(const RESOURCEENTRY* entry) {
    SharedHandles& shared = Shared();
    auto it = shared.found.find(entry);
    if (it != shared.found.end() && FoundOf(it->second)) return it->second;
    HRSRC h = NewHandle(Kind::Resource, std::make_unique<FoundResource>(entry), Counted::No);
    if (h) shared.found[entry] = h;
    return h;
}

// A .cur file starts with a reserved 0, the type 2 and an image count.
bool LooksLikeCursor(const void* data, size_t size) {
    if (size < 6 + 16) return false;
    auto* b = static_cast<const uint8_t*>(data);
    unsigned reserved = b[0] | (b[1] << 8), type = b[2] | (b[3] << 8), count = b[4] | (b[5] << 8);
    return reserved == 0 && type == 2 && count >= 1 && size >= 6 + 16u * count;
}

HCURSOR NewCursor(int systemId, const void* data, size_t size) {
    auto cursor = std::make_unique<CursorObject>();
    cursor->systemId = systemId;
    cursor->data = data;
    cursor->size = size;
    return NewHandle(Kind::Cursor, std::move(cursor), Counted::No);
}

}  // namespace

void* LockLoadedResource(HGLOBAL resource) {
    LoadedResource* r = LoadedOf(resource);
    if (!r) return nullptr;
    ++r->locks;
    return r->bytes.get();
}

bool UnlockLoadedResource(HGLOBAL resource) {
    LoadedResource* r = LoadedOf(resource);
    if (!r) return false;
    if (r->locks > 0) --r->locks;
    return r->locks > 0;
}

DWORD LoadedResourceSize(HGLOBAL resource) {
    LoadedResource* r = LoadedOf(resource);
    return r ? r->size : 0;
}

const RESOURCEENTRY* FindResourceEntry(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    return FindEntry(ResourceModule(instance), name, type);
}

bool FindResourceData(HINSTANCE instance, LPCSTR name, LPCSTR type, const void** data, size_t* size) {
    const RESOURCEENTRY* e = FindResourceEntry(instance, name, type);
    if (!e) return false;
    if (data) *data = e->data;
    if (size) *size = e->size;
    return true;
}

int SystemCursorId(HCURSOR cursor) {
    auto* c = LookupAs<CursorObject>(cursor, Kind::Cursor);
    return c ? c->systemId : 0;
}

const void* CursorData(HCURSOR cursor, size_t* size) {
    auto* c = LookupAs<CursorObject>(cursor, Kind::Cursor);
    if (!c || !c->data) return nullptr;
    if (size) *size = c->size;
    return c->data;
}

}  // namespace platform::kernel

using namespace platform;
using namespace platform::kernel;

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    ApiCall call("FindResource");
    call.Handle(instance).Resource(name).Resource(type);
    if (call.Fail()) return call.ReturnHandle(0);
    if (!instance) return call.ReturnHandle(0);
    const RESOURCEENTRY* e = FindEntry(ModuleOf(instance), name, type);
    return call.ReturnHandle(e ? FoundHandle(e) : 0);
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
    ApiCall call("LoadResource");
    call.Handle(instance).Handle(resource);
    if (call.Fail()) return call.ReturnHandle(0);
    FoundResource* found = FoundOf(resource);
    if (!found) return call.ReturnHandle(0);
    auto loaded = std::make_unique<LoadedResource>();
    DWORD size = found->entry->size;
    loaded->bytes.reset(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!loaded->bytes) return call.ReturnHandle(0);
    if (size) std::memcpy(loaded->bytes.get(), found->entry->data, size);
    loaded->size = size;
    loaded->known.Set(loaded->bytes.get(), size);
    return call.ReturnHandle(NewHandle(Kind::Resource, std::move(loaded), Counted::Yes));
}

void* LockResource(HGLOBAL resource) {
    ApiCall call("LockResource");
    call.Handle(resource);
    if (call.Fail()) {
        call.Finish("NULL");
        return nullptr;
    }
    void* data = LockLoadedResource(resource);
    call.Finish(data ? "ptr" : "NULL");
    return data;
}

BOOL UnlockResource(HGLOBAL resource) {
    ApiCall call("UnlockResource");
    call.Handle(resource);
    return call.Return<BOOL>(UnlockLoadedResource(resource));
}

// As on the classic platform, 0 means the block was freed and non-zero
// that the handle was not a loaded resource.
BOOL FreeResource(HGLOBAL resource) {
    ApiCall call("FreeResource");
    call.Handle(resource);
    if (!LoadedOf(resource)) return call.Return<BOOL>(TRUE);
    FreeHandle(resource);
    return call.Return<BOOL>(FALSE);
}

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
    ApiCall call("SizeofResource");
    call.Handle(instance).Handle(resource);
    FoundResource* found = FoundOf(resource);
    return call.Return<DWORD>(found ? found->entry->size : 0);
}

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    ApiCall call("LoadString");
    call.Handle(instance).Arg(id);
    int n = 0;
    if (!call.Fail() && instance && buffer && size > 0) {
        if (const RESOURCEENTRY* e = FindEntry(ModuleOf(instance), MAKEINTRESOURCE(id), RT_STRING)) {
            // The text ends at its size or at a stray NUL, whichever is first.
            size_t length = e->size ? strnlen(static_cast<const char*>(e->data), e->size) : 0;
            n = static_cast<int>(std::min<size_t>(length, static_cast<size_t>(size - 1)));
            std::memcpy(buffer, e->data, static_cast<size_t>(n));
            buffer[n] = 0;
        }
    }
    call.Text(n > 0 ? buffer : "").Arg(size);
    return call.Return(n);
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    ApiCall call("LoadCursor");
    call.Handle(instance).Resource(name);
    if (call.Fail()) return call.ReturnHandle(0);
    SharedHandles& shared = Shared();
    if (!instance) {
        if (!IS_INTRESOURCE(name)) return call.ReturnHandle(0);
        int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
        if (id < kFirstSystemCursor || id > kLastSystemCursor) return call.ReturnHandle(0);
        HCURSOR& h = shared.systemCursors[id];
        if (KindOf(h) != Kind::Cursor) h = NewCursor(id, nullptr, 0);
        return call.ReturnHandle(h);
    }
    const RESOURCEENTRY* e = FindEntry(ModuleOf(instance), name, RT_CURSOR);
    if (!e || !LooksLikeCursor(e->data, e->size)) return call.ReturnHandle(0);
    HCURSOR& h = shared.cursors[e];
    if (KindOf(h) != Kind::Cursor) h = NewCursor(0, e->data, e->size);
    return call.ReturnHandle(h);
}

BOOL DestroyCursor(HCURSOR cursor) {
    ApiCall call("DestroyCursor");
    call.Handle(cursor);
    return call.Return<BOOL>(KindOf(cursor) == Kind::Cursor);
}
