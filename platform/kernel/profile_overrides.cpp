// profile_overrides.cpp - the values given for this run (the runner's
// --set-KEY switches): they answer a program's reads of one section of one
// profile file before the file does, and are never written (see
// kernel_internal.h).
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kernel/kernel_internal.h"
#include "kernel/profile.h"

namespace platform::kernel {
namespace {

struct Given {
    std::string key;
    std::string value;  // cleaned as a value of the file
    bool read = false;
};

struct Overrides {
    std::string file;  // as the program names it
    std::string section;
    std::vector<Given> values;  // one per key, the last given
};

Overrides& State() {
    static Overrides overrides;
    return overrides;
}

}  // namespace

void SetProfileOverrides(const std::string& file, const std::string& section,
                         const std::vector<std::pair<std::string, std::string>>& values) {
    Overrides& o = State();
    o = Overrides{file, std::string(profile::Trim(section)), {}};
    for (const auto& [key, value] : values) {
        std::string_view name = profile::Trim(key);
        auto same = std::find_if(o.values.begin(), o.values.end(),
                                 [&](const Given& g) { return profile::EqualFolded(g.key, name); });
        if (same == o.values.end()) same = o.values.insert(o.values.end(), Given{std::string(name), {}, false});
        same->value = profile::CleanValue(value);
    }
}

void ClearProfileOverrides() { State() = Overrides{}; }

std::vector<std::string> UnreadProfileOverrides() {
    std::vector<std::string> keys;
    for (const Given& g : State().values)
        if (!g.read) keys.push_back(g.key);
    return keys;
}

namespace profile {

std::optional<std::string> Override(const std::string& path, std::string_view section, std::string_view key) {
    Overrides& o = State();
    if (o.values.empty() || path.empty() || !EqualFolded(section, o.section)) return std::nullopt;
    bool inDirectory;
    if (Resolve(o.file.c_str(), &inDirectory) != path) return std::nullopt;
    for (Given& g : o.values) {
        if (!EqualFolded(g.key, key)) continue;
        g.read = true;
        return g.value;
    }
    return std::nullopt;
}

}  // namespace profile
}  // namespace platform::kernel
