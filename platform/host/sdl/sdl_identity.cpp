// sdl_identity.cpp - the SDL host window's title and icon (see
// sdl_identity.h).
#include "host/sdl/sdl_identity.h"

#include <cstdlib>
#include <cstring>

#include "host/sdl/keymap.h"
#include "kernel/kernel_internal.h"

namespace platform::sdlhost {
namespace {

constexpr int kProgramIconId = 100;

uint32_t Read16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
uint32_t Read32(const uint8_t* p) { return Read16(p) | (Read16(p + 2) << 16); }
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void AppendUtf8(std::string* out, uint32_t cp) {
    if (cp < 0x80) {
        *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out += static_cast<char>(0xC0 | (cp >> 6));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out += static_cast<char>(0xE0 | (cp >> 12));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string WindowTitle(const std::string& description, const std::string& moduleName) {
    static constexpr char kSaverMark[] = "SCRNSAVE :";
    std::string name = description;
    if (name.compare(0, sizeof kSaverMark - 1, kSaverMark) == 0) name.erase(0, sizeof kSaverMark - 1);
    if (name.find_first_not_of(' ') == std::string::npos) name = moduleName;
    std::string title;
    for (unsigned char c : name) {
        // Control characters and the codes with no character are left out.
        uint32_t cp = UnicodeFromWindows1252(c);
        if (cp >= 0x20 && cp != 0x7F) AppendUtf8(&title, cp);
    }
    return title;
}

bool DecodeIcon(const void* data, size_t size, IconPixels* out) {
    if (!data || size < 6) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t count = Read16(p + 4);
    if (Read16(p) != 0 || Read16(p + 2) != 1 || count == 0 || 6 + static_cast<uint64_t>(count) * 16 > size)
        return false;
    // The image nearest 32x32, as the platform's own icons are chosen.
    uint32_t best = 0;
    int bestScore = -1;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = p + 6 + i * 16;
        int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        int score = std::abs(w - 32) + std::abs(h - 32);
        if (bestScore < 0 || score < bestScore) best = i, bestScore = score;
    }
    const uint8_t* e = p + 6 + best * 16;
    uint32_t bytes = Read32(e + 8), offset = Read32(e + 12);
    if (offset > size || bytes > size - offset || bytes < 40) return false;
    const uint8_t* dib = p + offset;
    uint32_t header = Read32(dib);
    int32_t width = static_cast<int32_t>(Read32(dib + 4)), both = static_cast<int32_t>(Read32(dib + 8));
    uint32_t bits = Read16(dib + 14), compression = Read32(dib + 16), used = Read32(dib + 32);
    if (header < 40 || header > bytes || width <= 0 || width > 256 || both <= 0 || both > 512 || both % 2 != 0 ||
        compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return false;
    const int height = both / 2;
    uint64_t colours = bits <= 8 ? (used ? used : 1u << bits) : 0;
    if (colours > 256) return false;
    uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
    uint64_t maskStride = ((static_cast<uint64_t>(width) + 31) / 32) * 4;
    uint64_t colourStart = header + colours * 4;
    uint64_t maskStart = colourStart + stride * height;
    if (maskStart + maskStride * height > bytes) return false;

    // SDL reads the colour image as a .bmp file: a file header, then the
    // DIB with its height counting the colour image alone.
    std::vector<uint8_t> bmp(14 + maskStart);
    bmp[0] = 'B', bmp[1] = 'M';
    Put32(&bmp[2], static_cast<uint32_t>(bmp.size()));
    Put32(&bmp[10], static_cast<uint32_t>(14 + colourStart));
    std::memcpy(&bmp[14], dib, maskStart);
    Put32(&bmp[14 + 8], static_cast<uint32_t>(height));
    Put32(&bmp[14 + 20], 0);  // the image size: computed by the reader
    SDL_Surface* image = SDL_LoadBMP_RW(SDL_RWFromConstMem(bmp.data(), static_cast<int>(bmp.size())), 1);
    if (!image) return false;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(image);
    if (!argb) return false;
    out->width = width;
    out->height = height;
    out->argb.assign(static_cast<size_t>(width) * height, 0);
    const uint8_t* mask = dib + maskStart;
    bool locked = !SDL_MUSTLOCK(argb) || SDL_LockSurface(argb) == 0;
    for (int y = 0; locked && y < height; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        // The mask is stored bottom row first, like the colour image.
        const uint8_t* m = mask + static_cast<uint64_t>(height - 1 - y) * maskStride;
        for (int x = 0; x < width; ++x) {
            bool kept = (m[x >> 3] >> (7 - (x & 7))) & 1u;
            uint32_t pixel = row[x] & 0xFFFFFFu;
            // A 32-bit image carries its own alpha; the mask still wins.
            uint32_t alpha = bits == 32 ? row[x] >> 24 : 0xFFu;
            out->argb[static_cast<size_t>(y) * width + x] = kept ? 0 : (alpha << 24) | pixel;
        }
    }
    if (locked && SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return locked;
}

void SetProgramIdentity(SDL_Window* window) {
    if (!window) return;
    std::string title = WindowTitle(kernel::ProgramDescription(), kernel::ProgramModuleName());
    if (!title.empty()) SDL_SetWindowTitle(window, title.c_str());
    HINSTANCE instance = kernel::ProgramInstance();
    const void* data = nullptr;
    size_t size = 0;
    IconPixels icon;
    if (!instance || !kernel::FindResourceData(instance, MAKEINTRESOURCE(kProgramIconId), RT_ICON, &data, &size) ||
        !DecodeIcon(data, size, &icon))
        return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.argb.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace platform::sdlhost
