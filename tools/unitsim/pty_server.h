// Serves a simulated unit on a pseudo-terminal in real time.
//
// The host's bytes come from the master as it writes them and are put on a simulated line,
// at 9600 baud, so they reach the unit as bursts by the gaps between them. How the unit's
// answers go back depends on the pace:
//
// - Prompt: the line's time runs ahead as far as it has work, so an answer goes to the
//   master whole as soon as the request is in. The host's waits, which count from the end
//   of its request, then have all their length to spare for a process the machine pauses.
// - Line: the line's clock follows the real one and the answer leaves byte by byte at line
//   speed, as from a real unit; a pause of a few tens of milliseconds can make the host's
//   wait end before the last byte.
//
// Either way the server notices when it ran late: when the machine held it more than
// `LateThresholdMs` past the moment it meant to look at the line again. Modem lines do not
// cross a pseudo-terminal: the unit is kept in its loader.
#pragma once

#include "sim_line.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace unitsim {

enum class Pace { Prompt, Line };

class PtyServer {
public:
    static constexpr std::int64_t LateThresholdMs = 5;

    explicit PtyServer(Unit& unit, Pace pace = Pace::Prompt);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    bool ok() const { return !slave_.empty(); }
    const std::string& slavePath() const { return slave_; }

    // From now on serving ends, as when stopped, once the process's parent is gone.
    void endWithParent();

    // Until `stop` is set; a signal that interrupts the wait is noticed at once. `late` hears
    // by how many milliseconds, each time the server ran late.
    void serve(const std::atomic<bool>& stop, const std::function<void(std::int64_t)>& late = {});

private:
    void followRealTime();
    void relayAnswers();
    // Prompt pace: the line's time runs on until nothing more is under way.
    void runAhead();
    // Whether there was anything to take.
    bool takeHostBytes();

    Unit& unit_;
    Pace pace_;
    int master_ = -1;
    // Held open so that the master does not hang up between the host's sessions.
    int slaveHold_ = -1;
    std::string slave_;
    SimClock clock_;
    Line line_{clock_};
    long long startNs_ = 0;
    pid_t parent_ = 0;
};

} // namespace unitsim
