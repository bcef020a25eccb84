/*
 * one_program.h - the browser's one program of all the savers
 * (web/CMakeLists.txt): the seven savers over one copy of the framework,
 * kelvofx and the platform, compiled once by the browser and started once
 * for each canvas, each start with memory of its own.
 *
 * Every saver supplies the same names to the framework (scrnsave.h). The
 * build puts this header in front of every source of a saver, with
 * KELVO_SAVER_PREFIX set to its name, and there each of those names gets
 * the saver's own prefix (mirrors_SCREENSAVERPROC, mirrors_SaverTitle,
 * ...); in front of the framework's, with KELVO_CHOSEN_SAVER, where they
 * are the chosen saver's, through KelvoChosenSaver. main() (one_program.cpp)
 * chooses by the program's name, argv[0], which the page sets to the
 * saver's (web/kelvo.js), registers that saver's module, and only that
 * one's, and runs it.
 */
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagKELVOSAVER {
    const char* name; /* as savers/savers.list names it: "mirrors" */
    LRESULT (*screenSaverProc)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL (*configureDialog)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL (*initSettingsDialogClasses)(HINSTANCE instance);
    char* title;
    const char* versionLine;
    void (*registerModule)(void); /* kelvo-rc's --register-as */
} KELVOSAVER;

/* The saver this start runs; set before the run begins. */
extern const KELVOSAVER* KelvoChosenSaver;

#ifdef __cplusplus
}
#endif

#define KELVO_PASTE_NAMES(prefix, name) prefix##_##name
#define KELVO_PREFIXED(prefix, name) KELVO_PASTE_NAMES(prefix, name)

#if defined(KELVO_SAVER_PREFIX)
#define SCREENSAVERPROC KELVO_PREFIXED(KELVO_SAVER_PREFIX, SCREENSAVERPROC)
#define SCREENSAVERCONFIGUREDIALOG KELVO_PREFIXED(KELVO_SAVER_PREFIX, SCREENSAVERCONFIGUREDIALOG)
#define InitSettingsDialogClasses KELVO_PREFIXED(KELVO_SAVER_PREFIX, InitSettingsDialogClasses)
#define SaverTitle KELVO_PREFIXED(KELVO_SAVER_PREFIX, SaverTitle)
#define SaverVersionLine KELVO_PREFIXED(KELVO_SAVER_PREFIX, SaverVersionLine)
#elif defined(KELVO_CHOSEN_SAVER)
#define SCREENSAVERPROC (*KelvoChosenSaver->screenSaverProc)
#define SCREENSAVERCONFIGUREDIALOG (*KelvoChosenSaver->configureDialog)
#define InitSettingsDialogClasses (*KelvoChosenSaver->initSettingsDialogClasses)
#define SaverTitle (KelvoChosenSaver->title)
#define SaverVersionLine (KelvoChosenSaver->versionLine)
#endif
