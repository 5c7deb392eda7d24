#include "pty_server.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace unitsim {
namespace {

long long monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

} // namespace

PtyServer::PtyServer(Unit& unit, Pace pace) : unit_(unit), pace_(pace)
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        return;
    const char* name = ptsname(master_);
    if (!name)
        return;
    slaveHold_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slaveHold_ < 0)
        return;
    // Raw from the start, so that nothing is echoed or translated before the host sets it.
    termios tio{};
    if (tcgetattr(slaveHold_, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(slaveHold_, TCSANOW, &tio);
    }
    slave_ = name;
    line_.attach(&unit_);
    line_.markOpen();
    startNs_ = monotonicNs();
}

PtyServer::~PtyServer()
{
    if (slaveHold_ >= 0)
        close(slaveHold_);
    if (master_ >= 0)
        close(master_);
}

void PtyServer::followRealTime()
{
    const auto now = static_cast<Time>((monotonicNs() - startNs_) * static_cast<long long>(UnitsPerMs) / 1000000LL);
    if (now > clock_.now())
        clock_.advance(now - clock_.now());
}

// Every byte whose time has come leaves for the host; bursts due reach the unit on the way.
void PtyServer::relayAnswers()
{
    unsigned char out[256];
    std::size_t n = 0;
    while ((n = line_.read(out, sizeof out)) > 0) {
        for (std::size_t done = 0; done < n;) {
            const ssize_t put = write(master_, out + done, n - done);
            if (put > 0)
                done += static_cast<std::size_t>(put);
            else if (put < 0 && errno == EINTR)
                continue;
            else
                return;
        }
    }
    // What the host did is not kept: a long session would only pile it up.
    line_.clearRecords();
}

void PtyServer::runAhead()
{
    while (const auto due = line_.nextDue()) {
        if (*due > clock_.now())
            clock_.advance(*due - clock_.now());
        relayAnswers();
    }
}

// All the master holds, so that a request read in two pieces is not cut in two on the line.
bool PtyServer::takeHostBytes()
{
    Bytes in;
    for (;;) {
        unsigned char chunk[512];
        const ssize_t got = read(master_, chunk, sizeof chunk);
        if (got <= 0)
            break;
        in.insert(in.end(), chunk, chunk + got);
        pollfd more{master_, POLLIN, 0};
        if (poll(&more, 1, 0) <= 0 || !(more.revents & POLLIN))
            break;
    }
    if (in.empty())
        return false;
    followRealTime();
    // A port gone (a fault of the unit's) hears nothing more, as a cable pulled out.
    if (!line_.unplugged())
        line_.hostSends(in);
    if (pace_ == Pace::Prompt)
        runAhead();
    return true;
}

void PtyServer::endWithParent() { parent_ = getppid(); }

void PtyServer::serve(const std::atomic<bool>& stop, const std::function<void(std::int64_t)>& late)
{
    // The server looks at the line at least this often, so that a pause of the process shows
    // as a look that came late.
    constexpr int LookEveryMs = 2;
    long long lookedNs = monotonicNs();
    const auto tellIfLate = [&](long long heldNs) {
        if (heldNs > LateThresholdMs * 1000000LL && late)
            late(heldNs / 1000000LL);
    };
    // The parent is looked at as often as the line: an orphan is adopted by another.
    while (!stop && (parent_ == 0 || getppid() == parent_)) {
        followRealTime();
        relayAnswers();
        // Never less than a millisecond: the unit may run at real-time priority, where a loop
        // that does not sleep would keep a processor from everything else.
        int timeoutMs = LookEveryMs;
        if (const auto due = line_.nextDue()) {
            const Time wait = *due > clock_.now() ? *due - clock_.now() : 0;
            timeoutMs = static_cast<int>(std::clamp<Time>((wait + UnitsPerMs - 1) / UnitsPerMs, 1, LookEveryMs));
        }
        const long long beforeNs = monotonicNs();
        pollfd p{master_, POLLIN, 0};
        const int ready = poll(&p, 1, timeoutMs);
        const long long afterNs = monotonicNs();
        // Held either between two looks (whose work takes microseconds) or past the poll's end.
        tellIfLate(std::max(beforeNs - lookedNs, afterNs - beforeNs - timeoutMs * 1000000LL));
        lookedNs = afterNs;
        if (ready > 0 && !((p.revents & POLLIN) && takeHostBytes())) {
            // Ready with nothing to take (a hang-up or an error, which poll would report at
            // once again): the look is waited out all the same.
            timespec rest{0, timeoutMs * 1000000L};
            nanosleep(&rest, nullptr);
        }
    }
    // A hold that ended in the request to stop still counts: the last look may be long ago.
    tellIfLate(monotonicNs() - lookedNs);
}

} // namespace unitsim
