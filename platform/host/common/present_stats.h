// present_stats.h - what a display host sends, counted for measurements.
//
// With KELVO_PRESENT_STATS set (to a file to append to, or "-" for the
// standard error) a host counts, at each present, the pixels that changed
// since the last one (against a copy of what it showed, its moves applied),
// the pixels it sent (filled as runs of one colour, uploaded as pictures)
// and moved inside the display, and the pixels it missed (changed but not
// sent: always 0 unless the screen's record of its changes is wrong), and
// writes their averages per present in one line when the run ends. The
// first second is left out of the averages (the first paint of the whole
// screen, a saver's start), not out of the missed pixels. The
// copy costs a frame of memory and two passes over it per present, so it is
// kept only then. Never part of a trace. bench/present/side_by_side.sh
// reads the line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/surface.h"
#include "host/common/change_split.h"

namespace platform {

class PresentStats {
public:
    // `host` names the host in the line.
    explicit PresentStats(const char* host);
    ~PresentStats() { Report(); }
    PresentStats(const PresentStats&) = delete;
    PresentStats& operator=(const PresentStats&) = delete;

    bool On() const { return on_; }
    // The host has sent the screen's changes and not yet cleared them: the
    // split it filled and uploaded (its pictures, and `more` uploaded
    // besides), or all of the screen. A no-op unless On().
    void Count(const gdi::Surface& screen, const ChangeSplit* split, const std::vector<RECT>& more, bool all);
    // Writes the line, once.
    void Report();

private:
    bool on_ = false;
    std::string host_, to_;
    int64_t startMs_ = 0;
    bool reported_ = false;
    std::vector<uint32_t> shown_;
    int64_t presents_ = 0, changed_ = 0, filled_ = 0, runs_ = 0, uploaded_ = 0, pictures_ = 0, moved_ = 0, missed_ = 0;
};

}  // namespace platform
