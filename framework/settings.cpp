// settings.cpp - the settings store and shared strings, ReadIntegerField,
// and the behaviour that every saver's settings dialog has in common: the
// mouse and password check boxes, Set Password..., help and About....
//
// Settings live in "control.ini", in the saver's own section; the shared
// strings 1000 to 1009 (but 1007) name the common key, the file, and the
// password's section and key.
#include <cstring>

#include "kelvofx.h"
#include "proc_cast.h"
#include "scrnsave.h"

namespace {

// The texts of strings 1000 to 1009 (but 1007), for a string that fails to
// load: a protected saver must never read its protection, or the password,
// from the wrong file, section or key.
const SHAREDSTRINGS kBuiltInStrings = {
    "PWProtected",
    "control.ini",
    "ScreenSaver",
    "Password",
    "The values for New Password and Retype New Password do not match.\n\nTry again.",
    "Change Password",
    "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try again.",
    "Not enough memory to start Help.\n\nQuit one or more applications to increase available memory, and then try "
    "again.",
    "control.hlp",
};

}  // namespace

extern "C" {

SHAREDSTRINGS SharedStrings = kBuiltInStrings;

INT16 MouseMoveSetting;
INT16 PWProtectedSetting;
HWND SetPasswordButton;
HWND OkButton;

}  // extern "C"

namespace {

const char kMouseMoveKey[] = "mousemove";
const char kHelpText[] = "Insert your call to WinHelp() here.";
const char kIntegerWarning[] = "Need an integer value, setting to 1.";

// Loads one string into its buffer; a failed load puts the built-in text
// back.
void LoadShared(UINT id, char* buffer, const char* builtIn, int size) {
    if (LoadString(SaverInstance, id, buffer, size) <= 0) std::strncpy(buffer, builtIn, static_cast<size_t>(size));
    buffer[size - 1] = '\0';
}

void ChangePassword(HWND dialog) {
    FARPROC proc = MakeProcInstance(ProcCast<FARPROC>(DLGCHANGEPASSWORD), SaverInstance);
    if (!proc) return;
    DialogBox(SaverInstance, MAKEINTRESOURCE(2000), dialog, ProcCast<DLGPROC>(proc));
    FreeProcInstance(proc);
    SendMessage(dialog, WM_NEXTDLGCTL, OkButton, 1);
}

}  // namespace

