// memory_test.cpp - the global and local heaps: allocation, locks, sizes,
// reallocation, freeing, bad handles, the live count and fault injection
// (allocations and locks).
#include <cstring>

#include "kernel_test_support.h"

using namespace kernel_test;
using platform::Kind;
using platform::LiveCount;

namespace {

class MemoryTest : public KernelTest {};

TEST_F(MemoryTest, GlobalBlockLifecycle) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    ASSERT_NE(mem, 0);
    EXPECT_EQ(LiveCount(Kind::Global), 1);
    EXPECT_EQ(GlobalSize(mem), 100u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(mem));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(bytes[i], 0) << i;
    std::memset(bytes, 0xAB, 100);
    EXPECT_EQ(GlobalLock(mem), bytes);  // a second lock, same address
    EXPECT_TRUE(GlobalUnlock(mem));     // still locked once
    EXPECT_FALSE(GlobalUnlock(mem));    // now unlocked
    EXPECT_FALSE(GlobalUnlock(mem));    // stays at zero

    // Growing keeps the bytes and zeroes the new ones.
    EXPECT_EQ(GlobalReAlloc(mem, 200, GMEM_MOVEABLE), mem);
    EXPECT_EQ(GlobalSize(mem), 200u);
    bytes = static_cast<unsigned char*>(GlobalLock(mem));
    EXPECT_EQ(bytes[99], 0xAB);
    EXPECT_EQ(bytes[100], 0);
    // A locked block is not moved: growing it fails, shrinking works.
    EXPECT_EQ(GlobalReAlloc(mem, 4000, GMEM_MOVEABLE), 0);
    EXPECT_EQ(GlobalReAlloc(mem, 50, GMEM_MOVEABLE), mem);
    EXPECT_EQ(GlobalSize(mem), 50u);
    GlobalUnlock(mem);

    EXPECT_EQ(GlobalFree(mem), 0);
    EXPECT_EQ(LiveCount(Kind::Global), 0);
    // A freed handle is refused the classic way, never a crash.
    EXPECT_EQ(GlobalFree(mem), mem);
    EXPECT_EQ(GlobalLock(mem), nullptr);
    EXPECT_EQ(GlobalSize(mem), 0u);
    EXPECT_EQ(GlobalReAlloc(mem, 10, 0), 0);
}

TEST_F(MemoryTest, BadAndWrongKindHandles) {
    HLOCAL local = LocalAlloc(LMEM_FIXED, 10);
    ASSERT_NE(local, 0);
    EXPECT_EQ(GlobalLock(local), nullptr);  // a local block is not a global one
    EXPECT_EQ(GlobalFree(local), local);
    EXPECT_EQ(GlobalLock(0), nullptr);
    EXPECT_EQ(GlobalLock(0x7777), nullptr);
    EXPECT_EQ(LocalLock(0x7777), nullptr);
    EXPECT_EQ(LocalFree(local), 0);
}

TEST_F(MemoryTest, SizesAndLimits) {
    // A zero-sized block exists but has no address, like a discarded one.
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(empty, 0);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    GlobalFree(empty);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 0x01000000), 0);  // above the largest block
    EXPECT_GE(GlobalCompact(0), 0x00100000u);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 0x10000), 0);  // the local heap is one segment

    HLOCAL local = LocalAlloc(LPTR, 32);
    ASSERT_NE(local, 0);
    EXPECT_EQ(LocalSize(local), 32u);
    auto* bytes = static_cast<unsigned char*>(LocalLock(local));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[31], 0);
    EXPECT_FALSE(LocalUnlock(local));
    EXPECT_EQ(LiveCount(Kind::Local), 1);
    EXPECT_EQ(LocalFree(local), 0);
    EXPECT_EQ(LiveCount(Kind::Local), 0);
    EXPECT_EQ(LocalFree(local), local);
}

// Where a pointer lies: how far its block goes on from it, and no limit
// for memory the heaps did not hand out.
TEST_F(MemoryTest, BytesFromAnAddressToTheEndOfItsBlock) {
    HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, 100);
    HLOCAL local = LocalAlloc(LMEM_FIXED, 20);
    auto* g = static_cast<char*>(GlobalLock(global));
    auto* l = static_cast<char*>(LocalLock(local));
    ASSERT_NE(g, nullptr);
    ASSERT_NE(l, nullptr);
    using platform::kernel::BlockBytesFrom;
    EXPECT_EQ(BlockBytesFrom(g), 100u);
    EXPECT_EQ(BlockBytesFrom(g + 99), 1u);
    EXPECT_EQ(BlockBytesFrom(l + 5), 15u);
    char own[16];
    EXPECT_EQ(BlockBytesFrom(own), SIZE_MAX);
    GlobalUnlock(global);
    GlobalFree(global);
    LocalUnlock(local);
    LocalFree(local);
    EXPECT_EQ(BlockBytesFrom(l + 5), SIZE_MAX);  // freed: no longer a block
}

TEST_F(MemoryTest, FaultInjection) {
    ASSERT_TRUE(platform::ArmFaults("GlobalAlloc@2,LocalAlloc", nullptr));
    HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_NE(first, 0);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 8), 0);
    HGLOBAL third = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_NE(third, 0);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 8), 0);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 8), 0);
    GlobalFree(first);
    GlobalFree(third);
    EXPECT_EQ(platform::LiveCount(), 0);
}

TEST_F(MemoryTest, LocksCanBeMadeToFail) {
    HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, 8);
    HLOCAL local = LocalAlloc(LMEM_MOVEABLE, 8);
    ASSERT_TRUE(platform::ArmFaults("GlobalLock@1,LocalLock@2", nullptr));
    // A failed lock gives no address and leaves the block unlocked.
    EXPECT_EQ(GlobalLock(global), nullptr);
    EXPECT_FALSE(GlobalUnlock(global));
    EXPECT_NE(GlobalLock(global), nullptr);
    EXPECT_NE(LocalLock(local), nullptr);
    EXPECT_EQ(LocalLock(local), nullptr);
    EXPECT_FALSE(LocalUnlock(local));  // locked once only
    EXPECT_FALSE(GlobalUnlock(global));
    EXPECT_EQ(GlobalFree(global), 0);
    EXPECT_EQ(LocalFree(local), 0);
    EXPECT_EQ(platform::LiveCount(), 0);
}

}  // namespace
