// defproc_unit_test.cpp - the rows of DefaultSaverProc's message table that
// no scripted input reaches: the swallowed system commands, the refused
// deactivation and the quit message at WM_DESTROY; and what the close check
// does to the process when protection begins while the saver runs, which
// no trace shows.
// In-process on the platform's test host, with a window whose procedure
// hands everything to DefaultSaverProc as a saver's does. No case makes a
// close attempt through it, so the close gate stays open throughout.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "gdi/host_screen.h"
#include "host/headless/test_host.h"
#include "kernel/api.h"
#include "kernel/kernel_internal.h"
#include "scrnsave.h"
#include "user/user_internal.h"

// What a saver program supplies; the framework's entry refers to it.
extern "C" {
char SaverTitle[40] = "Kelvo's Unit Test";
const char SaverVersionLine[] = "Kelvo's Unit Test, version 1.0";
LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultSaverProc(hwnd, message, wParam, lParam);
}
BOOL SCREENSAVERCONFIGUREDIALOG(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
BOOL InitSettingsDialogClasses(HINSTANCE) { return TRUE; }
}

namespace {

class DefaultSaverProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetHandles();
        platform::HostConfig config;
        config.width = 64;
        config.height = 48;
        platform::SetHost(std::make_unique<platform::TestHost>(config));
        platform::kernel::ResetModulesForTests();
        platform::kernel::StartModules();
        platform::user::Startup();
        WNDCLASS wc = {};
        wc.lpfnWndProc = SCREENSAVERPROC;
        wc.hInstance = platform::kernel::ProgramInstance();
        wc.lpszClassName = "DefaultSaverProcTest";
        RegisterClass(&wc);
        window_ = CreateWindowEx(0, "DefaultSaverProcTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, 0, 0, wc.hInstance,
                                 nullptr);
        ASSERT_NE(window_, 0);
    }
    void TearDown() override {
        if (IsWindow(window_)) DestroyWindow(window_);
        platform::user::Shutdown();
        platform::kernel::StopModules();
        platform::SetHost(nullptr);
    }
    HWND window_ = 0;
};

}  // namespace

TEST_F(DefaultSaverProcTest, SystemCommandsThatWouldCloseOrStartASaverAreSwallowed) {
    // DefWindowProc would destroy the window for SC_CLOSE, past the password.
    for (WPARAM command : {SC_SCREENSAVE, SC_CLOSE}) {
        EXPECT_EQ(DefaultSaverProc(window_, WM_SYSCOMMAND, command, 0), 0) << command;
        EXPECT_TRUE(IsWindow(window_)) << command;
    }
}

TEST_F(DefaultSaverProcTest, DeactivationIsRefusedWhileNoCloseAttemptRuns) {
    EXPECT_EQ(DefaultSaverProc(window_, WM_NCACTIVATE, 0, 0), 0);
    EXPECT_EQ(DefaultSaverProc(window_, WM_NCACTIVATE, 1, 0), DefWindowProc(window_, WM_NCACTIVATE, 1, 0));
}

TEST_F(DefaultSaverProcTest, DestroyPostsTheQuitMessage) {
    DestroyWindow(window_);
    MSG msg = {};
    ASSERT_TRUE(PeekMessage(&msg, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(DefaultSaverProcTest, ProtectionBegunWhileRunningMakesTheProcessUndumpableBeforeThePrompt) {
    // A core written while the prompt takes a password would hold it. In
    // a child process: the test program stays dumpable, and the run's
    // protection starts afresh.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kelvo-defproc-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const char* text) {
        std::ofstream(dir / "control.ini") << text;
        platform::kernel::ClearProfileCache();
    };
    pid_t child = fork();
    if (child == 0) {
        platform::kernel::SetProfileDirectory(dir.string());
        std::strcpy(SaverSection, "ScreenSaver.Unit");
        // The prompt itself cannot be made here: AskPasswordToClose then
        // refuses, which shows that it tried.
        std::string error;
        platform::ArmFaults("DialogBox", &error);
        int failures = 0;
        write("[ScreenSaver.Unit]\nPWProtected=0\n");
        if (!AskPasswordToClose(window_) || prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 1) failures |= 1;
        write("[ScreenSaver.Unit]\nPWProtected=1\n[ScreenSaver]\nPassword=SECRET+\n");
        if (AskPasswordToClose(window_) || prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0) failures |= 2;
        // Once protected, the run stays so.
        write("[ScreenSaver.Unit]\nPWProtected=0\n");
        if (AskPasswordToClose(window_)) failures |= 4;
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status));
    // 1: unprotected closes and stays dumpable; 2: protected, not dumpable
    // before the prompt; 4: protection kept.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
