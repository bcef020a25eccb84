// test_support.h - the small helpers that tests of every room use: whole
// files read and written, a temporary folder of a test's own, waiting for
// what another process does, and where the programs and the sources are.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// The whole file, "" when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    const std::string text = ReadFile(path);
    return {text.begin(), text.end()};
}

// Replaces the file with `content`.
inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// A folder of its own for one test, removed with everything in it when the
// test ends (even where the test took its write permission away).
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "kelvo-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder " + pattern);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Whether `done` holds within `seconds`, asked every 50 ms: for what
// another process does in its own time.
inline bool Within(double seconds, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// The folders CTest names for every test (kelvo_add_gtest): the tests' own
// programs ($KELVO_TEST_BIN, else the test's own folder), the family's
// ($KELVO_BIN, else bin/ beside it) and the sources ($KELVO_SOURCE, else
// the working folder).
inline std::string TestBinDir() {
    const char* bin = std::getenv("KELVO_TEST_BIN");
    if (bin && *bin) return bin;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

inline std::string FamilyBinDir() {
    const char* bin = std::getenv("KELVO_BIN");
    return bin && *bin ? bin : TestBinDir() + "/../bin";
}

inline std::filesystem::path SourceDir() {
    const char* source = std::getenv("KELVO_SOURCE");
    return source && *source ? std::filesystem::path(source) : std::filesystem::path(".");
}

}  // namespace test_support
