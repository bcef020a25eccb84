// mirrors.cpp - the kaleidoscope saver, "Kelvo's Kaleidoscope".
//
// On a black screen a point walks away from the centre in random steps, and
// every step is drawn 2n times: n copies rotated about the centre by
// multiples of an angle just under 2*pi/n, and n copies of its mirror image.
// The colours run through a short random sequence. A pattern ends when the
// point leaves the centred square or after 1200 ticks; the picture then
// stands for 60 ticks and a new pattern begins. Shift starts one at once.
//
// The colour set owns the saver's pens and brushes; one of its four kinds is
// made by the display's depth, and the pattern engine only talks to it
// through its three virtual operations. The rotation works in 32-bit
// integers scaled by 100 with truncating divisions, so every mark lands on
// one exactly determined pixel.
#include <windows.h>

#include <new>

#include "crand.h"
#include "local_block.h"
#include "kelvofx.h"
#include "rotation.h"
#include "scrnsave.h"

char SaverTitle[40] = "Kelvo's.Kaleidoscope";
const char SaverVersionLine[] = "Kelvo's Kaleidoscope, version 1.1";

namespace {

constexpr UINT kTimerId = 200;
constexpr UINT kTimerInterval = 50;
constexpr int IDC_ABOUT = 2005;

constexpr int kColourCount = 7;
constexpr int kSequenceCount = 10;
constexpr int kSequenceLength = 6;

constexpr COLORREF kColours[kColourCount] = {
    RGB(255, 0, 0),     // red
    RGB(255, 0, 255),   // magenta
    RGB(0, 0, 255),     // blue
    RGB(255, 255, 0),   // yellow
    RGB(0, 255, 255),   // cyan
    RGB(0, 255, 0),     // green
    RGB(255, 255, 255)  // white
};

// Each row lists colour indices and ends with -1; no row has more than four
// colours, so a position never runs past the row's end.
constexpr INT16 kSequences[kSequenceCount][kSequenceLength] = {
    {0, 2, -1, -1, -1, -1}, {0, 3, -1, -1, -1, -1}, {0, 6, 2, -1, -1, -1}, {0, 2, 1, 4, -1, -1},
    {1, 4, 3, -1, -1, -1},  {5, 2, -1, -1, -1, -1}, {4, 5, 2, 3, -1, -1},  {3, 0, 2, 6, -1, -1},
    {2, 6, -1, -1, -1, -1}, {1, 3, 0, -1, -1, -1},
};

// ---- The colour set ------------------------------------------------------

// The pens and brushes of the seven colours and the walk through the current
// colour sequence. The object lives in the program's local heap, so that a
// failed allocation is a platform call that fails: the saver then runs on
// without a colour set (see StartSaver).
class ColourSet {
public:
    // Deletes the pens and brushes, and frees the object's memory when bit 0
    // of the flags is set; the object must not be used afterwards.
    virtual void Destroy(UINT16 flags) {
        for (int i = 0; i < kColourCount; ++i) {
            if (pens[i]) DeleteObject(pens[i]);
            if (brushes[i]) DeleteObject(brushes[i]);
        }
        if (flags & 1) {
            const HLOCAL memory = memory_;
            this->~ColourSet();
            savers::FreeLockedLocal(memory);
        }
    }

    // A new sequence row; the brush shows the pen's colour or the next one.
    virtual void PickSequence() {
        sequenceRow = static_cast<INT16>(crt::rand() % kSequenceCount);
        penPosition = 0;
        brushPosition = (crt::rand() % 11) < 5 ? 1 : 0;
        stepCounter = 10;
    }

    // Moves one place along the row every 11 calls, selects the pen and
    // brush of the current positions and returns the drawing colour.
    virtual COLORREF ApplyStep(HDC hdc) {
        if (++stepCounter > 10) {
            ++penPosition;
            ++brushPosition;
            if (Entry(penPosition) == -1) penPosition = 0;
            if (Entry(brushPosition) == -1) brushPosition = 0;
            stepCounter = 0;
        }
        SelectObject(hdc, pens[Entry(penPosition)]);
        SelectObject(hdc, brushes[Entry(brushPosition)]);
        return colours[Entry(penPosition)];
    }

protected:
    explicit ColourSet(HLOCAL memory) : memory_(memory) {
        sequenceRow = static_cast<INT16>(crt::rand() % kSequenceCount);
        for (int i = 0; i < kColourCount; ++i) {
            colours[i] = kColours[i];
            brushes[i] = CreateSolidBrush(colours[i]);
            pens[i] = CreatePen(PS_SOLID, 0, colours[i]);
        }
        penPosition = 0;
        brushPosition = 1;
        extraPen = 0;
        monoColour = RGB(0, 0, 0);
        stepCounter = 10;
    }
    virtual ~ColourSet() = default;

