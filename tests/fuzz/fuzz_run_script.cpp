// fuzz_run_script.cpp - run scripts (--script=) of any text, read from a
// file as the runner reads them: a script or one error naming the file and
// line.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "runner/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::WriteFile("t.script", data, size);
    std::string error;
    auto script = platform::runner::Script::Load(path, &error);
    if (!script && error.empty()) __builtin_trap();  // a refusal must say why
    return 0;
}
