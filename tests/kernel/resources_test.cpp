// resources_test.cpp - a small hand-made resource table: look-ups by number
// and by name, loading and freeing, strings, bitmaps (one truncated), icons
// and cursors, bad handles and fault injection.
//
// The table belongs to the test program's own module, registered from a
// static constructor exactly as the resource compiler's code does it.
#include <mmsystem.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel_test_support.h"

using namespace kernel_test;
using platform::Kind;

namespace {

void Put16(std::vector<uint8_t>& v, unsigned x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// A BITMAPINFOHEADER of a 24-bit image.
void PutInfoHeader(std::vector<uint8_t>& v, int width, int height) {
    Put32(v, 40);
    Put32(v, static_cast<uint32_t>(width));
    Put32(v, static_cast<uint32_t>(height));
    Put16(v, 1);
    Put16(v, 24);
    for (int i = 0; i < 6; ++i) Put32(v, 0);
}

// A 1x1 .bmp file holding one red pixel.
std::vector<uint8_t> OnePixelBitmap() {
    std::vector<uint8_t> v = {'B', 'M'};
    Put32(v, 14 + 40 + 4);
    Put32(v, 0);
    Put32(v, 14 + 40);
    PutInfoHeader(v, 1, 1);
    v.insert(v.end(), {0x00, 0x00, 0xFF, 0x00});  // blue, green, red, padding
    return v;
}

// A 1x1 .ico (type 1) or .cur (type 2) file.
std::vector<uint8_t> OnePixelIconFile(unsigned type) {
    std::vector<uint8_t> v;
    Put16(v, 0);
    Put16(v, type);
    Put16(v, 1);
    v.insert(v.end(), {1, 1, 0, 0});  // width, height, colours, reserved
    Put16(v, type == 2 ? 0 : 1);      // planes, or the hot spot's x
    Put16(v, type == 2 ? 0 : 24);     // bits, or the hot spot's y
    Put32(v, 40 + 4 + 4);
    Put32(v, 6 + 16);
    PutInfoHeader(v, 1, 2);  // the height counts colour and mask
    v.insert(v.end(), {0xFF, 0xFF, 0xFF, 0x00});
    v.insert(v.end(), {0x00, 0x00, 0x00, 0x00});
    return v;
}

const std::vector<uint8_t> kBitmap = OnePixelBitmap();
const std::vector<uint8_t> kIcon = OnePixelIconFile(1);
const std::vector<uint8_t> kCursor = OnePixelIconFile(2);
const char kWave[] = "RIFF....WAVEfmt ";
const char kNamedData[] = "named by number";

const RESOURCEENTRY kEntries[] = {
    {RT_STRING, MAKEINTRESOURCE(1000), "Hello", 5},
    {RT_STRING, MAKEINTRESOURCE(1001), "", 0},
    {RT_STRING, MAKEINTRESOURCE(1002), "ab\0cd", 5},  // a stray NUL ends the text
    {"WAVE", "Popcorn", kWave, sizeof kWave - 1},
    {RT_RCDATA, MAKEINTRESOURCE(7), kNamedData, sizeof kNamedData},
    {RT_RCDATA, MAKEINTRESOURCE(8), nullptr, 10},  // a broken entry: no bytes
    {RT_BITMAP, MAKEINTRESOURCE(10), kBitmap.data(), static_cast<DWORD>(kBitmap.size())},
    {RT_BITMAP, MAKEINTRESOURCE(11), kBitmap.data(), 30},  // truncated
    {RT_BITMAP, "Picture", kBitmap.data(), static_cast<DWORD>(kBitmap.size())},
    {RT_ICON, MAKEINTRESOURCE(100), kIcon.data(), static_cast<DWORD>(kIcon.size())},
    {RT_CURSOR, MAKEINTRESOURCE(200), kCursor.data(), static_cast<DWORD>(kCursor.size())},
    {RT_CURSOR, MAKEINTRESOURCE(201), kCursor.data(), 8},  // truncated
};

const MODULEDEFINITION kProgram = {
    "KernelTest", "the kernel tests", FALSE, kEntries, sizeof kEntries / sizeof kEntries[0], nullptr, nullptr};
// A second program-like module registered later is not the program.
const MODULEDEFINITION kOther = {"OTHERPROGRAM", "", FALSE, nullptr, 0, nullptr, nullptr};

struct Registration {
    Registration() {
        RegisterModuleDefinition(&kProgram);
        RegisterModuleDefinition(&kOther);
        RegisterModuleDefinition(&kProgram);  // twice is once
    }
} g_registration;

// GDI is written alongside; its DeleteObject is bound at run time so that
// this program links before it exists.
BOOL DeleteGdiObject(HGDIOBJ object) {
    auto deleteObject = reinterpret_cast<BOOL (*)(HGDIOBJ)>(dlsym(RTLD_DEFAULT, "DeleteObject"));
    return deleteObject ? deleteObject(object) : FALSE;
}

const bool kHaveBitmaps = PlatformHas("_ZN8platform3gdi13BitmapFromDibEPKvm");
const bool kHaveIcons = PlatformHas("_ZN8platform3gdi12IconFromDataEPKvm");

class ResourcesTest : public KernelTest {
protected:
    HINSTANCE instance = 0;
    void SetUp() override {
        KernelTest::SetUp();
        instance = platform::kernel::ProgramInstance();
        ASSERT_NE(instance, 0);
    }
};

TEST_F(ResourcesTest, FindLoadLockAndFree) {
    EXPECT_EQ(platform::kernel::ProgramModuleName(), "KERNELTEST");
    HRSRC wave = FindResource(instance, "POPCORN", "wave");  // names in any case
    ASSERT_NE(wave, 0);
    EXPECT_EQ(FindResource(instance, "popcorn", "WAVE"), wave);  // one handle per entry
    EXPECT_EQ(SizeofResource(instance, wave), sizeof kWave - 1);
    EXPECT_EQ(FindResource(instance, "#7", MAKEINTRESOURCE(10)), FindResource(instance, MAKEINTRESOURCE(7), RT_RCDATA));
    EXPECT_NE(FindResource(instance, "#7", "#10"), 0);
    EXPECT_EQ(FindResource(instance, "Popcorn", RT_RCDATA), 0);           // another type
    EXPECT_EQ(FindResource(instance, MAKEINTRESOURCE(8), RT_RCDATA), 0);  // no bytes: not there
    EXPECT_EQ(FindResource(0, "Popcorn", "WAVE"), 0);
    EXPECT_EQ(platform::LiveCount(), 0);  // found entries are not the program's to free

    HGLOBAL loaded = LoadResource(instance, wave);
    ASSERT_NE(loaded, 0);
    EXPECT_EQ(platform::LiveCount(Kind::Resource), 1);
    auto* bytes = static_cast<char*>(LockResource(loaded));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes, 4), "RIFF");
    bytes[0] = 'X';  // the program's own copy: writing is allowed and harmless
    EXPECT_EQ(kWave[0], 'R');
    EXPECT_EQ(GlobalSize(loaded), sizeof kWave - 1);
    EXPECT_FALSE(GlobalUnlock(loaded));  // a loaded resource is a global block
    EXPECT_FALSE(UnlockResource(loaded));
    EXPECT_EQ(FreeResource(loaded), FALSE);  // 0: freed
    EXPECT_NE(FreeResource(loaded), FALSE);  // not a loaded resource any more
    EXPECT_EQ(platform::LiveCount(), 0);

