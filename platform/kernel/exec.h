// exec.h - the command-line words of WinExec (exec.cpp), for the programs
// that build a command line and the tests that check the splitting.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace platform::kernel {

// The words of a command line as WinExec splits it: blanks (spaces, tabs)
// separate words; double quotes group blanks into a word; backslashes are
// themselves except right before a double quote, where each pair stands
// for one backslash and an odd one makes the quote part of the word. No
// other character means anything.
std::vector<std::string> SplitCommandLine(const std::string& text);

// A word written so that SplitCommandLine gives it back unchanged: as it
// is when it holds no blank or double quote, else quoted (an empty word
// too).
std::string QuoteCommandWord(const std::string& word);

// Whether a task WinExec started has ended, and then how: its exit code,
// or 128 + the signal that ended it (0 when someone else collected it).
// The handle stays for GetModuleUsage, which frees it. Not traced: it is
// no call of the classic platform.
bool TaskEnded(HINSTANCE task, int* status);

}  // namespace platform::kernel
