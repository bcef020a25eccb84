// strings_test.cpp - wsprintf's 16-bit conversions, the Windows-1252 case
// mappings of AnsiUpper and AnsiLower, and the lstr routines.
#include <cstdarg>
#include <cstring>
#include <functional>
#include <string>

#include "kernel_test_support.h"

using namespace kernel_test;

namespace {

// Runs formatting, case-mapping and string-copy calls on literal inputs and compares both what
// they write and what they return. Formatting is driven from a table of callables that share one
// checking loop, while the pointer-to-list form goes through a small variadic helper. Later checks
// in a test often build on the buffer the previous call left, so their order matters. The last
// test captures the call trace and checks that string contents stay out of it.
class StringsTest : public KernelTest {};

// The expected text serves twice: as the buffer's contents and, through its length, as the return
// value.
struct FormatCase {
    const char* expected;
    // A callable lets each row pass its own argument types through the variadic call, which a
    // plain data table could not hold.
    std::function<int(char*)> format;
};

// Without an l, 16 bits of the argument count: 65535 has all 16 set and prints as -1 under %d,
// while -1 prints as 65535 under %u. With the l, 32 bits count, so -1L gives 4294967295.
TEST_F(StringsTest, WsprintfTable) {
    const FormatCase cases[] = {
        {"-5", [](char* b) { return wsprintf(b, "%d", -5); }},
        {"-1", [](char* b) { return wsprintf(b, "%d", 65535); }},  // %d is 16 bits
        {"65535", [](char* b) { return wsprintf(b, "%u", -1); }},
        {"7", [](char* b) { return wsprintf(b, "%i", 7); }},
        {"ff", [](char* b) { return wsprintf(b, "%x", 255); }},
        {"FFFF", [](char* b) { return wsprintf(b, "%X", -1); }},
        {"0xff", [](char* b) { return wsprintf(b, "%#x", 255); }},
        {"   42", [](char* b) { return wsprintf(b, "%5d", 42); }},
        {"42   |", [](char* b) { return wsprintf(b, "%-5d|", 42); }},
        {"-0042", [](char* b) { return wsprintf(b, "%05d", -42); }},
        {"005", [](char* b) { return wsprintf(b, "%.3d", 5); }},
        {"100000", [](char* b) { return wsprintf(b, "%ld", 100000L); }},
        {"-100000", [](char* b) { return wsprintf(b, "%ld", -100000L); }},
        {"4294967295", [](char* b) { return wsprintf(b, "%lu", -1L); }},
        {"deadbeef", [](char* b) { return wsprintf(b, "%lx", 0xDEADBEEFL); }},
        {"abc", [](char* b) { return wsprintf(b, "%s", "abc"); }},
        {"   ab|", [](char* b) { return wsprintf(b, "%5s|", "ab"); }},
        {"ab   |", [](char* b) { return wsprintf(b, "%-5s|", "ab"); }},
        {"ab", [](char* b) { return wsprintf(b, "%.2s", "abcdef"); }},
        {"(null)", [](char* b) { return wsprintf(b, "%s", static_cast<const char*>(nullptr)); }},
        {"A", [](char* b) { return wsprintf(b, "%c", 'A'); }},
        {"100%", [](char* b) { return wsprintf(b, "100%%"); }},
        {"q", [](char* b) { return wsprintf(b, "%q"); }},  // no meaning: the character is copied
        {"end%", [](char* b) { return wsprintf(b, "end%"); }},
        {"1 two 3", [](char* b) { return wsprintf(b, "%d %s %u", 1, "two", 3); }},
        {"", [](char* b) { return wsprintf(b, ""); }},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.expected);
        char buffer[64];
        // The filler makes a missing terminator visible. The empty format must still write a NUL,
        // or the buffer would begin with '#'.
        std::memset(buffer, '#', sizeof buffer);
        int n = c.format(buffer);
        EXPECT_STREQ(buffer, c.expected);
        // The count leaves out the terminating NUL.
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
    }
}

TEST_F(StringsTest, WsprintfOutputIsCappedAt1024Bytes) {
    std::string longText(3000, 'x');
    // Twice the cap, so that output running past it lands in memory the test owns and can inspect.
    std::string buffer(2048, '#');
    EXPECT_EQ(wsprintf(buffer.data(), "%s", longText.c_str()), 1023);
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], '#');  // nothing written past the cap
    // Here the field width, not an argument's length, pushes the output over the cap.
    EXPECT_EQ(wsprintf(buffer.data(), "%5000d", 1), 1023);
    EXPECT_EQ(buffer[1023], '\0');
}

int FormatThroughList(char* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The list has to stay open during the call, so va_end comes after it.
    int n = wvsprintf(out, format, &args);
    va_end(args);
    return n;
}

