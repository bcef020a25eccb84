// sdl_identity.cpp - the SDL host window's title and icon (see
// sdl_identity.h).
#include "host/sdl/sdl_identity.h"

#include <cstdlib>
#include <cstring>

#include "gdi/icon_image.h"
#include "host/sdl/keymap.h"
#include "kernel/kernel_internal.h"

namespace platform::sdlhost {
namespace {

// Names the window from the program's module data and gives it the program's icon.
// SetProgramIdentity drives both halves: WindowTitle turns the description or module name into
// UTF-8, then DecodeIcon turns the icon resource's bytes into ARGB pixels for SDL. The title is
// set first, so a missing or undecodable icon still leaves the window named.
constexpr int kProgramIconId = 100;

// Stops at three bytes, so cp must be below 0x10000, which holds for Windows-1252 characters: the
// euro sign, 0x20AC, becomes E2 82 AC.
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
    // Also catches a description that was only the mark, or only spaces after it.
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
    // An icon file, not a cursor's, decoded as the platform's icons are.
    gdi::IconImage image;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The null and size tests must come first, since bytes 2 and 3 are read here.
    if (!data || size < 4 || bytes[2] != 1 || bytes[3] != 0 || !gdi::DecodeIconImage(data, size, &image)) return false;
    out->width = image.width;
    out->height = image.height;
    out->argb.resize(image.colour.size());
    // Opaque pixels get full alpha: 0x00FF8000 becomes 0xFFFF8000.
    for (size_t i = 0; i < image.colour.size(); ++i) out->argb[i] = image.mask[i] ? 0 : 0xFF000000u | image.colour[i];
    return true;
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
    // The surface borrows icon.argb instead of copying it, so icon must outlive it;
    // SDL_SetWindowIcon takes its own copy, so freeing the surface afterwards is fine.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.argb.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace platform::sdlhost
