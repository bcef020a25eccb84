// original.cpp - the line saver, "Kelvo's Original".
//
// On a black screen a chain of line segments creeps about. Every 35 ms a new
// segment is drawn next to the newest one, each of its four coordinates
// moved by a step of its own; a coordinate that would leave the screen stops
// at the edge, takes a new random step back into it and moves the colour on
// by one place in the user's order of seven colours. Once the chain holds
// its set number of segments, each tick first draws the oldest figure again
// in black, so the chain keeps its length and crawls. The blanker type
// decides which lines make a segment's figure: the segment alone, or also
// lines to the screen's centre or corners, or lines joining it to its
// neighbour. The five figures are one table; Random picks a row at start.
//
// The file holds the saver window's procedure, the settings dialog's
// procedure, the settings loader and the line engine; everything else is the
// framework's.
#include <windows.h>

#include <cstring>

#include "crand.h"
#include "kelvofx.h"
#include "scrnsave.h"

char SaverTitle[40] = "Kelvo's Original";
const char SaverVersionLine[] = "Kelvo's Original, version 1.03";

namespace {

constexpr UINT kTimerId = 200;
constexpr UINT kTimerInterval = 35;

// Controls of dialog 2003 besides the common ones.
constexpr int IDC_LENGTH = 601;
constexpr int IDC_WIDTH = 130;
constexpr int IDC_MINSTEP = 123;
constexpr int IDC_MAXSTEP = 126;
constexpr int IDC_BLANKERS = 121;
constexpr int IDC_COLOURS = 602;
constexpr int IDC_BLUE = 603;
constexpr int IDC_WHITE = 609;
constexpr int IDC_SOLID = 610;
constexpr int IDC_DASH = 611;
constexpr int IDC_DOT = 612;
constexpr int IDC_DASHDOT = 613;
constexpr int IDC_DASHDOTDOT = 614;
constexpr int IDC_ABOUT = 2005;

constexpr int kColourSlots = 7;
constexpr int kColourNameSize = 20;
// Profile texts are read into 8 characters: at most 7 are kept.
constexpr int kKeyTextSize = 8;

// The blanker types as the profile numbers them.
constexpr INT16 kLoose = 0;
constexpr INT16 kCentered = 1;
constexpr INT16 kCornered = 2;
constexpr INT16 kConnected = 3;
constexpr INT16 kPuppet = 4;
constexpr INT16 kRandom = 5;

const char kLineTypeKey[] = "linetype";
const char kWidthKey[] = "width";
const char kLengthKey[] = "length";
const char kMinStepKey[] = "minstep";
const char kMaxStepKey[] = "maxstep";
const char kBlankerTypeKey[] = "blankertype";
const char* const kColourKeys[kColourSlots] = {"COLOR0", "COLOR1", "COLOR2", "COLOR3", "COLOR4", "COLOR5", "COLOR6"};

struct LineSettings {
    INT16 lineType;                                   // pen style, passed to CreatePen as it is
    INT16 width;                                      // pen width in pixels, 0 the thinnest
    INT16 length;                                     // segments in the chain
    INT16 minStep;                                    // the smallest step a bounce draws
    INT16 maxStep;                                    // the largest
    INT16 blankerType;                                // 0 to 5
    char colourNames[kColourSlots][kColourNameSize];  // the colour order
    UINT16 randomFlag;                                // the blanker type read or written is Random
};
LineSettings Settings;

// ---- Settings ------------------------------------------------------------

// A profile number: blanks and tabs skipped, an optional sign, then decimal
// digits up to the first other character; no digits give 0. The number is
// kept at its full size, so the limits see 70000 as 70000.
LONG NumberFromText(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    LONG value = 0;
    // A profile text holds at most 7 characters; the bound only keeps a
    // longer text from overflowing.
    for (; *text >= '0' && *text <= '9' && value < 100000000; ++text) value = value * 10 + (*text - '0');
    return negative ? -value : value;
}

LONG ReadNumberKey(LPCSTR key, LPCSTR defaultText) {
    char text[kKeyTextSize];
    GetPrivateProfileString(SaverSection, key, defaultText, text, sizeof text, SharedStrings.profileFile);
    return NumberFromText(text);
}

LONG Limited(LONG value, LONG low, LONG high) { return value < low ? low : value > high ? high : value; }

// The colour depth of the display: its planes, or its bits per pixel on a
// display of one plane. When no screen DC can be had the display counts as
// a colour one, so the colour order keeps its colours.
int DisplayColourDepth() {
    HDC screen = GetDC(0);
    if (!screen) return 8;
    int depth = GetDeviceCaps(screen, PLANES);
    if (depth == 1) depth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(0, screen);
    return depth;
}

// The shared strings, the two common keys and the saver's own keys, in the
// order the profile is read.
void LoadLineSettings() {
    static const char* const kColourDefaults[kColourSlots] = {"Red",  "Red",     "Red",    "Blue",
                                                              "Blue", "Magenta", "Magenta"};
    ReadCommonSettingsMouseMoveNotZero();
    Settings.lineType = static_cast<INT16>(ReadNumberKey(kLineTypeKey, "0"));
    Settings.width = static_cast<INT16>(Limited(ReadNumberKey(kWidthKey, "0"), 0, 100));
    LONG minStep = ReadNumberKey(kMinStepKey, "2");
    LONG maxStep = ReadNumberKey(kMaxStepKey, "5");
    if (minStep < 1) minStep = 1;
    if (maxStep > 100) maxStep = 5;  // the default, not the limit
    if (maxStep < minStep) maxStep = minStep;
    Settings.minStep = static_cast<INT16>(minStep);
    Settings.maxStep = static_cast<INT16>(maxStep);
    Settings.blankerType = static_cast<INT16>(ReadNumberKey(kBlankerTypeKey, "0"));
    Settings.randomFlag = Settings.blankerType == kRandom;
    const bool monochrome = DisplayColourDepth() <= 1;
    for (int slot = 0; slot < kColourSlots; ++slot) {
        char* name = Settings.colourNames[slot];
        GetPrivateProfileString(SaverSection, kColourKeys[slot], "", name, kKeyTextSize, SharedStrings.profileFile);
        if (name[0] == '\0') std::strcpy(name, monochrome ? "WHITE" : kColourDefaults[slot]);
    }
    Settings.length = static_cast<INT16>(Limited(ReadNumberKey(kLengthKey, "200"), 1, 1000));
}

// The colour of a name from the colour order; any other name draws red.
COLORREF ColourFromName(LPCSTR name) {
    static const struct {
        const char* name;
        COLORREF colour;
    } kColours[] = {{"Red", RGB(255, 0, 0)},       {"Blue", RGB(0, 0, 255)},   {"Green", RGB(0, 255, 0)},
                    {"Magenta", RGB(255, 0, 255)}, {"Cyan", RGB(0, 255, 255)}, {"Yellow", RGB(255, 255, 0)},
                    {"White", RGB(255, 255, 255)}};
    for (const auto& entry : kColours)
        if (lstrcmpi(name, entry.name) == 0) return entry.colour;
    return RGB(255, 0, 0);
}

// ---- The line engine -------------------------------------------------------

struct LineSegment {
    INT16 x1, y1, x2, y2;
};

// `length` segments in one block of global memory, locked for the whole
// run. head is the newest segment; tail the oldest one on the screen, or
// the seed before the ring first fills.
struct SegmentRing {
    HGLOBAL memory;
    LineSegment* segments;
    INT16 head;
    INT16 tail;
    INT16 length;
};

// A point of a figure: an end of the segment itself, of its older or newer
// neighbour in the chain, or a fixed point of the screen.
enum class Spot { P1, P2, OlderP1, OlderP2, NewerP1, NewerP2, Centre, TopLeft, BottomLeft, TopRight, BottomRight };

struct FigureLine {
    Spot from, to;
};

// The lines of one blanker type's figure, each drawn from its first point
// to its second. Erasing draws the very same lines for the tail segment
// (its older neighbour is itself, its newer the segment after it); drawing
// does so for the new segment (older the previous head, newer itself).
// Connected's joining lines thus run from the older segment to the newer
// one both times, and every line of the ribbon is drawn once and erased
// once, in the same direction.
struct BlankerFigure {
    int count;
    FigureLine lines[5];
};

constexpr BlankerFigure kLooseFigure{1, {{Spot::P1, Spot::P2}}};
constexpr BlankerFigure kCenteredFigure{3, {{Spot::P1, Spot::P2}, {Spot::P1, Spot::Centre}, {Spot::P2, Spot::Centre}}};
constexpr BlankerFigure kCorneredFigure{
    3, {{Spot::P1, Spot::P2}, {Spot::P1, Spot::TopLeft}, {Spot::P2, Spot::BottomRight}}};
constexpr BlankerFigure kConnectedFigure{
    3, {{Spot::P1, Spot::P2}, {Spot::OlderP1, Spot::NewerP1}, {Spot::OlderP2, Spot::NewerP2}}};
constexpr BlankerFigure kPuppetFigure{5,
                                      {{Spot::P1, Spot::P2},
                                       {Spot::P1, Spot::TopLeft},
                                       {Spot::P1, Spot::BottomLeft},
                                       {Spot::P2, Spot::TopRight},
                                       {Spot::P2, Spot::BottomRight}}};

// Everything the running saver owns between WM_CREATE and WM_DESTROY.
struct LineEngine {
    HDC windowDC;  // kept for the whole run
    INT16 width;   // W, HORZRES
    INT16 height;  // H, VERTRES
    SegmentRing ring;
    INT16 dx1, dy1, dx2, dy2;  // the step of each coordinate, pixels per tick
    INT16 colourIndex;         // the pen of the next figure
    HPEN colourPens[kColourSlots];
    HPEN erasePen;
    const BlankerFigure* figure;  // the tick routine's figure; none without a ring
    BOOL timerStarted;
};
LineEngine Engine;

// A new step of min to max pixels pointing away from the old one. Each
// bounce draws exactly one random number.
INT16 BounceStep(INT16 old, INT16 minStep, INT16 maxStep) {
    const int r = crt::rand();
    // The loader keeps max at or above min, so the range is never empty.
    const int range = maxStep - minStep + 1;
    const int m = minStep + (range > 0 ? r % range : 0);
    return static_cast<INT16>(old > 0 ? -m : m);
}

// One coordinate of the segment that follows the head: moved by its step
// and, past an edge, stopped there with a new step and the next colour. A
// coordinate that lands exactly on its limit stays there unbounced.
INT16 MoveCoordinate(INT16 value, INT16* step, INT16 limit) {
    int v = value + *step;
    if (v < 0 || v > limit) {
        Engine.colourIndex = static_cast<INT16>((Engine.colourIndex + 1) % kColourSlots);
        v = v < 0 ? 0 : limit;
        *step = BounceStep(*step, Settings.minStep, Settings.maxStep);
    }
    return static_cast<INT16>(v);
}

// Fills slot c with the segment that follows the head. With a ring of one
// segment c is the head itself: each coordinate is read before it is
// written, so the segment moves in place.
void AdvanceSegment(INT16 c, INT16 w, INT16 h) {
    const LineSegment& head = Engine.ring.segments[Engine.ring.head];
    LineSegment& next = Engine.ring.segments[c];
    next.x1 = MoveCoordinate(head.x1, &Engine.dx1, w);
    next.y1 = MoveCoordinate(head.y1, &Engine.dy1, h);
    next.x2 = MoveCoordinate(head.x2, &Engine.dx2, w);
    next.y2 = MoveCoordinate(head.y2, &Engine.dy2, h);
}

POINT SpotPoint(Spot spot, const LineSegment& own, const LineSegment& older, const LineSegment& newer, INT16 w,
                INT16 h) {
    switch (spot) {
        case Spot::P1: return {own.x1, own.y1};
        case Spot::P2: return {own.x2, own.y2};
        case Spot::OlderP1: return {older.x1, older.y1};
        case Spot::OlderP2: return {older.x2, older.y2};
        case Spot::NewerP1: return {newer.x1, newer.y1};
        case Spot::NewerP2: return {newer.x2, newer.y2};
        case Spot::Centre: return {w / 2, h / 2};
        case Spot::TopLeft: return {0, 0};
        case Spot::BottomLeft: return {0, h};
        case Spot::TopRight: return {w, 0};
        case Spot::BottomRight: return {w, h};
    }
    return {0, 0};
}

// Selects the pen and draws the figure's lines. A pen that could not be
// made draws nothing, rather than drawing with whatever pen is selected.
void DrawFigure(HDC hdc, HPEN pen, const LineSegment& own, const LineSegment& older, const LineSegment& newer, INT16 w,
                INT16 h) {
    if (!pen) return;
    SelectObject(hdc, pen);
    for (int i = 0; i < Engine.figure->count; ++i) {
        const FigureLine& line = Engine.figure->lines[i];
        const POINT from = SpotPoint(line.from, own, older, newer, w, h);
        const POINT to = SpotPoint(line.to, own, older, newer, w, h);
        MoveTo(hdc, from.x, from.y);
        LineTo(hdc, to.x, to.y);
    }
}

// The tick routine: every blanker type runs this frame with its figure.
void LineTick(HDC hdc, INT16 w, INT16 h) {
    SegmentRing& ring = Engine.ring;
    const INT16 c = static_cast<INT16>((ring.head + 1) % ring.length);
    if (c == ring.tail) {
        // The ring is full. Copies, because slot c is about to be written.
        const LineSegment t = ring.segments[ring.tail];
        const LineSegment n = ring.segments[(ring.tail + 1) % ring.length];
        DrawFigure(hdc, Engine.erasePen, t, t, n, w, h);
        ring.tail = static_cast<INT16>((ring.tail + 1) % ring.length);
    }
    AdvanceSegment(c, w, h);
    const LineSegment& fresh = ring.segments[c];
    DrawFigure(hdc, Engine.colourPens[Engine.colourIndex], fresh, ring.segments[ring.head], fresh, w, h);
    ring.head = c;
}

// Picks the figure by the blanker type; Random first replaces the type held
// in memory (not the stored one) by one of six, of which 5 draws Loose.
void ChooseTickRoutine() {
    if (Settings.randomFlag) Settings.blankerType = static_cast<INT16>(crt::rand() % 6);
    switch (Settings.blankerType) {
        case kCentered: Engine.figure = &kCenteredFigure; break;
        case kCornered: Engine.figure = &kCorneredFigure; break;
        case kConnected: Engine.figure = &kConnectedFigure; break;
        case kPuppet: Engine.figure = &kPuppetFigure; break;
        default: Engine.figure = &kLooseFigure; break;
    }
}

void StopLineEngine() {
    if (Engine.windowDC) SelectObject(Engine.windowDC, GetStockObject(BLACK_PEN));
    if (Engine.erasePen) DeleteObject(Engine.erasePen);
    Engine.erasePen = 0;
    if (Engine.ring.memory) {
        if (Engine.ring.segments) GlobalUnlock(Engine.ring.memory);
        GlobalFree(Engine.ring.memory);
    }
    Engine.ring.memory = 0;
    Engine.ring.segments = nullptr;
    for (HPEN& pen : Engine.colourPens) {
        if (pen) DeleteObject(pen);
        pen = 0;
    }
    Engine.figure = nullptr;
}

// The ring, the pens and the figure. Without the ring the saver warns,
// keeps nothing and stays black until input ends it.
void StartLineEngine(HWND hwnd) {
    SegmentRing& ring = Engine.ring;
    ring.length = Settings.length;
    ring.memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(ring.length) * sizeof(LineSegment));
    ring.segments = ring.memory ? static_cast<LineSegment*>(GlobalLock(ring.memory)) : nullptr;
    if (!ring.segments) {
        // The window is still being created, so SaverWindow is not set yet:
        // the warning is owned by the window itself.
        MY_PRINT(hwnd, "Not enough memory for number of lines!");
        StopLineEngine();
        return;
    }
    for (int slot = 0; slot < kColourSlots; ++slot)
        Engine.colourPens[slot] =
            CreatePen(Settings.lineType, Settings.width, ColourFromName(Settings.colourNames[slot]));
    Engine.colourIndex = 0;
    ring.segments[0] = {1, 300, 280, 1};
    ChooseTickRoutine();
    Engine.erasePen = CreatePen(Settings.lineType, Settings.width, RGB(0, 0, 0));
    ring.head = 0;
    ring.tail = 0;
    Engine.dx1 = Engine.dx2 = Settings.minStep;
    Engine.dy1 = Engine.dy2 = Settings.maxStep;
}

