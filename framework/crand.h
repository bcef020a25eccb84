// crand.h - the C run time's random-number generator, as the savers' run
// time implements it.
//
// Several savers replay the same animation on every run, so they depend on
// this exact sequence; the host's own C library generator differs, so the
// savers never call it. Each saver program is one process with one
// generator, which, like the C run time's, starts as if seeded with 1.
#pragma once

#include <cstdint>

namespace crt {

// The generator's 32-bit state, one per program.
inline uint32_t& RandomState() {
    static uint32_t state = 1;
    return state;
}

// Sets the state to the 16-bit seed.
inline void srand(unsigned seed) { RandomState() = static_cast<uint16_t>(seed); }

// Steps the state (modulo 2^32) and returns its bits 16 to 30: 0 to 32767.
inline int rand() {
    uint32_t& state = RandomState();
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

}  // namespace crt
