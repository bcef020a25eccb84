/*
 * kelvofx.h - the shared effects library every saver loads: screen-clear
 * transitions, the family's warning box and the about box.
 *
 * The library keeps nothing between calls besides its instance handle;
 * texts passed in stay the caller's and are read only during the call.
 */
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef KELVOFX_API
#define KELVOFX_API __attribute__((visibility("default")))
#endif

/* The transition number of BLACKOUT: 1 wipe right, 2 wipe down, 3 close
   in, 4 open out, anything else at once. */
typedef INT16 ScreenClearType;

KELVOFX_API void BLACKOUT(ScreenClearType type, HWND window, INT16 width, INT16 height);
KELVOFX_API void MY_PRINT(HWND owner, LPCSTR text);
KELVOFX_API INT16 SHOWABOUT(HWND owner, LPCSTR versionLine);
KELVOFX_API BOOL ABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#ifdef __cplusplus
}
#endif
