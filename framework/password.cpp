// password.cpp - the password dialogs: Change Password (dialog 2000), the
// prompt that a protected saver shows before it closes (dialog 2001), and
// the Incorrect-password box (dialog 2002).
//
// A typed password and the stored value are held only as long as the check
// needs them: every buffer that held one is wiped right after, and nothing
// here writes either to a message, a trace or a file other than the
// profile's "Password" key.
//
// Protection fails closed: a run that started protected keeps the stored
// value it read at the start, stays protected whatever "PWProtected" reads
// later, and checks against that value when the file cannot be read when
// the saver is about to close.
#include <string.h>

#include "proc_cast.h"
#include "scrnsave.h"

namespace {

// Dialog 2000's state.
PasswordBuffer StoredCopy;
HWND OldField, NewField, RetypeField, OldLabel, NewLabel, RetypeLabel, ChangeOkButton;
WORD HelpStarted;

// The prompt's state.
HWND PromptField;
BOOL IncorrectBoxUp;
BOOL IncorrectBoxDismissed;

// What a protected run read when it started.
BOOL StartedProtected;
BOOL StartStoredKnown;
PasswordBuffer StartStored;

// The default of the prompt's read: no stored value is "=", since '=' is
// not in PasswordCharSet, so it comes back only when the key is missing or
// the file cannot be read (a read that fails gives the default).
const char kNotRead[] = "=";

void ReadStoredPassword(LPSTR buffer) {
    GetPrivateProfileString(SharedStrings.passwordSection, SharedStrings.passwordKey, "", buffer, PASSWORD_BUFFER_SIZE,
                            SharedStrings.profileFile);
}

// The stored value into `buffer`; FALSE (and an empty buffer) when there
// is none to be read.
BOOL ReadStoredPasswordIfAny(LPSTR buffer) {
    GetPrivateProfileString(SharedStrings.passwordSection, SharedStrings.passwordKey, kNotRead, buffer,
                            PASSWORD_BUFFER_SIZE, SharedStrings.profileFile);
    if (strcmp(buffer, kNotRead) != 0) return TRUE;
    buffer[0] = '\0';
    return FALSE;
}

// The value the prompt checks against: the file's, or when the file has
// none to give, what a protected run read at its start. With neither, no
// password is set and the empty entry is the right one.
void StoredPasswordForPrompt(LPSTR buffer) {
    if (ReadStoredPasswordIfAny(buffer)) return;
    if (StartStoredKnown) memcpy(buffer, StartStored, PASSWORD_BUFFER_SIZE);
}

void HelpRequest(HWND dialog) {
    HelpStarted = static_cast<WORD>(WinHelp(dialog, SharedStrings.helpFile, HELP_CONTEXT, 9000));
    if (!HelpStarted) MessageBox(dialog, SharedStrings.helpFailText, SaverTitle, MB_OK);
}

void QuitHelpIfStarted(HWND dialog) {
    if (HelpStarted) WinHelp(dialog, SharedStrings.helpFile, HELP_QUIT, 0);
}

void ForgetChangeFields() { OldField = NewField = RetypeField = 0; }

void EnableNewFields(BOOL enable) {
    EnableWindow(NewField, enable);
    EnableWindow(RetypeField, enable);
    EnableWindow(NewLabel, enable);
    EnableWindow(RetypeLabel, enable);
}

// OK of dialog 2000. Returns TRUE when the password was written.
BOOL ChangePasswordOk(HWND dialog) {
    PasswordBuffer oldEntry = {}, newEntry = {}, retypeEntry = {};
    GetDlgItemText(dialog, 104, oldEntry, PASSWORD_BUFFER_SIZE);
    // A text the fields could not have taken (one set by a program) is
    // never a right password, nor a new one.
    BOOL oldValid = IsPasswordText(oldEntry);
    EncodePassword(oldEntry);
    GetDlgItemText(dialog, 105, newEntry, PASSWORD_BUFFER_SIZE);
    GetDlgItemText(dialog, 106, retypeEntry, PASSWORD_BUFFER_SIZE);
    BOOL written = FALSE;
    if (StoredCopy[0] && (lstrcmpi(oldEntry, StoredCopy) != 0 || !oldValid)) {
        MessageBox(dialog, SharedStrings.wrongOldText, SharedStrings.changeCaption, MB_ICONHAND);
        SetWindowText(NewField, "");
        SetWindowText(RetypeField, "");
        SetWindowText(OldField, "");
        SetFocus(OldField);
    } else if (lstrcmpi(newEntry, retypeEntry) != 0) {
        MessageBox(dialog, SharedStrings.mismatchText, SharedStrings.changeCaption, MB_ICONHAND);
        SetWindowText(NewField, "");
        SetWindowText(RetypeField, "");
        SetFocus(NewField);
    } else if (!IsPasswordText(newEntry)) {
        MessageBeep(0);
        SetWindowText(NewField, "");
        SetWindowText(RetypeField, "");
        SetFocus(NewField);
    } else {
        EndDialog(dialog, 1);
        EncodePassword(newEntry);
        WritePrivateProfileString(SharedStrings.passwordSection, SharedStrings.passwordKey, newEntry,
                                  SharedStrings.profileFile);
        QuitHelpIfStarted(dialog);
        WipePassword(StoredCopy, sizeof StoredCopy);
        written = TRUE;
    }
    WipePassword(oldEntry, sizeof oldEntry);
    WipePassword(newEntry, sizeof newEntry);
    WipePassword(retypeEntry, sizeof retypeEntry);
    return written;
}

}  // namespace

