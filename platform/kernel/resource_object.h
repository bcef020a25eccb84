// resource_object.h - the loaded-resource block that LoadResource hands out,
// shared by the resource calls and the global heap calls (on the classic
// platform a loaded resource is a global block, so GlobalLock, GlobalUnlock
// and GlobalSize take it too).
#pragma once

#include <windows.h>

namespace platform::kernel {

// The data of a loaded resource, or nullptr when `resource` is not one;
// counts one lock.
void* LockLoadedResource(HGLOBAL resource);
// Releases one lock; true while locks remain.
bool UnlockLoadedResource(HGLOBAL resource);
// The size of a loaded resource, 0 when `resource` is not one.
DWORD LoadedResourceSize(HGLOBAL resource);
// The data of a loaded resource without counting a lock, or nullptr.
const void* LoadedResourceData(HGLOBAL resource);

}  // namespace platform::kernel
