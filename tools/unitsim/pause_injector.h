// Stops and continues a process at random moments, as a virtual machine that pauses it now
// and then, to show that what runs against the simulated unit in real time holds through
// such pauses.
//
//   PAUSE[:GAP]   each MIN-MAX in milliseconds, e.g. "20-100" or "250-250:0-40"
//
// Each pause lasts PAUSE; between two pauses the process runs for GAP (default 200-2000, a
// pause about once a second, as the virtual machines that run the tests show).
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace unitsim {

struct PauseRanges {
    int pauseMinMs = 0, pauseMaxMs = 0;
    int gapMinMs = 200, gapMaxMs = 2000;
};

// The ranges, or nothing with `error` saying what is wrong with the text.
std::optional<PauseRanges> ParsePauses(const std::string& text, std::string& error);

// While it lives, a process of its own stops and continues `target`; it leaves the target
// running when it ends, and ends by itself when the target is gone.
class PauseInjector {
public:
    PauseInjector(pid_t target, const PauseRanges& ranges);
    ~PauseInjector();
    PauseInjector(const PauseInjector&) = delete;
    PauseInjector& operator=(const PauseInjector&) = delete;

    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

} // namespace unitsim
