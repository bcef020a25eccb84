// solids.cpp - the 3D objects saver, "Kelvo's 3D Objects".
//
// Up to four wire-frame prisms (a box, an eight-sided prism, a triangular
// and a cross-shaped one) fly over a black screen. Each is a flat outline
// extruded into depth: the outline moves in straight lines and bounces off
// the screen edges while the solid moves away from and towards the viewer,
// and its front and back faces are drawn in perspective about the screen
// centre, joined corner to corner. A box border (a room whose back wall is
// the screen seen from the far depth) cycles through four colours.
//
// Nothing is ever cleared: every tick erases each solid by drawing its last
// picture again in black and then draws it anew, so a tick draws a fixed
// number of lines whatever the screen size. All arithmetic is integer:
// coordinates in hundredths of a pixel, depths in whole units, divisions
// truncating towards zero.
//
// The file holds the saver window's procedure, the settings dialog's
// procedure and the solids' movement; everything else is the framework's.
#include <windows.h>

#include <initializer_list>

#include "crand.h"
#include "kelvofx.h"
#include "scrnsave.h"

char SaverTitle[40] = "Kelvo's 3D Objects";
const char SaverVersionLine[] = "Kelvo's 3D Objects, version 1.03";

namespace {

constexpr UINT kTimerId = 200;
constexpr UINT kTimerInterval = 35;

// Controls of dialog 2003 besides the common ones.
constexpr int IDC_SHOWBORDER = 111;
constexpr int IDC_SLOW = 112;
constexpr int IDC_FAST = 113;
constexpr int IDC_HYPER = 114;
constexpr int IDC_CONNECTED = 115;
constexpr int IDC_MIRROR = 116;
constexpr int IDC_SHOWBOX = 117;
constexpr int IDC_SHOWCYLINDER = 118;
constexpr int IDC_SHOWTRIANGLE = 119;
constexpr int IDC_SHOWCROSS = 120;
constexpr int IDC_ABOUT = 2005;

const char kBorderKey[] = "border";
const char kMirrorKey[] = "2DMirror";
const char kConnectedKey[] = "Connected";
const char kBoxKey[] = "box";
const char kCylinderKey[] = "cylinder";
const char kTriangleKey[] = "triangle";
const char kCrossKey[] = "cross";
const char kBorderDelayKey[] = "bdelay";
const char kMouseMoveKey[] = "mousemove";

// The border delays the speed buttons stand for.
constexpr INT16 kSlowDelay = 100;
constexpr INT16 kFastDelay = 10;
constexpr INT16 kHyperDelay = 0;
constexpr INT16 kDefaultDelay = 20;
constexpr INT16 kLongestDelay = 1000;

// The depths, in depth units: the far limit is where the back wall sits.
constexpr LONG kFarthestDepth = 300;
constexpr LONG kNearestDepth = -60;
constexpr LONG kViewerDistance = 100;

constexpr int kMaxVertices = 12;
constexpr int kSlotCount = 4;
constexpr int kBorderColours = 4;

// The settings as the profile holds them; a flag counts as on when it is not
// 0. Read at start and by the dialog, written only by the dialog's OK.
struct SolidsSettings {
    INT16 border;       // "border"
    INT16 mirror;       // "2DMirror"; forced on by connected
    INT16 connected;    // "Connected"
    INT16 box;          // "box"
    INT16 cylinder;     // "cylinder"
    INT16 triangle;     // "triangle"
    INT16 cross;        // "cross"
    INT16 borderDelay;  // "bdelay": the border's colour lasts borderDelay + 1 ticks
    INT16 mouseMove;    // "mousemove"
    INT16 password;     // "PWProtected"
};
SolidsSettings Settings;

// A polygon of up to 12 vertices in hundredths of a pixel. Base outlines
// also carry the solid's depth and pen; faces use only the vertices.
struct Outline {
    LONG x[kMaxVertices];
    LONG y[kMaxVertices];
    LONG depth;
    INT16 count;
    HPEN pen;
};

// A bounding box in whole pixels.
struct Bounds {
    INT16 left, top, right, bottom;
};

// One solid slot.
struct Solid {
    Outline base;   // the flat outline on the screen
    Outline front;  // the faces as last projected
    Outline back;
    Bounds box;     // the base outline's bounding box
    Bounds newBox;  // the same after this tick's move
    LONG zFront, zBack;
    LONG vz;       // depth units per tick
    INT16 vx, vy;  // pixels per tick
};

// Everything the running saver owns between WM_CREATE and WM_DESTROY.
struct SolidsState {
    HDC windowDC;  // kept for the whole run
    INT16 width;   // W, HORZRES
    INT16 height;  // H, VERTRES
    LONG cx100, cy100;
    HPEN pens[kBorderColours];  // yellow, green, blue, red
    HPEN dottedPen;             // white, for the connectors
    INT16 borderTicks;
    INT16 borderColour;
    POINT backWall[5];
    Solid solids[kSlotCount];
    INT16 solidCount;
    BOOL timerStarted;
};
SolidsState Scene;

void LoadSolidsSettings() {
    Settings.border = ReadSettingValue(kBorderKey, 1);
    Settings.mirror = ReadSettingValue(kMirrorKey, 0);
    Settings.connected = ReadSettingValue(kConnectedKey, 0);
    Settings.box = ReadSettingValue(kBoxKey, 1);
    Settings.triangle = ReadSettingValue(kTriangleKey, 1);
    Settings.cross = ReadSettingValue(kCrossKey, 1);
    Settings.cylinder = ReadSettingValue(kCylinderKey, 1);
    Settings.mouseMove = ReadSettingValue(kMouseMoveKey, 1);
    if (Settings.connected) Settings.mirror = 1;
    Settings.borderDelay = ReadSettingValue(kBorderDelayKey, kDefaultDelay);
    if (Settings.borderDelay > kLongestDelay || Settings.borderDelay < 0) Settings.borderDelay = kDefaultDelay;
    Settings.password = ReadSettingValue(SharedStrings.pwProtectedKey, 0);
    // The framework's dialog steps and close check use the common values;
    // like every flag here, "mousemove" counts as on when it is not 0.
    MouseMoveSetting = Settings.mouseMove != 0 ? 1 : 0;
    PWProtectedSetting = Settings.password != 0 ? 1 : 0;
}

// ---- The solids ----------------------------------------------------------

enum Kind { kBox, kCylinder, kTriangle, kCross };

void SetVertices(Outline* o, std::initializer_list<POINT> vertices) {
    o->count = 0;
    for (const POINT& v : vertices) {
        o->x[o->count] = static_cast<LONG>(v.x) * 100;
        o->y[o->count] = static_cast<LONG>(v.y) * 100;
        ++o->count;
    }
}

// The flat outline of a kind in the screen's top left corner, sized by the
// screen. The lengths are whole pixels computed in 32 bits: in 16 bits the
// products 10 W, 15 H and the others would overflow on screens wider than
// 3276 or higher than 2184 pixels and throw the outlines off the screen;
// on smaller screens both give the same lengths.
void FillKind(Kind kind, LONG w, LONG h, Outline* o) {
    switch (kind) {
        case kBox: {
            const LONG a = 10 * w / 64, b = 10 * h / 48, side = w / 8, tall = h / 6;
            SetVertices(o, {{a, b}, {a + side, b}, {a + side, b + tall}, {a, b + tall}});
            o->depth = 30;
            break;
        }
        case kCylinder: {
            const LONG t = 15 * h / 480, c = 3 * w / 64, e = 3 * h / 48;
            SetVertices(o, {{0, t},
                            {c, t - e},
                            {2 * c, t - e},
                            {3 * c, t},
                            {3 * c, t + e},
                            {2 * c, t + 2 * e},
                            {c, t + 2 * e},
                            {0, t + e}});
            o->depth = 20;
            break;
        }
        case kTriangle: {
            const LONG a = 5 * w / 64, b = 5 * h / 48, c = 4 * w / 64, tall = 8 * h / 48;
            SetVertices(o, {{a, b}, {a + c, b + tall}, {a - c, b + tall}});
            o->depth = 20;
            break;
        }
        case kCross: {
            const LONG a = w / 32, p = h / 12, q = h / 24, r = h / 8;
            SetVertices(o, {{a, 0},
                            {2 * a, 0},
                            {2 * a, p},
                            {3 * a, p},
                            {3 * a, p + q},
                            {2 * a, p + q},
                            {2 * a, r + p + q},
                            {a, r + p + q},
                            {a, p + q},
                            {0, p + q},
                            {0, p},
                            {a, p}});
            o->depth = 10;
            break;
        }
    }
    o->pen = Scene.pens[kind];
}

// Fills the slots with the kinds that are on, in kind order.
void BuildSolids() {
    const INT16 on[] = {Settings.box, Settings.cylinder, Settings.triangle, Settings.cross};
    Scene.solidCount = 0;
    for (int kind = kBox; kind <= kCross; ++kind) {
        if (!on[kind]) continue;
        FillKind(static_cast<Kind>(kind), Scene.width, Scene.height, &Scene.solids[Scene.solidCount].base);
        ++Scene.solidCount;
    }
}

// A new speed of 3 to 7 pixels per tick, pointing away from v (0 turns
// positive).
INT16 ReverseSpeed(INT16 v) {
    const INT16 m = static_cast<INT16>(3 + crt::rand() % 5);
    return v > 0 ? static_cast<INT16>(-m) : m;
}

// A new depth speed of 1 to 10 units, with the sign opposite to v (0 counts
// as not positive).
LONG NewDepthSpeed(LONG v) {
    const LONG m = crt::rand() % 10 + 1;
    return v > 0 ? -m : m;
}

// The outline's bounding box in whole pixels. Left and top start above any
// pixel position: a start of 1000 would stay put for an outline that lies
// wholly beyond it, as the box does on screens 6400 pixels wide or 4800
// high, and the solid would bounce short of the left or top edge. Right
// and bottom start at 0.
Bounds BoundingBox(const Outline& o) {
    Bounds b = {0x7FFF, 0x7FFF, 0, 0};
    for (int k = 0; k < o.count; ++k) {
        const INT16 x = static_cast<INT16>(o.x[k] / 100), y = static_cast<INT16>(o.y[k] / 100);
        if (x < b.left) b.left = x;
        if (x > b.right) b.right = x;
        if (y < b.top) b.top = y;
        if (y > b.bottom) b.bottom = y;
    }
    return b;
}

// The base outline seen at depth z, in perspective about the centre.
void Project(const Outline& base, LONG z, Outline* face) {
    face->count = base.count;
    for (int k = 0; k < base.count; ++k) {
        face->x[k] = Scene.cx100 + ((base.x[k] - Scene.cx100) * kViewerDistance) / (z + kViewerDistance);
        face->y[k] = Scene.cy100 + ((base.y[k] - Scene.cy100) * kViewerDistance) / (z + kViewerDistance);
    }
}

void ShiftBounds(Bounds* b, INT16 dx, INT16 dy) {
    b->left = static_cast<INT16>(b->left + dx);
    b->right = static_cast<INT16>(b->right + dx);
    b->top = static_cast<INT16>(b->top + dy);
    b->bottom = static_cast<INT16>(b->bottom + dy);
}

// Moves the slot's box by its speed into newBox, bouncing off the edges: a
// wall turns that speed and draws a new depth speed in the same direction.
void Bounce(Solid* s) {
    s->newBox = s->box;
    ShiftBounds(&s->newBox, s->vx, s->vy);
    if (s->newBox.left < 0) {
        s->vx = ReverseSpeed(s->vx);
        s->vz = NewDepthSpeed(-s->vz);
        ShiftBounds(&s->newBox, static_cast<INT16>(-s->newBox.left), 0);
    } else if (s->newBox.right >= Scene.width) {
        s->vx = ReverseSpeed(s->vx);
        s->vz = NewDepthSpeed(-s->vz);
        ShiftBounds(&s->newBox, static_cast<INT16>(Scene.width - s->newBox.right), 0);
    }
    if (s->newBox.top < 0) {
        s->vy = ReverseSpeed(s->vy);
        s->vz = NewDepthSpeed(-s->vz);
        ShiftBounds(&s->newBox, 0, static_cast<INT16>(-s->newBox.top));
    } else if (s->newBox.bottom >= Scene.height) {
        s->vy = ReverseSpeed(s->vy);
        s->vz = NewDepthSpeed(-s->vz);
        ShiftBounds(&s->newBox, 0, static_cast<INT16>(Scene.height - s->newBox.bottom));
    }
}

// Moves the slot in depth; the depth limits turn it back.
void MoveInDepth(Solid* s) {
    s->zFront += s->vz;
    if (s->zFront >= kFarthestDepth) {
        s->zFront = kFarthestDepth;
        s->vz = NewDepthSpeed(s->vz);
    } else if (s->zFront <= kNearestDepth) {
        s->zFront = kNearestDepth;
        s->vz = NewDepthSpeed(s->vz);
    }
    s->zBack = s->zFront + s->base.depth;
}

// ---- Drawing -------------------------------------------------------------

void DrawOutline(HDC dc, const Outline& o) {
    MoveTo(dc, o.x[0] / 100, o.y[0] / 100);
    for (int k = 1; k < o.count; ++k) LineTo(dc, o.x[k] / 100, o.y[k] / 100);
    LineTo(dc, o.x[0] / 100, o.y[0] / 100);
}

// The front face, the back face, then the edges joining their corners.
void DrawSolid(HDC dc, const Solid& s) {
    DrawOutline(dc, s.front);
    DrawOutline(dc, s.back);
    for (int k = 0; k < s.front.count; ++k) {
        MoveTo(dc, s.front.x[k] / 100, s.front.y[k] / 100);
        LineTo(dc, s.back.x[k] / 100, s.back.y[k] / 100);
    }
}

// From each corner of the flat outline to the same corner of the front face.
void DrawConnectors(HDC dc, const Solid& s) {
    for (int k = 0; k < s.base.count; ++k) {
        MoveTo(dc, s.base.x[k] / 100, s.base.y[k] / 100);
        LineTo(dc, s.front.x[k] / 100, s.front.y[k] / 100);
    }
}

// The back wall: the screen's corners seen at the far depth limit.
void ComputeBackWall() {
    const LONG s = kFarthestDepth + kViewerDistance;
    const LONG w100 = 100 * static_cast<LONG>(Scene.width), h100 = 100 * static_cast<LONG>(Scene.height);
    const int left = (Scene.cx100 + (-100 * Scene.cx100) / s) / 100;
    const int top = (Scene.cy100 + (-100 * Scene.cy100) / s) / 100;
    const int right = (Scene.cx100 + ((w100 - Scene.cx100) * 100) / s) / 100;
    const int bottom = (Scene.cy100 + ((h100 - Scene.cy100) * 100) / s) / 100;
    Scene.backWall[0] = {left, top};
    Scene.backWall[1] = {left, bottom};
    Scene.backWall[2] = {right, bottom};
    Scene.backWall[3] = {right, top};
    Scene.backWall[4] = {left, top};
}

// The room's four edges from the screen's corners to the back wall, and the
// back wall, in border colour c.
void DrawBoxBorder(HDC dc, INT16 c) {
    const POINT* wall = Scene.backWall;
    SelectObject(dc, Scene.pens[c]);
    MoveTo(dc, 0, 0);
    LineTo(dc, wall[0].x, wall[0].y);
    MoveTo(dc, 0, Scene.height);
    LineTo(dc, wall[1].x, wall[1].y);
    MoveTo(dc, Scene.width, Scene.height);
    LineTo(dc, wall[2].x, wall[2].y);
    MoveTo(dc, Scene.width, 0);
    LineTo(dc, wall[3].x, wall[3].y);
    Polyline(dc, wall, 5);
}

// ---- The saver window ----------------------------------------------------

void StartSaver(HWND hwnd) {
    Scene.windowDC = GetDC(hwnd);
    if (Scene.windowDC) {
        Scene.width = static_cast<INT16>(GetDeviceCaps(Scene.windowDC, HORZRES));
        Scene.height = static_cast<INT16>(GetDeviceCaps(Scene.windowDC, VERTRES));
    } else {
        // Without a device context nothing can be drawn; the screen's size
        // still comes from the system, so that the transition blackens it.
        Scene.width = static_cast<INT16>(GetSystemMetrics(SM_CXSCREEN));
        Scene.height = static_cast<INT16>(GetSystemMetrics(SM_CYSCREEN));
    }

    LoadSharedStrings();
    LoadSolidsSettings();
    if (!Scene.windowDC) return;

    Scene.pens[0] = CreatePen(PS_SOLID, 0, RGB(255, 255, 0));
    Scene.pens[1] = CreatePen(PS_SOLID, 0, RGB(0, 255, 0));
    Scene.pens[2] = CreatePen(PS_SOLID, 0, RGB(0, 0, 255));
    Scene.pens[3] = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    Scene.dottedPen = CreatePen(PS_DOT, 0, RGB(255, 255, 255));
    Scene.borderTicks = 0;
    Scene.borderColour = 0;

    BuildSolids();
    for (int i = 0; i < Scene.solidCount; ++i) {
        Solid& s = Scene.solids[i];
        s.zFront = 0;
        s.vz = 10;
        s.vx = static_cast<INT16>(i + 3);
        s.vy = static_cast<INT16>(i + 5);
        s.zBack = s.base.depth;
    }

    Scene.cx100 = 50 * static_cast<LONG>(Scene.width);
    Scene.cy100 = 50 * static_cast<LONG>(Scene.height);
    ComputeBackWall();

    HDC dc = Scene.windowDC;
    // The gaps between the dotted pen's dots are painted black.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 0));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SelectObject(dc, GetStockObject(WHITE_PEN));
    SetROP2(dc, R2_COPYPEN);

    // The first picture is drawn with the pen selected now, white or the
    // border's yellow, not with the solids' own pens.
    if (Settings.border) DrawBoxBorder(dc, 0);
    for (int i = 0; i < Scene.solidCount; ++i) {
        Solid& s = Scene.solids[i];
        if (Settings.mirror) DrawOutline(dc, s.base);
        s.box = BoundingBox(s.base);
        Project(s.base, s.zFront, &s.front);
        Project(s.base, s.zBack, &s.back);
        DrawSolid(dc, s);
    }

    Scene.timerStarted = SetTimer(hwnd, kTimerId, kTimerInterval, nullptr) != 0;
}

// One tick: each solid is erased by drawing its last picture in black, moved
// and drawn again; then the border, which also mends where an erasing line
// crossed it.
void SaverTick() {
    HDC dc = Scene.windowDC;
    if (!dc) return;
    for (int i = 0; i < Scene.solidCount; ++i) {
        Solid& s = Scene.solids[i];
        SelectObject(dc, GetStockObject(BLACK_PEN));
        if (Settings.mirror) {
            DrawOutline(dc, s.base);
            if (Settings.connected) DrawConnectors(dc, s);
        }
        Bounce(&s);
        const LONG dx = static_cast<LONG>(s.newBox.left - s.box.left) * 100;
        const LONG dy = static_cast<LONG>(s.newBox.top - s.box.top) * 100;
        for (int k = 0; k < s.base.count; ++k) {
            s.base.x[k] += dx;
            s.base.y[k] += dy;
        }
        s.box = s.newBox;
        MoveInDepth(&s);
        DrawSolid(dc, s);
        Project(s.base, s.zFront, &s.front);
        Project(s.base, s.zBack, &s.back);
        SelectObject(dc, s.base.pen);
        DrawSolid(dc, s);
        if (Settings.mirror) {
            DrawOutline(dc, s.base);
            if (Settings.connected) {
                SelectObject(dc, Scene.dottedPen);
                DrawConnectors(dc, s);
            }
        }
    }
    if (Settings.border) {
        if (++Scene.borderTicks > Settings.borderDelay) {
            Scene.borderTicks = 0;
            Scene.borderColour = static_cast<INT16>((Scene.borderColour + 1) % kBorderColours);
        }
        DrawBoxBorder(dc, Scene.borderColour);
    }
}

void EndSaver(HWND hwnd) {
    if (Scene.timerStarted) KillTimer(hwnd, kTimerId);
    Scene.timerStarted = FALSE;
    if (!Scene.windowDC) return;
    SelectObject(Scene.windowDC, GetStockObject(BLACK_PEN));
    for (HPEN& pen : Scene.pens) {
        if (pen) DeleteObject(pen);
        pen = 0;
    }
    if (Scene.dottedPen) DeleteObject(Scene.dottedPen);
    Scene.dottedPen = 0;
    ReleaseDC(hwnd, Scene.windowDC);
    Scene.windowDC = 0;
}

// ---- The settings dialog -------------------------------------------------

BOOL IsChecked(HWND dialog, int id) { return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) != 0; }

