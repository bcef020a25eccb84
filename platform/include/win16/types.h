/*
 * win16/types.h - the basic types of the Win16 programming interface:
 * calling conventions, integer and handle types, procedure types, the
 * word and colour macros, resource names, POINT, RECT and SIZE.
 *
 * A part of <windows.h>, which is what programs include; this file is not
 * meant to be included by itself.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Calling conventions and basic types -------------------------------- */

#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define _export
#define __export
#define EXPORT
#define _far
#define _near
#define _pascal
#define _loadds
#define VOID void

#ifndef WIN16API
#define WIN16API __attribute__((visibility("default")))
#endif

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef uint16_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef char *PSTR, *NPSTR, *LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef BYTE* LPBYTE;
typedef int* LPINT;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;
typedef int16_t INT16;
typedef uint16_t UINT16;
typedef DWORD COLORREF;
typedef COLORREF* LPCOLORREF;
typedef int HFILE;

#define FALSE 0
#define TRUE 1
#ifndef NULL
#ifdef __cplusplus
#define NULL 0
#else
#define NULL ((void*)0)
#endif
#endif

/* Handles: one 16-bit value space shared by every kind of object, so that a
   handle of the wrong kind is recognised and refused. */
typedef WORD HANDLE;
typedef HANDLE HWND, HDC, HGDIOBJ, HPEN, HBRUSH, HBITMAP, HRGN, HFONT, HPALETTE, HMENU, HICON, HCURSOR, HINSTANCE,
    HMODULE, HTASK, HGLOBAL, HLOCAL, HRSRC, HHOOK, GLOBALHANDLE, LOCALHANDLE, ATOM;
typedef HANDLE* LPHANDLE;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef LRESULT (*HOOKPROC)(int, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT, DWORD);
typedef intptr_t (*FARPROC)();
typedef HOOKPROC HHOOKPROC;

#define LOBYTE(w) ((BYTE)((w)&0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define LOWORD(l) ((WORD)((DWORD)(uintptr_t)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(uintptr_t)(l) >> 16) & 0xFFFF))
#define MAKELONG(low, high) ((LONG)(((WORD)(low)) | (((DWORD)((WORD)(high))) << 16)))
#define MAKELPARAM(low, high) ((LPARAM)(DWORD)MAKELONG(low, high))
#define MAKELRESULT(low, high) ((LRESULT)(DWORD)MAKELONG(low, high))
#define MAKEWORD(low, high) ((WORD)(((BYTE)(low)) | (((WORD)((BYTE)(high))) << 8)))
#define MAKEPOINT(l) (*((POINT*)&(l)))

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

/* Resource names: a number below 0x10000 stands for itself. */
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)((WORD)(i)))
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)
#define MAKEINTATOM(i) MAKEINTRESOURCE(i)

typedef struct tagPOINT {
    int x;
    int y;
} POINT, *PPOINT, *NPPOINT, *LPPOINT;

typedef struct tagRECT {
    int left;
    int top;
    int right;
    int bottom;
} RECT, *PRECT, *NPRECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagSIZE {
    int cx;
    int cy;
} SIZE, *LPSIZE;

#ifdef __cplusplus
}
#endif
