// profile_memory_test.cpp - a profile read that runs out of memory gives
// the caller's default, as a file that cannot be read does; never an empty
// value, which for the shared password would read as "none is set".
// operator new is replaced for this program so that a test can make the
// large allocations fail (reading the file's text) for the length of one
// call, as an exhausted heap would.
#include <cstdlib>
#include <cstring>
#include <new>

#include "kernel_test_support.h"

namespace {
bool RefuseAllocations = false;
constexpr size_t kLarge = 256;
}  // namespace

void* operator new(size_t size) {
    if (!RefuseAllocations || size < kLarge)
        if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }

using namespace kernel_test;

namespace {

TEST(ProfileMemory, AReadWithoutMemoryGivesTheDefault) {
    TempDir dir;
    platform::kernel::SetProfileDirectory(dir.Path());
    WriteFile(dir / "control.ini",
              "[ScreenSaver]\nPassword=SECRETX\n[Saver]\nsize=5\n" + std::string(kLarge, ';') + "\n");
    struct Case {
        const char* key;
        const char* fallback;
        const char* expected;
    };
    for (const Case& c : {Case{"Password", "\n", "\n"}, Case{"size", "dflt  ", "dflt"}}) {
        SCOPED_TRACE(c.key);
        platform::kernel::ClearProfileCache();
        char buffer[32];
        const char* section = std::strcmp(c.key, "size") == 0 ? "Saver" : "ScreenSaver";
        RefuseAllocations = true;
        int n = GetPrivateProfileString(section, c.key, c.fallback, buffer, sizeof buffer, "control.ini");
        RefuseAllocations = false;
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
    }
    platform::kernel::SetProfileDirectory("");
}

}  // namespace