void SetCheck(HWND dialog, int id, BOOL on) { SendDlgItemMessage(dialog, id, BM_SETCHECK, on ? 1 : 0, 0); }

void EnableControl(HWND dialog, int id, BOOL enable) { EnableWindow(GetDlgItem(dialog, id), enable); }

// The speed buttons are usable only while the border is shown.
void EnableSpeeds(HWND dialog, BOOL border) {
    EnableControl(dialog, IDC_HYPER, border);
    EnableControl(dialog, IDC_SLOW, border);
    EnableControl(dialog, IDC_FAST, border);
}

// Connected draws the flat outlines, so it checks 2D Mirror and holds it.
void ShowConnected(HWND dialog, BOOL connected) {
    if (connected) SetCheck(dialog, IDC_MIRROR, TRUE);
    EnableControl(dialog, IDC_MIRROR, !connected);
}

void InitSettingsControls(HWND dialog) {
    LoadSharedStrings();
    LoadSolidsSettings();
    if (Settings.connected) Settings.connected = Settings.mirror = 1;
    SetCheck(dialog, IDC_SHOWBORDER, Settings.border);
    SetCheck(dialog, IDC_CONNECTED, Settings.connected);
    SetCheck(dialog, IDC_MIRROR, Settings.mirror);
    SetCheck(dialog, IDC_SHOWBOX, Settings.box);
    SetCheck(dialog, IDC_SHOWCYLINDER, Settings.cylinder);
    SetCheck(dialog, IDC_SHOWTRIANGLE, Settings.triangle);
    SetCheck(dialog, IDC_SHOWCROSS, Settings.cross);
    // Any delay but the two the other buttons write shows as Fast.
    if (Settings.borderDelay == kHyperDelay) {
        SetCheck(dialog, IDC_HYPER, TRUE);
        SetCheck(dialog, IDC_SLOW, FALSE);
        SetCheck(dialog, IDC_FAST, FALSE);
    } else if (Settings.borderDelay == kSlowDelay) {
        SetCheck(dialog, IDC_SLOW, TRUE);
        SetCheck(dialog, IDC_HYPER, FALSE);
        SetCheck(dialog, IDC_FAST, FALSE);
    } else {
        SetCheck(dialog, IDC_FAST, TRUE);
        SetCheck(dialog, IDC_HYPER, FALSE);
        SetCheck(dialog, IDC_SLOW, FALSE);
    }
    EnableSpeeds(dialog, Settings.border);
    ShowConnected(dialog, Settings.connected);
    InitCommonSettingsControls(dialog);
}

