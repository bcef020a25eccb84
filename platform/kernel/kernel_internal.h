// kernel_internal.h - what KERNEL offers the rest of the platform (the
// runner, USER, the dialog manager, the hosts) beyond the public API.
//
// None of these functions is traced or can be made to fail: they are the
// platform's own plumbing, not calls a program makes.
#pragma once

#include <windows.h>
#include <module.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform::kernel {

// ---- Profile files ----------------------------------------------------------

// The directory where a profile file named without a directory lives (the
// counterpart of the Windows directory). By default $XDG_CONFIG_HOME/kelvo,
// else ~/.config/kelvo; it is created (mode 0700) when first written. The
// runner's --ini-dir sets another one; an empty text restores the default.
void SetProfileDirectory(const std::string& directory);
std::string ProfileDirectory();

// Forgets the parsed files kept for fast reads (tests that rewrite a file
// behind the platform's back within one clock tick use it).
void ClearProfileCache();

// The run is over: a write waiting for a profile's lock stops waiting (and
// fails), and later writes do not wait for a lock that is held. Safe in a
// signal handler: the runner calls it on the signals that end a run.
void EndProfileLockWaits();
// Writes wait for a lock again (a new run).
void ResetProfileLockWaits();
// Values that answer the program's reads of one section of one profile
// file for this run instead of the file (the runner's --set-KEY switches
// for a saver's own section of control.ini): GetPrivateProfileInt and
// GetPrivateProfileString of such a key return what the file would give
// if it held KEY=VALUE, and are traced as any read. Nothing is written;
// the lists of a section's keys stay the file's. `file` is named as the
// program names it; a later value of the same key wins.
void SetProfileOverrides(const std::string& file, const std::string& section,
                         const std::vector<std::pair<std::string, std::string>>& values);
void ClearProfileOverrides();
// The keys of the overrides the program has not read, in their order.
std::vector<std::string> UnreadProfileOverrides();

// ---- Strings -----------------------------------------------------------------

// The Windows-1252 case mappings that AnsiUpper, AnsiLower and lstrcmpi use.
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);

// ---- Modules -----------------------------------------------------------------

// Calls every registered library's start-up entry with its instance, once,
// in registration order. The runner calls it before the program's entry.
// False when a library's entry refused to start (returned 0): the program
// cannot run then, as on the classic platform.
bool StartModules();
// Calls the exit procedure of every library that was started, in reverse
// order. The runner calls it after the program's entry returns.
void StopModules();

// The program's instance (the first module registered that is not a
// library), or 0 when none is registered.
HINSTANCE ProgramInstance();
// The program's module name ("POPCORN"), empty when none is registered.
std::string ProgramModuleName();
// The program's module description ("SCRNSAVE :Kelvo's Popcorn"), empty
// when none is registered. Makes no handles, so --help can ask before a run.
std::string ProgramDescription();
// The instance of a registered module by name (case-insensitive), or 0.
HINSTANCE InstanceOfModule(const char* name);
// The definition a module registered, or nullptr for a bad instance.
const MODULEDEFINITION* ModuleDefinitionOf(HINSTANCE instance);
// Forgets which libraries were started or loaded, so that a test can run
// StartModules again. Registered definitions stay.
void ResetModulesForTests();

// ---- Memory ------------------------------------------------------------------

// The bytes from `address` to the end of the global or local block, or the
// loaded resource, that holds it; SIZE_MAX when it lies in none of them
// (memory of the program's own, whose size the platform cannot know). Calls
// that take a bare pointer to data with a size written inside it (a WAVE
// image) use it so they never read past the block the data came from.
size_t BlockBytesFrom(const void* address);

// ---- Resources ---------------------------------------------------------------

// Looks a resource up without making handles: the bytes and their size, or
// false when the instance, name or type is unknown. Names and types are
// numbers (MAKEINTRESOURCE) or names compared without regard to case ("#12"
// stands for 12). Instance 0 means the platform's own module "USER".
bool FindResourceData(HINSTANCE instance, LPCSTR name, LPCSTR type, const void** data, size_t* size);
// The table entry behind the same look-up, or nullptr: USER's loaders keep
// the objects they make from an entry (shared icons) by it.
const RESOURCEENTRY* FindResourceEntry(HINSTANCE instance, LPCSTR name, LPCSTR type);

// The system cursor a handle stands for (32512 for IDC_ARROW ...), or 0 for
// a cursor of a program's own or a bad handle.
int SystemCursorId(HCURSOR cursor);
// The bytes of the .cur file behind a program's cursor, or nullptr.
const void* CursorData(HCURSOR cursor, size_t* size);

}  // namespace platform::kernel
