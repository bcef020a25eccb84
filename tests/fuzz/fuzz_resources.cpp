// fuzz_resources.cpp - a module's resources with any bytes: strings,
// bitmaps, icons, cursors, a dialog template (run as a dialog) and data by
// name, loaded and freed through the calls a program makes. A resource that
// is not what its type says is refused; none is read past its size.
//
// The module's table is the program's own; each input gives every entry
// new bytes (one fuzz::Input text each, the dialog's last), and
// the platform starts afresh for each input.
#include <windows.h>

#include <memory>
#include <string>

#include "fuzz_support.h"
#include "gdi/gdi_internal.h"
#include "gdi/host_screen.h"
#include "host/headless/test_host.h"
#include "kernel/api.h"
#include "kernel/kernel_internal.h"
#include "user/user_internal.h"

namespace {

RESOURCEENTRY Entries[] = {
    {RT_STRING, MAKEINTRESOURCE(1), nullptr, 0},
    {RT_BITMAP, MAKEINTRESOURCE(2), nullptr, 0},
    {RT_ICON, MAKEINTRESOURCE(3), nullptr, 0},
    {RT_CURSOR, MAKEINTRESOURCE(4), nullptr, 0},
    {"WAVE", "Sound", nullptr, 0},
    {RT_DIALOG, MAKEINTRESOURCE(5), nullptr, 0},
};
constexpr size_t kEntries = sizeof Entries / sizeof Entries[0];
std::string Parts[kEntries];

const MODULEDEFINITION kModule = {"FUZZRES", "resources under test", FALSE, Entries, kEntries, nullptr, nullptr};

struct Registration {
    Registration() { RegisterModuleDefinition(&kModule); }
} registration;

// Ends the dialog as soon as it is made: what is tested is making it.
BOOL EndAtOnce(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) EndDialog(dialog, 1);
    return message == WM_INITDIALOG;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    for (size_t i = 0; i < kEntries; ++i) {
        Parts[i] = i + 1 < kEntries ? input.Text(4096) : input.Rest();
        Entries[i].data = Parts[i].data();
        Entries[i].size = static_cast<DWORD>(Parts[i].size());
    }
    platform::ResetHandles();
    platform::HostConfig config;
    config.width = 320;
    config.height = 240;
    platform::SetHost(std::make_unique<platform::TestHost>(config, 1000));
    platform::user::Startup();
    HINSTANCE instance = platform::kernel::ProgramInstance();

    char text[64];
    LoadString(instance, 1, text, sizeof text);
    if (HBITMAP bitmap = LoadBitmap(instance, MAKEINTRESOURCE(2))) {
        BITMAP info;
        GetObject(bitmap, sizeof info, &info);
        DeleteObject(bitmap);
    }
    if (HICON icon = LoadIcon(instance, MAKEINTRESOURCE(3))) {
        HDC screen = GetDC(0);
        DrawIcon(screen, 1, 1, icon);
        ReleaseDC(0, screen);
    }
    if (HCURSOR cursor = LoadCursor(instance, MAKEINTRESOURCE(4))) {
        size_t bytes = 0;
        platform::kernel::CursorData(cursor, &bytes);
        SetCursor(cursor);
    }
    if (HRSRC found = FindResource(instance, "Sound", "WAVE")) {
        if (HGLOBAL loaded = LoadResource(instance, found)) {
            LockResource(loaded);
            SizeofResource(instance, found);
            UnlockResource(loaded);
            FreeResource(loaded);
        }
    }
    DialogBoxParam(instance, MAKEINTRESOURCE(5), 0, EndAtOnce, 0);

    platform::user::Shutdown();
    platform::SetHost(nullptr);
    return 0;
}
