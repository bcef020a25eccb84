// modules.cpp - modules, libraries, procedure instances and the clock.
//
// A module is a program or library that registered its definition
// (module.h). Libraries are real shared objects: LoadLibrary finds
// lib<name>.so beside the running program or on the normal search path,
// and GetProcAddress binds an export by name with dlsym, accepting only a
// symbol that the module itself defines (never one of the libraries it
// links, so that asking a saver library for "GetDC" gives nothing).
//
// A module's export table (RegisterModuleExports, from the resource
// compiler) comes first: GetProcAddress binds a name found there, and a
// trace names a procedure by it. It is the only way in the browser's build,
// which is one WebAssembly program without dynamic symbols: there every
// library is linked in and LoadLibrary finds only registered modules.
//
// LoadLibrary's failure values are the classic ones below 32: 0 when the
// call was made to fail (out of memory), 2 when no file was found, 20 when
// the library's start-up entry refused to start.
//
// Libraries are never unloaded: FreeLibrary calls the exit procedure when
// the last reference goes, but the shared object stays mapped, because its
// registered definition and resources live in it and a later LoadLibrary
// must find them again.
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <string>

#include "host/host.h"
#include "kernel/api.h"
#include "kernel/kernel_internal.h"
#include "kernel/modules.h"

namespace platform::kernel {
namespace {

constexpr HINSTANCE kFileNotFound = 2;
constexpr HINSTANCE kStartFailed = 20;
constexpr int kWepFreeDll = 0;
constexpr int kWepSystemExit = 1;

struct Registry {
    std::deque<Module> modules;  // stable addresses
    unsigned generation = ~0u;   // the handle generation the instances belong to
    std::multiset<FARPROC> procInstances;
    unsigned procGeneration = ~0u;
};

// Never destroyed: library definitions may register while static objects
// are already being torn down at exit.
Registry& Reg() {
    static auto* registry = new Registry;
    return *registry;
}

struct ModuleObject : Object {
    explicit ModuleObject(size_t i) : index(i) {}
    size_t index;
};

void MakeInstance(size_t index) {
    Module& m = Reg().modules[index];
    m.instance = NewHandle(Kind::Module, std::make_unique<ModuleObject>(index), Counted::No);
    // An instance is traced by its module's name, lower case: "mirrors".
    std::string name = m.name;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!name.empty()) SetTraceName(m.instance, name);
}

void EnsureInstances();

// Adds a module to the registry and gives it its instance.
Module& AddModule(Module&& module) {
    Registry& r = Reg();
    bool current = r.generation == HandleGeneration();
    r.modules.push_back(std::move(module));
    if (current)
        MakeInstance(r.modules.size() - 1);
    else
        EnsureInstances();
    return r.modules.back();
}

// After a reset of the handle table every instance is gone: make them all
// again, in registration order, so their trace names stay the same.
void EnsureInstances() {
    Registry& r = Reg();
    if (r.generation == HandleGeneration()) return;
    r.generation = HandleGeneration();
    for (size_t i = 0; i < r.modules.size(); ++i) MakeInstance(i);
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AnsiUpperChar(c);
    return out;
}

// "dir/KelvoFX.DLL" -> "KELVOFX".
std::string ModuleBaseName(const char* name) {
    std::string_view s(name);
    if (size_t slash = s.rfind('/'); slash != std::string_view::npos) s.remove_prefix(slash + 1);
    std::string upper = Upper(s);
    for (const char* ext : {".DLL", ".EXE", ".SO"}) {
        size_t n = std::strlen(ext);
        if (upper.size() > n && upper.compare(upper.size() - n, n, ext) == 0) {
            upper.resize(upper.size() - n);
            break;
        }
    }
    return upper;
}

std::string ExecutablePath() {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    return std::string(buffer, static_cast<size_t>(n));
}

[[maybe_unused]] std::string ExecutableDirectory() {
    std::string path = ExecutablePath();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The export of that name in a module's table, or null.
FARPROC TableExport(const Module& m, const char* name) {
    for (UINT i = 0; i < m.exportCount; ++i)
        if (m.exports[i].name && std::strcmp(m.exports[i].name, name) == 0) return m.exports[i].proc;
    return nullptr;
}

#ifndef __EMSCRIPTEN__
// The dlopen handle of a module, opened on first need.
void* LibraryHandle(Module& m) {
    if (m.library) return m.library;
    if (m.isProgram) {
        m.library = dlopen(nullptr, RTLD_NOW);
    } else if (!m.fileName.empty()) {
        m.library = dlopen(m.fileName.c_str(), RTLD_NOW | RTLD_NOLOAD);
    }
    return m.library;
}

// The link map of the object that defines `address`, or nullptr.
const link_map* DefiningObject(const void* address) {
    Dl_info info;
    void* extra = nullptr;
    if (!dladdr1(address, &info, &extra, RTLD_DL_LINKMAP)) return nullptr;
    return static_cast<const link_map*>(extra);
}

const link_map* HandleObject(void* handle) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
    return map;
}
#endif

bool CallLibMain(Module& m) {
    if (!m.definition || !m.definition->libMain) return true;
    static char noCommandLine[1] = {0};
    CallbackScope scope;
    return m.definition->libMain(m.instance, 0, 0, noCommandLine) != 0;
}

void CallWep(Module& m, int exitType) {
    if (!m.definition || !m.definition->wep) return;
    CallbackScope scope;
    m.definition->wep(exitType);
}

// What a procedure shows as in the trace: its exported name when it has
// one, so traces do not depend on where the program was loaded.
std::string ProcName(FARPROC proc) {
    if (!proc) return "NULL";
    for (const Module& m : Reg().modules)
        for (UINT i = 0; i < m.exportCount; ++i)
            if (m.exports[i].proc == proc && m.exports[i].name) return m.exports[i].name;
#ifndef __EMSCRIPTEN__
    Dl_info info;
    void* address = reinterpret_cast<void*>(proc);
    if (dladdr(address, &info) && info.dli_sname && info.dli_saddr == address) return info.dli_sname;
#endif
    return "proc";
}

std::multiset<FARPROC>& ProcInstances() {
    Registry& r = Reg();
    // A reset of the live counts forgets the procedure instances too.
    if (r.procGeneration != HandleGeneration()) {
        r.procGeneration = HandleGeneration();
        r.procInstances.clear();
    }
    return r.procInstances;
}

}  // namespace

