// entry.cpp - the framework's spine: the program entry with its set-up and
// tear-down, the two modes chosen by the command line, the full-screen
// saver window and its message loop, the settings dialog run, and the
// message-filter hook (F1 in dialogs, and the characters that the password
// fields refuse).
//
// Every step is one call of the platform, in the order the life of a run in
// scrnsave.h gives, so a trace of a run reads as that outline. Start-up
// failures are silent and end in exit code 0.
#include "proc_cast.h"
#include "scrnsave.h"

extern "C" {

HINSTANCE SaverInstance;
HWND SaverWindow;
char SaverSection[SAVER_SECTION_SIZE];
UINT SaverHelpMessage;

}  // extern "C"

namespace {

// The hook's procedure instance and what SetWindowsHook returned.
FARPROC HookInstance;
HHOOK PreviousHook;
// "RegisterPenApp" of the pen-input extension, when it is present.
FARPROC PenEntry;

typedef void (*REGISTERPENAPPPROC)(UINT flags, BOOL announce);

const char kClassName[] = "WindowsScreenSaverClass";

void AnnouncePen(BOOL announce) {
    if (PenEntry) ProcCast<REGISTERPENAPPPROC>(PenEntry)(1, announce);
}

BOOL IsSwitch(LPCSTR commandLine, const char* const* switches) {
    for (; *switches; ++switches)
        if (lstrcmpi(commandLine, *switches) == 0) return TRUE;
    return FALSE;
}

int RunSaver(HINSTANCE instance, HINSTANCE previous) {
    if (!CreateSaverWindow(instance, previous)) return 0;
    KeepStartProtection();
    MSG msg = {};
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    ForgetStartProtection();
    return static_cast<int>(msg.wParam);
}

}  // namespace

extern "C" {

BOOL CreateSaverWindow(HINSTANCE instance, HINSTANCE previous) {
    // Only one saver window may exist: a second start ends at once.
    if (previous) return FALSE;
    WNDCLASS wc = {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = SCREENSAVERPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(100));
    wc.hCursor = 0;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszMenuName = NULL;
    wc.lpszClassName = kClassName;
    if (!RegisterClass(&wc)) return FALSE;
    SaverWindow = CreateWindowEx(WS_EX_TOPMOST, kClassName, "", WS_POPUP | WS_VISIBLE, 0, 0,
                                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0, instance, NULL);
    return SaverWindow != 0;
}

int RunSettingsDialog(HINSTANCE instance, BOOL withOwner) {
    FARPROC proc = MakeProcInstance(ProcCast<FARPROC>(SCREENSAVERCONFIGUREDIALOG), instance);
    if (!proc) return 0;
    HWND owner = withOwner ? GetActiveWindow() : 0;
    if (InitSettingsDialogClasses(instance)) {
        SaverWindow = 0;
        DialogBox(instance, MAKEINTRESOURCE(2003), owner, ProcCast<DLGPROC>(proc));
    }
    FreeProcInstance(proc);
    return 1;
}

LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam) {
    if (code < 0) return DefHookProc(code, wParam, lParam, &PreviousHook);
    // Message boxes, menus and the like keep their keys.
    if (code > 0) return 0;
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg && msg->message == WM_CHAR && RefusesPasswordChar(msg->hwnd, msg->wParam)) {
        MessageBeep(0);
        return 1;
    }
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1 && msg->hwnd) {
        // Climb from the control with the focus to the dialog that holds it.
        // The bound only guards against a parent chain that never ends.
        HWND window = msg->hwnd;
        for (int depth = 0; depth < 256 && (GetWindowLong(window, GWL_STYLE) & WS_CHILD); ++depth) {
            HWND parent = static_cast<HWND>(GetWindowWord(window, GWW_HWNDPARENT));
            if (!parent) break;
            window = parent;
        }
        PostMessage(window, SaverHelpMessage, 0, 0);
        return 1;
    }
    return DefHookProc(code, wParam, lParam, &PreviousHook);
}

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int /*show*/) {
    static const char* const kRunSwitches[] = {"/s", "-s", "s", nullptr};
    static const char* const kOwnedSettingsSwitches[] = {"/c", "-c", "c", nullptr};

    SaverInstance = instance;

    HMODULE pen = static_cast<HMODULE>(GetSystemMetrics(SM_PENWINDOWS));
    if (pen) PenEntry = GetProcAddress(pen, "RegisterPenApp");
    AnnouncePen(TRUE);

    LoadString(instance, 1007, SaverSection, SAVER_SECTION_SIZE);

    SaverHelpMessage = RegisterWindowMessage(SaverSection);
    if (SaverHelpMessage) {
        HookInstance = MakeProcInstance(ProcCast<FARPROC>(HELPMESSAGEFILTERHOOKFUNCTION), instance);
        if (HookInstance) PreviousHook = SetWindowsHook(WH_MSGFILTER, ProcCast<HOOKPROC>(HookInstance));
    }

    LPCSTR text = commandLine ? commandLine : "";
    int exitCode;
    if (IsSwitch(text, kRunSwitches))
        exitCode = RunSaver(instance, previous);
    else
        exitCode = RunSettingsDialog(instance, IsSwitch(text, kOwnedSettingsSwitches));

    AnnouncePen(FALSE);
    if (SaverHelpMessage && HookInstance) {
        UnhookWindowsHook(WH_MSGFILTER, ProcCast<HOOKPROC>(HookInstance));
        FreeProcInstance(HookInstance);
        HookInstance = nullptr;
    }
    return exitCode;
}

}  // extern "C"