    INT16 Entry(INT16 position) const { return kSequences[sequenceRow][position]; }

    HPEN pens[kColourCount] = {};
    HBRUSH brushes[kColourCount] = {};
    HPEN extraPen = 0;
    COLORREF colours[kColourCount] = {};
    COLORREF monoColour = 0;
    INT16 brushPosition = 0;
    INT16 penPosition = 0;
    INT16 stepCounter = 0;
    INT16 sequenceRow = 0;

private:
    HLOCAL memory_;  // the local-heap block that holds this object
};

class TrueColourSet : public ColourSet {
public:
    explicit TrueColourSet(HLOCAL memory) : ColourSet(memory) {}
};

class ColourSet256 : public ColourSet {
public:
    explicit ColourSet256(HLOCAL memory) : ColourSet(memory) {}
};

class ColourSet16 : public ColourSet {
public:
    explicit ColourSet16(HLOCAL memory) : ColourSet(memory) {}
};

// On a two-colour display every stroke is a white pen 2 pixels wide; the
// colours never move and the marks are drawn in black.
class MonoColourSet : public ColourSet {
public:
    explicit MonoColourSet(HLOCAL memory) : ColourSet(memory) { extraPen = CreatePen(PS_SOLID, 2, RGB(255, 255, 255)); }

    void Destroy(UINT16 flags) override {
        if (extraPen) DeleteObject(extraPen);
        extraPen = 0;
        ColourSet::Destroy(flags);
    }

