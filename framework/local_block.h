// local_block.h - a block of the program's local heap, allocated and locked
// in one step, as the savers keep their objects and records.
//
// The savers take their objects from the local heap rather than from new,
// so that running out of memory is a platform call that fails (and can be
// made to fail): the saver then goes on without that object. Allocating
// takes two calls that can each fail, and a half-made block must not stay
// behind; these two steps live here once.
#pragma once

#include <windows.h>

namespace savers {

// LocalAlloc(flags, size), then LocalLock. Returns the locked memory and
// sets *memory to the block; when either call fails, frees what was made,
// sets *memory to 0 and returns null.
inline void* AllocLockedLocal(UINT flags, UINT size, HLOCAL* memory) {
    *memory = LocalAlloc(flags, size);
    if (!*memory) return nullptr;
    void* place = LocalLock(*memory);
    if (!place) {
        LocalFree(*memory);
        *memory = 0;
    }
    return place;
}

// Unlocks and frees a block made by AllocLockedLocal; nothing for 0.
inline void FreeLockedLocal(HLOCAL memory) {
    if (!memory) return;
    LocalUnlock(memory);
    LocalFree(memory);
}

}  // namespace savers
