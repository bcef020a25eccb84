// password.cpp - the password dialogs: Change Password (dialog 2000), the
// prompt that a protected saver shows before it closes (dialog 2001), and
// the Incorrect-password box (dialog 2002).
//
// A typed password and the stored value are held only as long as the check
// needs them: every buffer that held one is wiped right after, and nothing
// here writes either to a message, a trace or a file other than the
// profile's "Password" key.
//
// Protection fails closed. A run that starts protected, or becomes
// protected while it runs, keeps the stored value it read then and stays
// protected whatever "PWProtected" reads later; a saver that cannot load
// its section name cannot know whether it is protected and counts as
// protected. At OK the prompt checks against, in this order: the value
// the file gives, when it is of one of the store's forms; else the value
// kept when protection began, when that one was; else, when the file has
// no "Password" key but can be read, no password (the empty entry is
// right). Otherwise, a store that cannot be read or holds a value of no
// form, no entry is right: the saver runs on, and the next prompt reads
// the file again.
#include <string.h>

#include "proc_cast.h"
#include "scrnsave.h"

namespace {

// Dialog 2000's state: the stored value, whether it is of one of the
// store's forms, and whether a password is set (a value of no form counts
// as set, and no old entry is right for it).
StoredPassword StoredCopy;
BOOL StoredKnown;
BOOL PasswordIsSet;
HWND OldField, NewField, RetypeField, OldLabel, NewLabel, RetypeLabel, ChangeOkButton;
WORD HelpStarted;

// Shown when the new password's hash cannot be made; nothing is written.
const char kCannotStoreText[] =
    "The new password could not be stored.\n\nQuit one or more applications to increase available memory, and "
    "then try again.";

// The prompt's state.
HWND PromptField;
BOOL IncorrectBoxUp;
BOOL IncorrectBoxDismissed;

// The default of the store's read. No profile value can hold a line
// break, so this comes back only when the file has no value to give: the
// key or the file is missing, or the read failed.
const char kNothingRead[] = "\n";

// What a protected run read when its protection began.
BOOL RunProtected;
BOOL KeptKnown;
StoredPassword Kept;

// Protection begins: the stored value is read and kept. Reading the
// password key also makes the process undumpable (the platform does so
// for every program that touches it), before any prompt takes a key.
void BeginProtection() {
    RunProtected = TRUE;
    KeptKnown = ReadStoredPassword(Kept) && IsStoredPasswordForm(Kept);
    if (!KeptKnown) WipePassword(Kept, sizeof Kept);
}

// The prompt's check of a typed text, by the rule at the top.
BOOL PromptEntryIsRight(LPCSTR typed) {
    StoredPassword fresh = {};
    BOOL read = ReadStoredPassword(fresh);
    BOOL fromFile = read && IsStoredPasswordForm(fresh);
    LPCSTR against = nullptr;
    if (fromFile)
        against = fresh;
    else if (KeptKnown)
        against = Kept;
    else if (!read && StoreHoldsSections())
        against = "";
    int match = against ? MatchStoredPassword(typed, against) : PASSWORD_WRONG;
    // An older value the file gave is replaced by the hash now; a write
    // that fails leaves it for the next right entry.
    if (match == PASSWORD_RIGHT_OLDER_FORM && fromFile) StorePassword(typed);
    WipePassword(fresh, sizeof fresh);
    return match != PASSWORD_WRONG;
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

// Whether the new and the retyped entries are one password: the same
// text once upper-cased, compared without a traced call.
BOOL SameEntries(const PasswordBuffer newEntry, const PasswordBuffer retypeEntry) {
    PasswordBuffer a, b;
    memcpy(a, newEntry, PASSWORD_BUFFER_SIZE);
    memcpy(b, retypeEntry, PASSWORD_BUFFER_SIZE);
    AnsiUpper(a);
    AnsiUpper(b);
    BOOL same = SecretsEqual(a, b, PASSWORD_BUFFER_SIZE);
    WipePassword(a, sizeof a);
    WipePassword(b, sizeof b);
    return same;
}

// OK of dialog 2000. Returns TRUE when the password was written.
BOOL ChangePasswordOk(HWND dialog) {
    PasswordBuffer oldEntry = {}, newEntry = {}, retypeEntry = {};
    GetDlgItemText(dialog, 104, oldEntry, PASSWORD_BUFFER_SIZE);
    GetDlgItemText(dialog, 105, newEntry, PASSWORD_BUFFER_SIZE);
    GetDlgItemText(dialog, 106, retypeEntry, PASSWORD_BUFFER_SIZE);
    // No old entry is right for a value that could not be read or is of
    // no form: such a password cannot be changed here.
    int oldMatch = PASSWORD_RIGHT;
    if (PasswordIsSet) oldMatch = StoredKnown ? MatchStoredPassword(oldEntry, StoredCopy) : PASSWORD_WRONG;
    BOOL written = FALSE;
    if (oldMatch == PASSWORD_WRONG) {
        MessageBox(dialog, SharedStrings.wrongOldText, SharedStrings.changeCaption, MB_ICONHAND);
        SetWindowText(NewField, "");
        SetWindowText(RetypeField, "");
        SetWindowText(OldField, "");
        SetFocus(OldField);
    } else if (!SameEntries(newEntry, retypeEntry)) {
        MessageBox(dialog, SharedStrings.mismatchText, SharedStrings.changeCaption, MB_ICONHAND);
        SetWindowText(NewField, "");
        SetWindowText(RetypeField, "");
        SetFocus(NewField);
    } else if (!IsPasswordText(newEntry)) {
        // A text the fields could not have taken (one set by a program) is
        // never a new password.
        MessageBeep(0);
        SetWindowText(NewField, "");
        SetWindowText(RetypeField, "");
        SetFocus(NewField);
    } else {
        EndDialog(dialog, 1);
        written = StorePassword(newEntry);
        if (!written) MessageBox(dialog, kCannotStoreText, SharedStrings.changeCaption, MB_ICONHAND);
        QuitHelpIfStarted(dialog);
        WipePassword(StoredCopy, sizeof StoredCopy);
    }
    // The right old password against an older value, and no new one
    // written: the value is rewritten as its hash all the same.
    if (!written && oldMatch == PASSWORD_RIGHT_OLDER_FORM) StorePassword(oldEntry);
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
            {
                // Nothing read is no password: the first-password form, as
                // for a user without a profile file yet.
                BOOL read = ReadStoredPassword(StoredCopy);
                StoredKnown = !read || IsStoredPasswordForm(StoredCopy);
                PasswordIsSet = read && (StoredCopy[0] || !StoredKnown);
            }
            if (PasswordIsSet) {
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
                    if (PasswordIsSet) {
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

BOOL ReadStoredPassword(LPSTR value) {
    GetPrivateProfileString(SharedStrings.passwordSection, SharedStrings.passwordKey, kNothingRead, value,
                            STORED_PASSWORD_SIZE, SharedStrings.profileFile);
    if (strcmp(value, kNothingRead) != 0) return TRUE;
    value[0] = '\0';
    return FALSE;
}

BOOL StoreHoldsSections(void) {
    // The first section name, cut short: only whether there is one counts.
    char names[3];
    return GetPrivateProfileString(NULL, NULL, "", names, sizeof names, SharedStrings.profileFile) > 0;
}

BOOL StorePassword(LPCSTR typed) {
    PasswordBuffer upper = {};
    strncpy(upper, typed ? typed : "", PASSWORD_BUFFER_SIZE - 1);
    AnsiUpper(upper);
    char hash[PASSWORD_HASH_SIZE] = {};
    // An empty text removes the password: it is stored as the empty value.
    BOOL made = !upper[0] || HashPasswordText(upper, hash);
    WipeSecret(upper, sizeof upper);
    if (made)
        WritePrivateProfileString(SharedStrings.passwordSection, SharedStrings.passwordKey, hash,
                                  SharedStrings.profileFile);
    WipeSecret(hash, sizeof hash);
    return made;
}

BOOL RefusesPasswordChar(HWND field, WPARAM character) {
    if (!field || (field != PromptField && field != OldField && field != NewField && field != RetypeField))
        return FALSE;
    // Backspace and the other control characters edit; they are no text.
    if (character < 0x20) return FALSE;
    return !PasswordFieldTakes(static_cast<char>(character));
}

void KeepStartProtection(void) {
    // Without its section name (string 1007 failed to load) the saver
    // cannot read whether it is protected.
    if (PWProtectedSetting != 0 || !SaverSection[0]) BeginProtection();
}

void ForgetStartProtection(void) {
    RunProtected = KeptKnown = FALSE;
    WipePassword(Kept, sizeof Kept);
}

BOOL AskPasswordToClose(HWND saverWindow) {
    HINSTANCE instance = static_cast<HINSTANCE>(GetWindowWord(saverWindow, GWW_HINSTANCE));
    INT16 isProtected = ReadSettingValue(SharedStrings.pwProtectedKey, 0);
    // A file gone, replaced or unreadable reads as 0: a run that is
    // protected asks all the same.
    if (isProtected == 0 && !RunProtected) return TRUE;
    if (!RunProtected) BeginProtection();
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
                PasswordBuffer typed = {};
                GetDlgItemText(dialog, 107, typed, PASSWORD_BUFFER_SIZE);
                BOOL right = PromptEntryIsRight(typed);
                WipePassword(typed, sizeof typed);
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
