// test_library.cpp - a tiny library for the LoadLibrary and GetProcAddress
// tests: it registers its module definition when it is loaded, counts its
// start-up and exit calls, and exports two procedures.
#include <module.h>
#include <windows.h>

namespace {

int g_libMainCalls = 0;
int g_wepCalls = 0;
HINSTANCE g_instance = 0;

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
    ++g_libMainCalls;
    g_instance = instance;
    return 1;
}

int Wep(int) {
    ++g_wepCalls;
    return 1;
}

const MODULEDEFINITION kDefinition = {
    "KERNELTESTLIB", "a library for the kernel tests", TRUE, nullptr, 0, LibMain, Wep};

struct Registration {
    Registration() { RegisterModuleDefinition(&kDefinition); }
} g_registration;

}  // namespace

extern "C" {
__attribute__((visibility("default"))) int TESTEXPORT(void) { return 42; }
__attribute__((visibility("default"))) int LIBMAINCALLS(void) { return g_libMainCalls; }
__attribute__((visibility("default"))) int WEPCALLS(void) { return g_wepCalls; }
__attribute__((visibility("default"))) HINSTANCE LIBINSTANCE(void) { return g_instance; }
}
