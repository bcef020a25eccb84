// fuzz_rc_preprocess.cpp - the resource compiler's preprocessor with any
// script: it ends in the preprocessed tokens or an Error naming a file and
// line, never a crash, an exception of another kind or a run without end.
// The script may include "inc.h" (a small header beside it) and <windows.h>
// from the tree.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "rc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::string> includes = [] {
        fuzz::WriteFile("inc.h", "#pragma once\n#define INC_VALUE (2 + 3)\n#define INC_TEXT \"text\"\n");
        return std::vector<std::string>{std::string(KELVO_SOURCE_DIR) + "/platform/include"};
    }();
    std::string path = fuzz::WriteFile("t.rc", data, size);
    try {
        kelvo::rc::Preprocessed out = kelvo::rc::Preprocess(path, includes);
        for (const auto& [name, macro] : out.macros) kelvo::rc::MacroValue(out.macros, name);
    } catch (const kelvo::rc::Error&) {
    }
    return 0;
}