    // Bad handles of every sort are refused.
    EXPECT_EQ(LoadResource(instance, 0), 0);
    EXPECT_EQ(LoadResource(instance, 0x7777), 0);
    EXPECT_EQ(LockResource(wave), nullptr);  // found, not loaded
    EXPECT_EQ(SizeofResource(instance, loaded), 0u);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    EXPECT_EQ(LoadResource(instance, block), 0);
    EXPECT_NE(FreeResource(block), FALSE);
    GlobalFree(block);
}

TEST_F(ResourcesTest, LoadStringTable) {
    const struct {
        UINT id;
        int size;
        const char* expected;
    } cases[] = {
        {1000, 40, "Hello"}, {1000, 3, "He"}, {1000, 1, ""}, {1001, 40, ""}, {1002, 40, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.size));
        char buffer[40];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(LoadString(instance, c.id, buffer, c.size), static_cast<int>(std::strlen(c.expected)));
        EXPECT_STREQ(buffer, c.expected);
    }
    char buffer[8] = "keep";
    EXPECT_EQ(LoadString(instance, 999, buffer, sizeof buffer), 0);  // missing: buffer untouched
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(LoadString(instance, 1000, buffer, 0), 0);
    EXPECT_EQ(LoadString(0x7777, 1000, buffer, sizeof buffer), 0);
    const void* data = nullptr;
    size_t size = 0;
    EXPECT_TRUE(platform::kernel::FindResourceData(instance, MAKEINTRESOURCE(1000), RT_STRING, &data, &size));
    EXPECT_EQ(size, 5u);
}

