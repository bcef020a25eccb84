// replay_test.cpp - one fuzz target as an ordinary test: every seed of its
// corpus and every input that a search once found to fail it (found/NAME)
// goes through the target again, in the plain and the sanitizer builds.
// A failure aborts the program, which fails the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

// The test suite's name is the target's (FuzzProfile ...).
#define FUZZ_REPLAY_TEST(suite) TEST(suite, ReplaysItsSeedsAndFoundInputs)

FUZZ_REPLAY_TEST(FUZZ_SUITE) {
    int replayed = 0;
    for (const char* folder : {"corpus", "found"}) {
        fs::path directory = fs::path(FUZZ_DIRECTORY) / folder / FUZZ_TARGET;
        if (!fs::is_directory(directory)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry.path().string());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0) << "no seeds for " << FUZZ_TARGET;
}

}  // namespace
