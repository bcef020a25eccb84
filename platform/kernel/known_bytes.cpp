// known_bytes.cpp - which bytes belong to a heap block or a loaded
// resource, so that a call given a bare pointer (a WAVE image) never reads
// past the block it came from (BlockBytesFrom, kernel_internal.h).
//
// The heap (memory.cpp) and the resources (resources.cpp) each keep a
// KnownBytes in their objects; both stand on this file, neither on the
// other's.
#include <cstdint>
#include <iterator>
#include <map>

#include "kernel/kernel_internal.h"
#include "kernel/resource_object.h"

namespace platform::kernel {
namespace {

// Every block's and loaded resource's bytes by their start address.
std::map<uintptr_t, size_t>& KnownRanges() {
    static auto* ranges = new std::map<uintptr_t, size_t>;
    return *ranges;
}

}  // namespace

void KnownBytes::Set(const void* begin, size_t size) {
    std::map<uintptr_t, size_t>& ranges = KnownRanges();
    if (begin_) ranges.erase(reinterpret_cast<uintptr_t>(begin_));
    begin_ = begin && size > 0 ? begin : nullptr;
    if (begin_) ranges[reinterpret_cast<uintptr_t>(begin_)] = size;
}

size_t BlockBytesFrom(const void* address) {
    const auto at = reinterpret_cast<uintptr_t>(address);
    const std::map<uintptr_t, size_t>& ranges = KnownRanges();
    // The last range starting at or before the address.
    auto after = ranges.upper_bound(at);
    if (after == ranges.begin()) return SIZE_MAX;
    const auto& [begin, size] = *std::prev(after);
    return at - begin < size ? size - (at - begin) : SIZE_MAX;
}

}  // namespace platform::kernel
