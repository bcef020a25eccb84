/*
 * scrnsave.h - the saver framework's contract (the full description of the
 * life of a run is kept at the top of this header by the framework).
 *
 * A saver program supplies:
 *   SCREENSAVERPROC             window procedure of the full-screen window
 *   SCREENSAVERCONFIGUREDIALOG  procedure of its settings dialog 2003
 *   InitSettingsDialogClasses   called before dialog 2003 opens
 *   SaverTitle, SaverVersionLine
 *   resources: strings 1000-1009 (1007 = its section), dialogs 2000-2003,
 *   icon 100, and its module description.
 * The framework offers:
 *   DefaultSaverProc, LoadSharedStrings, WriteSettingValue, ReadIntegerField,
 *   SaverSection, SaverWindow, SaverInstance, SaverHelpMessage, SharedStrings.
 */
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Supplied by the saver ---------------------------------------------- */

LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL InitSettingsDialogClasses(HINSTANCE instance);
extern char SaverTitle[40];
extern const char SaverVersionLine[];

/* ---- Offered by the framework -------------------------------------------- */

#define SAVER_SECTION_SIZE 40
#define PASSWORD_BUFFER_SIZE 21 /* at most 20 characters and the terminator */

typedef char PasswordBuffer[PASSWORD_BUFFER_SIZE];

/* The shared strings 1000-1009 (but 1007), loaded by LoadSharedStrings. */
typedef struct tagSHAREDSTRINGS {
    char pwProtectedKey[22];   /* 1000 "PWProtected" */
    char profileFile[13];      /* 1001 "control.ini" */
    char passwordSection[22];  /* 1002 "ScreenSaver" */
    char passwordKey[16];      /* 1003 "Password" */
    char mismatchText[255];    /* 1004 */
    char changeCaption[30];    /* 1005 "Change Password" */
    char wrongOldText[255];    /* 1006 */
    char helpFailText[255];    /* 1008 */
    char helpFile[13];         /* 1009 "control.hlp" */
} SHAREDSTRINGS;

extern HINSTANCE SaverInstance;
extern HWND SaverWindow;
extern char SaverSection[SAVER_SECTION_SIZE];
extern UINT SaverHelpMessage;
extern SHAREDSTRINGS SharedStrings;

LRESULT DefaultSaverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void LoadSharedStrings(void);
void WriteSettingValue(LPCSTR section, LPCSTR key, INT16 value);
INT16 ReadIntegerField(HWND dialog, int id);

/* ---- Common settings-dialog behaviour ------------------------------------
   A saver's SCREENSAVERCONFIGUREDIALOG calls these around its own steps:
     WM_INITDIALOG: ReadCommonSettings(); <its own keys and controls>;
                    InitCommonSettingsControls(dialog); return TRUE;
     OK (1):        ReadCommonSettingsControls(dialog); then, in the order
                    its settings want, WriteMouseMoveSetting(),
                    WritePWProtectedSetting() and its own keys; EndDialog.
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
   (default 0) from SaverSection. Run mode uses it at WM_CREATE too. */
void ReadCommonSettings(void);
void InitCommonSettingsControls(HWND dialog);
void ReadCommonSettingsControls(HWND dialog);
void WriteMouseMoveSetting(void);
void WritePWProtectedSetting(void);
/* The common reactions; aboutId is the saver's About... button. Returns
   the dialog procedure's result (FALSE for messages it does not handle). */
BOOL CommonSettingsMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int aboutId);

#ifdef __cplusplus
}
#endif
