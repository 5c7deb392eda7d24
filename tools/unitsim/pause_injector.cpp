/*
 * Forks a child process that lets the target run for a random gap, then holds it with SIGSTOP for
 * a random pause and sends SIGCONT, over and over, drawing both lengths from the ranges
 * ParsePauses reads from "PAUSE[:GAP]" text. The child runs only while its parent is the target,
 * and it stops when SIGTERM sets its flag. It always continues the target before it exits, and the
 * destructor sends that SIGTERM and reaps it.
 */
#include "pause_injector.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace unitsim {
namespace {

volatile std::sig_atomic_t quit = 0;

void requestQuit(int) { quit = 1; }

// Accepts only "LOW-HIGH" with digits on both sides and 0 <= LOW <= HIGH <= 60000; "20-100" gives
// (20, 100), while "100-20", "-5-10" and "5-" give nothing.
std::optional<std::pair<int, int>> range(const std::string& text)
{
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == text.size())
        return std::nullopt;
    char* end = nullptr;
    const long low = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + dash)
        return std::nullopt;
    const long high = std::strtol(text.c_str() + dash + 1, &end, 10);
    if (*end != '\0' || low < 0 || high < low || high > 60000)
        return std::nullopt;
    return std::make_pair(static_cast<int>(low), static_cast<int>(high));
}

void sleepMs(int ms)
{
    timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

[[noreturn]] void injectPauses(pid_t target, const PauseRanges& r)
{
    // The kernel sends SIGTERM when the parent dies, which sets the same flag the loop checks.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    struct sigaction action {};
    action.sa_handler = requestQuit;
    sigaction(SIGTERM, &action, nullptr);
    std::mt19937 rng(static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(getpid()));
    std::uniform_int_distribution<int> gap(r.gapMinMs, r.gapMaxMs), pause(r.pauseMinMs, r.pauseMaxMs);
    while (!quit && getppid() == target) {
        // At least a moment between two pauses: at the unit's priority it would otherwise
        // never run again, not even to hear that it is to stop.
        sleepMs(std::max(gap(rng), 1));
        if (quit)
            break;
        kill(target, SIGSTOP);
        sleepMs(pause(rng));
        kill(target, SIGCONT);
    }
    // The target may have been stopped when the loop ended; this leaves it running.
    kill(target, SIGCONT);
    _exit(0);
}

} // namespace

std::optional<PauseRanges> ParsePauses(const std::string& text, std::string& error)
{
    const std::size_t colon = text.find(':');
    const auto pause = range(text.substr(0, colon));
    // Without a colon, substr takes the whole text as PAUSE and GAP keeps the defaults of
    // PauseRanges.
    const auto gap = colon == std::string::npos
                       ? std::make_optional(std::make_pair(PauseRanges{}.gapMinMs, PauseRanges{}.gapMaxMs))
                       : range(text.substr(colon + 1));
    if (!pause || !gap) {
        error = "\"" + text + "\" is not PAUSE[:GAP], each MIN-MAX in milliseconds up to 60000";
        return std::nullopt;
    }
    return PauseRanges{pause->first, pause->second, gap->first, gap->second};
}

PauseInjector::PauseInjector(pid_t target, const PauseRanges& ranges)
{
    pid_ = fork();
    if (pid_ == 0)
        injectPauses(target, ranges);
}

PauseInjector::~PauseInjector()
{
    // pid_ is -1 when fork failed; the child never gets here, since injectPauses does not return.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

} // namespace unitsim
