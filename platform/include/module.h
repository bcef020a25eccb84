/*
 * module.h - how a program or library hands its module definition and its
 * resource table to the platform.
 *
 * The resource compiler (tools/rc) turns a module's .rc script and .def file
 * into C++ that fills these records and registers them from a static
 * constructor, so the table is known before the program's entry runs (and,
 * for a shared library, as soon as it is loaded).
 *
 * Resource data formats:
 *  - RT_STRING: one entry per string id; the data is the text without a
 *    terminator ("\n" already turned into a line feed).
 *  - RT_DIALOG: the classic binary dialog template (DLGTEMPLATE followed by
 *    its items, as the 16-bit resource compiler lays them out; see
 *    docs/resources.md).
 *  - RT_BITMAP: the bytes of a .bmp file (file header and DIB).
 *  - RT_ICON, RT_CURSOR: the bytes of an .ico or .cur file.
 *  - any other type, by number or by name ("WAVE"): the file's bytes.
 */
#pragma once

#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagRESOURCEENTRY {
    LPCSTR type; /* MAKEINTRESOURCE(n) or a name such as "WAVE" */
    LPCSTR name; /* MAKEINTRESOURCE(id) or a name */
    const void *data;
    DWORD size;
} RESOURCEENTRY;

/* A library's start-up entry and exit procedure. */
typedef int (*LIBMAINPROC)(HINSTANCE instance, WORD dataSegment, WORD heapSize, LPSTR commandLine);
typedef int (*WEPPROC)(int exitType);

typedef struct tagMODULEDEFINITION {
    LPCSTR name;        /* NAME or LIBRARY of the .def file, upper case */
    LPCSTR description; /* DESCRIPTION of the .def file */
    BOOL isLibrary;
    const RESOURCEENTRY *resources;
    UINT resourceCount;
    LIBMAINPROC libMain; /* libraries only; may be NULL */
    WEPPROC wep;         /* libraries only; may be NULL */
} MODULEDEFINITION;

/* One export of a module, by its name in the .def file's EXPORTS. */
typedef struct tagEXPORTENTRY {
    LPCSTR name;
    FARPROC proc;
} EXPORTENTRY;

/* Registers a module. The first non-library module registered is the
   program; libraries get their instance handle and their start-up entry is
   called when the platform starts (or, for one loaded later with
   LoadLibrary, at that moment). */
WIN16API void RegisterModuleDefinition(const MODULEDEFINITION *module);

/* The exports of a registered module (the resource compiler's table): what
   GetProcAddress binds by name and what a trace names a procedure by, on
   every build. The table must live as long as the module. */
WIN16API void RegisterModuleExports(const MODULEDEFINITION *module, const EXPORTENTRY *exports, UINT count);

#ifdef __cplusplus
}
#endif
