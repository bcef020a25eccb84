// profile.cpp - private profile (INI) files, the API face:
// GetPrivateProfileInt, GetPrivateProfileString, WritePrivateProfileString,
// the win.ini forms and GetWindowsDirectory. What the calls read and write
// is the other profile files' (profile.h): here are the classic answers
// into the caller's buffer, the names a write refuses, and the trace.
//
// Names cannot change the file's structure: a section with ']' or a line
// break, a key with '=' or a line break or starting with '[' or ';', and a
// value with a line break are refused.
//
// The value of the key "Password" (any case) is a secret: it shows as
// <hidden> in the trace, whichever way it goes, and a process that has
// read or written it can no longer be dumped or attached to by others.
#ifndef __EMSCRIPTEN__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/api.h"
#include "kernel/kernel_internal.h"
#include "kernel/profile.h"

namespace platform::kernel {
namespace {

using namespace profile;

constexpr const char* kWinIni = "win.ini";

bool IsSecretKey(const char* key) { return key && EqualFolded(Trim(key), "Password"); }

// A process that holds the password (and what was typed to match it) is
// not dumpable: no core file, no other process of the user reading its
// memory.
void KeepSecretFromDumps() {
#ifndef __EMSCRIPTEN__
    static bool done = false;
    if (!done) done = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
#endif
    // (A page has no core file, and no other process reads its memory.)
}

// ---- Reading into the caller's buffer -------------------------------------------

// Copies one text: at most size - 1 characters and the NUL.
int CopyText(std::string_view text, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

// Copies a list of names, each ending in a NUL, with one more NUL at the
// end. When the buffer is too small the last name that fits is cut short
// and still ends in two NULs; the count is then size - 2.
int CopyList(const std::vector<std::string_view>& names, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    size_t room = static_cast<size_t>(size - 2);  // keep two NULs free
    size_t used = 0;
    for (std::string_view name : names) {
        if (used + name.size() + 1 > room + 1) {
            size_t take = room - used;
            std::memcpy(buffer + used, name.data(), take);
            buffer[room] = 0;
            buffer[room + 1] = 0;
            return size - 2;
        }
        std::memcpy(buffer + used, name.data(), name.size());
        used += name.size();
        buffer[used++] = 0;
    }
    buffer[used] = 0;
    if (used == 0) buffer[1] = 0;  // an empty list is two NULs as well
    return static_cast<int>(used);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

int ReadString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
               const char* file) {
    if (!buffer || size <= 0) return 0;
    bool inDirectory;
    std::string path = Resolve(file, &inDirectory);
    CachedFile* cached = Load(path);
    if (!section) {
        // Every section name, each once, in file order.
        return CopyList(cached ? SectionNames(cached->text) : std::vector<std::string_view>(), buffer, size);
    }
    std::string_view sectionName = Trim(section);
    if (!key) {
        // Every key of the first section of that name, in file order.
        std::vector<std::string_view> names;
        if (cached) {
            if (const auto& range = cached->Section(sectionName)) names = KeyNames(cached->text, *range);
        }
        return CopyList(names, buffer, size);
    }
    // A value given for this run answers before the file.
    if (auto value = Override(path, sectionName, Trim(key))) return CopyText(*value, buffer, size);
    if (cached) {
        if (auto value = cached->Value(sectionName, Trim(key))) return CopyText(*value, buffer, size);
    }
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && IsBlank(fallback.back())) fallback.remove_suffix(1);
    // The default may live in the caller's own buffer: copy it first.
    return CopyText(std::string(fallback), buffer, size);
}

// The classic integer reading: an optional '-' and the decimal digits that
// follow, kept in 16 bits.
int ReadInt(const char* section, const char* key, int defaultValue, const char* file) {
    bool inDirectory;
    std::string path = Resolve(file, &inDirectory);
    CachedFile* cached = section && key ? Load(path) : nullptr;
    std::optional<std::string> value;
    if (section && key) value = Override(path, Trim(section), Trim(key));
    if (!value && cached) value = cached->Value(Trim(section), Trim(key));
    if (!value) return static_cast<int16_t>(static_cast<uint16_t>(defaultValue));
    const std::string& v = *value;
    size_t i = 0;
    bool negative = !v.empty() && v[0] == '-';
    if (negative) ++i;
    uint32_t magnitude = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
        magnitude = magnitude * 10u + static_cast<uint32_t>(v[i] - '0');
    uint32_t bits = negative ? 0u - magnitude : magnitude;
    return static_cast<int16_t>(static_cast<uint16_t>(bits & 0xFFFF));
}

BOOL WriteString(const char* section, const char* key, const char* value, const char* file) {
    if (!section) {
        // (NULL, NULL, NULL) asks the classic platform to flush its cache:
        // every write here is already on disk.
        return !key && !value ? TRUE : FALSE;
    }
    std::string_view sectionName = Trim(section);
    if (sectionName.find(']') != std::string_view::npos || HasLineBreak(sectionName)) return FALSE;
    std::string_view keyName = key ? Trim(key) : std::string_view();
    if (key) {
        if (keyName.empty() || keyName.front() == '[' || keyName.front() == ';' ||
            keyName.find('=') != std::string_view::npos || HasLineBreak(keyName))
            return FALSE;
    }
    if (value && HasLineBreak(value)) return FALSE;
    bool inDirectory;
    std::string path = Resolve(file, &inDirectory);
    Edit edit;
    if (!key)
        edit = [&](std::string& text) { return DeleteSection(text, sectionName); };
    else if (!value)
        edit = [&](std::string& text) { return DeleteKey(text, sectionName, keyName); };
    else
        edit = [&](std::string& text) { return SetKey(text, sectionName, keyName, value); };
    return Rewrite(path, inDirectory, edit) ? TRUE : FALSE;
}

// The default into the caller's buffer, its trailing blanks stripped,
// without taking memory: for a read that could not take any.
int CopyDefault(const char* defaultValue, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    const char* text = defaultValue ? defaultValue : "";
    size_t length = std::strlen(text);
    while (length > 0 && IsBlank(text[length - 1])) --length;
    length = std::min(length, static_cast<size_t>(size - 1));
    std::memmove(buffer, text, length);
    buffer[length] = 0;
    return static_cast<int>(length);
}

template <class F>
auto Guarded(F f, decltype(f()) onError) -> decltype(f()) {
    // Nothing may escape into a C caller: an exhausted memory reads as a
    // missing file or a failed write.
    try {
        return f();
    } catch (...) {
        return onError;
    }
}

}  // namespace

void SetProfileDirectory(const std::string& directory) {
    SetDirectory(directory);
    ClearCache();
}

void ClearProfileCache() { ClearCache(); }

}  // namespace platform::kernel

