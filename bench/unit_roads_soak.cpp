// Many read and write roads through the real window against velko-unitsim on a
// pseudo-terminal linked as COM1, as a user would click them: real mouse clicks on the tool
// bar, every box the road ends in counted. Not a benchmark of speed: it shows whether roads
// with no fault ordered ever fail on this machine.
//
//   unit_roads_soak [ROADS [VELKO-UNITSIM OPTION...]]
//
// ROADS (default 200) alternate read and write, starting with a read. The options go to the
// unit, e.g. "--pace line" or "--pauses 20-100". Ends with 1 when any road failed.
#include "bench_time.h"
#include "bench_window.h"
#include "program_entry.h"
#include "standalone_process.h"

#include <fenlo.h>

#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    bench::offscreenByDefault();
    const int roads = argc > 1 ? std::atoi(argv[1]) : 200;
    const std::vector<std::string> unitOptions(argv + std::min(argc, 2), argv + argc);
    // A folder of its own, so that several runs can go side by side.
    const std::string folder = "velko-roads-soak-" + std::to_string(getpid());
    const bench::RunFolder dir(folder.c_str());
    dir.writeSideFiles();
    std::vector<std::string> args = {"--unit", "tx"};
    args.insert(args.end(), unitOptions.begin(), unitOptions.end());
    unitsim::StandaloneUnit unit(VELKO_UNITSIM, args);
    if (unit.slave().empty()) {
        std::fprintf(stderr, "the standalone unit did not start\n");
        return 2;
    }
    std::filesystem::create_symlink(unit.slave(), dir.portsDir() / "COM1");
    const int policy = sched_getscheduler(unit.pid());
    std::printf("the unit runs %s (nice %d)\n",
                policy == SCHED_RR || policy == SCHED_FIFO ? "at real-time priority" : "at normal priority",
                getpriority(PRIO_PROCESS, static_cast<id_t>(unit.pid())));

    int appArgc = 1;
    velko::VelkoApplication app(appArgc, argv);
    bench::AnsweringDialogs dialogs;
    TMainForm* const form = bench::showWindow();

    struct Count {
        int done = 0, failed = 0, failedWhileLate = 0;
    } reads, writes;
    int lateRoads = 0;
    const double start = bench::nowMs();
    for (int i = 0; i < roads; ++i) {
        const bool read = i % 2 == 0;
        Count& count = read ? reads : writes;
        const int boxesBefore = dialogs.boxes, lateBefore = unit.lateCount();
        QTest::mouseClick(read ? form->ReadSetBtn : form->WriteSetBtn, Qt::LeftButton);
        const bool late = unit.lateCount() != lateBefore;
        lateRoads += late;
        const QString want = read ? QStringLiteral("讀取設定完成!!") : QStringLiteral("寫入設定成功!!");
        if (dialogs.boxes == boxesBefore + 1 && dialogs.last == want) {
            ++count.done;
            continue;
        }
        ++count.failed;
        // A pause that outlasted the road shows only once it is over.
        const bool lateAtAll = late || unit.lateSince(lateBefore);
        count.failedWhileLate += lateAtAll;
        std::printf("road %d (%s) ended in %d boxes, the last \"%s\"; the unit %s\n", i + 1, read ? "read" : "write",
                    dialogs.boxes - boxesBefore, dialogs.last.toUtf8().constData(),
                    lateAtAll ? "ran late meanwhile" : "kept time");
    }
    const double took = (bench::nowMs() - start) / 1000.0;
    for (const auto& [name, c] : {std::pair{"reads", reads}, std::pair{"writes", writes}})
        std::printf("%-6s %3d done, %3d failed (%d of them while the unit ran late)\n", name, c.done, c.failed,
                    c.failedWhileLate);
    std::printf("%d roads in %.0f s; the unit ran late during %d of them (%d times in all)\n", roads, took, lateRoads,
                unit.lateCount());

    bench::closeWindow(form);
    ExitCom();
    unit.stop();
    return reads.failed + writes.failed ? 1 : 0;
}