TEST_F(ResourcesTest, SystemAndProgramCursors) {
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    ASSERT_NE(arrow, 0);
    EXPECT_EQ(LoadCursor(0, IDC_ARROW), arrow);  // shared
    EXPECT_EQ(platform::kernel::SystemCursorId(arrow), 32512);
    HCURSOR wait = LoadCursor(0, IDC_WAIT);
    EXPECT_NE(wait, arrow);
    EXPECT_EQ(platform::kernel::SystemCursorId(wait), 32514);
    EXPECT_NE(LoadCursor(0, IDC_IBEAM), 0);
    EXPECT_NE(LoadCursor(0, IDC_CROSS), 0);
    EXPECT_EQ(LoadCursor(0, MAKEINTRESOURCE(99)), 0);
    EXPECT_EQ(LoadCursor(0, "ARROW"), 0);

    HCURSOR own = LoadCursor(instance, MAKEINTRESOURCE(200));
    ASSERT_NE(own, 0);
    EXPECT_EQ(LoadCursor(instance, MAKEINTRESOURCE(200)), own);
    EXPECT_EQ(platform::kernel::SystemCursorId(own), 0);
    size_t size = 0;
    EXPECT_EQ(platform::kernel::CursorData(own, &size), kCursor.data());
    EXPECT_EQ(size, kCursor.size());
    EXPECT_EQ(LoadCursor(instance, MAKEINTRESOURCE(201)), 0);  // truncated
    EXPECT_TRUE(DestroyCursor(own));
    EXPECT_EQ(platform::KindOf(own), Kind::Cursor);  // shared: it stays
    EXPECT_FALSE(DestroyCursor(0x7777));
    EXPECT_EQ(platform::LiveCount(), 0);
}

TEST_F(ResourcesTest, Bitmaps) {
    if (!kHaveBitmaps) GTEST_SKIP() << "GDI's bitmaps are not there yet";
    EXPECT_EQ(LoadBitmap(instance, MAKEINTRESOURCE(11)), 0);  // truncated: refused, not read past its end
    EXPECT_EQ(LoadBitmap(instance, MAKEINTRESOURCE(12)), 0);
    EXPECT_EQ(LoadBitmap(0, MAKEINTRESOURCE(10)), 0);
    HBITMAP bitmap = LoadBitmap(instance, MAKEINTRESOURCE(10));
    ASSERT_NE(bitmap, 0);
    EXPECT_EQ(platform::KindOf(bitmap), Kind::Bitmap);
    EXPECT_EQ(platform::LiveCount(Kind::Bitmap), 1);  // the program's to delete
    HBITMAP named = LoadBitmap(instance, "picture");
    EXPECT_NE(named, 0);
    EXPECT_NE(named, bitmap);
    EXPECT_TRUE(DeleteGdiObject(bitmap));
    EXPECT_TRUE(DeleteGdiObject(named));
    EXPECT_EQ(platform::LiveCount(), 0);
}