TEST_F(StringsTest, WvsprintfTakesAPointerToAVaList) {
    char buffer[64];
    // 70000 does not fit in 16 bits and needs %ld. The count is 2 for "k=", 5 for 65535 and 8 for
    // " (70000)", 15 in all.
    EXPECT_EQ(FormatThroughList(buffer, "%s=%u (%ld)", "k", 65535, 70000L), 15);
    EXPECT_STREQ(buffer, "k=65535 (70000)");
    // No list: the conversions stay empty, the rest is copied.
    EXPECT_EQ(wvsprintf(buffer, "a%db", nullptr), 2);
    EXPECT_STREQ(buffer, "ab");
}

// Pairs run in both directions. No single offset fits them: 0xE0 and 0xC0 differ by 0x20, 0x9A and
// 0x8A by 0x10, 0xFF and 0x9F by 0x60.
TEST_F(StringsTest, AnsiUpperAndLowerTable) {
    const struct {
        unsigned char lower, upper;
    } pairs[] = {
        {'a', 'A'},   {'z', 'Z'},   {0xE0, 0xC0}, {0xE9, 0xC9}, {0xFE, 0xDE},
        {0xFF, 0x9F}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(static_cast<int>(p.lower));
        // A character in the pointer's low byte, high word zero.
        auto up = reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(p.lower))));
        // The result is a character carried in a pointer, so it is compared as a number and not
        // dereferenced.
        EXPECT_EQ(up, p.upper);
        auto down = reinterpret_cast<uintptr_t>(AnsiLower(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(p.upper))));
        EXPECT_EQ(down, p.lower);
    }
    // Characters without a case partner stay: digits, the division and
    // multiplication signs, sharp s, micro.
    for (unsigned same : {0x31u, 0x20u, 0xF7u, 0xD7u, 0xDFu, 0xB5u}) {
        SCOPED_TRACE(static_cast<int>(same));
        // 0xF7 and 0xD7 lie 0x20 apart like a letter pair, so folding by offset alone would turn
        // one sign into the other.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(same)))), same);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiLower(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(same)))), same);
    }
    // A string is converted in place and returned.
    char text[] = "secret \xe9t\xe9 \xf7 \xdf!";
    // Compares addresses: the result must be the caller's own array, which is why the text is a
    // writable local.
    EXPECT_EQ(AnsiUpper(text), text);
    EXPECT_STREQ(text, "SECRET \xc9T\xc9 \xf7 \xdf!");
    EXPECT_EQ(AnsiLower(text), text);
    EXPECT_STREQ(text, "secret \xe9t\xe9 \xf7 \xdf!");
    EXPECT_EQ(AnsiUpper(nullptr), nullptr);
}

TEST_F(StringsTest, LstrRoutines) {
    EXPECT_EQ(lstrcmpi("Kelvo", "KELVO"), 0);
    EXPECT_EQ(lstrcmpi("\xe9t\xe9", "\xc9T\xc9"), 0);  // accented letters fold too
    EXPECT_EQ(lstrcmpi("a", "B"), 'A' - 'B');          // the difference of the first unequal characters
    // The end of the shorter text counts as 0, so the result is 'B' itself. That also fixes the
    // folding direction: lower case would give 'b'.
    EXPECT_EQ(lstrcmpi("ab", "a"), 'B');
    EXPECT_EQ(lstrcmp("a", "B"), 'a' - 'B');
    EXPECT_EQ(lstrcmp("same", "same"), 0);
    EXPECT_EQ(lstrcmp(nullptr, ""), 0);  // a NULL text reads as empty

    char buffer[16];
    EXPECT_EQ(lstrcpy(buffer, "hello"), buffer);
    EXPECT_STREQ(buffer, "hello");
    // Appends to the "hello" left by the copy above.
    EXPECT_EQ(lstrcat(buffer, " you"), buffer);
    EXPECT_STREQ(buffer, "hello you");
    EXPECT_EQ(lstrlen(buffer), 9);
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrcpyn(buffer, "abcdef", 4), buffer);  // size - 1 characters and the NUL
    EXPECT_STREQ(buffer, "abc");
    lstrcpyn(buffer, "xyz", 0);  // no room: nothing written
    EXPECT_STREQ(buffer, "abc");
}

TEST_F(StringsTest, TextsNeverReachTheTrace) {
    // The capture has to exist before the calls whose trace lines it is to collect.
    TraceCapture trace;
    char secret[] = "hunter2";
    // Converts in place, so the later calls see "HUNTER2". That is why both spellings are searched
    // for below.
    AnsiUpper(secret);
    lstrcmpi(secret, "HUNTER2");
    char copy[16];
    lstrcpy(copy, secret);
    wsprintf(copy, "%s", secret);
    std::string text = trace.Text();
    EXPECT_EQ(text.find("HUNTER2"), std::string::npos) << text;
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    // Finding the lines with hidden arguments proves that the calls were traced, so an empty trace
    // cannot pass. The 7 is the length of the text.
    EXPECT_NE(text.find("lstrcmpi(<hidden>, <hidden>) = 0"), std::string::npos) << text;
    EXPECT_NE(text.find("wsprintf(<hidden>, \"%s\") = 7"), std::string::npos) << text;
}

}  // namespace