Module* ModuleOf(HINSTANCE instance) {
    EnsureInstances();
    auto* object = LookupAs<ModuleObject>(instance, Kind::Module);
    return object ? &Reg().modules[object->index] : nullptr;
}

Module* FindModule(const char* name) {
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    EnsureInstances();
    std::string base = ModuleBaseName(name);
    for (Module& m : Reg().modules)
        if (m.name == base) return &m;
    return nullptr;
}

Module* ProgramModule() {
    EnsureInstances();
    for (Module& m : Reg().modules)
        if (m.isProgram) return &m;
    return nullptr;
}

bool StartModules() {
    EnsureInstances();
    bool ok = true;
    for (Module& m : Reg().modules) {
        if (!m.isLibrary || m.started) continue;
        if (CallLibMain(m)) {
            m.started = true;
            m.linked = true;
        } else {
            ok = false;
        }
    }
    return ok;
}

void StopModules() {
    std::deque<Module>& modules = Reg().modules;
    for (auto it = modules.rbegin(); it != modules.rend(); ++it) {
        if (!it->started) continue;
        it->started = false;
        it->loads = 0;
        CallWep(*it, kWepSystemExit);
    }
}

HINSTANCE ProgramInstance() {
    Module* m = ProgramModule();
    return m ? m->instance : 0;
}

std::string ProgramModuleName() {
    Module* m = ProgramModule();
    return m ? m->name : std::string();
}

