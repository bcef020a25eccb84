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
#include "support/test_support.h"

namespace kernel_test {

using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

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