using namespace platform;
using namespace platform::kernel;

namespace {

void TraceReadResult(ApiCall& call, bool secret, const char* buffer, int count, bool list) {
    if (secret)
        call.Hidden();
    else if (!buffer || count <= 0)
        call.Text("");
    else
        call.Text(buffer, list ? count + 1 : count);
}

// The reads and writes of both profile forms. The win.ini forms name no
// file, so theirs is not traced (traceFile false).
int ProfileString(ApiCall& call, LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size, LPCSTR file,
                  bool traceFile = true) {
    bool secret = IsSecretKey(key);
    if (secret) KeepSecretFromDumps();
    call.Text(section).Text(key);
    if (secret)
        call.Hidden();
    else
        call.Text(defaultValue);
    // A read made to fail reads as a file that cannot be opened: the default.
    const char* from = call.Fail() ? nullptr : file;
    int n = Guarded([&] { return ReadString(section, key, defaultValue, buffer, size, from); }, -1);
    // A read that ran out of memory gives the default too, never an empty
    // value: for the password an empty value would mean "none is set".
    if (n < 0) n = CopyDefault(defaultValue, buffer, size);
    if (n == 0 && buffer && size > 0) buffer[0] = 0;
    TraceReadResult(call, secret, buffer, n, !section || !key);
    call.Arg(size);
    if (file && traceFile) call.Text(file);
    // How long a secret is, is a secret too.
    if (secret) {
        call.Finish(trace::Hidden());
        return n;
    }
    return call.Return(n);
}

int ProfileInt(ApiCall& call, LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file, bool traceFile = true) {
    if (IsSecretKey(key)) KeepSecretFromDumps();
    call.Text(section).Text(key).Arg(defaultValue);
    if (traceFile) call.Text(file);
    const char* from = call.Fail() ? nullptr : file;
    int n = Guarded([&] { return ReadInt(section, key, defaultValue, from); },
                    static_cast<int16_t>(static_cast<uint16_t>(defaultValue)));
    if (IsSecretKey(key)) {
        call.Finish(trace::Hidden());
        return n;
    }
    return call.Return(n);
}

BOOL ProfileWrite(ApiCall& call, LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file, bool traceFile = true) {
    if (IsSecretKey(key)) KeepSecretFromDumps();
    call.Text(section).Text(key);
    if (IsSecretKey(key) && value)
        call.Hidden();
    else
        call.Text(value);
    if (traceFile) call.Text(file);
    if (call.Fail()) return call.Return<BOOL>(FALSE);
    return call.Return(Guarded([&] { return WriteString(section, key, value, file); }, FALSE));
}

}  // namespace

int GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    ApiCall call("GetPrivateProfileInt");
    return ProfileInt(call, section, key, defaultValue, file);
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size, LPCSTR file) {
    ApiCall call("GetPrivateProfileString");
    return ProfileString(call, section, key, defaultValue, buffer, size, file);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    ApiCall call("WritePrivateProfileString");
    return ProfileWrite(call, section, key, value, file);
}

int GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
    ApiCall call("GetProfileInt");
    return ProfileInt(call, section, key, defaultValue, kWinIni, false);
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size) {
    ApiCall call("GetProfileString");
    return ProfileString(call, section, key, defaultValue, buffer, size, kWinIni, false);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    ApiCall call("WriteProfileString");
    return ProfileWrite(call, section, key, value, kWinIni, false);
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    ApiCall call("GetWindowsDirectory");
    std::string directory = Guarded([] { return ProfileDirectory(); }, std::string());
    UINT n;
    if (buffer && size > directory.size()) {
        std::memcpy(buffer, directory.c_str(), directory.size() + 1);
        n = static_cast<UINT>(directory.size());
        call.Text(buffer);
    } else {
        // Too small: the classic call returns the size it needs.
        n = static_cast<UINT>(directory.size() + 1);
        call.Text("");
    }
    call.Arg(size);
    return call.Return(n);
}
