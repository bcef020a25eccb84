/*
 * scrnsave.h - the saver framework: the part of every saver program that is
 * the same in all of them, and the contract between it and a saver's own
 * code.
 *
 * A saver program supplies:
 *   SCREENSAVERPROC             window procedure of the full-screen window;
 *                               hands every message it does not consume to
 *                               DefaultSaverProc and returns its result
 *   SCREENSAVERCONFIGUREDIALOG  procedure of its settings dialog 2003
 *   InitSettingsDialogClasses   called before dialog 2003 opens (TRUE: open)
 *   SaverTitle, SaverVersionLine
 *   resources: strings 1000-1009 (1007 = its profile section), dialogs
 *   2000-2003, icon 100, and its module description "SCRNSAVE :<name>".
 *   Its script includes "scrnsave.rc" for strings 1000-1009 but 1007 and
 *   dialogs 2000-2002; kelvo_add_saver builds it.
 *   Inside its file every saver names its own steps alike: StartSaver
 *   (WM_CREATE), SaverTick (WM_TIMER), EndSaver (WM_DESTROY), and
 *   Load<Kind>Settings for its keys.
 * The framework offers:
 *   DefaultSaverProc, LoadSharedStrings, ReadSettingValue, WriteSettingValue,
 *   ReadIntegerField, crt::rand/crt::srand (crand.h), the screen copy of
 *   snapshot.h, local-heap blocks (local_block.h), the common
 *   settings-dialog steps below, SaverSection, SaverWindow, SaverInstance,
 *   SaverHelpMessage, SharedStrings, and the password store.
 *
 * The life of a run:
 *
 *   WinMain(instance, previous, commandLine, show)
 *     GetSystemMetrics(SM_PENWINDOWS), GetProcAddress "RegisterPenApp"
 *       RegisterPenApp(1, TRUE)                      when present
 *     LoadString 1007 -> SaverSection
 *     RegisterWindowMessage(SaverSection) -> SaverHelpMessage
 *       MakeProcInstance + SetWindowsHook(WH_MSGFILTER,
 *           HELPMESSAGEFILTERHOOKFUNCTION)           when non-zero
 *     lstrcmpi(commandLine, "/s" "-s" "s" | "/c" "-c" "c")
 *     run mode ("/s"):
 *       CreateSaverWindow(instance, previous)        FALSE -> exit code 0
 *         RegisterClass "WindowsScreenSaverClass"
 *         CreateWindowEx -> SaverWindow
 *           SCREENSAVERPROC(WM_CREATE)
 *             ReadCommonSettings / LoadSharedStrings, the saver's settings
 *       KeepStartProtection                          protected (or no section
 *                                                    name): the stored value
 *       GetMessage / TranslateMessage / DispatchMessage until WM_QUIT
 *         SCREENSAVERPROC(WM_TIMER, WM_ERASEBKGND, ...)
 *           DefaultSaverProc(...)                    input -> close attempt
 *             AskPasswordToClose(SaverWindow)        when "PWProtected" or
 *                                                    protected before
 *               GetPrivateProfileString "Password"   protection begins now
 *               DialogBox 2001 DLGGETPASSWORD
 *                 the stored value, the check        OK (older value right:
 *                                                    rewritten as a hash)
 *                 DialogBox 2002 DLGINVALIDPASSWORD  after a wrong entry
 *             PostMessage WM_CLOSE                   when allowed
 *           DefaultSaverProc(WM_DESTROY) -> PostQuitMessage(0)
 *       ForgetStartProtection
 *       exit code = wParam of WM_QUIT (0)
 *     settings mode ("/c", or anything else without an owner):
 *       RunSettingsDialog(instance, withOwner)
 *         MakeProcInstance SCREENSAVERCONFIGUREDIALOG  fails -> exit code 0
 *         InitSettingsDialogClasses(instance)
 *         DialogBox 2003 SCREENSAVERCONFIGUREDIALOG
 *           WM_INITDIALOG: ReadCommonSettings, own controls,
 *                          InitCommonSettingsControls
 *           OK: ReadCommonSettingsControls, Write...Setting, EndDialog
 *           other: CommonSettingsMessage
 *             109: DialogBox 2000 DLGCHANGEPASSWORD (writes the password)
 *             help: "Insert your call to WinHelp() here."
 *             About...: SHOWABOUT (kelvofx)
 *         exit code 1
 *     tear-down: RegisterPenApp(1, FALSE); UnhookWindowsHook, FreeProcInstance
 *     return the exit code
 *
 * F1 in any dialog of the program reaches that dialog as SaverHelpMessage
 * through the hook; message boxes keep the key. The hook also refuses, with
 * a beep, the characters a password field does not take.
 */
