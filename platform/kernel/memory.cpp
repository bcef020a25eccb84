// memory.cpp - the global and local heaps: GlobalAlloc and LocalAlloc with
// their lock, size and free calls.
//
// Blocks live on the C++ heap behind a kind-checked handle; a bad or stale
// handle makes a call fail the classic way. Moveable and fixed blocks are
// handled alike (nothing ever moves behind a program's back), but a block
// that is locked is never moved by a reallocation either: growing it fails,
// as it would for a locked block on the classic platform. A handle returned
// by LoadResource is accepted by GlobalLock, GlobalUnlock and GlobalSize,
// because on the classic platform a loaded resource is a global block.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "kernel/api.h"
#include "kernel/kernel_internal.h"
#include "kernel/resource_object.h"

namespace platform::kernel {
namespace {

// The largest block either heap hands out: the classic global heap's limit
// for one block (16 MB less 64 KB) and the local heap's 64 KB segment.
constexpr DWORD kMaxGlobalBlock = 0x00FF0000;
constexpr DWORD kMaxLocalBlock = 0x0000FFF0;

struct Block : Object {
    std::unique_ptr<uint8_t[]> bytes;
    DWORD size = 0;
    UINT flags = 0;
    int locks = 0;
    KnownBytes known;  // bytes and size, for BlockBytesFrom
};

// Makes a block of `bytes` bytes (zeroed when asked), or returns false when
// the heap cannot give it.
bool Fill(Block& block, DWORD bytes, bool zero) {
    // Zero-sized blocks still get one byte, so that every block has an
    // address; GlobalLock gives none for them (a discarded block).
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[std::max<DWORD>(bytes, 1)]);
    if (!data) return false;
    if (zero) std::memset(data.get(), 0, std::max<DWORD>(bytes, 1));
    block.bytes = std::move(data);
    block.size = bytes;
    return true;
}

HANDLE Alloc(Kind kind, UINT flags, DWORD bytes, DWORD limit) {
    if (bytes > limit) return 0;
    auto block = std::make_unique<Block>();
    block->flags = flags;
    if (!Fill(*block, bytes, (flags & GMEM_ZEROINIT) != 0)) return 0;
    block->known.Set(block->bytes.get(), block->size);
    return NewHandle(kind, std::move(block), Counted::Yes);
}

HANDLE ReAlloc(Kind kind, HANDLE mem, DWORD bytes, UINT flags, DWORD limit) {
    Block* block = LookupAs<Block>(mem, kind);
    if (!block) return 0;
    if (flags & GMEM_MODIFY) {
        // Only the block's attributes change.
        block->flags =
            (block->flags & ~(GMEM_MOVEABLE | GMEM_DISCARDABLE)) | (flags & (GMEM_MOVEABLE | GMEM_DISCARDABLE));
        return mem;
    }
    if (bytes > limit) return 0;
    if (bytes <= block->size) {
        // Shrinking keeps the block where it is; bytes past the new end
        // are gone, so a later growth must not bring them back.
        block->size = bytes;
        block->known.Set(block->bytes.get(), block->size);
        return mem;
    }
    if (block->locks > 0) return 0;
    // The classic platform leaves the new bytes undefined unless
    // GMEM_ZEROINIT is given; ours are zero either way.
    Block grown;
    if (!Fill(grown, bytes, true)) return 0;
    std::memcpy(grown.bytes.get(), block->bytes.get(), block->size);
    block->bytes = std::move(grown.bytes);
    block->size = bytes;
    block->known.Set(block->bytes.get(), block->size);
    return mem;
}

// The calls both heaps share. A handle returned by LoadResource stands for
// a global block too.
bool IsLoadedResource(HANDLE mem, Kind kind) { return kind == Kind::Global && KindOf(mem) == Kind::Resource; }

// GlobalLock and LocalLock. A lock made to fail gives what a discarded
// block gives: no address, and the lock count stays as it was.
void* LockCall(const char* name, HANDLE mem, Kind kind) {
    ApiCall call(name);
    call.Handle(mem);
    void* result = nullptr;
    if (call.Fail()) {
        result = nullptr;
    } else if (Block* block = LookupAs<Block>(mem, kind)) {
        if (block->size > 0) {
            ++block->locks;
            result = block->bytes.get();
        }
    } else if (IsLoadedResource(mem, kind)) {
        result = LockLoadedResource(mem);
    }
    call.Finish(result ? "ptr" : "NULL");
    return result;
}

// GlobalUnlock and LocalUnlock: true while locks remain.
BOOL UnlockCall(const char* name, HANDLE mem, Kind kind) {
    ApiCall call(name);
    call.Handle(mem);
    if (Block* block = LookupAs<Block>(mem, kind)) {
        if (block->locks > 0) --block->locks;
        return call.Return<BOOL>(block->locks > 0);
    }
    if (IsLoadedResource(mem, kind)) return call.Return<BOOL>(UnlockLoadedResource(mem));
    return call.Return<BOOL>(FALSE);
}

// GlobalFree and LocalFree: 0 once freed, the handle itself when it names
// no block.
HANDLE FreeCall(const char* name, HANDLE mem, Kind kind) {
    ApiCall call(name);
    call.Handle(mem);
    if (!LookupAs<Block>(mem, kind)) return call.ReturnHandle(mem);
    FreeHandle(mem);
    return call.Return<HANDLE>(0);
}

// GlobalSize and LocalSize: 0 for a bad handle.
DWORD SizeCall(const char* name, HANDLE mem, Kind kind) {
    ApiCall call(name);
    call.Handle(mem);
    if (Block* block = LookupAs<Block>(mem, kind)) return call.Return<DWORD>(block->size);
    if (IsLoadedResource(mem, kind)) return call.Return<DWORD>(LoadedResourceSize(mem));
    return call.Return<DWORD>(0);
}

}  // namespace

}  // namespace platform::kernel

