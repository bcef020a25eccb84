// virtual_clock.h - what every host that keeps a virtual clock shares (the
// headless host, and the browser host under --headless): where the clock
// starts, and how long a sound played to its end takes on it. Both must be
// the same in every such host, so that the same run gives the same trace
// and the same pictures wherever it runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// What a virtual clock starts from without --clock, in milliseconds.
constexpr uint32_t kVirtualClockStart = 10000;

// The length of a RIFF WAVE image in milliseconds (0 when it cannot tell).
uint32_t WaveDurationMs(const uint8_t* data, size_t size);

}  // namespace platform
