// fuzz_rc_definition.cpp - module-definition files of any text: a module or
// an Error naming the file and line, whose description record lssavers can
// read back.
#include <cstdint>
#include <string>

#include "rc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        kelvo::rc::ModuleDefinition module =
            kelvo::rc::ParseDefinitionText(std::string(reinterpret_cast<const char*>(data), size), "m.def");
        kelvo::rc::DescriptionRecord(module);
        kelvo::rc::GenerateSource(module, {}, "m.rc");
    } catch (const kelvo::rc::Error&) {
    }
    return 0;
}
