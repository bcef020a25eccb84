// torch.cpp - the light-beam saver, "Kelvo's SpotLight".
//
// The screen goes black and a round light wanders over it in straight lines,
// bouncing off the edges; inside the light the desktop shows as it was when
// the saver started. Two screen-sized memory bitmaps do the work: the screen
// bitmap keeps the desktop, the page bitmap is black except for the lit disc,
// and its clip region (the disc) moves with the light. Each tick touches only
// the old and the new light square, so its cost does not grow with the
// screen.
//
// The file holds the saver window's procedure, the settings dialog's
// procedure and the light's movement; everything else is the framework's.
#include <windows.h>

#include "crand.h"
#include "snapshot.h"
#include "kelvofx.h"
#include "scrnsave.h"

char SaverTitle[40] = "Kelvo's SpotLight";
const char SaverVersionLine[] = "Kelvo's SpotLight, version 1.03";

namespace {

constexpr UINT kTimerId = 200;
constexpr UINT kTimerInterval = 50;

// Controls of dialog 2003 besides the common ones.
constexpr int IDC_PENLIGHT = 2005;
constexpr int IDC_FLASHLIGHT = 2006;
constexpr int IDC_SPOTLIGHT = 2007;
constexpr int IDC_ABOUT = 2008;

const char kSizeKey[] = "size";

// The "size" values: 1 Pen Light, 3 Spot Light, anything else Flash Light.
constexpr INT16 kPenLight = 1;
constexpr INT16 kFlashLight = 2;
constexpr INT16 kSpotLight = 3;

struct LightSettings {
    INT16 size;  // the "size" key
};
LightSettings Settings;

// Everything the running saver owns between WM_CREATE and WM_DESTROY.
struct LightState {
    HDC windowDC;               // kept for the whole run
    INT16 width;                // W, HORZRES
    INT16 height;               // H, VERTRES
    savers::ScreenCopy screen;  // the desktop as it was at start
    savers::ScreenCopy page;    // black but for the lit disc; clipped to the light region
    BOOL bitmapsExist;
    INT16 lightSize;  // S
    RECT light;       // the light square, S x S
    RECT previous;    // the square as last shown
    HRGN lightRegion;
    INT16 vx, vy;  // pixels per tick
    BOOL timerStarted;
};
LightState Light;

void LoadLightSettings() { Settings.size = ReadSettingValue(kSizeKey, kPenLight); }

INT16 LightSizeFor(INT16 size) {
    switch (size) {
        case kPenLight: return 50;
        case kSpotLight: return 150;
        default: return 100;
    }
}

// A new speed of 3 to 9 pixels per tick pointing away from the old one.
INT16 Bounce(INT16 v) {
    const INT16 m = static_cast<INT16>(3 + crt::rand() % 7);
    return v > 0 ? static_cast<INT16>(-m) : m;
}

void DeletePageBitmap() {
    savers::DeleteScreenCopy(&Light.page);
    if (Light.lightRegion) DeleteObject(Light.lightRegion);
    Light.lightRegion = 0;
}

// The screen bitmap and the page bitmap; false after the warning, with
// nothing of either left.
BOOL MakeBitmaps(HWND hwnd) {
    // The window is still being created, so SaverWindow is not set yet: the
    // warnings are owned by the window itself.
    if (!savers::MakeScreenCopy(hwnd, Light.windowDC, Light.width, Light.height,
                                "Not enough memory to allocate screen bitmap", &Light.screen)) {
        return FALSE;
    }
    // The page's background colour is set between its two parts.
    Light.page.dc = CreateCompatibleDC(Light.windowDC);
    if (Light.page.dc) SetBkColor(Light.page.dc, RGB(0, 0, 0));
    Light.page.bitmap = CreateCompatibleBitmap(Light.windowDC, Light.width, Light.height);
    if (!Light.page.dc || !Light.page.bitmap) {
        MY_PRINT(hwnd, "Not enough memory to allocate page bitmap");
        DeletePageBitmap();
        savers::DeleteScreenCopy(&Light.screen);
        return FALSE;
    }
    SelectObject(Light.page.dc, Light.page.bitmap);
    return TRUE;
}

void StartSaver(HWND hwnd) {
    ReadCommonSettings();
    LoadLightSettings();

    Light.windowDC = GetDC(hwnd);
    Light.width = static_cast<INT16>(GetDeviceCaps(Light.windowDC, HORZRES));
    Light.height = static_cast<INT16>(GetDeviceCaps(Light.windowDC, VERTRES));
    Light.lightSize = LightSizeFor(Settings.size);
    // The step keeps the light square on the screen, which only works when
    // the square fits: on a screen narrower or lower than the light, the
    // light is made as large as the smaller side.
    if (Light.lightSize > Light.width) Light.lightSize = Light.width;
    if (Light.lightSize > Light.height) Light.lightSize = Light.height;
    Light.bitmapsExist = FALSE;

    // Two screen-sized bitmaps follow.
    GlobalCompact(static_cast<DWORD>(-1));

    if (MakeBitmaps(hwnd)) {
        const INT16 s = Light.lightSize;
        RECT page = {0, 0, Light.width, Light.height};
        ExtTextOut(Light.page.dc, 0, 0, ETO_OPAQUE, &page, nullptr, 0, nullptr);

        Light.light.left = Light.width / 2 - s / 2;
        Light.light.top = Light.height / 2 - s / 2;
        Light.light.right = Light.light.left + s;
        Light.light.bottom = Light.light.top + s;
        Light.previous = Light.light;

        // The generator is never seeded, so every run starts alike.
        Light.vx = Bounce(-1);
        Light.vy = Bounce(-1);

        Light.lightRegion = CreateEllipticRgn(Light.light.left, Light.light.top, Light.light.right, Light.light.bottom);
        if (Light.lightRegion) {
            SelectClipRgn(Light.page.dc, Light.lightRegion);
            Light.bitmapsExist = TRUE;
        } else {
            // Without its region the page would show the whole square of the
            // desktop: the page is given up as if its bitmap had failed.
            MY_PRINT(hwnd, "Not enough memory to allocate page bitmap");
            DeletePageBitmap();
            savers::DeleteScreenCopy(&Light.screen);
        }
    }

    Light.timerStarted = SetTimer(hwnd, kTimerId, kTimerInterval, nullptr) != 0;
}

void SaverTick() {
    if (!Light.bitmapsExist) return;
    const INT16 s = Light.lightSize;

    // The clip region still holds the old disc, so only that is blackened.
    ExtTextOut(Light.page.dc, Light.previous.left, Light.previous.top, ETO_OPAQUE, &Light.previous, nullptr, 0,
               nullptr);

    INT16 left = static_cast<INT16>(Light.light.left + Light.vx);
    INT16 top = static_cast<INT16>(Light.light.top + Light.vy);
    if (left + s >= Light.width) {
        left = static_cast<INT16>(Light.width - s);
        Light.vx = Bounce(Light.vx);
    } else if (left < 0) {
        left = 0;
        Light.vx = Bounce(Light.vx);
    }
    if (top + s >= Light.height) {
        top = static_cast<INT16>(Light.height - s);
        Light.vy = Bounce(Light.vy);
    } else if (top < 0) {
        top = 0;
        Light.vy = Bounce(Light.vy);
    }
    Light.light.left = left;
    Light.light.top = top;
    Light.light.right = left + s;
    Light.light.bottom = top + s;

    // OffsetRgn moves the region object only; selecting it again moves the clip.
    OffsetRgn(Light.lightRegion, Light.light.left - Light.previous.left, Light.light.top - Light.previous.top);
    SelectClipRgn(Light.page.dc, Light.lightRegion);

    BitBlt(Light.page.dc, Light.light.left, Light.light.top, s, s, Light.screen.dc, Light.light.left, Light.light.top,
           SRCCOPY);

    RECT both;
    UnionRect(&both, &Light.light, &Light.previous);
    BitBlt(Light.windowDC, both.left, both.top, both.right - both.left + 1, both.bottom - both.top + 1, Light.page.dc,
           both.left, both.top, SRCCOPY);

    Light.previous = Light.light;
}

void EndSaver(HWND hwnd) {
    if (Light.timerStarted) KillTimer(hwnd, kTimerId);
    Light.timerStarted = FALSE;
    DeletePageBitmap();
    savers::DeleteScreenCopy(&Light.screen);
    Light.bitmapsExist = FALSE;
    ReleaseDC(hwnd, Light.windowDC);
    Light.windowDC = 0;
}

}  // namespace

LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: StartSaver(hwnd); break;
        case WM_DESTROY: EndSaver(hwnd); break;
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(static_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            return 0;
        }
        case WM_TIMER: SaverTick(); break;
        case WM_MOUSEMOVE:
            if (MouseMoveSetting == 1) return 0;
            break;
        default: break;
    }
    return DefaultSaverProc(hwnd, message, wParam, lParam);
}

BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            ReadCommonSettings();
            LoadLightSettings();
            const int mode = Settings.size == kPenLight    ? IDC_PENLIGHT
                             : Settings.size == kSpotLight ? IDC_SPOTLIGHT
                                                           : IDC_FLASHLIGHT;
            SendDlgItemMessage(dialog, mode, BM_SETCHECK, 1, 0);
            InitCommonSettingsControls(dialog);
            return TRUE;
        }
        case WM_COMMAND:
            if (wParam == IDOK) {
                if (SendDlgItemMessage(dialog, IDC_PENLIGHT, BM_GETCHECK, 0, 0)) {
                    Settings.size = kPenLight;
                } else if (SendDlgItemMessage(dialog, IDC_SPOTLIGHT, BM_GETCHECK, 0, 0)) {
                    Settings.size = kSpotLight;
                } else {
                    Settings.size = kFlashLight;
                }
                WriteSettingValue(SaverSection, kSizeKey, Settings.size);
                SaveCommonSettings(dialog);
                EndDialog(dialog, TRUE);
                return TRUE;
            }
            break;
        default: break;
    }
    return CommonSettingsMessage(dialog, message, wParam, lParam, IDC_ABOUT);
}

BOOL InitSettingsDialogClasses(HINSTANCE /*instance*/) { return TRUE; }