void StartSaver(HWND hwnd) {
    crt::srand(LOWORD(GetCurrentTime()));
    Engine.windowDC = GetDC(hwnd);
    Engine.width = static_cast<INT16>(GetDeviceCaps(Engine.windowDC, HORZRES));
    Engine.height = static_cast<INT16>(GetDeviceCaps(Engine.windowDC, VERTRES));
    // The gaps of dashed and dotted lines leave what is under them.
    SetROP2(Engine.windowDC, R2_COPYPEN);
    SetBkMode(Engine.windowDC, TRANSPARENT);
    LoadLineSettings();
    StartLineEngine(hwnd);
    Engine.timerStarted = SetTimer(hwnd, kTimerId, kTimerInterval, nullptr) != 0;
}

// After a failed start there is no ring, pen or figure, and without the
// window's DC nothing to draw on: the tick draws nothing, and the screen
// stays black.
void SaverTick() {
    if (Engine.figure && Engine.windowDC) LineTick(Engine.windowDC, Engine.width, Engine.height);
}

void EndSaver(HWND hwnd) {
    if (Engine.timerStarted) KillTimer(hwnd, kTimerId);
    Engine.timerStarted = FALSE;
    StopLineEngine();
    if (Engine.windowDC) ReleaseDC(hwnd, Engine.windowDC);
    Engine.windowDC = 0;
}

