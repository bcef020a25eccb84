// pictures_test.cpp - PNG reading and writing, the desktop picture and the
// per-program instance lock, each on its own without a run.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>

#include "gdi/surface.h"
#include "runner/instance_lock.h"
#include "host/common/png.h"
#include "host/common/desktop_picture.h"
#include "host/common/virtual_clock.h"
#include "host/headless/headless_host.h"
#include "subprocess.h"

namespace headless_test {
namespace {

using platform::gdi::Surface;

// The values lie row by row, three to a row. 0x123456 has three different bytes, so swapping
// colour channels on only one side, writing or reading, would show here. A swap made alike on both
// sides would cancel out; the interlaced file further down, written by libpng directly, covers
// that.
TEST(Png, ARoundTripKeepsEveryPixel) {
    TempDir dir;
    Surface s;
    s.Resize(3, 2, 24);
    s.pixels = {0x000000, 0xFFFFFF, 0x123456, 0xFF0000, 0x00FF00, 0x0000FF};
    std::string error;
    ASSERT_TRUE(platform::WritePng(dir / "a.png", s, &error)) << error;
    Surface back;
    ASSERT_TRUE(platform::ReadPng(dir / "a.png", &back, &error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, s.pixels);
}

TEST(Png, MalformedFilesAreErrorsNotCrashes) {
    TempDir dir;
    Surface s;
    s.Resize(16, 16, 24);
    // The product is cut to 32 bits and then to the low 24, which gives neighbouring pixels
    // different values, so the file has real image data for the damage below to hit.
    for (size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    std::string error;
    ASSERT_TRUE(platform::WritePng(dir / "good.png", s, &error));
    std::string good = ReadFile(dir / "good.png");
    std::string flipped = good;
    // The XOR with a nonzero value is sure to change the byte while the file keeps its length, so
    // this case tests damaged content and not a short file.
    flipped[good.size() / 2] ^= 0x5A;
    std::string hugeHeader = good;
    // The width is a big-endian number after 8 bytes of signature, 4 of chunk length and 4 of
    // chunk type, so byte 16 is its top byte and 16 turns into 0x7f000010. The header's checksum
    // is left as it was and no longer matches either.
    hugeHeader[16] = '\x7f';  // width 0x7fxxxxxx
    // The cuts follow the PNG layout: 8 bytes are exactly the signature, and signature plus header
    // chunk take 33, so 30 bytes end inside the header's checksum.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not a picture", "hello, world"},
        {"signature only", good.substr(0, 8)},
        {"truncated header", good.substr(0, 30)},
        {"truncated data", good.substr(0, good.size() / 2)},
        {"corrupt data", flipped},
        {"absurd size", hugeHeader},
    };
    for (const auto& [what, bytes] : cases) {
        WriteFile(dir / "bad.png", bytes);
        Surface out;
        // Cleared for each case, since every case uses the same file name and an old message would
        // satisfy the check for it below.
        error.clear();
        EXPECT_FALSE(platform::ReadPng(dir / "bad.png", &out, &error)) << what;
        EXPECT_NE(error.find("bad.png"), std::string::npos) << what << ": " << error;
    }
    EXPECT_FALSE(platform::ReadPng(dir / "missing.png", &s, &error));
    // The folders of this path do not exist, so the write has to report failure and not create
    // them.
    EXPECT_FALSE(platform::WritePng(dir / "no/such/dir.png", s, &error));
}

// A picture whose every pixel tells where it is: 0xYYXX.
Surface Numbered(int width, int height) {
    Surface s;
    s.Resize(width, height, 24);
    // The pixel at x 3, y 2 becomes 0x0203. This is unambiguous up to a width of 256; beyond that
    // x would run into the bits of y.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s.Row(y)[x] = static_cast<uint32_t>(y << 8 | x);
    return s;
}

// Writes an interlaced PNG, which libpng delivers pass by pass.
bool WriteInterlacedPng(const std::string& path, const Surface& s) {
    // Both dimensions are fixed here, because the pointers collected below point into these rows
    // and would dangle if a row were resized.
    std::vector<std::vector<png_byte>> rows(s.height, std::vector<png_byte>(s.width * 3));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x)
            for (int c = 0; c < 3; ++c) rows[y][x * 3 + c] = static_cast<png_byte>(s.Row(y)[x] >> (16 - 8 * c));
        pointers.push_back(rows[y].data());
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point. Everything the cleanup and the
    // writing use is set up before it, so those values still hold after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, s.width, s.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Takes all rows at once because Adam7 goes over the picture in seven passes; libpng runs the
    // passes itself.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a failed last write shows up only here.
    return std::fclose(f) == 0;
}

TEST(Png, OnlyTheCentredPartOfAPictureIsKept) {
    TempDir dir;
    Surface picture = Numbered(7, 5);
    std::string error;
    ASSERT_TRUE(platform::WritePng(dir / "plain.png", picture, &error)) << error;
    ASSERT_TRUE(WriteInterlacedPng(dir / "interlaced.png", picture));
    for (const char* name : {"plain.png", "interlaced.png"}) {
        // A 3x2 screen shows columns 2..4 of rows 1..2 of the picture
        // centred on it.
        Surface part;
        // The left edge is (7 - 3) / 2 = 2 and the top edge (5 - 2) / 2 = 1, rounded down. In the
        // interlaced file the pixels of a row arrive over several passes, so the cropping has to
        // work across passes too.
        ASSERT_TRUE(platform::ReadPngPart(dir / name, 3, 2, &part, &error)) << name << error;
        ASSERT_EQ(part.width, 3) << name;
        ASSERT_EQ(part.height, 2) << name;
        EXPECT_EQ(part.pixels, (std::vector<uint32_t>{0x102, 0x103, 0x104, 0x202, 0x203, 0x204})) << name;
        // A larger screen keeps the whole picture, and so does ReadPng.
        ASSERT_TRUE(platform::ReadPngPart(dir / name, 100, 100, &part, &error)) << name << error;
        EXPECT_EQ(part.pixels, picture.pixels) << name;
        ASSERT_TRUE(platform::ReadPng(dir / name, &part, &error)) << name << error;
        EXPECT_EQ(part.pixels, picture.pixels) << name;
    }
}

TEST(Png, APictureLargerThanTheLimitIsRefusedByItsHeader) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(platform::WritePng(dir / "small.png", Numbered(2, 2), &error)) << error;
    // The width in the header (bytes 16 to 19) made 20000, the header's
    // checksum made anew.
    std::string bytes = ReadFile(dir / "small.png");
    // 20000 is 0x4E20. The explicit length 4 is needed because the text begins with zero bytes,
    // which would otherwise end it at once.
    bytes.replace(16, 4, std::string("\x00\x00\x4e\x20", 4));
    // A chunk's checksum covers its type and data but not its length: 4 + 13 = 17 bytes from byte
    // 12. It is stored big-endian right after them, at byte 29. With it correct, the refusal must
    // come from the size and not from damage.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    WriteFile(dir / "wide.png", bytes);
    Surface part;
    // The part asked for is small, so the limit is shown to apply to the whole picture and not to
    // what would be kept.
    EXPECT_FALSE(platform::ReadPngPart(dir / "wide.png", 64, 48, &part, &error));
    EXPECT_NE(error.find("the picture is 20000x2 pixels; pictures up to 16384x16384 are taken"), std::string::npos)
        << error;
}

TEST(Desktop, APictureIsCentredAndCroppedOnTheDesktopColour) {
    Surface screen;
    screen.Resize(4, 3, 24);
    Surface picture;
    picture.Resize(6, 1, 24);
    picture.pixels = {1, 2, 3, 4, 5, 6};
    platform::desktop::PaintDesktopPicture(screen, picture);
    // The middle row shows the picture's four middle pixels; the rows
    // above and below are the desktop colour.
    const uint32_t d = 0x808000;
    // One column is cut on each side, (6 - 4) / 2 = 1, and the single row lands at (3 - 1) / 2 =
    // 1.
    EXPECT_EQ(screen.pixels, (std::vector<uint32_t>{d, d, d, d, 2, 3, 4, 5, d, d, d, d}));
}

TEST(Desktop, TheBuiltInPictureUsesOnlyTheColoursOfTheDepth) {
    for (int depth : {1, 4, 8}) {
        Surface screen;
        screen.Resize(320, 200, depth);
        platform::desktop::PaintBuiltInDesktop(screen);
        const auto& palette = platform::gdi::PaletteForDepth(depth);
        for (uint32_t p : screen.pixels) {
            bool found = false;
            // The palette holds COLORREF values, which must be converted to the surface's pixel
            // form before they can be compared.
            for (COLORREF c : palette) found = found || platform::gdi::PixelFromColour(c) == p;
            // An assertion that ends the test, so a wrong colour is reported once and not for up
            // to 64000 pixels.
            ASSERT_TRUE(found) << "depth " << depth << " pixel " << std::hex << p;
        }
    }
}

TEST(Wave, DurationFromTheHeader) {
    // 8 kHz, mono, 8 bits: 8000 bytes a second; 4000 bytes of data.
    std::string wave = "RIFF____WAVEfmt ";
    // Appends the number low byte first, as RIFF files store it: 8000, or 0x1F40, becomes 40 1F 00
    // 00.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wave += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put32(16);
    wave += std::string("\x01\x00\x01\x00", 4);
    put32(8000);
    put32(8000);
    wave += std::string("\x01\x00\x08\x00", 4);
    wave += "data";
    put32(4000);
    wave += std::string(4000, '\x80');
    auto* bytes = reinterpret_cast<const uint8_t*>(wave.data());
    // 4000 bytes at 8000 a second are 500 ms. The four underscores after RIFF are no true size,
    // and the result has to come out right all the same.
    EXPECT_EQ(platform::WaveDurationMs(bytes, wave.size()), 500u);
    // A data chunk that claims more than there is counts what is there.
    EXPECT_EQ(platform::WaveDurationMs(bytes, wave.size() - 2000), 250u);
    // Ten bytes end before the WAVE mark is complete, so there is no duration to find.
    EXPECT_EQ(platform::WaveDurationMs(bytes, 10), 0u);
}

TEST(InstanceLock, HeldUntilReleasedAndSharedByLaterStarts) {
    TempDir dir;
    std::string error;
    platform::runner::InstanceLock first, second, third, other, elsewhere;
    // Acquire returns whether another start already holds the lock, not whether it succeeded:
    // false means alone.
    EXPECT_FALSE(first.Acquire("POPCORN", "x11-:0", dir.Path(), &error)) << error;
    // The case of the program's name makes no difference. Two lock objects see each other even
    // within one process, which lets this test play several starts.
    EXPECT_TRUE(second.Acquire("popcorn", "x11-:0", dir.Path(), &error));
    EXPECT_FALSE(other.Acquire("torch", "x11-:0", dir.Path(), &error));
    // Another display is another screen: a headless run is alone there.
    EXPECT_FALSE(elsewhere.Acquire("POPCORN", "headless", dir.Path(), &error));
    // The later start can tell who holds the lock: the first (this test).
    EXPECT_EQ(second.Holder(), 0) << "our own process is no other holder";
    first.Release();
    // The second still runs, so a third start still sees another.
    EXPECT_TRUE(third.Acquire("POPCORN", "x11-:0", dir.Path(), &error));
    second.Release();
    third.Release();
    EXPECT_FALSE(first.Acquire("POPCORN", "x11-:0", dir.Path(), &error));
    // A false return can also mean that the lock could not be used, as in the last test, so the
    // empty text confirms that these calls really found nobody.
    EXPECT_EQ(error, "");
}

TEST(InstanceLock, FileNamesAreTamedAndNameTheDisplay) {
    using platform::runner::InstanceLock;
    EXPECT_EQ(InstanceLock::FileNameFor("POPCORN", "headless"), "popcorn@headless.lock");
    EXPECT_EQ(InstanceLock::FileNameFor("POPCORN", "x11-:0"), "popcorn@x11-_0.lock");
    // Slashes and blanks become underscores, dots stay, and a program name that starts with a dot
    // gets an underscore in front. An empty name becomes one underscore, and an empty display
    // drops the @ part.
    EXPECT_EQ(InstanceLock::FileNameFor("../x y", "../d"), "_.._x_y@.._d.lock");
    EXPECT_EQ(InstanceLock::FileNameFor("", ""), "_.lock");
}

TEST(InstanceLock, TheDisplayComesFromTheEnvironment) {
    using platform::runner::InstanceLock;
    struct Case {
        const char* x11;
        const char* wayland;
        const char* name;
    };
    // DISPLAY wins over WAYLAND_DISPLAY, and its screen number is dropped, so :0 and :0.1 share
    // one lock.
    const Case cases[] = {
        {":0", nullptr, "x11-:0"},
        {":0.1", "wayland-0", "x11-:0"},
        {"host:10.0", nullptr, "x11-host:10"},
        {nullptr, "wayland-0", "wayland-wayland-0"},
        {nullptr, nullptr, "display"},
    };
    // Copied into strings because setenv and unsetenv may invalidate what getenv returned. The
    // empty string stands for unset, so a variable that was set but empty is unset afterwards.
    std::string savedX = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string savedW = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    for (const Case& c : cases) {
        c.x11 ? setenv("DISPLAY", c.x11, 1) : unsetenv("DISPLAY");
        c.wayland ? setenv("WAYLAND_DISPLAY", c.wayland, 1) : unsetenv("WAYLAND_DISPLAY");
        // Expectations that let the test go on, so the environment is put back below even after a
        // mismatch.
        EXPECT_EQ(InstanceLock::DisplayName(false), c.name);
        EXPECT_EQ(InstanceLock::DisplayName(true), "headless");
    }
    savedX.empty() ? unsetenv("DISPLAY") : setenv("DISPLAY", savedX.c_str(), 1);
    savedW.empty() ? unsetenv("WAYLAND_DISPLAY") : setenv("WAYLAND_DISPLAY", savedW.c_str(), 1);
}

TEST(InstanceLock, ADirectoryOfSomeoneElseIsNotUsed) {
    TempDir dir;
    std::string runtime = dir / "runtime";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    std::string shared = runtime + "/kelvo";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    // The umask may have taken write permission out of the mode given to mkdir; chmod is not
    // subject to it. The folder belongs to the test's own user, so it is the open mode that gets
    // it refused.
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    platform::runner::InstanceLock lock;
    std::string error;
    // With an empty directory argument the lock goes to the kelvo folder under XDG_RUNTIME_DIR.
    // The return value is the same as for a lone start; only the error text tells the refusal
    // apart.
    EXPECT_FALSE(lock.Acquire("poly", "headless", std::string(), &error));
    EXPECT_NE(error.find("not a private directory"), std::string::npos) << error;
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace headless_test
