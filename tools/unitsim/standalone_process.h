// Starts velko-unitsim as a child process and learns its pseudo-terminal, for tests and
// benchmarks that go through the real serial code; and hears when the unit ran late.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace unitsim {

class StandaloneUnit {
public:
    StandaloneUnit(const std::string& program, const std::vector<std::string>& args)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        // A test that dies before it stops the unit takes the unit along.
        std::vector<std::string> all = {program, "--end-with-parent"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        said_ = out[0];
        if (pid_ > 0) {
            const std::size_t end = readLine();
            if (end != std::string::npos) {
                slave_ = heard_.substr(0, end);
                heard_.erase(0, end + 1);
            }
        }
        fcntl(said_, F_SETFL, fcntl(said_, F_GETFL) | O_NONBLOCK);
    }

    ~StandaloneUnit()
    {
        stop();
        close(said_);
    }
    StandaloneUnit(const StandaloneUnit&) = delete;
    StandaloneUnit& operator=(const StandaloneUnit&) = delete;

    const std::string& slave() const { return slave_; }
    pid_t pid() const { return pid_; }

    // Whether the unit said that it ran late after it had said so `count` times. A pause still
    // under way shows only once it is over: this waits up to `settleMs` for the unit to speak.
    bool lateSince(int count, int settleMs = 200)
    {
        if (lateCount() != count)
            return true;
        pollfd p{said_, POLLIN, 0};
        return poll(&p, 1, settleMs) > 0 && lateCount() != count;
    }

    // How often the unit has said that it ran late so far.
    int lateCount()
    {
        char chunk[256];
        for (ssize_t got; (got = read(said_, chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR);)
            if (got > 0)
                heard_.append(chunk, static_cast<std::size_t>(got));
        for (std::size_t end; (end = heard_.find('\n')) != std::string::npos; heard_.erase(0, end + 1))
            if (heard_.compare(0, 5, "late ") == 0)
                ++late_;
        return late_;
    }

    // Ends the unit, which then saves its memory; the exit status, or -1.
    int stop()
    {
        if (pid_ <= 0)
            return -1;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        lateCount();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // Takes what the unit says until its first line is whole; where that ends, or npos.
    std::size_t readLine()
    {
        for (;;) {
            if (const std::size_t end = heard_.find('\n'); end != std::string::npos)
                return end;
            char chunk[256];
            const ssize_t got = read(said_, chunk, sizeof chunk);
            if (got > 0)
                heard_.append(chunk, static_cast<std::size_t>(got));
            else if (!(got < 0 && errno == EINTR))
                return std::string::npos;
        }
    }

    pid_t pid_ = -1;
    int said_ = -1;
    std::string slave_;
    std::string heard_;
    int late_ = 0;
};

// A road through a unit on a pseudo-terminal, run again while it ends otherwise than it
// should and the unit ran late meanwhile, at most `tries` times in all. What `attempt`
// returns tells whether the road ended as it should (`asExpected`, a member or a function)
// and whether the unit ran late during it (`unitLate`); the result is the last attempt's. A
// road that ends otherwise while the unit kept time is a fault and is not run again.
template <class Outcome>
bool EndedAsExpected(const Outcome& outcome)
{
    if constexpr (requires { outcome.asExpected(); })
        return outcome.asExpected();
    else
        return outcome.asExpected;
}

template <class Attempt>
auto RunWhileUnitLate(Attempt attempt, int tries = 5)
{
    auto outcome = attempt();
    for (int i = 1; i < tries && !EndedAsExpected(outcome) && outcome.unitLate; ++i) {
        std::printf("the unit ran late and the road ended otherwise; once more\n");
        outcome = attempt();
    }
    return outcome;
}

} // namespace unitsim
