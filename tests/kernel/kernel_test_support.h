// kernel_test_support.h - small helpers the KERNEL tests share: a fresh
// platform state per test, temporary directories, whole-file reads and
// writes, and a trace captured into a file.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/api.h"
#include "kernel/kernel_internal.h"

namespace kernel_test {

// A directory of its own for one test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-kernel-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        path_ = made ? made : "";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// Every test starts with no handles, no faults and no trace.
class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetHandles();
        platform::ResetFaults();
        platform::trace::Close();
    }
    void TearDown() override {
        platform::ResetFaults();
        platform::trace::Close();
    }
};

// Captures the trace of the calls made while it is open.
class TraceCapture {
public:
    TraceCapture() { platform::trace::Open(dir_ / "trace.txt", false); }
    ~TraceCapture() { platform::trace::Close(); }
    std::string Text() {
        platform::trace::Close();
        return ReadFile(dir_ / "trace.txt");
    }

private:
    TempDir dir_;
};

// Whether the platform already has a function that another module of it
// provides (modules are written in parallel; a call to a missing one would
// crash).
inline bool PlatformHas(const char* mangledName) { return dlsym(RTLD_DEFAULT, mangledName) != nullptr; }

}  // namespace kernel_test
