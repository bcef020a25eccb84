// fuzz_support.h - what the fuzz targets share: a private directory for the
// files a reader wants by name, on a memory file system where there is one
// so that writes and flushes cost little, and the splitting of one input
// into parts.
//
// The targets are built twice: with clang and libFuzzer to search, and as
// ordinary test programs that replay their seeds and every input a search
// once found (replay_test.cpp), so that nothing here may need clang.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzz {

// An input read in parts, the way libFuzzer's FuzzedDataProvider reads
// them, so that the seeds can be written the same way: a text runs to a
// backslash followed by any other byte (a doubled backslash is one
// backslash), and a small number is taken from the input's end.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    std::string Text(size_t most) {
        std::string out;
        while (size_ > 0 && out.size() < most) {
            char c = static_cast<char>(data_[0]);
            ++data_;
            --size_;
            if (c == '\\' && size_ > 0) {
                char next = static_cast<char>(data_[0]);
                ++data_;
                --size_;
                if (next != '\\') break;
            }
            out += c;
        }
        return out;
    }

    // A number from 0 to `most` (at most 255), from the last byte.
    int Small(int most) {
        if (size_ == 0) return 0;
        int value = data_[--size_] % (most + 1);
        return value;
    }

    std::string Rest() {
        std::string out(reinterpret_cast<const char*>(data_), size_);
        size_ = 0;
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
};

// The target's own directory, made once and kept for the whole run.
inline const std::string& Directory() {
    static const std::string directory = [] {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/kelvo-fuzz-XXXXXX";
        char* made = mkdtemp(pattern.data());
        if (!made) std::abort();
        return std::string(made);
    }();
    return directory;
}

inline std::string PathOf(const std::string& name) { return Directory() + "/" + name; }

// Replaces the file `name` in the directory with `bytes`.
inline std::string WriteFile(const std::string& name, const uint8_t* bytes, size_t size) {
    std::string path = PathOf(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size && std::fwrite(bytes, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path;
}

inline std::string WriteFile(const std::string& name, const std::string& text) {
    return WriteFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace fuzz