using namespace platform;
using namespace platform::kernel;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    ApiCall call("GlobalAlloc");
    call.Arg(flags).Arg(bytes);
    if (call.Fail()) return call.ReturnHandle(0);
    return call.ReturnHandle(Alloc(Kind::Global, flags, bytes, kMaxGlobalBlock));
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
    ApiCall call("GlobalReAlloc");
    call.Handle(mem).Arg(bytes).Arg(flags);
    if (call.Fail()) return call.ReturnHandle(0);
    return call.ReturnHandle(ReAlloc(Kind::Global, mem, bytes, flags, kMaxGlobalBlock));
}

void* GlobalLock(HGLOBAL mem) { return LockCall("GlobalLock", mem, Kind::Global); }

BOOL GlobalUnlock(HGLOBAL mem) { return UnlockCall("GlobalUnlock", mem, Kind::Global); }

HGLOBAL GlobalFree(HGLOBAL mem) { return FreeCall("GlobalFree", mem, Kind::Global); }

DWORD GlobalSize(HGLOBAL mem) { return SizeCall("GlobalSize", mem, Kind::Global); }

DWORD GlobalCompact(DWORD minFree) {
    ApiCall call("GlobalCompact");
    call.Arg(minFree);
    // The largest block GlobalAlloc will hand out; the machine has more.
    return call.Return<DWORD>(kMaxGlobalBlock);
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
    ApiCall call("LocalAlloc");
    call.Arg(flags).Arg(bytes);
    if (call.Fail()) return call.ReturnHandle(0);
    return call.ReturnHandle(Alloc(Kind::Local, flags, bytes, kMaxLocalBlock));
}

void* LocalLock(HLOCAL mem) { return LockCall("LocalLock", mem, Kind::Local); }

BOOL LocalUnlock(HLOCAL mem) { return UnlockCall("LocalUnlock", mem, Kind::Local); }

HLOCAL LocalFree(HLOCAL mem) { return FreeCall("LocalFree", mem, Kind::Local); }

UINT LocalSize(HLOCAL mem) { return SizeCall("LocalSize", mem, Kind::Local); }
