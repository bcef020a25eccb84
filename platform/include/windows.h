/*
 * windows.h - the Win16 programming interface of the platform layer.
 *
 * Programs and libraries of this system are written against the classic
 * 16-bit USER, GDI and KERNEL interfaces. This header declares that surface
 * as our platform implements it on Linux: the names, constants and calling
 * shapes are the classic ones, so code written against it reads like code
 * written for the original platform.
 *
 * Where the classic platform and ours must differ, the difference is small
 * and deliberate:
 *  - Handles are 16-bit values, as on the classic platform, so they still fit
 *    the LOWORD of an lParam (WM_COMMAND, WM_ACTIVATE ...).
 *  - WPARAM is 16 bits; LPARAM and LRESULT are pointer-sized, because a far
 *    pointer (WM_SETTEXT, WM_INITDIALOG's parameter, the hook's MSG pointer)
 *    must fit in them on a 64-bit machine. LOWORD/HIWORD still read bits
 *    0-15 and 16-31.
 *  - int is the machine's int; values the classic platform keeps in 16 bits
 *    (GetPrivateProfileInt, GetDlgItemInt, wsprintf's %d) are truncated to
 *    16 bits where the classic platform would.
 *  - Coordinates in POINT and RECT are int.
 *
 * Calling conventions (PASCAL, FAR, CALLBACK, _export ...) are accepted and
 * mean nothing.
 *
 * The declarations are in parts by module, in win16/: types.h (the basic
 * types), kernel.h, gdi.h, user.h and controls.h (USER's dialogs and
 * controls). Programs include this header, never a part.
 */
#pragma once

#include "win16/types.h"
#include "win16/kernel.h"
#include "win16/gdi.h"
#include "win16/user.h"
#include "win16/controls.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The program's entry, supplied by every program. The platform's own main()
   takes the host switches, sets the host up, and calls it. */
int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

#ifdef __cplusplus
}
#endif
