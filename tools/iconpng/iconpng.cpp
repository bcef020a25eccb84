// iconpng - writes the image of an icon file as a PNG with transparency,
// for the desktop's icon theme (the build runs it on desktop.ico).
//
//   iconpng ICON.ico SIZE OUT.png
//
// The image is the one the platform itself shows (nearest 32x32); it must
// be SIZE pixels square, so that the file lands in the theme's folder of
// its own size. The icon's mask makes the transparent pixels (a masked
// pixel over a colour is the classic inverted one: transparent too).
#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gdi/icon_image.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "iconpng: %s\n", message.c_str());
    return 1;
}

bool WriteRgbaPng(const std::string& path, const platform::gdi::IconImage& image) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<size_t>(image.width) * 4);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                size_t at = static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x);
                uint32_t colour = image.colour[at];
                png_byte* p = &row[static_cast<size_t>(x) * 4];
                p[0] = static_cast<png_byte>(colour >> 16);
                p[1] = static_cast<png_byte>(colour >> 8);
                p[2] = static_cast<png_byte>(colour);
                p[3] = image.mask[at] ? 0 : 255;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Fail("usage: iconpng ICON.ico SIZE OUT.png");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return Fail(std::string("cannot read ") + argv[1]);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::gdi::IconImage image;
    if (!platform::gdi::DecodeIconImage(data.data(), data.size(), &image))
        return Fail(std::string(argv[1]) + " holds no icon image");
    std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
    if (image.width != image.height || std::to_string(image.width) != argv[2])
        return Fail(std::string(argv[1]) + " is " + size + ", not " + argv[2] + " pixels square");
    if (!WriteRgbaPng(argv[3], image)) return Fail(std::string("cannot write ") + argv[3]);
    return 0;
}