#pragma once

#include <windows.h>

#include "passhash.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Supplied by the saver (in the web build: web/one_program.h) -------- */
#ifndef KELVO_CHOSEN_SAVER
LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL InitSettingsDialogClasses(HINSTANCE instance);
extern char SaverTitle[40];
extern const char SaverVersionLine[];
#endif
/* ---- Offered by the framework -------------------------------------------- */

#define SAVER_SECTION_SIZE 40
#define PASSWORD_BUFFER_SIZE 21 /* at most 20 characters and the terminator */

typedef char PasswordBuffer[PASSWORD_BUFFER_SIZE];

/* The shared strings 1000-1009 (but 1007), loaded by LoadSharedStrings. */
typedef struct tagSHAREDSTRINGS {
    char pwProtectedKey[22];  /* 1000 "PWProtected" */
    char profileFile[13];     /* 1001 "control.ini" */
    char passwordSection[22]; /* 1002 "ScreenSaver" */
    char passwordKey[16];     /* 1003 "Password" */
    char mismatchText[255];   /* 1004 */
    char changeCaption[30];   /* 1005 "Change Password" */
    char wrongOldText[255];   /* 1006 */
    char helpFailText[255];   /* 1008 */
    char helpFile[13];        /* 1009 "control.hlp" */
} SHAREDSTRINGS;

extern HINSTANCE SaverInstance;
extern HWND SaverWindow;
extern char SaverSection[SAVER_SECTION_SIZE];
extern UINT SaverHelpMessage;
extern SHAREDSTRINGS SharedStrings;

LRESULT DefaultSaverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void LoadSharedStrings(void);
/* One key of SaverSection in the profile file: GetPrivateProfileInt with
   the default, its 16-bit result. The shared strings must be loaded. */
INT16 ReadSettingValue(LPCSTR key, INT16 defaultValue);
void WriteSettingValue(LPCSTR section, LPCSTR key, INT16 value);
INT16 ReadIntegerField(HWND dialog, int id);

/* ---- Common settings-dialog behaviour ------------------------------------
   A saver's SCREENSAVERCONFIGUREDIALOG calls these around its own steps:
     WM_INITDIALOG: ReadCommonSettings(); <its own keys and controls>;
                    InitCommonSettingsControls(dialog); return TRUE;
     OK (1):        its own keys and SaveCommonSettings(dialog), in the
                    order its settings want; EndDialog. A saver whose keys
                    go between the two common keys calls the three steps
                    of SaveCommonSettings itself.
     anything else: return CommonSettingsMessage(...), which handles
                    Cancel, 108, 109, the help command 110 and
                    SaverHelpMessage, and the About... button. */

#define IDC_MOUSEMOVE 2004
#define IDC_PWPROTECTED 108
#define IDC_SETPASSWORD 109
#define IDC_HELPCOMMAND 110

extern INT16 MouseMoveSetting;   /* the kept "mousemove" value */
extern INT16 PWProtectedSetting; /* the kept "PWProtected" value */
extern HWND SetPasswordButton;
extern HWND OkButton;

/* LoadSharedStrings, then "mousemove" (default 1) and "PWProtected"
   (default 0) from SaverSection. Run mode uses it at WM_CREATE too.
   MouseMoveSetting is 1 (mouse moves do not end the saver) only when
   "mousemove" is 1; with ReadCommonSettingsMouseMoveNotZero, for a saver
   whose "mousemove" counts as on when it is not 0, whenever it is not 0. */
void ReadCommonSettings(void);
void ReadCommonSettingsMouseMoveNotZero(void);
void InitCommonSettingsControls(HWND dialog);
void ReadCommonSettingsControls(HWND dialog);
void WriteMouseMoveSetting(void);
void WritePWProtectedSetting(void);
/* The common part of OK: ReadCommonSettingsControls, then
   WriteMouseMoveSetting and WritePWProtectedSetting. */
