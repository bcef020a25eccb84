// layout_test.cpp - choosing the screen size and scale, mapping between
// screen and window pixels, and turning SDL's keys and text into the
// platform's input; no display needed.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "host/sdl/keymap.h"
#include "host/sdl/layout.h"
#include "host/sdl/sdl_identity.h"

namespace platform::sdlhost {
namespace {

TEST(SdlLayout, CoversTheMonitorsBesideTheSaversOwn) {
    struct Case {
        const char* what;
        std::vector<RECT> monitors;
        int shown;
        std::vector<int> want;
    };
    const RECT a{0, 0, 1920, 1080}, b{1920, 0, 3200, 1024}, c{-1280, 200, 0, 1224};
    const Case cases[] = {
        {"one monitor", {a}, 0, {}},
        {"two side by side", {a, b}, 0, {1}},
        {"the second shown", {a, b}, 1, {0}},
        {"three, one on the left", {a, b, c}, 0, {1, 2}},
        {"a mirror of the shown one", {a, RECT{0, 0, 1280, 1024}}, 0, {}},
        {"separate X screens, all at 0,0", {RECT{0, 0, 640, 480}, RECT{0, 0, 800, 600}}, 1, {}},
        {"an empty monitor", {a, RECT{1920, 0, 1920, 0}}, 0, {}},
        {"a bad index", {a, b}, 2, {}},
    };
    for (const Case& k : cases) EXPECT_EQ(MonitorsToCover(k.monitors, k.shown), k.want) << k.what;
}

TEST(SdlLayout, ChoosesTheScreenAndScale) {
    struct Case {
        const char* what;
        int displayW, displayH;
        float dpi;  // 0: not known
        bool window, screenGiven, record;
        int width, height, scale;
        Layout want;  // screen w, h, scale, window w, h, offset x, y
    };
    const Case cases[] = {
        // auto: the display's own pixels, unless it is dense (192 dpi and
        // more): then dpi/96 rounded down, keeping 640x480 at least.
        {"1080p, auto", 1920, 1080, 0, false, false, false, 640, 480, 0, {1920, 1080, 1, 1920, 1080, 0, 0}},
        {"1080p at 100 dpi", 1920, 1080, 100, false, false, false, 640, 480, 0, {1920, 1080, 1, 1920, 1080, 0, 0}},
        {"4K at 163 dpi", 3840, 2160, 163, false, false, false, 640, 480, 0, {3840, 2160, 1, 3840, 2160, 0, 0}},
        {"4K at 192 dpi", 3840, 2160, 192, false, false, false, 640, 480, 0, {1920, 1080, 2, 3840, 2160, 0, 0}},
        {"4K at 300 dpi", 3840, 2160, 300, false, false, false, 640, 480, 0, {1280, 720, 3, 3840, 2160, 0, 0}},
        {"1080p at 400 dpi keeps 640x480",
         1920,
         1080,
         400,
         false,
         false,
         false,
         640,
         480,
         0,
         {960, 540, 2, 1920, 1080, 0, 0}},
        {"small and dense", 800, 400, 300, false, false, false, 640, 480, 0, {800, 400, 1, 800, 400, 0, 0}},
        {"a recording keeps the display's size",
         3840,
         2160,
         300,
         false,
         false,
         true,
         640,
         480,
         0,
         {3840, 2160, 1, 3840, 2160, 0, 0}},
        {"--scale=3 shares out the rest",
         1920,
         1080,
         0,
         false,
         false,
         false,
         640,
         480,
         3,
         {640, 360, 3, 1920, 1080, 0, 0}},
        {"--scale=7", 1000, 1000, 0, false, false, false, 640, 480, 7, {142, 142, 7, 1000, 1000, 3, 3}},
        {"--screen in full screen", 1920, 1080, 0, false, true, false, 640, 480, 0, {640, 480, 2, 1920, 1080, 320, 60}},
        {"--window", 1920, 1080, 300, true, false, false, 640, 480, 0, {640, 480, 1, 640, 480, 0, 0}},
        {"--window --scale=2", 1920, 1080, 0, true, true, false, 320, 200, 2, {320, 200, 2, 640, 400, 0, 0}},
    };
    for (const Case& c : cases) {
        HostOptions o;
        o.window = c.window;
        o.screenGiven = c.screenGiven;
        o.width = c.width;
        o.height = c.height;
        o.scale = c.scale;
        if (c.record) o.record = "clip.gif";
        Layout l = ChooseLayout(c.displayW, c.displayH, c.dpi, o);
        EXPECT_EQ((std::vector<int>{l.screenWidth, l.screenHeight, l.scale, l.windowWidth, l.windowHeight, l.offsetX,
                                    l.offsetY}),
                  (std::vector<int>{c.want.screenWidth, c.want.screenHeight, c.want.scale, c.want.windowWidth,
                                    c.want.windowHeight, c.want.offsetX, c.want.offsetY}))
            << c.what;
    }
}

TEST(SdlLayout, AFittedWindowLiesWhereItsPartDoesInFullScreen) {
    // Scale 2 with a (320,60) border: the part (100,50)-(300,200) is the
    // display's (520,160)-(920,460); at scale 1 without a border, itself.
    const Layout bordered{640, 480, 2, 1920, 1080, 320, 60}, plain{1920, 1080, 1, 1920, 1080, 0, 0};
    const RECT part{100, 50, 300, 200}, off{-30, 10, 50, 60};
    struct Case {
        const char* what;
        const Layout& full;
        RECT part, want;
    };
    const Case cases[] = {
        {"scale 2, bordered", bordered, part, RECT{520, 160, 920, 460}},
        {"scale 1", plain, part, part},
        {"partly off the screen", bordered, off, RECT{260, 80, 420, 180}},
    };
    for (const Case& c : cases) {
        RECT r = PartOnDisplay(c.full, c.part);
        EXPECT_EQ((std::vector<long>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<long>{c.want.left, c.want.top, c.want.right, c.want.bottom}))
            << c.what;
    }
}

TEST(SdlLayout, MapsBetweenScreenAndWindowPixels) {
    // Full screen at scale 2 with a (320,60) border, and a window fitted to
    // the part (100,50)-(300,200) of the screen, at scale 2 from its top left.
    const View full{{640, 480, 2, 1920, 1080, 320, 60}, RECT{0, 0, 640, 480}};
    const View fitted{{640, 480, 2, 400, 300, 0, 0}, RECT{100, 50, 300, 200}};
    struct Case {
        const char* what;
        const View& view;
        POINT screen, window;
    };
    // A screen pixel's centre in the window, and back.
    const Case there[] = {
        {"full, top left", full, {0, 0}, {321, 61}},
        {"full, bottom right", full, {639, 479}, {1599, 1019}},
        {"fitted, the part's top left", fitted, {100, 50}, {1, 1}},
        {"fitted, the part's bottom right", fitted, {299, 199}, {399, 299}},
    };
    for (const Case& c : there) {
        POINT w = WindowPoint(c.view, c.screen.x, c.screen.y);
        EXPECT_EQ((std::pair{w.x, w.y}), (std::pair{c.window.x, c.window.y})) << c.what;
        POINT p = ScreenPoint(c.view, c.window.x, c.window.y);
        EXPECT_EQ((std::pair{p.x, p.y}), (std::pair{c.screen.x, c.screen.y})) << c.what;
    }
    // A position off the picture (the border, or left of a fitted window's
    // part) is kept on the screen.
    const Case off[] = {
        {"full, in the top left border", full, {0, 0}, {10, 10}},
        {"full, beyond the bottom right", full, {639, 479}, {1919, 1079}},
        {"fitted, left of and above the window", fitted, {99, 49}, {-1, -1}},
    };
    for (const Case& c : off) {
        POINT p = ScreenPoint(c.view, c.window.x, c.window.y);
        EXPECT_EQ((std::pair{p.x, p.y}), (std::pair{c.screen.x, c.screen.y})) << c.what;
    }
}

TEST(SdlKeys, MapToTheClassicVirtualKeys) {
    const std::pair<SDL_Keycode, int> cases[] = {
        {SDLK_a, 'A'},
        {SDLK_z, 'Z'},
        {SDLK_0, '0'},
        {SDLK_9, '9'},
        {SDLK_F1, VK_F1},
        {SDLK_F12, VK_F12},
        {SDLK_RETURN, VK_RETURN},
        {SDLK_ESCAPE, VK_ESCAPE},
        {SDLK_TAB, VK_TAB},
        {SDLK_BACKSPACE, VK_BACK},
        {SDLK_LSHIFT, VK_SHIFT},
        {SDLK_RCTRL, VK_CONTROL},
        {SDLK_LALT, VK_MENU},
        {SDLK_SPACE, VK_SPACE},
        {SDLK_LEFT, VK_LEFT},
        {SDLK_DOWN, VK_DOWN},
        {SDLK_KP_5, VK_NUMPAD5},
        {SDLK_KP_0, VK_NUMPAD0},
        {SDLK_MINUS, 0xBD},
        {SDLK_SLASH, 0xBF},
        {SDLK_AUDIONEXT, 0},
    };
    for (auto [key, vk] : cases) EXPECT_EQ(VirtualKeyFromSdl(key), vk) << SDL_GetKeyName(key);
}

TEST(SdlKeys, TextBecomesCharsOnlyWhereNoKeyMakesIt) {
    struct Case {
        const char* utf8;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"a", {}},                                // typed by the A key
        {"A~ ", {}},                              // all on US keys
        {"\xC3\xA9", {0xE9}},                     // e acute
        {"x\xC3\xBC\xE2\x82\xAC", {0xFC, 0x80}},  // u umlaut, euro sign
        {"\xE2\x98\x83", {}},                     // a snowman has no Windows-1252 code
        {"\xC3", {}},                             // cut short
        {"\x80\xC3\xA4", {0xE4}},                 // a stray continuation byte is skipped
    };
    for (const Case& c : cases) EXPECT_EQ(CharsWithoutKey(c.utf8), c.want) << c.utf8;
}

// A 2x2 icon file of one 24-bit image: top row red and green, bottom row
// blue and white, with the mask keeping the screen under the white pixel.
std::vector<uint8_t> TinyIcon() {
    std::vector<uint8_t> f;
    auto put = [&f](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(0, 2), put(1, 2), put(1, 2);  // the directory: one icon
    put(2, 1), put(2, 1), put(0, 1), put(0, 1), put(1, 2), put(24, 2);
    put(40 + 16 + 8, 4), put(22, 4);                          // its bytes and where they are
    put(40, 4), put(2, 4), put(4, 4), put(1, 2), put(24, 2);  // the header: the height counts the mask
    for (int i = 0; i < 6; ++i) put(0, 4);
    // The colour rows, bottom first, each pixel's bytes blue, green, red,
    // padded to 4 bytes.
    for (uint32_t p : {0x0000FFu, 0xFFFFFFu}) put(p, 3);
    put(0, 2);
    for (uint32_t p : {0xFF0000u, 0x00FF00u}) put(p, 3);
    put(0, 2);
    // The mask rows, bottom first: 1 keeps the screen.
    put(0x40, 1), put(0, 3);
    put(0x00, 1), put(0, 3);
    return f;
}

TEST(SdlIdentity, DecodesAnIconWithItsMaskAndRefusesAnyLessOfIt) {
    std::vector<uint8_t> icon = TinyIcon();
    IconPixels pixels;
    ASSERT_TRUE(DecodeIcon(icon.data(), icon.size(), &pixels));
    EXPECT_EQ(pixels.width, 2);
    EXPECT_EQ(pixels.height, 2);
    EXPECT_EQ(pixels.argb, (std::vector<uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0}));
    // Every shorter file, and one that says it is a cursor or holds nothing.
    for (size_t n = 0; n < icon.size(); ++n) {
        std::vector<uint8_t> cut(icon.begin(), icon.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(DecodeIcon(cut.data(), cut.size(), &pixels)) << n;
    }
    for (size_t at : {size_t{2}, size_t{4}}) {
        std::vector<uint8_t> bad = icon;
        bad[at] = at == 2 ? 2 : 0;
        EXPECT_FALSE(DecodeIcon(bad.data(), bad.size(), &pixels)) << at;
    }
}

TEST(SdlIdentity, TheTitleIsTheProgramsName) {
    struct Case {
        const char* description;
        const char* module;
        const char* want;
    };
    const Case cases[] = {
        {"SCRNSAVE :Kelvo's Popcorn", "POPCORN", "Kelvo's Popcorn"},
        {"Kelvo's Desktop Settings", "DESKTOP", "Kelvo's Desktop Settings"},
        {"", "DEMO", "DEMO"},
        {"SCRNSAVE :", "EMPTY", "EMPTY"},
        {"SCRNSAVE :Caf\xE9 \x80 \x81\x01", "X", "Caf\xC3\xA9 \xE2\x82\xAC "},
        {"", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowTitle(c.description, c.module), c.want) << c.description;
}

}  // namespace
}  // namespace platform::sdlhost
