// modules.h - KERNEL's module registry, shared by the module and resource
// calls.
//
// Every program and library hands its definition to the platform
// (RegisterModuleDefinition). The registry keeps the definitions for the
// whole process; the instance handles that name them live in the handle
// table, which tests and the runner reset, so they are made again, in
// registration order, whenever the table has been reset since.
#pragma once

#include <windows.h>
#include <module.h>

#include <string>

namespace platform::kernel {

struct Module {
    const MODULEDEFINITION* definition = nullptr;  // may be null for a bare library
    std::string name;                              // upper case
    std::string fileName;                          // the file it came from
    bool isLibrary = false;
    bool isProgram = false;
    void* library = nullptr;               // dlopen handle, for GetProcAddress
    const EXPORTENTRY* exports = nullptr;  // the resource compiler's export table
    UINT exportCount = 0;
    bool started = false;  // libMain has run and wep has not
    bool linked = false;   // started by StartModules: the program links it
    int loads = 0;         // LoadLibrary calls not yet freed
    HINSTANCE instance = 0;
};

// The module an instance names, or nullptr for a bad handle.
Module* ModuleOf(HINSTANCE instance);
// A registered module by name (case-insensitive; a ".dll" or ".exe"
// ending and any directory are ignored), or nullptr.
Module* FindModule(const char* name);
// The program's module, or nullptr.
Module* ProgramModule();

}  // namespace platform::kernel
