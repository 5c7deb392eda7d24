// velko-unitsim: one simulated unit on a pseudo-terminal, in real time.
//
//   velko-unitsim [--unit tx|rx|erased] [--loader version|patch] [--memory FILE]
//                 [--pace prompt|line] [--pauses PAUSE[:GAP]] [--end-with-parent]
//                 [--fault KIND:COMMAND[@ADDRESS][,...]]...
//
// Prints the slave's path on the first line of standard output and serves until SIGINT or
// SIGTERM; after it, a line "late N ms" each time the machine held the unit past its
// schedule. With --memory the unit's 64 KiB are taken from FILE when it exists (instead of
// the preset) and written back to it at the end. Each --fault makes the unit misbehave on
// the frames it names (fault_option.h). --pace picks how answers leave (pty_server.h);
// --pauses, or the environment's VELKO_UNITSIM_PAUSES, has the unit stopped at random
// moments (pause_injector.h). With --end-with-parent it also ends once the process that
// started it is gone, as a test that dies before it stops its unit.
#include "fault_option.h"
#include "loader_unit.h"
#include "pause_injector.h"
#include "pty_server.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> stopRequested{false};

void requestStop(int) { stopRequested = true; }

const char* const Usage = "usage: velko-unitsim [--unit tx|rx|erased] [--loader version|patch] [--memory FILE]\n"
                          "                     [--pace prompt|line] [--pauses PAUSE[:GAP]] [--end-with-parent]\n"
                          "                     [--fault KIND:COMMAND[@ADDRESS][,...]]...\n"
                          "Serves one simulated unit on a pseudo-terminal and prints its path; then \"late N ms\"\n"
                          "each time the machine held the unit more than a few milliseconds past its schedule.\n"
                          "  --unit tx|rx|erased     a set's transmitter or receiver, or an erased unit (default tx)\n"
                          "  --loader version|patch  a loader that gives its version, or one that needs the patch\n"
                          "  --memory FILE           the unit's 64 KiB from FILE if it exists, saved there at the end\n"
                          "  --pace prompt|line      an answer leaves whole as soon as the request is in (default),\n"
                          "                          or byte by byte at line speed as from a real unit\n"
                          "  --pauses PAUSE[:GAP]    stop the unit for PAUSE at random moments, GAP apart (each\n"
                          "                          MIN-MAX in ms; GAP 200-2000 unless given), as a machine that\n"
                          "                          pauses processes; also from VELKO_UNITSIM_PAUSES\n"
                          "  --end-with-parent       end (saving the memory) when the process that started it ends\n";

int usage(std::FILE* to = stderr, int status = 2)
{
    std::fprintf(to, "%s%s", Usage, unitsim::FaultOptionHelp);
    return status;
}

bool loadMemory(const std::string& path, unitsim::LoaderUnit& unit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return true;
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != unit.memory().size()) {
        std::fprintf(stderr, "velko-unitsim: %s holds %zu bytes, not %zu\n", path.c_str(), bytes.size(),
                     unit.memory().size());
        return false;
    }
    unit.memory() = bytes;
    return true;
}

bool saveMemory(const std::string& path, const unitsim::LoaderUnit& unit)
{
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(unit.memory().data()),
                  static_cast<std::streamsize>(unit.memory().size()));
        if (!out.flush())
            return false;
    }
    // Whole or not at all: a half-written file would be taken for the unit's memory later.
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// The unit sleeps in poll nearly all the time but must wake on time when it does: on a
// loaded machine a process of normal priority waits its turn behind the others, and the
// host's waits run on meanwhile. So it asks for the lowest real-time priority where it may
// (the kernel's real-time throttling still bounds it), else for a better nice value, else
// runs as it is; a refusal is no fault. The pause injector, forked later, inherits it, so
// that its pauses last as long as ordered.
void askForPromptScheduling()
{
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_RR);
    if (sched_setscheduler(0, SCHED_RR, &param) == 0)
        return;
    for (int nice = -10; nice < 0; ++nice)
        if (setpriority(PRIO_PROCESS, 0, nice) == 0)
            return;
}

// What the command line asks for; `exitStatus` is set where the run ends before it serves.
struct Options {
    std::string kind = "tx", loader = "version", memoryPath, pace = "prompt", pausesText;
    std::vector<unitsim::Fault> faults;
    std::optional<unitsim::PauseRanges> pauses;
    bool endWithParent = false;
    std::optional<int> exitStatus;
};

