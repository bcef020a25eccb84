// resource_object.h - the loaded-resource block that LoadResource hands out,
// shared by the resource calls and the global heap calls (on the classic
// platform a loaded resource is a global block, so GlobalLock, GlobalUnlock
// and GlobalSize take it too). KnownBytes lives in known_bytes.cpp, below
// both the heap and the resources; the rest in resources.cpp.
#pragma once

#include <windows.h>

#include <cstddef>

namespace platform::kernel {

// Makes the bytes of a heap block or a loaded resource known to
// BlockBytesFrom for as long as the owner holds it; Set replaces what was
// known before, and nothing is known after destruction.
class KnownBytes {
public:
    KnownBytes() = default;
    ~KnownBytes() { Set(nullptr, 0); }
    KnownBytes(const KnownBytes&) = delete;
    KnownBytes& operator=(const KnownBytes&) = delete;
    void Set(const void* begin, size_t size);

private:
    const void* begin_ = nullptr;
};

// The data of a loaded resource, or nullptr when `resource` is not one;
// counts one lock.
void* LockLoadedResource(HGLOBAL resource);
// Releases one lock; true while locks remain.
bool UnlockLoadedResource(HGLOBAL resource);
// The size of a loaded resource, 0 when `resource` is not one.
DWORD LoadedResourceSize(HGLOBAL resource);

}  // namespace platform::kernel