void SaveCommonSettings(HWND dialog);
/* The common reactions; aboutId is the saver's About... button. Returns
   the dialog procedure's result (FALSE for messages it does not handle). */
BOOL CommonSettingsMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int aboutId);

/* ---- Start-up, the saver window and the help hook ------------------------- */

BOOL CreateSaverWindow(HINSTANCE instance, HINSTANCE previous);
int RunSettingsDialog(HINSTANCE instance, BOOL withOwner);
LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam);

/* ---- The password store ----------------------------------------------------
   Every typed password is a PasswordBuffer (at most 20 characters). The
   stored value is a salted, slow hash (passhash.h) of the typed text
   upper-cased with AnsiUpper, a StoredPassword; an empty value means no
   password is set. Values of the two older forms (the classic scramble
   below, and the early scramble whose set still held the small letters)
   are still accepted and are rewritten as a hash at the first right entry.
   PasswordMixChar and PasswordCharSet are one choice for the whole system:
   changing either makes the savers refuse the older values still stored. */

#define STORED_PASSWORD_SIZE PASSWORD_HASH_SIZE /* a stored value of any form */

typedef char StoredPassword[STORED_PASSWORD_SIZE];

extern const char PasswordMixChar;
/* Whether a byte may appear in a scrambled character (PasswordCharSet). */
BOOL InPasswordCharSet(BYTE c);
/* Whether a password field takes a typed character: whether it is in
   PasswordCharSet once upper-cased. Others are refused with a beep. */
BOOL PasswordFieldTakes(char c);
/* Whether every character of a text is one the password fields take. */
BOOL IsPasswordText(LPCSTR text);
char MixIfPrintable(char c, WORD mixingValue);
/* The classic scramble, and the early one (its set with the small
   letters); EncodePassword is AnsiUpper and the classic scramble. */
void ScramblePassword(LPSTR text);
void ScrambleEarlyPassword(LPSTR text);
void EncodePassword(LPSTR text);
/* Clears a buffer that held a password or a stored value. */
void WipePassword(void* buffer, size_t size);

/* The stored value into `value` (a StoredPassword). TRUE when the file
   gave one, the empty value too; FALSE, with `value` empty, when it has
   none to give: the key or the file is missing, or the read failed. */
BOOL ReadStoredPassword(LPSTR value);
/* Whether the profile file can be read and holds a section. After a read
   that gave nothing it tells a missing key (no password is set) from a
   store that cannot be read. */
BOOL StoreHoldsSections(void);
/* Whether a stored value is of one of the store's forms: empty, a hash, or
   an older value (its first 20 characters all of the early set). A value
   of no form is right for no entry. */
BOOL IsStoredPasswordForm(LPCSTR value);

#define PASSWORD_WRONG 0
#define PASSWORD_RIGHT 1
#define PASSWORD_RIGHT_OLDER_FORM 2 /* right; the value is to be rewritten as a hash */

/* Checks a typed text against a stored value, in a time that does not say
   how they differ, and without a traced comparison. */
int MatchStoredPassword(LPCSTR typed, LPCSTR stored);
/* Writes the typed text as the stored password: its hash, or the empty
   value for an empty text. FALSE, with nothing written, when the hash
   cannot be made. */
BOOL StorePassword(LPCSTR typed);

/* TRUE when the saver may close: at once when it is not protected,
   otherwise after the right password was typed into the prompt. */
BOOL AskPasswordToClose(HWND saverWindow);
/* Run mode, once the saver window exists: a run that started protected
   (PWProtectedSetting, read at WM_CREATE, or no SaverSection) keeps the
   stored value and stays protected until ForgetStartProtection, after the
   message loop; so does one whose protection begins at a close attempt. */
void KeepStartProtection(void);
void ForgetStartProtection(void);
/* Whether a WM_CHAR for `field` is a character a password field of the
   open password dialogs must refuse (the help hook beeps and drops it). */
BOOL RefusesPasswordChar(HWND field, WPARAM character);

BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#ifdef __cplusplus
}
#endif