    COLORREF ApplyStep(HDC hdc) override {
        SelectObject(hdc, extraPen);
        return monoColour;
    }
};

// Makes a colour set of kind T in the local heap; null when the memory
// cannot be had.
template <class T>
ColourSet* NewColourSet() {
    HLOCAL memory;
    void* place = savers::AllocLockedLocal(LMEM_FIXED, sizeof(T), &memory);
    return place ? new (place) T(memory) : nullptr;
}

// ---- The pattern engine --------------------------------------------------

// Everything the running saver keeps between WM_CREATE and WM_DESTROY.
struct PatternState {
    INT16 width, height;  // W, H
    INT16 cx, cy;         // the centre
    INT16 x, y;           // the current point
    INT16 px, py;         // the previous point
    INT16 minX, maxX;     // the bounding square
    INT16 minY, maxY;
    INT16 folds;     // n, 5 to 12
    INT16 axisWalk;  // the three pattern switches, 0 = off
    INT16 points;
    INT16 shapes;
    INT16 stepMin, stepMax;
    LONG ticks;       // ticks since the pattern began
    INT16 pause;      // ticks left before the next pattern, 0 = drawing
    COLORREF colour;  // what the last ApplyStep returned
    BOOL timerStarted;
};
PatternState Pattern;
ColourSet* Colours;

void ChoosePattern() {
    Pattern.axisWalk = static_cast<INT16>(crt::rand() % 11);
    if (Pattern.axisWalk < 8) Pattern.axisWalk = 0;
    Pattern.points = static_cast<INT16>(crt::rand() % 11);
    if (Pattern.points < 3) Pattern.points = 0;
    Pattern.shapes = static_cast<INT16>(crt::rand() % 11);
    if (Pattern.shapes < 5) Pattern.shapes = 0;
    Pattern.folds = static_cast<INT16>(crt::rand() % 8 + 5);
    if (!Pattern.shapes && Pattern.points) {
        Pattern.stepMax = 11;
        Pattern.stepMin = -12;
    } else {
        Pattern.stepMax = 27;
        Pattern.stepMin = -29;
    }
}

void CentrePoint() {
    Pattern.x = Pattern.px = Pattern.cx;
    Pattern.y = Pattern.py = Pattern.cy;
}

void SetGeometry() {
    Pattern.cx = static_cast<INT16>(Pattern.width / 2);
    Pattern.cy = static_cast<INT16>(Pattern.height / 2);
    CentrePoint();
    const INT16 side = Pattern.width < Pattern.height ? Pattern.width : Pattern.height;
    Pattern.minX = static_cast<INT16>((Pattern.width - side) / 2);
    Pattern.maxX = static_cast<INT16>(Pattern.width - Pattern.minX);
    Pattern.minY = static_cast<INT16>((Pattern.height - side) / 2);
    Pattern.maxY = static_cast<INT16>(Pattern.height - Pattern.minY);
}

void NewPattern(HDC hdc) {
    RECT screen = {0, 0, Pattern.width, Pattern.height};
    SetBkColor(hdc, RGB(0, 0, 0));
    ExtTextOut(hdc, 0, 0, ETO_OPAQUE, &screen, nullptr, 0, nullptr);
    CentrePoint();
    ChoosePattern();
    Colours->PickSequence();
    Pattern.pause = 0;
    Pattern.ticks = 0;
}

// ---- Mirroring -----------------------------------------------------------

using mirrors::AngleStep;
using mirrors::Cos100;
using mirrors::RotatePoint;
using mirrors::Sin100;

void Triangle(HDC hdc, POINT a, POINT b, POINT c) {
    const POINT corners[3] = {a, b, c};
    Polygon(hdc, corners, 3);
}

// One mark: a pixel, or a small shape chosen anew for every mark.
void Mark(HDC hdc, int x, int y) {
    if (!Pattern.shapes) {
        SetPixel(hdc, x, y, Pattern.colour);
        return;
    }
    switch (crt::rand() % 7) {
        case 0:
        case 2: Ellipse(hdc, x, y, x + 10, y + 10); break;
        case 1: Triangle(hdc, {x, y}, {x - 5, y - 5}, {x - 5, y + 5}); break;
        case 3: Triangle(hdc, {x, y}, {x + 5, y - 5}, {x + 5, y + 5}); break;
        case 4: {
            // Filled with the background colour, which is the drawing colour.
            RECT square = {x, y, x + 10, y + 10};
            ExtTextOut(hdc, x, y, ETO_OPAQUE, &square, nullptr, 0, nullptr);
            break;
        }
        case 5: Triangle(hdc, {x, y}, {x + 5, y}, {x + 5, y - 10}); break;
        default: Triangle(hdc, {x, y}, {x + 5, y + 10}, {x, y + 10}); break;
    }
}

void MirroredPoint(HDC hdc, int x, int y) {
    const LONG cx = Pattern.cx, cy = Pattern.cy;
    const int mirrorX = 2 * cx - x;
    SetBkColor(hdc, Pattern.colour);
    Mark(hdc, x, y);
    Mark(hdc, mirrorX, y);
    const LONG step = AngleStep(Pattern.folds);
    LONG angle = 0;
    for (int k = 1; k < Pattern.folds; ++k) {
        angle += step;
        const LONG c = Cos100(angle), s = Sin100(angle);
        const POINT p = RotatePoint(x, y, cx, cy, c, s);
        Mark(hdc, p.x, p.y);
        const POINT m = RotatePoint(mirrorX, y, cx, cy, c, s);
        Mark(hdc, m.x, m.y);
    }
}

void MirroredLine(HDC hdc, int x0, int y0, int x1, int y1) {
    const LONG cx = Pattern.cx, cy = Pattern.cy;
    MoveTo(hdc, x0, y0);
    LineTo(hdc, x1, y1);
    MoveTo(hdc, 2 * cx - x0, y0);
    LineTo(hdc, 2 * cx - x1, y1);
    const LONG step = AngleStep(Pattern.folds);
    LONG angle = 0;
    for (int k = 1; k < Pattern.folds; ++k) {
        angle += step;
        const LONG c = Cos100(angle), s = Sin100(angle);
        POINT from = RotatePoint(x0, y0, cx, cy, c, s);
        POINT to = RotatePoint(x1, y1, cx, cy, c, s);
        MoveTo(hdc, from.x, from.y);
        LineTo(hdc, to.x, to.y);
        from = RotatePoint(2 * cx - x0, y0, cx, cy, c, s);
        to = RotatePoint(2 * cx - x1, y1, cx, cy, c, s);
        MoveTo(hdc, from.x, from.y);
        LineTo(hdc, to.x, to.y);
    }
}

// The line travelled since the last step, drawn 2n times.
void DrawTravelledLine(HDC hdc) {
    MirroredLine(hdc, Pattern.px, Pattern.py, Pattern.x, Pattern.y);
    Pattern.px = Pattern.x;
    Pattern.py = Pattern.y;
}

void EndTest() {
    if (Pattern.x >= Pattern.maxX || Pattern.y >= Pattern.maxY || Pattern.x <= Pattern.minX ||
        Pattern.y <= Pattern.minY || Pattern.ticks >= 1200) {
        Pattern.pause = 60;
    }
}

// True while a pattern stands finished; its last pause tick starts the next.
BOOL Pausing(HDC hdc) {
    if (Pattern.pause == 0) return FALSE;
    if (--Pattern.pause == 0) NewPattern(hdc);
    return TRUE;
}

INT16 RandomStep() {
    return static_cast<INT16>(crt::rand() % (Pattern.stepMax - Pattern.stepMin + 1) + Pattern.stepMin);
}

void RandomWalkStep(HDC hdc) {
    if (Pausing(hdc)) return;
    Pattern.colour = Colours->ApplyStep(hdc);
    Pattern.x = static_cast<INT16>(Pattern.x + RandomStep());
    Pattern.y = static_cast<INT16>(Pattern.y + RandomStep());
    if (Pattern.points) {
        MirroredPoint(hdc, Pattern.x, Pattern.y);
    } else {
        DrawTravelledLine(hdc);
    }
    EndTest();
}

void AxisWalkStep(HDC hdc) {
    if (Pausing(hdc)) return;
    Pattern.colour = Colours->ApplyStep(hdc);
    const int a = crt::rand() % 10 + 1;
    const int b = crt::rand() % 10 + 1;
    const int lowest = b > 6 ? Pattern.stepMax : -Pattern.stepMax - 10;
    const int step = lowest + crt::rand() % 11;
    if (a <= 5) {
        Pattern.x = static_cast<INT16>(Pattern.x + step);
        Pattern.y = Pattern.py;
    } else {
        Pattern.y = static_cast<INT16>(Pattern.y + step);
        Pattern.x = Pattern.px;
    }
    DrawTravelledLine(hdc);
    EndTest();
}

void StartSaver(HWND hwnd) {
    Pattern.ticks = 0;
    HDC hdc = GetDC(hwnd);
    Pattern.width = static_cast<INT16>(GetDeviceCaps(hdc, HORZRES));
    Pattern.height = static_cast<INT16>(GetDeviceCaps(hdc, VERTRES));

    crt::srand(LOWORD(GetCurrentTime()));

    const int bits = GetDeviceCaps(hdc, BITSPIXEL);
    const int planes = GetDeviceCaps(hdc, PLANES);
    if (bits >= 15) {
        Colours = NewColourSet<TrueColourSet>();
    } else if (bits >= 8 || planes >= 8) {
        Colours = NewColourSet<ColourSet256>();
    } else if (bits >= 4 || planes >= 4) {
        Colours = NewColourSet<ColourSet16>();
    } else {
        Colours = NewColourSet<MonoColourSet>();
    }
    // What this selects is discarded with the device context.
    if (Colours) Colours->ApplyStep(hdc);

    ReadCommonSettingsMouseMoveNotZero();

    SetGeometry();
    ChoosePattern();

    // Every tick relies on the colour set: without one the saver starts no
    // timer and stays black until input ends it.
    Pattern.timerStarted = Colours && SetTimer(hwnd, kTimerId, kTimerInterval, nullptr) != 0;
    ReleaseDC(hwnd, hdc);
}

void SaverTick(HWND hwnd) {
    if (!Colours) return;
    HDC hdc = GetDC(hwnd);
    ++Pattern.ticks;
    if (Pattern.axisWalk) {
        AxisWalkStep(hdc);
    } else {
        RandomWalkStep(hdc);
    }
    ReleaseDC(hwnd, hdc);
}

void EndSaver(HWND hwnd) {
    if (Pattern.timerStarted) KillTimer(hwnd, kTimerId);
    Pattern.timerStarted = FALSE;
    if (Colours) Colours->Destroy(1);
    Colours = nullptr;
}

}  // namespace

LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: StartSaver(hwnd); break;
        case WM_DESTROY: EndSaver(hwnd); break;
        case WM_TIMER: SaverTick(hwnd); break;
        case WM_ERASEBKGND: BLACKOUT(4, hwnd, Pattern.width, Pattern.height); break;
        case WM_KEYDOWN:
            // Shift starts a new pattern and does not end the saver.
            if (wParam == VK_SHIFT) {
                if (Colours) {
                    HDC hdc = GetDC(hwnd);
                    NewPattern(hdc);
                    ReleaseDC(hwnd, hdc);
                }
                return 0;
            }
            break;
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
            InitCommonSettingsControls(dialog);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK) {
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