std::string ProgramDescription() {
    for (const Module& m : Reg().modules)
        if (m.isProgram) return m.definition && m.definition->description ? m.definition->description : "";
    return std::string();
}

HINSTANCE InstanceOfModule(const char* name) {
    Module* m = FindModule(name);
    return m ? m->instance : 0;
}

const MODULEDEFINITION* ModuleDefinitionOf(HINSTANCE instance) {
    Module* m = ModuleOf(instance);
    return m ? m->definition : nullptr;
}

void ResetModulesForTests() {
    for (Module& m : Reg().modules) {
        m.started = false;
        m.linked = false;
        m.loads = 0;
    }
}

}  // namespace platform::kernel

using namespace platform;
using namespace platform::kernel;

void RegisterModuleDefinition(const MODULEDEFINITION* definition) {
    ApiCall call("RegisterModuleDefinition");
    call.Text(definition ? definition->name : nullptr);
    if (!definition) return call.ReturnVoid();
    Registry& r = Reg();
    for (Module& m : r.modules)
        if (m.definition == definition) return call.ReturnVoid();
    Module m;
    m.definition = definition;
    m.name = Upper(definition->name ? definition->name : "");
    m.isLibrary = definition->isLibrary != 0;
    if (!m.isLibrary) {
        bool programKnown = false;
        for (Module& other : r.modules) programKnown = programKnown || other.isProgram;
        m.isProgram = !programKnown;
    }
    if (m.isProgram) {
        m.fileName = ExecutablePath();
    } else {
#ifndef __EMSCRIPTEN__
        Dl_info info;
        if (dladdr(definition, &info) && info.dli_fname) m.fileName = info.dli_fname;
#endif
    }
    AddModule(std::move(m));
    call.ReturnVoid();
}

void RegisterModuleExports(const MODULEDEFINITION* definition, const EXPORTENTRY* exports, UINT count) {
    ApiCall call("RegisterModuleExports");
    call.Text(definition ? definition->name : nullptr).Arg(count);
    for (Module& m : Reg().modules) {
        if (m.definition != definition) continue;
        m.exports = exports;
        m.exportCount = exports ? count : 0;
    }
    call.ReturnVoid();
}

HMODULE GetModuleHandle(LPCSTR name) {
    ApiCall call("GetModuleHandle");
    call.Text(IS_INTRESOURCE(name) ? nullptr : name);
    Module* m = name ? FindModule(name) : ProgramModule();
    return call.ReturnHandle(m ? m->instance : 0);
}

int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size) {
    ApiCall call("GetModuleFileName");
    call.Handle(instance);
    Module* m = instance ? ModuleOf(instance) : ProgramModule();
    int n = 0;
    if (m && buffer && size > 0) {
        n = static_cast<int>(std::min<size_t>(m->fileName.size(), static_cast<size_t>(size - 1)));
        std::memcpy(buffer, m->fileName.data(), static_cast<size_t>(n));
        buffer[n] = 0;
    }
    call.Text(n > 0 ? buffer : "").Arg(size);
    return call.Return(n);
}