TEST_F(ResourcesTest, IconsAreShared) {
    if (!kHaveIcons) GTEST_SKIP() << "GDI's icons are not there yet";
    HICON icon = LoadIcon(instance, MAKEINTRESOURCE(100));
    ASSERT_NE(icon, 0);
    EXPECT_EQ(LoadIcon(instance, MAKEINTRESOURCE(100)), icon);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(platform::KindOf(icon), Kind::Icon);
    EXPECT_EQ(LoadIcon(instance, MAKEINTRESOURCE(101)), 0);
    EXPECT_EQ(platform::LiveCount(), 0);

    // Instance 0 asks for the platform's own icons, which the module
    // "USER" carries; the test supplies one when the dialog manager's is
    // not linked in.
    static const RESOURCEENTRY systemIcons[] = {
        {RT_ICON, MAKEINTRESOURCE(32513), kIcon.data(), static_cast<DWORD>(kIcon.size())},
    };
    static const MODULEDEFINITION user = {"USER", "", TRUE, systemIcons, 1, nullptr, nullptr};
    if (platform::kernel::InstanceOfModule("USER") == 0) RegisterModuleDefinition(&user);
    HICON hand = LoadIcon(0, IDI_HAND);
    ASSERT_NE(hand, 0);
    EXPECT_EQ(LoadIcon(0, IDI_HAND), hand);
    EXPECT_EQ(LoadIcon(0, MAKEINTRESOURCE(5)), 0);
}

TEST_F(ResourcesTest, FaultInjection) {
    const struct {
        const char* name;
        bool (*failed)(HINSTANCE);
    } cases[] = {
        {"FindResource", [](HINSTANCE i) { return FindResource(i, "Popcorn", "WAVE") == 0; }},
        {"LoadResource", [](HINSTANCE i) { return LoadResource(i, FindResource(i, "Popcorn", "WAVE")) == 0; }},
        {"LockResource",
         [](HINSTANCE i) {
             HGLOBAL h = LoadResource(i, FindResource(i, "Popcorn", "WAVE"));
             bool failed = LockResource(h) == nullptr;
             FreeResource(h);
             return failed;
         }},
        {"LoadString",
         [](HINSTANCE i) {
             char b[8];
             return LoadString(i, 1000, b, 8) == 0;
         }},
        {"LoadBitmap", [](HINSTANCE i) { return LoadBitmap(i, MAKEINTRESOURCE(10)) == 0; }},
        {"LoadIcon", [](HINSTANCE i) { return LoadIcon(i, MAKEINTRESOURCE(100)) == 0; }},
        {"LoadCursor", [](HINSTANCE i) { return LoadCursor(i, MAKEINTRESOURCE(200)) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ResetFaults();
        ASSERT_TRUE(platform::ArmFaults(c.name, nullptr));
        EXPECT_TRUE(c.failed(instance));
    }
    EXPECT_EQ(platform::LiveCount(), 0);
}

// The test's WAVE resource is 16 bytes whose RIFF header claims about
// 770 MB: played from memory it is refused as cut short, and nothing past
// the loaded block is read.
TEST_F(ResourcesTest, AWaveResourceCutShortIsRefusedWhenPlayed) {
    HGLOBAL loaded = LoadResource(instance, FindResource(instance, "Popcorn", "WAVE"));
    auto* bytes = static_cast<const char*>(LockResource(loaded));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(platform::kernel::BlockBytesFrom(bytes), sizeof kWave - 1);
    EXPECT_EQ(platform::kernel::BlockBytesFrom(bytes + 4), sizeof kWave - 5);
    EXPECT_FALSE(sndPlaySound(bytes, SND_ASYNC | SND_NODEFAULT | SND_MEMORY));
    GlobalUnlock(loaded);
    FreeResource(loaded);
    EXPECT_EQ(platform::LiveCount(), 0);
}

TEST_F(ResourcesTest, TraceShowsNamesAndTypes) {
    TraceCapture trace;
    FindResource(instance, "Popcorn", "WAVE");
    char buffer[40];
    LoadString(instance, 1000, buffer, sizeof buffer);
    std::string text = trace.Text();
    std::string inst = platform::TraceName(instance);
    EXPECT_NE(text.find("FindResource(" + inst + ", \"Popcorn\", \"WAVE\") = res1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("LoadString(" + inst + ", 1000, \"Hello\", 40) = 5\n"), std::string::npos) << text;
}

}  // namespace
