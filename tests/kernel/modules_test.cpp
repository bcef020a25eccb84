// modules_test.cpp - libraries over real shared objects, the program's own
// exports, start-up and exit of registered libraries, procedure instances
// and the clock.
#include <cstring>
#include <string>

#include "gdi/host_screen.h"
#include "host/headless/test_host.h"
#include "kernel_test_support.h"

using namespace kernel_test;

// An export of the test program itself, as a saver exports its procedures.
extern "C" __attribute__((visibility("default"))) LRESULT TESTWNDPROC(HWND, UINT, WPARAM, LPARAM) { return 7; }

namespace {

int g_linkedStarts = 0;
int g_linkedStops = 0;
HINSTANCE g_linkedInstance = 0;

int LinkedLibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
    ++g_linkedStarts;
    g_linkedInstance = instance;
    return 1;
}
int LinkedWep(int) { return ++g_linkedStops; }

// A library the program is linked with registers itself before the
// program's entry runs, as the resource compiler's code does.
const MODULEDEFINITION kLinked = {"LinkedFx", "a linked library", TRUE, nullptr, 0, LinkedLibMain, LinkedWep};
struct Registration {
    Registration() { RegisterModuleDefinition(&kLinked); }
} g_registration;

class ModulesTest : public KernelTest {};

// Procedures change type through a plain address, as they do on the
// classic platform.
template <class To, class From>
To ProcCast(From proc) {
    return reinterpret_cast<To>(reinterpret_cast<void*>(proc));
}

template <class T>
T Export(HINSTANCE library, const char* name) {
    return ProcCast<T>(GetProcAddress(library, name));
}

TEST_F(ModulesTest, LoadLibraryBindsExportsOfTheLibraryOnly) {
    HINSTANCE library = LoadLibrary("KernelTestLib");
    ASSERT_GE(library, 32) << "libkerneltestlib.so must be beside the test program";
    auto libMainCalls = Export<int (*)()>(library, "LIBMAINCALLS");
    auto wepCalls = Export<int (*)()>(library, "WEPCALLS");
    auto instance = Export<HINSTANCE (*)()>(library, "LIBINSTANCE");
    auto answer = Export<int (*)()>(library, "TESTEXPORT");
    ASSERT_TRUE(libMainCalls && wepCalls && instance && answer);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(instance(), library);  // its start-up entry got its instance
    int startsBefore = libMainCalls();
    EXPECT_GE(startsBefore, 1);

    // What the library links (the platform) is not its export.
    EXPECT_EQ(GetProcAddress(library, "GetTickCount"), nullptr);
    EXPECT_EQ(GetProcAddress(library, "NOSUCHEXPORT"), nullptr);
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(GetModuleHandle("kerneltestlib"), library);
    EXPECT_EQ(GetModuleHandle("KERNELTESTLIB.DLL"), library);
    char file[512];
    int n = GetModuleFileName(library, file, sizeof file);
    ASSERT_GT(n, 0);
    EXPECT_NE(std::string(file).find("libkerneltestlib.so"), std::string::npos) << file;

    // A second load is the same library, not started again; the exit
    // procedure runs with the last FreeLibrary.
    EXPECT_EQ(LoadLibrary("kerneltestlib.dll"), library);
    EXPECT_EQ(libMainCalls(), startsBefore);
    int stopsBefore = wepCalls();
    FreeLibrary(library);
    EXPECT_EQ(wepCalls(), stopsBefore);
    FreeLibrary(library);
    EXPECT_EQ(wepCalls(), stopsBefore + 1);
    FreeLibrary(library);  // one too many: nothing happens
    EXPECT_EQ(wepCalls(), stopsBefore + 1);

    // Loading it again starts it again.
    EXPECT_EQ(LoadLibrary("KERNELTESTLIB"), library);
    EXPECT_EQ(libMainCalls(), startsBefore + 1);
    FreeLibrary(library);
}

TEST_F(ModulesTest, LoadLibraryFailures) {
    EXPECT_EQ(LoadLibrary("NoSuchLibraryAnywhere"), 2);
    EXPECT_EQ(LoadLibrary(""), 2);
    EXPECT_EQ(LoadLibrary(nullptr), 2);
    ASSERT_TRUE(platform::ArmFaults("LoadLibrary", nullptr));
    EXPECT_LT(LoadLibrary("KernelTestLib"), 32);
    EXPECT_EQ(GetProcAddress(0x7777, "TESTEXPORT"), nullptr);  // a bad instance
}

