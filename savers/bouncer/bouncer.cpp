// bouncer.cpp - the scroller saver, "Kelvo's Scroller".
//
// When it starts the saver takes a snapshot of the screen, leaves that
// picture where it is and then moves it endlessly to the right, downwards or
// both, a fixed number of pixels every 50 ms; what leaves at one edge comes
// back in at the opposite edge. ScrollDC moves the screen in place, so each
// tick only copies the uncovered strips back from the snapshot.
//
// The file holds the saver window's procedure, the settings dialog's
// procedure and the scroll step; everything else is the framework's.
#include <windows.h>

#include "snapshot.h"
#include "kelvofx.h"
#include "scrnsave.h"

char SaverTitle[40] = "Kelvo's Scroller";
const char SaverVersionLine[] = "Kelvo's Scroller, version 1.03";

namespace {

constexpr UINT kTimerId = 200;
constexpr UINT kTimerInterval = 50;

// Controls of dialog 2003 besides the common ones.
constexpr int IDC_HORIZONTAL = 150;
constexpr int IDC_VERTICAL = 151;
constexpr int IDC_ABOUT = 2006;

// The dialog keeps each step within these, so a step can never take more
// than half of a 640 x 480 screen at once.
constexpr UINT16 kHorizontalLimit = 320;
constexpr UINT16 kVerticalLimit = 240;

const char kScrollXKey[] = "scrollx";
const char kScrollYKey[] = "scrolly";

// The two steps, as the profile holds them (read at start and by the
// dialog, written by the dialog on OK).
struct ScrollSettings {
    INT16 scrollX;  // pixels to the right per tick
    INT16 scrollY;  // pixels down per tick
};
ScrollSettings Settings;

// Everything the running saver owns between WM_CREATE and WM_DESTROY.
struct ScrollerState {
    HDC windowDC;  // kept for the whole run
    INT16 width;   // W, HORZRES
    INT16 height;  // H, VERTRES
    savers::ScreenCopy snapshot;
    BOOL snapshotExists;
    INT16 refillColumn;  // snapshot x of the strip copied next to the left edge
    INT16 refillRow;     // snapshot y of the strip copied next to the top edge
    INT16 stepX;         // the steps the ticks use (see UsableStep)
    INT16 stepY;
    BOOL timerStarted;
};
ScrollerState Scroller;

void LoadScrollSettings() {
    Settings.scrollX = ReadSettingValue(kScrollXKey, 0);
    Settings.scrollY = ReadSettingValue(kScrollYKey, 8);
}

// Only a hand-edited profile can hold a negative step or one not smaller
// than the screen: the scroll step moves right and down only, and a step as
// wide as the screen would make it copy from outside the snapshot. Such a
// step is ignored: that direction stands still, the other one runs as set.
INT16 UsableStep(INT16 step, INT16 size) { return (step > 0 && step < size) ? step : 0; }

// Takes the snapshot of what the screen shows now, unless it exists.
void MakeSnapshot(HWND hwnd) {
    if (Scroller.snapshotExists) return;
    // The window is still being created, so SaverWindow is not set yet: the
    // warning is owned by the window itself.
    Scroller.snapshotExists = savers::MakeScreenCopy(hwnd, Scroller.windowDC, Scroller.width, Scroller.height,
                                                     "Not enough memory to allocate screen bitmap", &Scroller.snapshot);
}

void StartSaver(HWND hwnd) {
    Scroller.windowDC = GetDC(hwnd);
    Scroller.width = static_cast<INT16>(GetDeviceCaps(Scroller.windowDC, HORZRES));
    Scroller.height = static_cast<INT16>(GetDeviceCaps(Scroller.windowDC, VERTRES));

    ReadCommonSettings();
    LoadScrollSettings();
    Scroller.stepX = UsableStep(Settings.scrollX, Scroller.width);
    Scroller.stepY = UsableStep(Settings.scrollY, Scroller.height);

    MakeSnapshot(hwnd);
    if (Scroller.snapshotExists) {
        BitBlt(Scroller.windowDC, 0, 0, Scroller.width, Scroller.height, Scroller.snapshot.dc, 0, 0, SRCCOPY);
    }
    Scroller.refillColumn = Scroller.width;
    Scroller.refillRow = Scroller.height;

    Scroller.timerStarted = SetTimer(hwnd, kTimerId, kTimerInterval, nullptr) != 0;
}

// One tick: the horizontal part first, then the vertical part, which also
// carries the strip the horizontal part has just refilled.
void SaverTick() {
    RECT scroll = {0, 0, Scroller.width, Scroller.height};
    const INT16 s = Scroller.stepX;
    if (s != 0) {
        ScrollDC(Scroller.windowDC, s, 0, &scroll, &scroll, 0, nullptr);
        Scroller.refillColumn = static_cast<INT16>(Scroller.refillColumn - s);
        if (Scroller.refillColumn < 0) Scroller.refillColumn = static_cast<INT16>(Scroller.width - s);
        if (Scroller.snapshotExists) {
            BitBlt(Scroller.windowDC, 0, 0, s, Scroller.height, Scroller.snapshot.dc, Scroller.refillColumn, 0,
                   SRCCOPY);
        }
    }
    const INT16 t = Scroller.stepY;
    if (t != 0) {
        ScrollDC(Scroller.windowDC, 0, t, &scroll, &scroll, 0, nullptr);
        Scroller.refillRow = static_cast<INT16>(Scroller.refillRow - t);
        if (Scroller.refillRow < 0) Scroller.refillRow = static_cast<INT16>(Scroller.height - t);
        if (Scroller.snapshotExists) {
            BitBlt(Scroller.windowDC, 0, 0, Scroller.width, t, Scroller.snapshot.dc, 0, Scroller.refillRow, SRCCOPY);
        }
    }
}

void EndSaver(HWND hwnd) {
    if (Scroller.timerStarted) KillTimer(hwnd, kTimerId);
    Scroller.timerStarted = FALSE;
    if (Scroller.snapshotExists) {
        savers::DeleteScreenCopy(&Scroller.snapshot);
        Scroller.snapshotExists = FALSE;
    }
    ReleaseDC(hwnd, Scroller.windowDC);
    Scroller.windowDC = 0;
}

// The check that runs whenever one of the two fields changes: only one
// direction may be active, and a step stays within its limit. Setting a
// field's text raises its EN_CHANGE at once, so these texts run this check
// again for that field.
void CheckStepField(HWND dialog, int field, int otherField, UINT16 limit, LPCSTR limitText, INT16* step) {
    const INT16 value = ReadIntegerField(dialog, field);
    *step = value;
    if (value == 0) return;
    SetDlgItemText(dialog, otherField, "0");
    // The field reader returns 16 bits of an unsigned number, so the limit is
    // compared unsigned: 40000 is above it, however it reads as a signed value.
    if (static_cast<UINT16>(value) > limit) {
        MessageBeep(0);
        SetDlgItemText(dialog, field, limitText);
    }
}

}  // namespace

LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: StartSaver(hwnd); break;
        case WM_DESTROY: EndSaver(hwnd); break;
        case WM_TIMER: SaverTick(); break;
        case WM_ERASEBKGND:
            // Never erase: the captured picture stays on the screen.
            return 0;
        case WM_MOUSEMOVE:
            if (MouseMoveSetting == 1) return 0;
            break;
        default: break;
    }
    return DefaultSaverProc(hwnd, message, wParam, lParam);
}

BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            ReadCommonSettings();
            LoadScrollSettings();
            // Each assignment runs the field check, so field 151 gets the
            // vertical step as the check of field 150 left it.
            SetDlgItemInt(dialog, IDC_HORIZONTAL, static_cast<UINT>(static_cast<int>(Settings.scrollX)), TRUE);
            SetDlgItemInt(dialog, IDC_VERTICAL, static_cast<UINT>(static_cast<int>(Settings.scrollY)), TRUE);
            InitCommonSettingsControls(dialog);
            return TRUE;
        case WM_COMMAND:
            switch (wParam) {
                case IDC_HORIZONTAL:
                    if (HIWORD(lParam) == EN_CHANGE) {
                        CheckStepField(dialog, IDC_HORIZONTAL, IDC_VERTICAL, kHorizontalLimit, "320",
                                       &Settings.scrollX);
                    }
                    return FALSE;
                case IDC_VERTICAL:
                    if (HIWORD(lParam) == EN_CHANGE) {
                        CheckStepField(dialog, IDC_VERTICAL, IDC_HORIZONTAL, kVerticalLimit, "240", &Settings.scrollY);
                    }
                    return FALSE;
                case IDOK:
                    SaveCommonSettings(dialog);
                    Settings.scrollX = ReadIntegerField(dialog, IDC_HORIZONTAL);
                    WriteSettingValue(SaverSection, kScrollXKey, Settings.scrollX);
                    Settings.scrollY = ReadIntegerField(dialog, IDC_VERTICAL);
                    WriteSettingValue(SaverSection, kScrollYKey, Settings.scrollY);
                    EndDialog(dialog, TRUE);
                    return TRUE;
                default: break;
            }
            break;
        default: break;
    }
    return CommonSettingsMessage(dialog, message, wParam, lParam, IDC_ABOUT);
}

BOOL InitSettingsDialogClasses(HINSTANCE /*instance*/) { return TRUE; }
