// poly.cpp - the polygon saver, "Kelvo's Wild Polys".
//
// Four polygon outlines drift over a black screen. Every corner moves on its
// own and bounces off the screen edges with a new random speed from its
// polygon's range, so the four polygons move at different paces. Each tick
// erases every outline by drawing it again in black, moves its corners and
// draws it in the next colour of a five-colour cycle; nothing else on the
// screen is touched, so a tick costs the same on every screen size. The
// generator is seeded with 200 at the start of every polygon's set-up, so
// every run on a screen of the same size shows the same motion.
//
// The file holds the saver window's procedure, the settings dialog's
// procedure and the polygons' motion; everything else is the framework's.
#include <windows.h>

#include "crand.h"
#include "kelvofx.h"
#include "local_block.h"
#include "scrnsave.h"

char SaverTitle[40] = "Kelvo's Wild Polys";
const char SaverVersionLine[] = "Kelvo's Wild Polys, version 1.03";

namespace {

constexpr UINT kTimerId = 200;
constexpr UINT kTimerInterval = 50;
constexpr int IDC_ABOUT = 2005;

constexpr int kPolygonCount = 4;
constexpr int kMaxPoints = 25;  // the room of one record
constexpr int kColourCount = 5;

// The colour cycle, in the order the outlines take it.
constexpr COLORREF kColours[kColourCount] = {
    RGB(255, 0, 0),    // red
    RGB(255, 255, 0),  // yellow
    RGB(255, 0, 255),  // magenta
    RGB(0, 0, 255),    // blue
    RGB(0, 255, 255)   // cyan
};

// The fixed part of each polygon: its speed range and its drop-down list in
// dialog 2003 (polygon 0 top left, 1 top right, 2 bottom left, 3 bottom
// right). Its profile key is "polysides" and its number, and its default
// point count is its number plus 2.
struct PolygonKind {
    INT16 minSpeed;
    INT16 maxSpeed;
    int box;
};
constexpr PolygonKind kKinds[kPolygonCount] = {{3, 5, 2008}, {4, 7, 2010}, {2, 9, 2012}, {10, 15, 2009}};

struct Pair {
    INT16 x, y;
};

// One polygon, in the program's local heap from start to end; only the
// first `count` points and speeds are used.
struct MovingPolygon {
    Pair points[kMaxPoints];  // screen pixels
    Pair speeds[kMaxPoints];  // pixels per tick in x and in y
    INT16 width;              // W, HORZRES
    INT16 height;             // H, VERTRES
    INT16 count;
    INT16 minSpeed;
    INT16 maxSpeed;
};

struct PolygonSettings {
    INT16 sides[kPolygonCount];  // "polysides0" to "polysides3", as read
};
PolygonSettings Settings;

// Everything the running saver owns between WM_CREATE and WM_DESTROY.
struct PolygonState {
    HDC windowDC;  // kept for the whole run
    INT16 width, height;
    HPEN blackPen;
    HPEN colourPens[kColourCount];
    INT16 colourIndex;                       // 0 to 4
    HLOCAL memory[kPolygonCount];            // the records' blocks
    MovingPolygon* polygons[kPolygonCount];  // null: the polygon is left out
    BOOL timerStarted;
};
PolygonState Polys;

// "polysides%d" for polygon i; the buffer holds at least 16 characters.
void SidesKey(int i, char* key) { wsprintf(key, "polysides%d", i); }

void LoadPolygonSettings() {
    for (int i = 0; i < kPolygonCount; ++i) {
        char key[16];
        SidesKey(i, key);
        Settings.sides[i] = ReadSettingValue(key, static_cast<INT16>(i + 2));
    }
}

// The point count a polygon is set up with. The settings dialog offers 0
// and 2 to 20, and keeps whatever it reads; a count outside 0 to 25 can only
// come from a hand-edited profile. Such a count is limited to what the
// record holds: a negative count gives no polygon, a count above 25 gives
// 25 points.
INT16 PointCount(INT16 sides) {
    if (sides < 0) return 0;
    if (sides > kMaxPoints) return kMaxPoints;
    return sides;
}

// A speed of min speed to max speed pixels per tick, pointing away from
// the old one; an old speed of 0 gives a positive speed.
INT16 RandomSpeed(INT16 old, const MovingPolygon& polygon) {
    INT16 v;
    do {
        v = static_cast<INT16>(crt::rand() % (polygon.maxSpeed + 1));
    } while (v < polygon.minSpeed);
    return old > 0 ? static_cast<INT16>(-v) : v;
}

void SetUpPolygon(MovingPolygon& polygon, INT16 count, const PolygonKind& kind, INT16 width, INT16 height) {
    polygon.width = width;
    polygon.height = height;
    polygon.count = count;
    polygon.minSpeed = kind.minSpeed;
    polygon.maxSpeed = kind.maxSpeed;
    crt::srand(200);
    for (int i = 0; i < count; ++i) {
        polygon.points[i].x = static_cast<INT16>(crt::rand() % width);
        polygon.points[i].y = static_cast<INT16>(crt::rand() % height);
        polygon.speeds[i].x = RandomSpeed(0, polygon);
        polygon.speeds[i].y = RandomSpeed(0, polygon);
    }
}

// The closed outline: point 0 to 1, ..., count - 2 to count - 1, then back
// to point 0. One point is a line of no length; no point is no outline.
void DrawOutline(HDC hdc, const MovingPolygon& polygon) {
    if (polygon.count < 1) return;
    for (int i = 0; i + 1 < polygon.count; ++i) {
        MoveTo(hdc, polygon.points[i].x, polygon.points[i].y);
        LineTo(hdc, polygon.points[i + 1].x, polygon.points[i + 1].y);
    }
    const Pair& last = polygon.points[polygon.count - 1];
    MoveTo(hdc, last.x, last.y);
    LineTo(hdc, polygon.points[0].x, polygon.points[0].y);
}

// One coordinate's move; a coordinate that lands exactly on the limit stays
// there without a bounce.
void MoveCoordinate(INT16& at, INT16& speed, INT16 limit, const MovingPolygon& polygon) {
    at = static_cast<INT16>(at + speed);
    if (at < 0) {
        at = 0;
        speed = RandomSpeed(speed, polygon);
    } else if (at > limit) {
        at = limit;
        speed = RandomSpeed(speed, polygon);
    }
}

void PolygonStep(HDC hdc, HPEN blackPen, HPEN colourPen, MovingPolygon& polygon) {
    SelectObject(hdc, blackPen);
    DrawOutline(hdc, polygon);
    for (int i = 0; i < polygon.count; ++i) {
        MoveCoordinate(polygon.points[i].x, polygon.speeds[i].x, polygon.width, polygon);
        MoveCoordinate(polygon.points[i].y, polygon.speeds[i].y, polygon.height, polygon);
    }
    SelectObject(hdc, colourPen);
    DrawOutline(hdc, polygon);
}

// Polygon k takes the colour k places after the colour index; the index
// then moves on, so every outline changes colour at every step.
void StepPolygons() {
    for (int k = 0; k < kPolygonCount; ++k) {
        if (!Polys.polygons[k]) continue;
        PolygonStep(Polys.windowDC, Polys.blackPen, Polys.colourPens[(Polys.colourIndex + k) % kColourCount],
                    *Polys.polygons[k]);
    }
    Polys.colourIndex = static_cast<INT16>((Polys.colourIndex + 1) % kColourCount);
}

// A record in the local heap; null, with nothing kept, when the memory
// cannot be had.
MovingPolygon* NewPolygon(HLOCAL* memory) {
    return static_cast<MovingPolygon*>(savers::AllocLockedLocal(LPTR, sizeof(MovingPolygon), memory));
}

BOOL PensMade() {
    if (!Polys.blackPen) return FALSE;
    for (HPEN pen : Polys.colourPens)
        if (!pen) return FALSE;
    return TRUE;
}

void StartPolygons() {
    Polys.colourIndex = 0;
    Polys.blackPen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    for (int c = 0; c < kColourCount; ++c) Polys.colourPens[c] = CreatePen(PS_SOLID, 1, kColours[c]);
    // An outline drawn with a pen that is not there would take whatever pen
    // the device context holds, and an erase in colour leaves trails: without
    // all six pens every polygon is left out and the screen stays black.
    if (!PensMade()) return;

    // A record that cannot be allocated leaves its polygon out; the others
    // run as usual.
    for (int k = 0; k < kPolygonCount; ++k) {
        MovingPolygon* polygon = NewPolygon(&Polys.memory[k]);
        if (polygon) SetUpPolygon(*polygon, PointCount(Settings.sides[k]), kKinds[k], Polys.width, Polys.height);
        Polys.polygons[k] = polygon;
    }
    StepPolygons();
}

void StopPolygons() {
    if (Polys.windowDC) SelectObject(Polys.windowDC, GetStockObject(BLACK_PEN));
    if (Polys.blackPen) DeleteObject(Polys.blackPen);
    Polys.blackPen = 0;
    for (HPEN& pen : Polys.colourPens) {
        if (pen) DeleteObject(pen);
        pen = 0;
    }
    // The records live to the end of the run; the platform counts every
    // block a program leaves behind, so they are freed with the pens.
    for (int k = 0; k < kPolygonCount; ++k) {
        savers::FreeLockedLocal(Polys.memory[k]);
        Polys.memory[k] = 0;
        Polys.polygons[k] = nullptr;
    }
}

void StartSaver(HWND hwnd) {
    Polys.windowDC = GetDC(hwnd);
    Polys.width = Polys.height = 0;
    if (Polys.windowDC) {
        Polys.width = static_cast<INT16>(GetDeviceCaps(Polys.windowDC, HORZRES));
        Polys.height = static_cast<INT16>(GetDeviceCaps(Polys.windowDC, VERTRES));
        SetROP2(Polys.windowDC, R2_COPYPEN);
        SetBkMode(Polys.windowDC, TRANSPARENT);
    }

    ReadCommonSettingsMouseMoveNotZero();
    LoadPolygonSettings();

    // Without a device context there is nothing to draw with, and a screen
    // without width or height has no place for a point: the polygons are
    // left out and the saver stays black until input ends it.
    if (Polys.windowDC && Polys.width > 0 && Polys.height > 0) StartPolygons();

    Polys.timerStarted = SetTimer(hwnd, kTimerId, kTimerInterval, nullptr) != 0;
}

void SaverTick() {
    if (!Polys.windowDC || !PensMade()) return;
    StepPolygons();
}

void EndSaver(HWND hwnd) {
    if (Polys.timerStarted) KillTimer(hwnd, kTimerId);
    Polys.timerStarted = FALSE;
    StopPolygons();
    if (Polys.windowDC) ReleaseDC(hwnd, Polys.windowDC);
    Polys.windowDC = 0;
}

// ---- The settings dialog -----------------------------------------------

// Each list holds "0", then "2" to "20": a polygon of one point shows
// nothing, so there is no "1". The entries are appended, so the lists keep
// this order although their style sorts.
void FillPointLists(HWND dialog) {
    for (const PolygonKind& kind : kKinds) {
        SendDlgItemMessage(dialog, kind.box, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("0"));
        for (int n = 2; n <= 20; ++n) {
            char entry[8];
            wsprintf(entry, "%d", n);
            SendDlgItemMessage(dialog, kind.box, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(entry));
        }
    }
}

// Selects the first entry that begins with the count's text, so a stored 1
// selects "10"; a count no entry begins with (21 to 25, or one from a
// hand-edited profile) leaves the list without a selection.
void SelectPointCounts(HWND dialog) {
    for (int k = 0; k < kPolygonCount; ++k) {
        char text[8];
        wsprintf(text, "%d", Settings.sides[k]);
        SendDlgItemMessage(dialog, kKinds[k].box, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(text));
    }
}

// The number of a list's selected entry; 1 when nothing is selected.
INT16 ChosenCount(HWND dialog, int box) {
    const LRESULT selected = SendDlgItemMessage(dialog, box, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR) return 1;
    // The entries are this dialog's own "0" to "20", so the text is at most
    // two digits long.
    char text[8] = {};
    SendDlgItemMessage(dialog, box, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
    INT16 count = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) count = static_cast<INT16>(count * 10 + (*p - '0'));
    return count;
}

void SavePolygonSettings(HWND dialog) {
    for (int k = 0; k < kPolygonCount; ++k) {
        Settings.sides[k] = ChosenCount(dialog, kKinds[k].box);
        char key[16];
        SidesKey(k, key);
        WriteSettingValue(SaverSection, key, Settings.sides[k]);
    }
}

}  // namespace

LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: StartSaver(hwnd); break;
        case WM_DESTROY: EndSaver(hwnd); break;
        case WM_TIMER: SaverTick(); break;
        case WM_ERASEBKGND: BLACKOUT(3, hwnd, Polys.width, Polys.height); break;
        case WM_MOUSEMOVE:
            if (MouseMoveSetting != 0) return 0;
            break;
        default: break;
    }
    return DefaultSaverProc(hwnd, message, wParam, lParam);
}

BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            ReadCommonSettingsMouseMoveNotZero();
            LoadPolygonSettings();
            FillPointLists(dialog);
            SelectPointCounts(dialog);
            InitCommonSettingsControls(dialog);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK) {
                SaveCommonSettings(dialog);
                EndDialog(dialog, TRUE);
                // The dialog is destroyed only after this procedure returns,
                // so its lists can still be read.
                SavePolygonSettings(dialog);
                return TRUE;
            }
            break;
        default: break;
    }
    return CommonSettingsMessage(dialog, message, wParam, lParam, IDC_ABOUT);
}

BOOL InitSettingsDialogClasses(HINSTANCE /*instance*/) { return TRUE; }
