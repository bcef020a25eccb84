// profile_cache.cpp - the profiles already read, so that reads are cheap.
//
// A file's text is kept, keyed by its device, inode, size and modification
// time, with the answers already looked up in it, so repeated reads of a
// large file do not scan it again. A change to any of the four reads the
// file again; a few files are kept at once.
#include <map>

#include "kernel/profile.h"

namespace platform::kernel::profile {
namespace {

constexpr size_t kMaxCachedFiles = 8;

FileKey KeyOf(const struct stat& st) { return FileKey{st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

std::map<std::string, CachedFile>& Cache() {
    static auto* cache = new std::map<std::string, CachedFile>;
    return *cache;
}

}  // namespace

const std::optional<SectionRange>& CachedFile::Section(std::string_view name) {
    std::string folded = Fold(name);
    auto it = sections.find(folded);
    if (it == sections.end()) it = sections.emplace(folded, FindSection(text, name)).first;
    return it->second;
}

std::optional<std::string> CachedFile::Value(std::string_view section, std::string_view key) {
    std::string folded = Fold(section) + '\n' + Fold(key);
    auto it = values.find(folded);
    if (it != values.end()) return it->second;
    std::optional<std::string> value;
    if (const auto& range = Section(section)) {
        if (auto hit = FindKey(text, *range, key))
            value = CleanValue(std::string_view(text).substr(hit->valueBegin, hit->line.end - hit->valueBegin));
    }
    values.emplace(folded, value);
    return value;
}

CachedFile* Load(const std::string& path) {
    auto& cache = Cache();
    struct stat st;
    std::string real;
    if (path.empty() || !StatProfile(path, &real, &st)) {
        cache.erase(path);
        return nullptr;
    }
    auto it = cache.find(path);
    if (it != cache.end() && it->second.key == KeyOf(st)) return &it->second;
    cache.erase(path);
    CachedFile file;
    if (!ReadProfile(real, &file.text, &st)) return nullptr;
    file.key = KeyOf(st);
    if (cache.size() >= kMaxCachedFiles) cache.erase(cache.begin());
    return &cache.emplace(path, std::move(file)).first->second;
}

void ClearCache() { Cache().clear(); }

}  // namespace platform::kernel::profile