extern "C" {

void LoadSharedStrings(void) {
    LoadShared(1000, SharedStrings.pwProtectedKey, kBuiltInStrings.pwProtectedKey, sizeof SharedStrings.pwProtectedKey);
    LoadShared(1001, SharedStrings.profileFile, kBuiltInStrings.profileFile, sizeof SharedStrings.profileFile);
    LoadShared(1002, SharedStrings.passwordSection, kBuiltInStrings.passwordSection,
               sizeof SharedStrings.passwordSection);
    LoadShared(1003, SharedStrings.passwordKey, kBuiltInStrings.passwordKey, sizeof SharedStrings.passwordKey);
    LoadShared(1004, SharedStrings.mismatchText, kBuiltInStrings.mismatchText, sizeof SharedStrings.mismatchText);
    LoadShared(1005, SharedStrings.changeCaption, kBuiltInStrings.changeCaption, sizeof SharedStrings.changeCaption);
    LoadShared(1006, SharedStrings.wrongOldText, kBuiltInStrings.wrongOldText, sizeof SharedStrings.wrongOldText);
    LoadShared(1009, SharedStrings.helpFile, kBuiltInStrings.helpFile, sizeof SharedStrings.helpFile);
    LoadShared(1008, SharedStrings.helpFailText, kBuiltInStrings.helpFailText, sizeof SharedStrings.helpFailText);
}

INT16 ReadSettingValue(LPCSTR key, INT16 defaultValue) {
    return static_cast<INT16>(GetPrivateProfileInt(SaverSection, key, defaultValue, SharedStrings.profileFile));
}

void WriteSettingValue(LPCSTR section, LPCSTR key, INT16 value) {
    char text[40];
    wsprintf(text, "%u", static_cast<UINT>(static_cast<WORD>(value)));
    WritePrivateProfileString(section, key, text, SharedStrings.profileFile);
}

INT16 ReadIntegerField(HWND dialog, int id) {
    char text[9];
    if (GetDlgItemText(dialog, id, text, sizeof text) == 0) return 0;
    BOOL translated = FALSE;
    UINT value = GetDlgItemInt(dialog, id, &translated, FALSE);
    if (translated) return static_cast<INT16>(value);
    MY_PRINT(dialog, kIntegerWarning);
    // The field's change notification arrives while this call still runs.
    SendMessage(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1"));
    return 0;
}

}  // extern "C"

namespace {

// A hand-edited value other than 0 or 1 reads as what it does: any
// non-zero "PWProtected" asks for the password, and "mousemove" is on
// (mouse moves do not end the saver) as the saver's own rule says: only
// at 1, or whenever it is not 0.
void ReadCommon(bool mouseMoveOnWhenNotZero) {
    LoadSharedStrings();
    INT16 mouseMove = ReadSettingValue(kMouseMoveKey, 1);
    INT16 isProtected = ReadSettingValue(SharedStrings.pwProtectedKey, 0);
    MouseMoveSetting = (mouseMoveOnWhenNotZero ? mouseMove != 0 : mouseMove == 1) ? 1 : 0;
    PWProtectedSetting = isProtected != 0 ? 1 : 0;
}

}  // namespace

extern "C" {

void ReadCommonSettings(void) { ReadCommon(false); }

void ReadCommonSettingsMouseMoveNotZero(void) { ReadCommon(true); }

void InitCommonSettingsControls(HWND dialog) {
    SendDlgItemMessage(dialog, IDC_MOUSEMOVE, BM_SETCHECK, static_cast<WPARAM>(MouseMoveSetting), 0);
    SendDlgItemMessage(dialog, IDC_PWPROTECTED, BM_SETCHECK, static_cast<WPARAM>(PWProtectedSetting), 0);
    SetPasswordButton = GetDlgItem(dialog, IDC_SETPASSWORD);
    EnableWindow(SetPasswordButton, PWProtectedSetting == 1);
    OkButton = GetDlgItem(dialog, IDOK);
}

void ReadCommonSettingsControls(HWND dialog) {
    MouseMoveSetting = static_cast<INT16>(IsDlgButtonChecked(dialog, IDC_MOUSEMOVE));
    PWProtectedSetting = static_cast<INT16>(IsDlgButtonChecked(dialog, IDC_PWPROTECTED));
}

void WriteMouseMoveSetting(void) { WriteSettingValue(SaverSection, kMouseMoveKey, MouseMoveSetting); }

void WritePWProtectedSetting(void) {
    WriteSettingValue(SaverSection, SharedStrings.pwProtectedKey, PWProtectedSetting);
}

void SaveCommonSettings(HWND dialog) {
    ReadCommonSettingsControls(dialog);
    WriteMouseMoveSetting();
    WritePWProtectedSetting();
}

BOOL CommonSettingsMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/, int aboutId) {
    if (SaverHelpMessage && message == SaverHelpMessage) {
        MessageBox(dialog, kHelpText, SaverTitle, MB_OK);
        return FALSE;
    }
    if (message != WM_COMMAND) return FALSE;
    if (wParam == IDCANCEL) {
        EndDialog(dialog, FALSE);
        return TRUE;
    }
    if (wParam == IDC_PWPROTECTED) {
        PWProtectedSetting = PWProtectedSetting == 0 ? 1 : 0;
        CheckDlgButton(dialog, IDC_PWPROTECTED, static_cast<UINT>(PWProtectedSetting));
        EnableWindow(SetPasswordButton, PWProtectedSetting == 1);
        return FALSE;
    }
    if (wParam == IDC_SETPASSWORD) {
        ChangePassword(dialog);
        return FALSE;
    }
    if (wParam == IDC_HELPCOMMAND) {
        MessageBox(dialog, kHelpText, SaverTitle, MB_OK);
        return FALSE;
    }
    if (aboutId && wParam == static_cast<WPARAM>(aboutId)) {
        SHOWABOUT(dialog, SaverVersionLine);
        return FALSE;
    }
    return FALSE;
}

}  // extern "C"
