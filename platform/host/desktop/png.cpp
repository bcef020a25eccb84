// png.cpp - PNG pictures of surfaces through libpng (see png.h).
//
// libpng reports errors by longjmp from inside its calls; every read is
// therefore set up so that nothing with a destructor lives across the
// setjmp, and a malformed or truncated file only ever becomes an error
// message.
#include "host/desktop/png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// The largest picture read: anything bigger is refused rather than
// allocated, so a hostile header cannot exhaust memory.
constexpr png_uint_32 kMaxSide = 16384;

// Carries libpng's error text across the jump. The functions that create the png struct own it, so
// it outlives each libpng call that may fail.
struct ErrorSink {
    char message[256] = {};
};

// The text is copied, cut to 255 characters, before the jump leaves the call that raised it.
void OnError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    if (sink) std::snprintf(sink->message, sizeof sink->message, "%s", message ? message : "error");
    // An error handler must not return to libpng; this lands at the setjmp last armed for this png
    // struct.
    png_longjmp(png, 1);
}

// Warnings are dropped and the picture goes on; without a handler libpng would print them on the
// standard error.
void OnWarning(png_structp, png_const_charp) {}

// Closes the file on each way out. Callers construct it before any setjmp is armed, so a jump back
// into them does not skip its destructor.
struct File {
    FILE* f = nullptr;
    ~File() {
        if (f) std::fclose(f);
    }
};

}  // namespace

// Converts one row at a time into a reused buffer. The file, row and sink are all made before the
// setjmp, so its error branch can return normally and release them.
bool WritePng(const std::string& path, const gdi::Surface& surface, std::string* error) {
    if (surface.width <= 0 || surface.height <= 0 ||
        surface.pixels.size() < static_cast<size_t>(surface.width) * surface.height) {
        if (error) *error = path + ": the surface is empty";
        return false;
    }
    File file;
    file.f = std::fopen(path.c_str(), "wb");
    if (!file.f) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<png_byte> row(static_cast<size_t>(surface.width) * 3);
    ErrorSink sink;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        if (error) *error = path + ": out of memory";
        return false;
    }
    // Reached a second time, with a nonzero result, when a libpng call below fails. The two
    // pointers are not changed after this point, so they still hold good values here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error) *error = path + ": " + sink.message;
        return false;
    }
    png_init_io(png, file.f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width), static_cast<png_uint_32>(surface.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface.height; ++y) {
        const uint32_t* src = surface.Row(y);
        for (int x = 0; x < surface.width; ++x) {
            // The top byte is left out: 0x00123456 is written as 0x12, 0x34, 0x56, since each cast
            // keeps the low eight bits.
            row[x * 3 + 0] = static_cast<png_byte>(src[x] >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // stdio buffers the writes, so a full disk may show only at this flush; the close in File's
    // destructor reports nothing.
    if (std::fflush(file.f) != 0 || std::ferror(file.f)) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

// The part of ReadPng that libpng may jump out of. It owns nothing with a
// destructor: the storage it fills belongs to the caller.
bool ReadRows(png_structp png, png_infop info, FILE* f, std::vector<png_byte>* rgb, std::vector<png_bytep>* rows,
              png_uint_32* width, png_uint_32* height, ErrorSink* sink) {
    // Any libpng error below returns false from here. The png structs are left to the caller, and
    // width and height stay unset.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    // Set before the header is read, so that an oversized picture already fails inside
    // png_read_info.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    int type = png_get_color_type(png, info);
    int bits = png_get_bit_depth(png, info);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        std::snprintf(sink->message, sizeof sink->message, "unsupported picture size");
        return false;
    }
    // Whatever the colour type, read 8-bit RGB.
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    // Scales as well as widens: a 4-bit 15 becomes 255.
    if (type == PNG_COLOR_TYPE_GRAY && bits < 8) png_set_expand_gray_1_2_4_to_8(png);
    // Transparency becomes an alpha channel only to be stripped below, so transparent pixels keep
    // their stored colour and are not blended.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    // Keeps the high byte of each sample: 0x12FF becomes 0x12.
    if (bits == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    png_set_interlace_handling(png);
    // Applies the conversions asked for above to info, so the row size read next is that of the
    // converted rows.
    png_read_update_info(png, info);
    // The buffer is laid out at exactly three bytes a pixel; a longer row would make libpng write
    // past its end.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 3) {
        std::snprintf(sink->message, sizeof sink->message, "unsupported pixel format");
        return false;
    }
    rgb->assign(static_cast<size_t>(w) * h * 3, 0);
    rows->assign(h, nullptr);
    // The pointers go into rgb's storage, so rgb must not be resized until the image is read.
    for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = rgb->data() + static_cast<size_t>(y) * w * 3;
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    *width = w;
    *height = h;
    return true;
}

}  // namespace

// Decodes the whole picture into a buffer first and touches *surface only after that succeeded, so
// a failed read leaves it as it was.
bool ReadPng(const std::string& path, gdi::Surface* surface, std::string* error) {
    File file;
    file.f = std::fopen(path.c_str(), "rb");
    if (!file.f) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    png_byte signature[8] = {};
    // A file shorter than eight bytes fails here too.
    if (std::fread(signature, 1, sizeof signature, file.f) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        if (error) *error = path + ": not a PNG picture";
        return false;
    }
    ErrorSink sink;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (error) *error = path + ": out of memory";
        return false;
    }
    // The signature is already consumed from the file; without this libpng would look for it again
    // and reject the picture.
    png_set_sig_bytes(png, sizeof signature);
    std::vector<png_byte> rgb;
    std::vector<png_bytep> rows;
    png_uint_32 w = 0, h = 0;
    bool ok = ReadRows(png, info, file.f, &rgb, &rows, &w, &h, &sink);
    // Done before the result is looked at, so both outcomes free the structs; the pixels live on
    // in rgb.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        // The sink's text is empty if no error message was recorded, hence the general wording.
        if (error) *error = path + ": " + (sink.message[0] ? sink.message : "malformed PNG picture");
        return false;
    }
    surface->Resize(static_cast<int>(w), static_cast<int>(h), 24);
    for (png_uint_32 y = 0; y < h; ++y) {
        uint32_t* dst = surface->Row(static_cast<int>(y));
        const png_byte* src = rgb.data() + static_cast<size_t>(y) * w * 3;
        for (png_uint_32 x = 0; x < w; ++x)
            dst[x] = (static_cast<uint32_t>(src[x * 3]) << 16) | (static_cast<uint32_t>(src[x * 3 + 1]) << 8) |
                     src[x * 3 + 2];
    }
    return true;
}

}  // namespace platform
