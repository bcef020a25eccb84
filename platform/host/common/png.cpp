// png.cpp - PNG pictures of surfaces through libpng (see png.h).
//
// libpng reports errors by longjmp from inside its calls; every read is
// therefore set up so that nothing with a destructor lives across the
// setjmp, and a malformed or truncated file only ever becomes an error
// message.
#include "host/common/png.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {
namespace {

struct ErrorSink {
    char message[256] = {};
};

void OnError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    if (sink) std::snprintf(sink->message, sizeof sink->message, "%s", message ? message : "error");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

struct File {
    FILE* f = nullptr;
    ~File() {
        if (f) std::fclose(f);
    }
};

}  // namespace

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
            row[x * 3 + 0] = static_cast<png_byte>(src[x] >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // A full disk shows only when the buffered bytes go out.
    bool written = std::fflush(file.f) == 0 && !std::ferror(file.f);
    written = std::fclose(file.f) == 0 && written;
    file.f = nullptr;
    if (!written) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

// What ReadRows makes of a picture: its size, and the part of it kept.
struct Part {
    png_uint_32 width = 0, height = 0;  // the whole picture's
    png_uint_32 left = 0, top = 0;      // where the kept part starts in it
    png_uint_32 keptWidth = 0, keptHeight = 0;
};

// The part of ReadPngPart that libpng may jump out of. It owns nothing
// with a destructor: the storage it fills belongs to the caller. The rows
// are read one at a time into `row` (one picture row wide), and only the
// pixels of the kept part go on into `kept`, so a large picture never
// costs more memory than the part of it that is kept.
bool ReadRows(png_structp png, png_infop info, FILE* f, png_uint_32 maxWidth, png_uint_32 maxHeight,
              std::vector<png_byte>* row, std::vector<uint32_t>* kept, Part* part, ErrorSink* sink) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    // libpng's own limit is far above ours, so that our check below, with
    // its clearer message, is the one that refuses a picture.
    png_set_user_limits(png, PNG_USER_WIDTH_MAX, PNG_USER_HEIGHT_MAX);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    int type = png_get_color_type(png, info);
    int bits = png_get_bit_depth(png, info);
    if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
        std::snprintf(sink->message, sizeof sink->message,
                      "the picture is %ux%u pixels; pictures up to %dx%d are taken", static_cast<unsigned>(w),
                      static_cast<unsigned>(h), kMaxPictureSide, kMaxPictureSide);
        return false;
    }
    // Whatever the colour type, read 8-bit RGB.
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && bits < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bits == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    // Interlaced pictures come pass by pass, each pass a smaller picture
    // of its own whose pixels are put in place here; libpng's own handling
    // would need the whole picture in memory.
    const bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 3) {
        std::snprintf(sink->message, sizeof sink->message, "unsupported pixel format");
        return false;
    }
    part->width = w;
    part->height = h;
    part->keptWidth = std::min(w, maxWidth);
    part->keptHeight = std::min(h, maxHeight);
    part->left = (w - part->keptWidth) / 2;
    part->top = (h - part->keptHeight) / 2;
    row->assign(static_cast<size_t>(w) * 3, 0);
    kept->assign(static_cast<size_t>(part->keptWidth) * part->keptHeight, 0);
    auto put = [&](png_uint_32 y, png_uint_32 firstX, png_uint_32 stepX, png_uint_32 count) {
        if (y < part->top || y >= part->top + part->keptHeight) return;
        uint32_t* dst = kept->data() + static_cast<size_t>(y - part->top) * part->keptWidth;
        const png_byte* src = row->data();
        for (png_uint_32 i = 0; i < count; ++i, src += 3) {
            png_uint_32 x = firstX + i * stepX;
            if (x < part->left || x >= part->left + part->keptWidth) continue;
            dst[x - part->left] = (static_cast<uint32_t>(src[0]) << 16) | (static_cast<uint32_t>(src[1]) << 8) | src[2];
        }
    };
    if (!interlaced) {
        // The rows below the kept part are not even decoded.
        for (png_uint_32 y = 0; y < part->top + part->keptHeight; ++y) {
            png_read_row(png, row->data(), nullptr);
            put(y, 0, 1, w);
        }
        return true;
    }
    for (int pass = 0; pass < 7; ++pass) {
        png_uint_32 rows = PNG_PASS_ROWS(h, pass), cols = PNG_PASS_COLS(w, pass);
        // libpng skips the passes that hold no pixel.
        if (rows == 0 || cols == 0) continue;
        for (png_uint_32 r = 0; r < rows; ++r) {
            png_read_row(png, row->data(), nullptr);
            put(PNG_ROW_FROM_PASS_ROW(r, pass), PNG_COL_FROM_PASS_COL(0, pass), 1u << PNG_PASS_COL_SHIFT(pass), cols);
        }
    }
    return true;
}

}  // namespace

bool ReadPng(const std::string& path, gdi::Surface* surface, std::string* error) {
    return ReadPngPart(path, kMaxPictureSide, kMaxPictureSide, surface, error);
}

bool ReadPngPart(const std::string& path, int maxWidth, int maxHeight, gdi::Surface* surface, std::string* error) {
    if (maxWidth <= 0 || maxHeight <= 0) {
        if (error) *error = path + ": nothing of the picture is to be kept";
        return false;
    }
    File file;
    file.f = std::fopen(path.c_str(), "rb");
    if (!file.f) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fileno(file.f), &st) != 0 || S_ISDIR(st.st_mode)) {
        if (error) *error = path + ": not a PNG picture (a directory)";
        return false;
    }
    png_byte signature[8] = {};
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
    png_set_sig_bytes(png, sizeof signature);
    std::vector<png_byte> row;
    std::vector<uint32_t> kept;
    Part part;
    bool ok = ReadRows(png, info, file.f, static_cast<png_uint_32>(maxWidth), static_cast<png_uint_32>(maxHeight), &row,
                       &kept, &part, &sink);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        if (error) *error = path + ": " + (sink.message[0] ? sink.message : "malformed PNG picture");
        return false;
    }
    surface->Resize(static_cast<int>(part.keptWidth), static_cast<int>(part.keptHeight), 24);
    for (png_uint_32 y = 0; y < part.keptHeight; ++y)
        std::copy_n(kept.data() + static_cast<size_t>(y) * part.keptWidth, part.keptWidth,
                    surface->Row(static_cast<int>(y)));
    return true;
}

}  // namespace platform