extern "C" {

BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    if (SaverHelpMessage && message == SaverHelpMessage) {
        HelpRequest(dialog);
        return FALSE;
    }
    switch (message) {
        case WM_INITDIALOG:
            OldField = GetDlgItem(dialog, 104);
            NewField = GetDlgItem(dialog, 105);
            RetypeField = GetDlgItem(dialog, 106);
            ChangeOkButton = GetDlgItem(dialog, IDOK);
            OldLabel = GetDlgItem(dialog, 100);
            NewLabel = GetDlgItem(dialog, 101);
            RetypeLabel = GetDlgItem(dialog, 102);
            PostMessage(OldField, EM_LIMITTEXT, PASSWORD_BUFFER_SIZE - 1, 0);
            PostMessage(NewField, EM_LIMITTEXT, PASSWORD_BUFFER_SIZE - 1, 0);
            PostMessage(RetypeField, EM_LIMITTEXT, PASSWORD_BUFFER_SIZE - 1, 0);
            ReadStoredPassword(StoredCopy);
            if (StoredCopy[0]) {
                EnableNewFields(FALSE);
                SetFocus(OldField);
            } else {
                EnableWindow(OldField, FALSE);
                EnableWindow(OldLabel, FALSE);
                SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
                EnableWindow(ChangeOkButton, FALSE);
                SetFocus(NewField);
            }
            return FALSE;
        case WM_COMMAND:
            switch (wParam) {
                case 104:
                    // Only whether the field is empty matters: its length says so
                    // without copying the typed text.
                    EnableNewFields(GetWindowTextLength(OldField) != 0);
                    return FALSE;
                case 105:
                    if (StoredCopy[0]) {
                        EnableWindow(ChangeOkButton, TRUE);
                    } else if (GetWindowTextLength(NewField) != 0) {
                        SendMessage(dialog, DM_SETDEFID, IDOK, 0);
                        EnableWindow(ChangeOkButton, TRUE);
                    } else {
                        SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
                        EnableWindow(ChangeOkButton, FALSE);
                    }
                    return FALSE;
                case IDOK: return ChangePasswordOk(dialog);
                case IDCANCEL:
                    EndDialog(dialog, 0);
                    QuitHelpIfStarted(dialog);
                    WipePassword(StoredCopy, sizeof StoredCopy);
                    return FALSE;
                case 109: HelpRequest(dialog); return FALSE;
                default: return FALSE;
            }
        case WM_DESTROY:
            // However the dialog ends, the stored copy goes with it. The
            // fields' handles stay known until now, since the controls still
            // take messages between EndDialog and the end of the dialog.
            ForgetChangeFields();
            WipePassword(StoredCopy, sizeof StoredCopy);
            return FALSE;
        default: return FALSE;
    }
}

BOOL RefusesPasswordChar(HWND field, WPARAM character) {
    if (!field || (field != PromptField && field != OldField && field != NewField && field != RetypeField))
        return FALSE;
    // Backspace and the other control characters edit; they are no text.
    if (character < 0x20) return FALSE;
    return !PasswordFieldTakes(static_cast<char>(character));
}

void KeepStartProtection(void) {
    StartedProtected = PWProtectedSetting != 0;
    if (StartedProtected) StartStoredKnown = ReadStoredPasswordIfAny(StartStored);
}

void ForgetStartProtection(void) {
    StartedProtected = StartStoredKnown = FALSE;
    WipePassword(StartStored, sizeof StartStored);
}