HINSTANCE LoadLibrary(LPCSTR name) {
    ApiCall call("LoadLibrary");
    call.Text(IS_INTRESOURCE(name) ? nullptr : name);
    if (call.Fail()) return call.Return<HINSTANCE>(0);
    if (!name || IS_INTRESOURCE(name) || !*name) return call.Return(kFileNotFound);

    Module* module = FindModule(name);
#ifdef __EMSCRIPTEN__
    // Every library is linked into the one program: only a registered one
    // is there to load.
    if (!module || !module->isLibrary) return call.Return(kFileNotFound);
#else
    if (!module || !module->isLibrary) {
        Registry& r = Reg();
        size_t before = r.modules.size();
        void* handle = nullptr;
        if (std::strchr(name, '/')) {
            // A path names its file, as on the classic platform.
            handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        } else {
            std::string base = ModuleBaseName(name);
            std::string file = "lib";
            for (char c : base) file += AnsiLowerChar(c);
            file += ".so";
            std::string beside = ExecutableDirectory() + "/" + file;
            handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        if (!handle) return call.Return(kFileNotFound);
        // Loading ran the library's static constructors, which registered
        // its definition; a library without one still gets a module.
        module = nullptr;
        for (size_t i = before; i < r.modules.size() && !module; ++i)
            if (r.modules[i].isLibrary) module = &r.modules[i];
        if (!module) {
            for (Module& m : r.modules)
                if (m.library == handle) module = &m;
        }
        if (!module) {
            Module bare;
            bare.name = ModuleBaseName(name);
            bare.isLibrary = true;
            const link_map* map = HandleObject(handle);
            bare.fileName = map && map->l_name ? map->l_name : name;
            module = &AddModule(std::move(bare));
        }
        if (!module->library) module->library = handle;
    }
#endif
    if (!module->started) {
        if (!CallLibMain(*module)) return call.Return(kStartFailed);
        module->started = true;
        module->linked = false;
    }
    ++module->loads;
    return call.ReturnHandle(module->instance);
}

void FreeLibrary(HINSTANCE library) {
    ApiCall call("FreeLibrary");
    call.Handle(library);
    Module* m = ModuleOf(library);
    if (m && m->isLibrary && m->loads > 0) {
        --m->loads;
        // A library the program was linked with keeps its implicit
        // reference until StopModules; one loaded only by LoadLibrary
        // ends with its last FreeLibrary.
        if (m->loads == 0 && m->started && !m->linked) {
            m->started = false;
            CallWep(*m, kWepFreeDll);
        }
    }
    call.ReturnVoid();
}

FARPROC GetProcAddress(HINSTANCE module, LPCSTR name) {
    ApiCall call("GetProcAddress");
    call.Handle(module).Resource(name);
    if (call.Fail()) return nullptr;
    Module* m = module ? ModuleOf(module) : ProgramModule();
    FARPROC result = nullptr;
    // Exports by ordinal have no meaning for shared objects.
    if (m && name && !IS_INTRESOURCE(name)) {
        result = TableExport(*m, name);
#ifndef __EMSCRIPTEN__
        if (!result) {
            if (void* handle = LibraryHandle(*m)) {
                void* symbol = dlsym(handle, name);
                if (symbol && DefiningObject(symbol) == HandleObject(handle))
                    result = reinterpret_cast<FARPROC>(symbol);
            }
        }
#endif
    }
    call.Finish(result ? name : "NULL");
    return result;
}

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance) {
    ApiCall call("MakeProcInstance");
    call.Raw(ProcName(proc)).Handle(instance);
    if (call.Fail() || !proc) {
        call.Finish("NULL");
        return nullptr;
    }
    ProcInstances().insert(proc);
    AddLive("procinstance", 1);
    call.Finish(ProcName(proc));
    return proc;
}

void FreeProcInstance(FARPROC proc) {
    ApiCall call("FreeProcInstance");
    call.Raw(ProcName(proc));
    // Only what MakeProcInstance made is freed, so a stray call cannot
    // make the live count go below zero.
    std::multiset<FARPROC>& live = ProcInstances();
    if (auto it = live.find(proc); it != live.end()) {
        live.erase(it);
        AddLive("procinstance", -1);
    }
    call.ReturnVoid();
}

DWORD GetCurrentTime(void) {
    ApiCall call("GetCurrentTime");
    Host* host = CurrentHost();
    return call.Return<DWORD>(host ? host->Now() : 0);
}

DWORD GetTickCount(void) {
    ApiCall call("GetTickCount");
    Host* host = CurrentHost();
    return call.Return<DWORD>(host ? host->Now() : 0);
}

void Yield(void) {
    // Programs are single-tasked here: there is nobody to yield to.
    ApiCall call("Yield");
    call.ReturnVoid();
}