TEST_F(ModulesTest, ProgramExportsAndModuleNames) {
    HINSTANCE program = platform::kernel::ProgramInstance();
    ASSERT_NE(program, 0);
    EXPECT_EQ(platform::KindOf(program), platform::Kind::Module);
    EXPECT_EQ(platform::kernel::ProgramModuleName(), "KERNELTEST");
    EXPECT_EQ(GetModuleHandle("kernelTest"), program);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(program, "TESTWNDPROC")), reinterpret_cast<void*>(&TESTWNDPROC));
    EXPECT_EQ(GetProcAddress(program, "malloc"), nullptr);  // the C library's, not the program's
    // The pen-input extension is absent: SM_PENWINDOWS gives 0, and
    // asking module 0 for its entry gives nothing.
    EXPECT_EQ(GetProcAddress(0, "RegisterPenApp"), nullptr);
    char file[512];
    EXPECT_GT(GetModuleFileName(program, file, sizeof file), 0);
    EXPECT_NE(std::string(file).find("kernel_tests"), std::string::npos) << file;
    EXPECT_EQ(GetModuleFileName(program, file, 4), 3);  // size - 1 characters and the NUL
    EXPECT_EQ(std::strlen(file), 3u);
    EXPECT_EQ(GetModuleHandle("NOSUCHMODULE"), 0);

    // Instances survive a reset of the handle table, made again in order.
    platform::ResetHandles();
    HINSTANCE again = platform::kernel::ProgramInstance();
    EXPECT_EQ(platform::KindOf(again), platform::Kind::Module);
    EXPECT_EQ(platform::kernel::InstanceOfModule("LINKEDFX"), GetModuleHandle("linkedfx"));
    EXPECT_EQ(platform::LiveCount(), 0);  // modules are not the program's objects
}

TEST_F(ModulesTest, StartAndStopRegisteredLibraries) {
    platform::kernel::ResetModulesForTests();
    int starts = g_linkedStarts, stops = g_linkedStops;
    EXPECT_TRUE(platform::kernel::StartModules());
    EXPECT_EQ(g_linkedStarts, starts + 1);
    EXPECT_EQ(g_linkedInstance, platform::kernel::InstanceOfModule("LinkedFx"));
    EXPECT_TRUE(platform::kernel::StartModules());  // once only
    EXPECT_EQ(g_linkedStarts, starts + 1);
    // A LoadLibrary of a linked library is another reference; freeing it
    // does not end the library while the program still links it.
    HINSTANCE linked = LoadLibrary("LINKEDFX");
    EXPECT_EQ(linked, g_linkedInstance);
    FreeLibrary(linked);
    EXPECT_EQ(g_linkedStops, stops);
    platform::kernel::StopModules();
    EXPECT_EQ(g_linkedStops, stops + 1);
    platform::kernel::StopModules();
    EXPECT_EQ(g_linkedStops, stops + 1);
}

TEST_F(ModulesTest, ProcedureInstancesAreCounted) {
    HINSTANCE program = platform::kernel::ProgramInstance();
    TraceCapture trace;
    FARPROC proc = MakeProcInstance(ProcCast<FARPROC>(&TESTWNDPROC), program);
    EXPECT_EQ(reinterpret_cast<void*>(proc), reinterpret_cast<void*>(&TESTWNDPROC));
    EXPECT_EQ(platform::LiveReport(), "procinstance=1");
    FreeProcInstance(proc);
    EXPECT_EQ(platform::LiveCount(), 0);
    FreeProcInstance(proc);  // never made (any more): the count stays at zero
    EXPECT_EQ(platform::LiveCount(), 0);
    EXPECT_EQ(MakeProcInstance(nullptr, program), nullptr);
    ASSERT_TRUE(platform::ArmFaults("MakeProcInstance", nullptr));
    EXPECT_EQ(MakeProcInstance(ProcCast<FARPROC>(&TESTWNDPROC), program), nullptr);
    EXPECT_EQ(platform::LiveCount(), 0);
    std::string text = trace.Text();
    EXPECT_NE(text.find("MakeProcInstance(TESTWNDPROC, kerneltest) = TESTWNDPROC"), std::string::npos) << text;
    EXPECT_NE(text.find("FreeProcInstance(TESTWNDPROC)"), std::string::npos) << text;
}

TEST_F(ModulesTest, ClockComesFromTheHost) {
    ASSERT_EQ(platform::CurrentHost(), nullptr);
    EXPECT_EQ(GetTickCount(), 0u);  // no host, no clock
    EXPECT_EQ(GetCurrentTime(), 0u);
    Yield();
    if (!PlatformHas("_ZN8platform3gdi10InitScreenEiii"))
        GTEST_SKIP() << "the screen surface is not there yet: SetHost needs it";
    platform::HostConfig config;
    config.width = 8;
    config.height = 8;
    config.clockStart = 4000000000u;
    auto host = std::make_unique<platform::TestHost>(config);
    platform::TestHost* test = host.get();
    platform::SetHost(std::move(host));
    EXPECT_EQ(GetTickCount(), 4000000000u);
    test->Advance(300000000u);  // the 32-bit clock wraps
    EXPECT_EQ(GetCurrentTime(), 4000000000u + 300000000u);
    EXPECT_EQ(GetCurrentTime(), GetTickCount());
    platform::SetHost(nullptr);
}

}  // namespace
