// fuzz_png.cpp - desktop pictures (--desktop=) of any bytes, read from a
// file as the runner reads them: a surface or an error, never a crash.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "gdi/surface.h"
#include "host/common/png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::WriteFile("t.png", data, size);
    platform::gdi::Surface surface;
    std::string error;
    if (!platform::ReadPng(path, &surface, &error) && error.empty()) __builtin_trap();  // a refusal must say why
    return 0;
}
