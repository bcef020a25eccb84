// gdi_internal.h - what GDI offers the rest of the platform (USER, KERNEL,
// the hosts) beyond the public API.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "kernel/api.h"
#include "gdi/region.h"
#include "gdi/surface.h"

namespace platform::gdi {

// ---- Window device contexts (made and kept up to date by USER) ----------

// A DC on the screen for a window: drawing coordinates are relative to
// `origin` (the client or window top-left in screen pixels) and nothing is
// drawn outside `visible` (screen coordinates: the part of the window that
// no other window covers). The DC starts in the classic default state.
HDC CreateWindowDC(HWND hwnd, POINT origin, const Region& visible);
// Moves an existing window DC when its window moves or is covered.
void SetWindowDCGeometry(HDC hdc, POINT origin, const Region& visible);
// The window a window DC belongs to, or 0 for a memory DC or bad handle.
HWND WindowOfDC(HDC hdc);
// Deletes a window DC (ReleaseDC, or the window's end).
bool DeleteWindowDC(HDC hdc);
// Resets a kept DC's drawing state to the defaults (for BeginPaint on a
// class or own DC it is not reset; for GetDC of a common DC it is new).
void ResetDCState(HDC hdc);

// ScrollDC's raster part: moves the pixels of `scroll` (logical
// coordinates of the DC) by dx, dy, writing only inside `clip` and the DC's
// clip and visible region; the uncovered area is not painted. Fills the
// update region/rectangle when asked.
BOOL ScrollDCPixels(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect);

// Fills a rectangle given in screen coordinates directly on the screen
// surface (USER's non-client painting and desktop repaint use it).
void FillScreenRect(const RECT& rect, COLORREF colour);

// ---- Rectangle fills and brushes (for USER's FillRect and FrameRect) ---------

// FillRect's and FrameRect's pixels: the rectangle (logical coordinates of
// the DC), or its one-pixel frame, painted in `colour` inside the DC's clip;
// nothing is painted without a colour (a hollow brush). False for a DC
// without a surface.
bool FillRectPixels(HDC hdc, const RECT& rect, std::optional<COLORREF> colour);
bool FrameRectPixels(HDC hdc, const RECT& rect, std::optional<COLORREF> colour);

// The colour a brush fills with: false for a handle that names no brush;
// `colour` is left empty for a hollow brush.
bool BrushFillColour(HBRUSH brush, std::optional<COLORREF>* colour);

// System colours belong to USER, which stands above GDI, yet FillRgn takes
// COLOR_x + 1 for a brush as FillRect does. Rather than call up, GDI keeps a
// hook: USER installs its lookup when it starts. Until then such a value is
// no brush.
using SystemColourLookup = COLORREF (*)(int index);
void SetSystemColourLookup(SystemColourLookup lookup);

// ---- Regions as objects ---------------------------------------------------

// The region object behind an HRGN, or nullptr for a bad handle.
Region* RegionOf(HRGN region);
// Makes an HRGN holding a copy of `region` (counted as the program's).
HRGN NewRegionHandle(const Region& region);

// ---- Bitmaps, icons and cursors from resource data -------------------------

// A bitmap from the bytes of a .bmp file (1, 4, 8 or 24 bits), converted
// to the screen's depth. 0 for data that is not a valid bitmap (truncated,
// unknown format): the bytes are never read past `size`.
HBITMAP BitmapFromDib(const void* data, size_t size);
// An icon from the bytes of an .ico file (the 32x32 image, or the nearest
// size there is), 0 for data that is not a valid icon. Icons are shared
// resources and are not counted as the program's objects.
HICON IconFromData(const void* data, size_t size);
// Draws an icon (its mask and colours) with its top-left at x, y.
BOOL DrawIconAt(HDC hdc, int x, int y, HICON icon);
// The size of an icon, 0 for a bad handle.
SIZE IconSize(HICON icon);

// ---- Fonts ------------------------------------------------------------------

// The font object for a face name and height in pixels ("MS Sans Serif",
// "Helv", "System" ...); shared, not counted. Bold when weight >= 600.
HFONT FontFor(const char* face, int pixelHeight, int weight);

}  // namespace platform::gdi
