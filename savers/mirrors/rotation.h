// rotation.h - the kaleidoscope's fixed-point rotation.
//
// The copies of each step are rotations about the screen centre, worked out
// in 32-bit integers scaled by 100 with every division truncating towards
// zero, so the marks land on exactly determined pixels. Floating point is used only inside Cos100 and Sin100. Kept in a
// header of its own so that the arithmetic can be tested directly.
#pragma once

#include <windows.h>

#include <cmath>

namespace mirrors {

// 100 x cos and 100 x sin of an angle in hundredths of a radian, truncated
// towards zero.
inline LONG Cos100(LONG angle) { return static_cast<LONG>(100.0 * std::cos(angle / 100.0)); }
inline LONG Sin100(LONG angle) { return static_cast<LONG>(100.0 * std::sin(angle / 100.0)); }

// The angle between two copies for n folds: 62800 / (100 n) hundredths of a
// radian, so that n steps stay a little short of one full turn.
inline LONG AngleStep(LONG folds) { return 62800 / (100 * folds); }

// (x, y) rotated about (cx, cy) by the angle whose Cos100 and Sin100 are c
// and s.
inline POINT RotatePoint(LONG x, LONG y, LONG cx, LONG cy, LONG c, LONG s) {
    const LONG a = (x - cx) * 100;
    const LONG b = (y - cy) * 100;
    POINT rotated;
    rotated.x = (cx * 100 + (a * c) / 100 - (b * s) / 100) / 100;
    rotated.y = (cy * 100 + (a * s) / 100 + (b * c) / 100) / 100;
    return rotated;
}

}  // namespace mirrors
