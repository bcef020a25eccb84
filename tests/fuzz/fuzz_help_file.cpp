// fuzz_help_file.cpp - help files of any text: a help file or nothing,
// never a crash.
#include <cstdint>
#include <string>

#include "help/helpfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::help::ParseHelpFile(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
