/*
 * win16/kernel.h - KERNEL of the Win16 programming interface: profile
 * files, strings, the global and local heaps, modules and libraries,
 * starting programs, and resources.
 *
 * A part of <windows.h>, which is what programs include; this file is not
 * meant to be included by itself.
 */
#pragma once

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Memory -------------------------------------------------------------- */

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

/* ---- Resources ----------------------------------------------------------- */

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

/* ---- Calls ------------------------------------------------------------- */

WIN16API int GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);
WIN16API int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                                     LPCSTR file);
WIN16API BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
WIN16API int GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
WIN16API int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size);
WIN16API BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
WIN16API UINT GetWindowsDirectory(LPSTR buffer, UINT size);

WIN16API int lstrcmp(LPCSTR a, LPCSTR b);
WIN16API int lstrcmpi(LPCSTR a, LPCSTR b);
WIN16API LPSTR lstrcpy(LPSTR dest, LPCSTR src);
WIN16API LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int size);
WIN16API LPSTR lstrcat(LPSTR dest, LPCSTR src);
WIN16API int lstrlen(LPCSTR s);
/* AnsiUpper/AnsiLower convert a string in place, or one character passed in
   the low byte of the pointer value (high word zero). */
WIN16API LPSTR AnsiUpper(LPSTR s);
WIN16API LPSTR AnsiLower(LPSTR s);
WIN16API int wsprintf(LPSTR out, LPCSTR format, ...);
/* wvsprintf's args points at a va_list the caller has started. */
WIN16API int wvsprintf(LPSTR out, LPCSTR format, const void* args);

WIN16API HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
WIN16API HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
WIN16API void* GlobalLock(HGLOBAL mem);
WIN16API BOOL GlobalUnlock(HGLOBAL mem);
WIN16API HGLOBAL GlobalFree(HGLOBAL mem);
WIN16API DWORD GlobalSize(HGLOBAL mem);
WIN16API DWORD GlobalCompact(DWORD minFree);
WIN16API HLOCAL LocalAlloc(UINT flags, UINT bytes);
WIN16API void* LocalLock(HLOCAL mem);
WIN16API BOOL LocalUnlock(HLOCAL mem);
WIN16API HLOCAL LocalFree(HLOCAL mem);
WIN16API UINT LocalSize(HLOCAL mem);

WIN16API FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
WIN16API void FreeProcInstance(FARPROC proc);
WIN16API HMODULE GetModuleHandle(LPCSTR name);
WIN16API int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size);
WIN16API HINSTANCE LoadLibrary(LPCSTR name);
WIN16API void FreeLibrary(HINSTANCE library);
WIN16API FARPROC GetProcAddress(HINSTANCE module, LPCSTR name);
WIN16API DWORD GetCurrentTime(void);
WIN16API DWORD GetTickCount(void);
WIN16API void Yield(void);
/* Starts another program from a command line that no shell ever sees
   (platform/kernel/exec.cpp): the new task's instance (32 or more), or a
   classic error value below 32. */
WIN16API UINT WinExec(LPCSTR commandLine, UINT show);
/* How many users a module has; a task that WinExec started has 1 while it
   runs and 0 once it has ended. */
WIN16API int GetModuleUsage(HINSTANCE instance);

WIN16API int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
WIN16API HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
WIN16API HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
WIN16API void* LockResource(HGLOBAL resource);
WIN16API BOOL UnlockResource(HGLOBAL resource);
WIN16API BOOL FreeResource(HGLOBAL resource);
WIN16API DWORD SizeofResource(HINSTANCE instance, HRSRC resource);

#ifdef __cplusplus
}
#endif
