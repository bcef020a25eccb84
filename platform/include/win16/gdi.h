/*
 * win16/gdi.h - GDI of the Win16 programming interface: raster
 * operations, stock objects, pens, brushes, fonts, bitmaps and regions,
 * and the device context calls that draw with them.
 *
 * A part of <windows.h>, which is what programs include; this file is not
 * meant to be included by itself.
 */
#pragma once

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- GDI constants ------------------------------------------------------- */

#define SRCCOPY 0x00CC0020L
/* Bits 16 to 23 of a raster operation are its truth table. Take pattern as 0xF0, source as 0xCC
   and destination as 0xAA and apply the operation: source OR destination is 0xCC | 0xAA = 0xEE,
   the byte seen here; SRCAND gives 0xCC & 0xAA = 0x88. */
#define SRCPAINT 0x00EE0086L
#define SRCAND 0x008800C6L
#define SRCINVERT 0x00660046L
#define SRCERASE 0x00440328L
#define NOTSRCCOPY 0x00330008L
#define NOTSRCERASE 0x001100A6L
#define MERGECOPY 0x00C000CAL
#define MERGEPAINT 0x00BB0226L
#define PATCOPY 0x00F00021L
/* Despite its name this one reads the source as well: pattern OR NOT source OR destination, 0xF0 |
   0x33 | 0xAA = 0xFB. It therefore does not suit PatBlt, which has no source, while PATCOPY,
   PATINVERT and DSTINVERT do. */
#define PATPAINT 0x00FB0A09L
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L

/* A mode less one is a four-bit truth table, with the pen as 0xC and the destination as 0xA.
   R2_XORPEN: 0xC ^ 0xA = 6, plus one is 7. R2_COPYPEN: 0xC = 12, plus one is 13. */
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

/* Indices for GetStockObject. Brushes, pens, fonts and the palette share one number space, so the
   index alone decides which kind of object comes back. */
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

/* Values for LOGBRUSH.lbStyle. They share the BS_ prefix with the button styles of
   win16/controls.h but are unrelated: 3 is BS_PATTERN here and BS_AUTOCHECKBOX there. */
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3

#define TRANSPARENT 1
#define OPAQUE 2
#define ALTERNATE 1
#define WINDING 2

#define ETO_GRAYED 0x0001
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

/* Results of the region and clipping calls. NULLREGION is a success with an empty region, so a
   nonzero result does not mean that there is anything to draw. ERROR is a plain macro and replaces
   that word wherever this header is included. */
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
/* The one mode where the order of the operands matters: CombineRgn keeps the part of `a` that is
   not in `b`. */
#define RGN_DIFF 4
#define RGN_COPY 5

#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
/* The colour depth is BITSPIXEL times PLANES; 1 bit a pixel on 4 planes gives 16 colours, so
   neither value is enough alone. */
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108

/* Three fields are packed in one value: bit 0 for the current position, mask 6 for horizontal and
   mask 24 for vertical alignment. TA_CENTER (6) contains TA_RIGHT (2), and TA_BASELINE (24)
   contains TA_BOTTOM (8), so compare under the mask rather than testing bits. */
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

/* No RGB() value can equal this, because RGB leaves the top byte zero. */
#define CLR_INVALID 0xFFFFFFFFL

/* Fonts */
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define LF_FACESIZE 32
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

typedef struct tagLOGFONT {
    /* A positive height is that of the character cell, a negative one that of the characters
       without internal leading, and zero asks for a default size. */
    int lfHeight;
    int lfWidth;
    /* In tenths of a degree, counterclockwise: 900 makes text run straight up. */
    int lfEscapement;
    int lfOrientation;
    int lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    /* The terminator counts, so a face name has at most 31 characters. */
    char lfFaceName[LF_FACESIZE];
} LOGFONT, *LPLOGFONT;

typedef struct tagTEXTMETRIC {
    /* Ascent plus descent. Internal leading is already inside this height, external leading is
       not: lines are spaced tmHeight + tmExternalLeading apart. */
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int tmOverhang;
    int tmDigitizedAspectX;
    int tmDigitizedAspectY;
} TEXTMETRIC, *LPTEXTMETRIC;

typedef struct tagLOGPEN {
    UINT lopnStyle;
    /* The pen's width is the x member; y is not used. */
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *LPLOGPEN;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    int lbHatch;
} LOGBRUSH, *LPLOGBRUSH;

typedef struct tagBITMAP {
    int bmType;
    int bmWidth;
    int bmHeight;
    /* Bytes from one row to the next, padding included. Rows of these bitmaps are padded to 16
       bits but DIB rows to 32: a monochrome row of 10 pixels takes 2 bytes here and 4 in a DIB. */
    int bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void* bmBits;
} BITMAP, *LPBITMAP;

