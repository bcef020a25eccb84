// fuzz_rc_script.cpp - the resource compiler's statement parser with any
// tokens: it ends in resources (their dialog templates encoded) or an Error
// naming a file and line. The script's names are those of <windows.h>, read
// once; the file a statement names may be "res.bin", a small file beside
// the script.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "rc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const kelvo::rc::Preprocessed prelude = [] {
        fuzz::WriteFile("res.bin", "BM resource bytes");
        std::string path = fuzz::WriteFile("prelude.rc", "#include <windows.h>\n");
        return kelvo::rc::Preprocess(path, {std::string(KELVO_SOURCE_DIR) + "/platform/include"});
    }();
    kelvo::rc::Preprocessed script;
    script.macros = prelude.macros;
    try {
        script.tokens =
            kelvo::rc::Tokenise(std::string(reinterpret_cast<const char*>(data), size), fuzz::PathOf("t.rc"), 1);
        kelvo::rc::ParseScript(script);
    } catch (const kelvo::rc::Error&) {
    }
    return 0;
}
