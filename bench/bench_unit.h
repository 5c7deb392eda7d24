// Timed runs against velko-unitsim in real time, where the machine may hold the unit past
// its schedule now and then.
#pragma once

#include "bench_time.h"
#include "standalone_process.h"

#include <functional>

namespace bench {

struct TimedRun {
    bool ok;
    double ms;
};

// One timed run of `road`, run again (at most `tries` times in all) while it fails and the
// unit ran late meanwhile; such failures are counted in `lateFailures`, apart from the
// others: a run that fails while the unit kept time is the program's fault.
inline TimedRun runTimed(unitsim::StandaloneUnit& unit, const std::function<bool()>& road, int& lateFailures,
                         int tries = 5)
{
    for (int attempt = 1;; ++attempt) {
        const int late = unit.lateCount();
        const double start = nowMs();
        const bool ok = road();
        const double ms = nowMs() - start;
        if (ok || attempt == tries || !unit.lateSince(late))
            return {ok, ms};
        ++lateFailures;
    }
}

// The least of the times: what a machine that pauses adds to a run only ever lengthens it,
// so the least of several runs is the one it disturbed least, and two roads compared by
// their least times are compared like with like.
inline double least(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

} // namespace bench
