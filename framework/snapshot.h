// snapshot.h - a copy of the screen in a memory bitmap, as the scroller and
// the light-beam savers take it when they start.
//
// During WM_CREATE the saver window is not visible yet, so the copy holds
// what the screen shows at that moment: the desktop and the windows on it.
// Both savers make it the same way and warn the same way when memory runs
// out, so the steps live here once.
#pragma once

#include <windows.h>

#include "kelvofx.h"

namespace savers {

// A memory device context with a bitmap of the screen's size selected.
struct ScreenCopy {
    HDC dc;
    HBITMAP bitmap;
};

// Deletes the device context and then the bitmap, each only if it exists,
// and clears both handles.
inline void DeleteScreenCopy(ScreenCopy* copy) {
    if (copy->dc) DeleteDC(copy->dc);
    if (copy->bitmap) DeleteObject(copy->bitmap);
    copy->dc = 0;
    copy->bitmap = 0;
}

// Makes a memory device context and a width x height bitmap, both
// compatible with the window's device context (a bitmap compatible with a
// fresh memory DC would be monochrome). When either cannot be made the
// warning is shown, owned by `owner`, whatever was made is deleted again
// and the result is FALSE; otherwise the bitmap is selected and filled
// with the screen's picture.
inline BOOL MakeScreenCopy(HWND owner, HDC windowDC, int width, int height, LPCSTR warning, ScreenCopy* copy) {
    copy->dc = CreateCompatibleDC(windowDC);
    copy->bitmap = CreateCompatibleBitmap(windowDC, width, height);
    if (!copy->dc || !copy->bitmap) {
        MY_PRINT(owner, warning);
        DeleteScreenCopy(copy);
        return FALSE;
    }
    SelectObject(copy->dc, copy->bitmap);
    BitBlt(copy->dc, 0, 0, width, height, windowDC, 0, 0, SRCCOPY);
    return TRUE;
}

}  // namespace savers