BOOL AskPasswordToClose(HWND saverWindow) {
    HINSTANCE instance = static_cast<HINSTANCE>(GetWindowWord(saverWindow, GWW_HINSTANCE));
    INT16 isProtected = ReadSettingValue(SharedStrings.pwProtectedKey, 0);
    // A file gone, replaced or unreadable reads as 0: a run that started
    // protected asks all the same.
    if (isProtected == 0 && !StartedProtected) return TRUE;
    FARPROC proc = MakeProcInstance(ProcCast<FARPROC>(DLGGETPASSWORD), instance);
    if (!proc) return FALSE;
    int result = DialogBox(instance, MAKEINTRESOURCE(2001), saverWindow, ProcCast<DLGPROC>(proc));
    FreeProcInstance(proc);
    // Only a prompt that ran and saw the right password lets the saver
    // close; -1 (the prompt could not be made) keeps it running.
    return result == 1;
}

BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    HINSTANCE instance = static_cast<HINSTANCE>(GetWindowWord(dialog, GWW_HINSTANCE));
    switch (message) {
        case WM_ACTIVATE:
        case WM_ACTIVATEAPP:
        case WM_NCACTIVATE:
            // Marking the deactivation handled keeps the prompt active.
            return wParam == 0 && !IncorrectBoxUp;
        case WM_INITDIALOG: {
            SendDlgItemMessage(dialog, 108, STM_SETICON, LoadIcon(0, IDI_EXCLAMATION), 0);
            SetWindowText(dialog, SaverTitle);
            RECT rect;
            GetWindowRect(dialog, &rect);
            int left = GetSystemMetrics(SM_CXSCREEN) / 2 + (rect.left - rect.right) / 2;
            int top = GetSystemMetrics(SM_CYSCREEN) / 2 + (rect.top - rect.bottom) / 2;
            MoveWindow(dialog, left, top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
            PromptField = GetDlgItem(dialog, 107);
            PostMessage(PromptField, EM_LIMITTEXT, PASSWORD_BUFFER_SIZE - 1, 0);
            ShowWindow(dialog, SW_SHOWNORMAL);
            EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_GRAYED | MF_DISABLED);
            return TRUE;
        }
        case WM_COMMAND:
            if (wParam == IDOK) {
                PasswordBuffer typed = {}, stored = {};
                GetDlgItemText(dialog, 107, typed, PASSWORD_BUFFER_SIZE);
                StoredPasswordForPrompt(stored);
                BOOL valid = IsPasswordText(typed);
                EncodePassword(typed);
                BOOL right = lstrcmpi(typed, stored) == 0 && valid;
                WipePassword(typed, sizeof typed);
                WipePassword(stored, sizeof stored);
                if (right) {
                    EndDialog(dialog, 1);
                    PromptField = 0;
                    return TRUE;
                }
                // One try per prompt: after the box the prompt ends as Cancel
                // does and the next input brings a fresh one.
                IncorrectBoxUp = TRUE;
                FARPROC proc = MakeProcInstance(ProcCast<FARPROC>(DLGINVALIDPASSWORD), instance);
                if (proc) {
                    DialogBox(instance, MAKEINTRESOURCE(2002), dialog, ProcCast<DLGPROC>(proc));
                    FreeProcInstance(proc);
                }
                IncorrectBoxUp = FALSE;
                GetSystemMenu(dialog, TRUE);
                EndDialog(dialog, 0);
                PromptField = 0;
                return TRUE;
            }
            if (wParam == IDCANCEL) {
                GetSystemMenu(dialog, TRUE);
                EndDialog(dialog, 0);
                PromptField = 0;
                return TRUE;
            }
            return FALSE;
        case WM_DESTROY: PromptField = 0; return FALSE;
        case WM_SYSCOMMAND:
            switch (wParam) {
                case SC_NEXTWINDOW:
                case SC_PREVWINDOW: return !IncorrectBoxUp;
                case SC_CLOSE:
                case SC_TASKLIST:
                case SC_HOTKEY: return TRUE;
                default: return FALSE;
            }
        default: return FALSE;
    }
}

BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_NCACTIVATE: return wParam == 0 && !IncorrectBoxDismissed;
        case WM_INITDIALOG:
            IncorrectBoxDismissed = FALSE;
            SendDlgItemMessage(dialog, 108, STM_SETICON, LoadIcon(0, IDI_HAND), 0);
            ShowWindow(dialog, SW_SHOWNORMAL);
            SetWindowText(dialog, SaverTitle);
            return TRUE;
        case WM_COMMAND:
            IncorrectBoxDismissed = TRUE;
            EndDialog(dialog, 1);
            return TRUE;
        case WM_SYSCOMMAND:
            switch (wParam) {
                case SC_NEXTWINDOW:
                case SC_PREVWINDOW:
                case SC_TASKLIST:
                case SC_HOTKEY: return TRUE;
                default: return FALSE;
            }
        default: return FALSE;
    }
}

}  // extern "C"