Options readOptions(int argc, char** argv)
{
    Options o;
    const char* pausesFromEnvironment = std::getenv("VELKO_UNITSIM_PAUSES");
    o.pausesText = pausesFromEnvironment ? pausesFromEnvironment : "";
    for (int i = 1; i < argc && !o.exitStatus; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
            o.exitStatus = usage(stdout, 0);
        else if (arg == "--end-with-parent")
            o.endWithParent = true;
        else if (i + 1 >= argc)
            o.exitStatus = usage();
        else if (arg == "--unit")
            o.kind = argv[++i];
        else if (arg == "--loader")
            o.loader = argv[++i];
        else if (arg == "--memory")
            o.memoryPath = argv[++i];
        else if (arg == "--pace")
            o.pace = argv[++i];
        else if (arg == "--pauses")
            o.pausesText = argv[++i];
        else if (arg == "--fault") {
            std::string error;
            if (const auto fault = unitsim::ParseFault(argv[++i], error))
                o.faults.push_back(*fault);
            else {
                std::fprintf(stderr, "velko-unitsim: --fault %s: %s\n", argv[i], error.c_str());
                o.exitStatus = 2;
            }
        } else
            o.exitStatus = usage();
    }
    if (o.exitStatus)
        return o;
    if ((o.kind != "tx" && o.kind != "rx" && o.kind != "erased") || (o.loader != "version" && o.loader != "patch")
        || (o.pace != "prompt" && o.pace != "line")) {
        o.exitStatus = usage();
        return o;
    }
    if (!o.pausesText.empty()) {
        std::string error;
        o.pauses = unitsim::ParsePauses(o.pausesText, error);
        if (!o.pauses) {
            std::fprintf(stderr, "velko-unitsim: --pauses: %s\n", error.c_str());
            o.exitStatus = 2;
        }
    }
    return o;
}

// The unit as the options make it, in its loader; empty where its memory file is unusable.
std::optional<unitsim::LoaderUnit> makeUnit(const Options& o)
{
    unitsim::LoaderUnit unit = o.kind == "rx"     ? unitsim::LoaderUnit::receiver()
                             : o.kind == "erased" ? unitsim::LoaderUnit::erased()
                                                  : unitsim::LoaderUnit::transmitter();
    unit.setLoader(o.loader == "patch" ? unitsim::LoaderKind::NeedsPatch : unitsim::LoaderKind::ReportsVersion);
    if (!o.memoryPath.empty() && !loadMemory(o.memoryPath, unit))
        return std::nullopt;
    for (const unitsim::Fault& fault : o.faults)
        unit.inject(fault);
    unit.enterLoader();
    return unit;
}

// Serves until SIGINT or SIGTERM (or the starter's end); false where no pseudo-terminal was had.
bool serveUnit(unitsim::LoaderUnit& unit, const Options& o)
{
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Whoever started the unit may stop reading what it says; the unit serves on.
    signal(SIGPIPE, SIG_IGN);

    unitsim::PtyServer server(unit, o.pace == "line" ? unitsim::Pace::Line : unitsim::Pace::Prompt);
    if (!server.ok()) {
        std::perror("velko-unitsim: pseudo-terminal");
        return false;
    }
    if (o.endWithParent)
        server.endWithParent();
    std::printf("%s\n", server.slavePath().c_str());
    std::fflush(stdout);
    std::optional<unitsim::PauseInjector> injector;
    if (o.pauses)
        injector.emplace(getpid(), *o.pauses);
    server.serve(stopRequested, [](std::int64_t ms) {
        std::printf("late %lld ms\n", static_cast<long long>(ms));
        std::fflush(stdout);
    });
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = readOptions(argc, argv);
    if (options.exitStatus)
        return *options.exitStatus;
    std::optional<unitsim::LoaderUnit> unit = makeUnit(options);
    if (!unit)
        return 1;
    askForPromptScheduling();
    if (!serveUnit(*unit, options))
        return 1;
    if (!options.memoryPath.empty() && !saveMemory(options.memoryPath, *unit)) {
        std::fprintf(stderr, "velko-unitsim: cannot write %s\n", options.memoryPath.c_str());
        return 1;
    }
    return 0;
}
