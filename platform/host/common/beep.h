// beep.h - the sound of MessageBeep, a short tone of the platform's own.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A RIFF WAVE image: a host with sound plays it as it plays any other (so it
// cuts off the sound playing, as the classic default sound did), and a
// recorder takes it the same way.
const std::vector<uint8_t>& BeepSound();

}  // namespace platform