// Writes every key as the controls show it, the speed buttons included even
// while they are greyed out.
void SaveSettings(HWND dialog) {
    Settings.border = static_cast<INT16>(IsChecked(dialog, IDC_SHOWBORDER));
    WriteSettingValue(SaverSection, kBorderKey, Settings.border);
    Settings.connected = static_cast<INT16>(IsChecked(dialog, IDC_CONNECTED));
    WriteSettingValue(SaverSection, kConnectedKey, Settings.connected);
    Settings.mirror = static_cast<INT16>(IsChecked(dialog, IDC_MIRROR));
    WriteSettingValue(SaverSection, kMirrorKey, Settings.mirror);
    const BOOL hyper = IsChecked(dialog, IDC_HYPER);
    Settings.box = static_cast<INT16>(IsChecked(dialog, IDC_SHOWBOX));
    WriteSettingValue(SaverSection, kBoxKey, Settings.box);
    Settings.cylinder = static_cast<INT16>(IsChecked(dialog, IDC_SHOWCYLINDER));
    WriteSettingValue(SaverSection, kCylinderKey, Settings.cylinder);
    Settings.triangle = static_cast<INT16>(IsChecked(dialog, IDC_SHOWTRIANGLE));
    WriteSettingValue(SaverSection, kTriangleKey, Settings.triangle);
    Settings.cross = static_cast<INT16>(IsChecked(dialog, IDC_SHOWCROSS));
    WriteSettingValue(SaverSection, kCrossKey, Settings.cross);
    Settings.borderDelay = hyper ? kHyperDelay : IsChecked(dialog, IDC_SLOW) ? kSlowDelay : kFastDelay;
    WriteSettingValue(SaverSection, kBorderDelayKey, Settings.borderDelay);
    SaveCommonSettings(dialog);
}

}  // namespace

LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: StartSaver(hwnd); break;
        case WM_DESTROY: EndSaver(hwnd); break;
        case WM_TIMER: SaverTick(); break;
        case WM_ERASEBKGND: BLACKOUT(3, hwnd, Scene.width, Scene.height); return 0;
        case WM_MOUSEMOVE:
            if (MouseMoveSetting != 0) return 0;
            break;
        default: break;
    }
    return DefaultSaverProc(hwnd, message, wParam, lParam);
}

BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: InitSettingsControls(dialog); return TRUE;
        case WM_COMMAND:
            switch (wParam) {
                case IDOK:
                    SaveSettings(dialog);
                    EndDialog(dialog, TRUE);
                    return TRUE;
                case IDC_SHOWBORDER:
                    if (HIWORD(lParam) == BN_CLICKED) {
                        Settings.border = static_cast<INT16>(IsChecked(dialog, IDC_SHOWBORDER));
                        EnableSpeeds(dialog, Settings.border);
                    }
                    return FALSE;
                case IDC_CONNECTED:
                    if (HIWORD(lParam) == BN_CLICKED) {
                        Settings.connected = static_cast<INT16>(IsChecked(dialog, IDC_CONNECTED));
                        ShowConnected(dialog, Settings.connected);
                    }
                    return FALSE;
                default: break;
            }
            break;
        default: break;
    }
    return CommonSettingsMessage(dialog, message, wParam, lParam, IDC_ABOUT);
}

BOOL InitSettingsDialogClasses(HINSTANCE /*instance*/) { return TRUE; }