// ---- The settings dialog -----------------------------------------------------

// The blanker list's texts by number, as the dialog selects them; the list
// takes the first entry beginning with the text, whatever its case.
LPCSTR BlankerText(INT16 type) {
    switch (type) {
        case kCentered: return "Centered";
        case kCornered: return "Cornered";
        case kConnected: return "Connected";
        case kPuppet: return "Puppet";
        case kRandom: return "Random";
        default: return "LOOSE";
    }
}

// The number of a blanker list entry, comparing exactly.
INT16 BlankerNumber(const char* text) {
    if (std::strcmp(text, "Connected") == 0) return kConnected;
    if (std::strcmp(text, "Centered") == 0) return kCentered;
    if (std::strcmp(text, "Cornered") == 0) return kCornered;
    if (std::strcmp(text, "Puppet") == 0) return kPuppet;
    if (std::strcmp(text, "Random") == 0) return kRandom;
    return kLoose;
}

LPCSTR ButtonColourName(int id) {
    static const char* const kNames[] = {"Blue", "Red", "Magenta", "Green", "Yellow", "Cyan", "White"};
    return kNames[id - IDC_BLUE];
}

void InitLineDialog(HWND dialog) {
    static const char* const kBlankers[] = {"Loose", "Connected", "Centered", "Cornered", "Puppet", "Random"};
    LoadLineSettings();
    InitCommonSettingsControls(dialog);
    // Each of these raises the field's EN_CHANGE, and so its check, on a
    // text that is always a number.
    SetDlgItemInt(dialog, IDC_LENGTH, static_cast<UINT>(static_cast<UINT16>(Settings.length)), FALSE);
    // The dialog offers thinner lines than the saver draws: a wider one
    // loaded here is shown, and written on OK, as 10.
    if (Settings.width > 10) Settings.width = 10;
    if (Settings.width < 0) Settings.width = 0;
    SetDlgItemInt(dialog, IDC_WIDTH, static_cast<UINT>(Settings.width), FALSE);
    if (Settings.minStep < 1) Settings.minStep = 1;
    if (Settings.maxStep > 100) Settings.maxStep = 100;
    if (Settings.maxStep < Settings.minStep) Settings.maxStep = Settings.minStep;
    SetDlgItemInt(dialog, IDC_MINSTEP, static_cast<UINT>(Settings.minStep), FALSE);
    SetDlgItemInt(dialog, IDC_MAXSTEP, static_cast<UINT>(Settings.maxStep), FALSE);
    if (Settings.lineType >= PS_SOLID && Settings.lineType <= PS_DASHDOTDOT)
        CheckDlgButton(dialog, IDC_SOLID + Settings.lineType, 1);
    for (const char* name : Settings.colourNames)
        SendDlgItemMessage(dialog, IDC_COLOURS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // Inserted at their positions, so the sorted list keeps this order.
    for (int i = 0; i < 6; ++i)
        SendDlgItemMessage(dialog, IDC_BLANKERS, LB_INSERTSTRING, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(kBlankers[i]));
    SendDlgItemMessage(dialog, IDC_BLANKERS, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(BlankerText(Settings.blankerType)));
}

// A colour button puts its colour into the selected slot and selects the
// next one, so pressing buttons one after another fills the slots in order.
void SetColourSlot(HWND dialog, int button) {
    const LRESULT at = SendDlgItemMessage(dialog, IDC_COLOURS, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) return;
    SendDlgItemMessage(dialog, IDC_COLOURS, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    SendDlgItemMessage(dialog, IDC_COLOURS, LB_INSERTSTRING, static_cast<WPARAM>(at),
                       reinterpret_cast<LPARAM>(ButtonColourName(button)));
    SendDlgItemMessage(dialog, IDC_COLOURS, LB_SETCURSEL, static_cast<WPARAM>((at + 1) % kColourSlots), 0);
}

void WriteLineSetting(LPCSTR key, INT16 value) { WriteSettingValue(SaverSection, key, value); }

// OK: the common keys, then the saver's own, each limited as read. Every
// limit compares the number as the field gives it, at its full size.
void SaveLineDialog(HWND dialog) {
    if (HCURSOR wait = LoadCursor(0, IDC_WAIT)) SetCursor(wait);
    SaveCommonSettings(dialog);

    UINT length = GetDlgItemInt(dialog, IDC_LENGTH, nullptr, FALSE);
    if (length > 1000) length = 1000;
    if (length == 0) length = 1;
    Settings.length = static_cast<INT16>(length);
    WriteLineSetting(kLengthKey, Settings.length);

    UINT width = GetDlgItemInt(dialog, IDC_WIDTH, nullptr, FALSE);
    if (width > 10) width = 10;
    Settings.width = static_cast<INT16>(width);
    WriteLineSetting(kWidthKey, Settings.width);

    UINT minStep = GetDlgItemInt(dialog, IDC_MINSTEP, nullptr, FALSE);
    if (minStep == 0) minStep = 1;
    UINT maxStep = GetDlgItemInt(dialog, IDC_MAXSTEP, nullptr, FALSE);
    if (maxStep > 100) maxStep = 100;
    if (minStep > maxStep) {
        const UINT swap = minStep;
        minStep = maxStep;
        maxStep = swap;
    }
    Settings.minStep = static_cast<INT16>(minStep);
    Settings.maxStep = static_cast<INT16>(maxStep);
    WriteLineSetting(kMinStepKey, Settings.minStep);
    WriteLineSetting(kMaxStepKey, Settings.maxStep);

    static const struct {
        int button;
        INT16 type;
    } kStyles[] = {{IDC_SOLID, PS_SOLID},
                   {IDC_DOT, PS_DOT},
                   {IDC_DASH, PS_DASH},
                   {IDC_DASHDOT, PS_DASHDOT},
                   {IDC_DASHDOTDOT, PS_DASHDOTDOT}};
    Settings.lineType = PS_SOLID;
    for (const auto& style : kStyles) {
        if (SendDlgItemMessage(dialog, style.button, BM_GETCHECK, 0, 0)) {
            Settings.lineType = style.type;
            break;
        }
    }
    WriteLineSetting(kLineTypeKey, Settings.lineType);

    // Every entry holds a name of at most 7 characters: one read from the
    // profile or a button's.
    for (int slot = 0; slot < kColourSlots; ++slot)
        SendDlgItemMessage(dialog, IDC_COLOURS, LB_GETTEXT, static_cast<WPARAM>(slot),
                           reinterpret_cast<LPARAM>(Settings.colourNames[slot]));

    const LRESULT blanker = SendDlgItemMessage(dialog, IDC_BLANKERS, LB_GETCURSEL, 0, 0);
    if (blanker != LB_ERR) {
        char text[kColourNameSize] = "";
        SendDlgItemMessage(dialog, IDC_BLANKERS, LB_GETTEXT, static_cast<WPARAM>(blanker),
                           reinterpret_cast<LPARAM>(text));
        Settings.blankerType = BlankerNumber(text);
        WriteLineSetting(kBlankerTypeKey, Settings.blankerType);
        Settings.randomFlag = Settings.blankerType == kRandom;
    }

    for (int slot = 0; slot < kColourSlots; ++slot)
        WritePrivateProfileString(SaverSection, kColourKeys[slot], Settings.colourNames[slot],
                                  SharedStrings.profileFile);

    if (HCURSOR arrow = LoadCursor(0, IDC_ARROW)) SetCursor(arrow);
    EndDialog(dialog, TRUE);
}

}  // namespace

LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: StartSaver(hwnd); break;
        case WM_DESTROY: EndSaver(hwnd); break;
        case WM_TIMER: SaverTick(); break;
        case WM_ERASEBKGND: {
            // The classic fast fill: an opaque text call without text, on the
            // kept DC, or on the one the message brings when there is none.
            HDC hdc = Engine.windowDC ? Engine.windowDC : static_cast<HDC>(wParam);
            RECT client;
            GetClientRect(hwnd, &client);
            SetBkColor(hdc, RGB(0, 0, 0));
            ExtTextOut(hdc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (MouseMoveSetting != 0) return 0;
            break;
        default: break;
    }
    return DefaultSaverProc(hwnd, message, wParam, lParam);
}

BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: InitLineDialog(dialog); return TRUE;
        case WM_COMMAND:
            switch (wParam) {
                case IDOK: SaveLineDialog(dialog); return TRUE;
                case IDC_LENGTH:
                case IDC_WIDTH:
                case IDC_MINSTEP:
                case IDC_MAXSTEP:
                    if (HIWORD(lParam) == EN_CHANGE) ReadIntegerField(dialog, static_cast<int>(wParam));
                    return FALSE;
                default:
                    if (wParam >= IDC_BLUE && wParam <= IDC_WHITE) {
                        SetColourSlot(dialog, static_cast<int>(wParam));
                        return TRUE;
                    }
                    break;
            }
            break;
        default: break;
    }
    return CommonSettingsMessage(dialog, message, wParam, lParam, IDC_ABOUT);
}

BOOL InitSettingsDialogClasses(HINSTANCE /*instance*/) { return TRUE; }
