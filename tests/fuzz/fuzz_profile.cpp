// fuzz_profile.cpp - the profile store with any file: every read stays
// within the text, and a write changes the key it names and nothing else.
//
// Input: the section, key and value to write (each a text as
// fuzz::Input reads it, a byte choosing set, delete key or delete
// section), then the file's text. Before and after the write every section
// and key the file lists is read; all but the one written must read the
// same, the written one must read back what was written, and a refused
// write must leave the file byte for byte.
#include <windows.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kernel/kernel_internal.h"

namespace {

using Values = std::map<std::pair<std::string, std::string>, std::string>;

std::vector<std::string> List(const char* section) {
    std::vector<char> buffer(1 << 16);
    int n =
        GetPrivateProfileString(section, nullptr, "", buffer.data(), static_cast<int>(buffer.size()), "control.ini");
    std::vector<std::string> names;
    for (int i = 0; i < n;) {
        std::string name(buffer.data() + i);
        names.push_back(name);
        i += static_cast<int>(name.size()) + 1;
    }
    return names;
}

Values ReadAll() {
    Values values;
    for (const std::string& section : List(nullptr))
        for (const std::string& key : List(section.c_str())) {
            char buffer[256];
            GetPrivateProfileString(section.c_str(), key.c_str(), "\x01missing", buffer, sizeof buffer, "control.ini");
            values[{section, key}] = buffer;
            GetPrivateProfileInt(section.c_str(), key.c_str(), 0, "control.ini");
        }
    return values;
}

std::string FileText() {
    std::ifstream in(fuzz::PathOf("control.ini"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Names as the store compares them: blanks around them ignored, letter case
// too.
std::string Folded(const std::string& name) {
    size_t first = name.find_first_not_of(" \t"), last = name.find_last_not_of(" \t");
    std::string out = first == std::string::npos ? "" : name.substr(first, last - first + 1);
    for (char& c : out) c = platform::kernel::AnsiUpperChar(c);
    return out;
}

// What a reader gets for a written value.
std::string Cleaned(const std::string& value) {
    size_t first = value.find_first_not_of(" \t"), last = value.find_last_not_of(" \t");
    std::string v = first == std::string::npos ? "" : value.substr(first, last - first + 1);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v.substr(0, 255);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] {
        platform::kernel::SetProfileDirectory(fuzz::Directory());
        return true;
    }();
    (void)started;
    fuzz::Input input(data, size);
    // The calls take C strings: each name ends at its first NUL.
    std::string section = input.Text(64).c_str();
    std::string key = input.Text(64).c_str();
    std::string value = input.Text(64).c_str();
    int kind = input.Small(3);  // set, set, delete key, delete section
    std::string text = input.Rest();
    fuzz::WriteFile("control.ini", text);
    platform::kernel::ClearProfileCache();

    Values before = ReadAll();
    const char* writtenKey = kind == 3 ? nullptr : key.c_str();
    const char* writtenValue = kind >= 2 ? nullptr : value.c_str();
    BOOL ok = WritePrivateProfileString(section.c_str(), writtenKey, writtenValue, "control.ini");
    if (!ok) {
        if (FileText() != text) std::abort();  // a refused write changed the file
        return 0;
    }
    Values after = ReadAll();
    for (const auto& [name, old] : before) {
        if (Folded(name.first) == Folded(section) && (kind == 3 || Folded(name.second) == Folded(key))) continue;
        auto it = after.find(name);
        if (it == after.end() || it->second != old) std::abort();  // another key changed
    }
    if (kind < 2) {
        char buffer[256];
        GetPrivateProfileString(section.c_str(), key.c_str(), "\x01missing", buffer, sizeof buffer, "control.ini");
        if (buffer != Cleaned(value)) std::abort();  // the written key reads otherwise
    }
    return 0;
}