typedef struct tagRGBQUAD {
    /* Blue comes first, the reverse of a COLORREF, whose lowest byte is red; copying one onto the
       other would swap the two colours. */
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    /* A positive height means that the rows are stored bottom-up, the lowest row first. */
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    /* Declared with one element but really as long as the colour table: an 8-bit DIB with a full
       table needs 40 + 256 * 4 = 1064 bytes, so sizeof(BITMAPINFO) is not enough to allocate one. */
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

#define BI_RGB 0L
#define DIB_RGB_COLORS 0
#define CBM_INIT 0x00000004L

/* ---- Calls ------------------------------------------------------------- */

WIN16API HDC CreateCompatibleDC(HDC hdc);
WIN16API BOOL DeleteDC(HDC hdc);
WIN16API int SaveDC(HDC hdc);
WIN16API BOOL RestoreDC(HDC hdc, int saved);
WIN16API int GetDeviceCaps(HDC hdc, int index);

WIN16API HPEN CreatePen(int style, int width, COLORREF colour);
WIN16API HPEN CreatePenIndirect(const LOGPEN* pen);
WIN16API HBRUSH CreateSolidBrush(COLORREF colour);
WIN16API HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
WIN16API HGDIOBJ GetStockObject(int index);
WIN16API HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
WIN16API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
WIN16API HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                const BITMAPINFO* info, UINT usage);
WIN16API HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                          BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                          BYTE quality, BYTE pitchAndFamily, LPCSTR face);
WIN16API HFONT CreateFontIndirect(const LOGFONT* font);
WIN16API int GetObject(HGDIOBJ object, int size, void* out);
/* Returns the object that was selected before. Keep it and select it back before deleting the new
   object, as an object must not be deleted while a device context holds it. */
WIN16API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
WIN16API BOOL DeleteObject(HGDIOBJ object);
WIN16API BOOL UnrealizeObject(HGDIOBJ object);

WIN16API HRGN CreateRectRgn(int left, int top, int right, int bottom);
WIN16API HRGN CreateRectRgnIndirect(const RECT* rect);
WIN16API HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
WIN16API HRGN CreateEllipticRgnIndirect(const RECT* rect);
WIN16API void SetRectRgn(HRGN region, int left, int top, int right, int bottom);
WIN16API int OffsetRgn(HRGN region, int dx, int dy);
WIN16API int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
WIN16API BOOL EqualRgn(HRGN a, HRGN b);
WIN16API BOOL PtInRegion(HRGN region, int x, int y);
WIN16API BOOL RectInRegion(HRGN region, const RECT* rect);
WIN16API int GetRgnBox(HRGN region, RECT* rect);
WIN16API int SelectClipRgn(HDC hdc, HRGN region);
WIN16API int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
WIN16API int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
WIN16API int GetClipBox(HDC hdc, RECT* rect);
WIN16API BOOL PtVisible(HDC hdc, int x, int y);
WIN16API BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
WIN16API BOOL PaintRgn(HDC hdc, HRGN region);

WIN16API COLORREF SetBkColor(HDC hdc, COLORREF colour);
WIN16API COLORREF GetBkColor(HDC hdc);
WIN16API int SetBkMode(HDC hdc, int mode);
WIN16API int GetBkMode(HDC hdc);
WIN16API int SetROP2(HDC hdc, int mode);
WIN16API int GetROP2(HDC hdc);
WIN16API COLORREF SetTextColor(HDC hdc, COLORREF colour);
WIN16API COLORREF GetTextColor(HDC hdc);
WIN16API UINT SetTextAlign(HDC hdc, UINT align);
WIN16API UINT GetTextAlign(HDC hdc);
WIN16API int SetPolyFillMode(HDC hdc, int mode);
WIN16API int GetPolyFillMode(HDC hdc);
WIN16API COLORREF GetNearestColor(HDC hdc, COLORREF colour);
/* The old origin comes back packed, x in the low word and y in the high word. Negative values need
   a signed 16-bit cast: -5 comes back as 0xFFFB, which is 65531 if read as a WORD. */
WIN16API DWORD SetWindowOrg(HDC hdc, int x, int y);
WIN16API DWORD GetWindowOrg(HDC hdc);
WIN16API DWORD SetViewportOrg(HDC hdc, int x, int y);
WIN16API DWORD GetViewportOrg(HDC hdc);

/* Win16 MoveTo returns the old position as MAKELONG(x, y). */
WIN16API DWORD MoveTo(HDC hdc, int x, int y);
WIN16API BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
WIN16API DWORD GetCurrentPosition(HDC hdc);
/* The end point itself is not drawn, so that joined lines do not draw the shared pixel twice; this
   matters with R2_XORPEN. */
WIN16API BOOL LineTo(HDC hdc, int x, int y);
WIN16API BOOL Polyline(HDC hdc, const POINT* points, int count);
WIN16API BOOL Polygon(HDC hdc, const POINT* points, int count);
WIN16API BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
WIN16API BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
WIN16API BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
WIN16API COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour);
WIN16API COLORREF GetPixel(HDC hdc, int x, int y);
WIN16API BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
WIN16API BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
WIN16API BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                         int srcHeight, DWORD rop);
WIN16API BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx);
WIN16API BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
/* Width is in the low word and height in the high word, so an extent above 65535 does not fit;
   GetTextExtentPoint reports through the int members of a SIZE. */
WIN16API DWORD GetTextExtent(HDC hdc, LPCSTR text, int count);
WIN16API BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size);
WIN16API BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
WIN16API int GetTextFace(HDC hdc, int size, LPSTR face);
WIN16API int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                       UINT usage);
WIN16API int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);

#ifdef __cplusplus
}
#endif
