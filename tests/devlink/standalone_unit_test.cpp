// The read and write chains through the real serial code, against the standalone simulated
// unit on a pseudo-terminal in real time; the pauses that the unit can be put through, and
// how a road is run again when the unit ran late.
#include "fenlo.h"
#include "fenlo_host.h"
#include "loader_unit.h"
#include "pause_injector.h"
#include "standalone_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace unitsim;

namespace {

void quietBox(const char*, const char*, unsigned) {}

using Image = unsigned char[2][128];

struct ChainsOutcome {
    int version = 0;
    bool loaded[2] = {}, erased[2] = {}, written[2] = {};
    Image image{};
    int versionBeforeWrite = 0;
    int exitStatus = -1;
    Bytes saved;
    bool unitLate = false;

    bool asExpected() const
    {
        return version == 0x20 && versionBeforeWrite != 0 && loaded[0] && loaded[1] && erased[0] && erased[1]
            && written[0] && written[1] && exitStatus == 0 && saved.size() == 0x10000u;
    }
};

// Both read chains and both write chains on a fresh unit, which is then ended and its memory
// file read.
ChainsOutcome readAndWrite(const Image& written)
{
    const std::filesystem::path memory =
        std::filesystem::temp_directory_path() / ("velko-unitsim-" + std::to_string(getpid()) + ".bin");
    std::filesystem::remove(memory);
    StandaloneUnit standalone(VELKO_UNITSIM, {"--unit", "tx", "--memory", memory.string()});
    ChainsOutcome got;
    if (standalone.slave().empty())
        return got;
    FenloSetMessageBox(quietBox);
    if (std::strcmp(OpenCom(standalone.slave().c_str()), standalone.slave().c_str()) == 0) {
        const auto& pw = LoaderUnit::TransmitterVectors;
        got.version = GetICData(pw.data());
        got.loaded[1] = LoadSegmentA(got.image, pw.data());
        got.loaded[0] = LoadSegmentB(got.image, pw.data());
        got.versionBeforeWrite = GetICData(pw.data());
        got.erased[1] = EraseSegmentA(pw.data());
        got.erased[0] = EraseSegmentB(pw.data());
        got.written[1] = WriteSegmentA(written, pw.data());
        got.written[0] = WriteSegmentB(written, pw.data());
    }
    ExitCom();
    FenloSetMessageBox(nullptr);
    got.exitStatus = standalone.stop();
    got.unitLate = standalone.lateCount() > 0;
    std::ifstream in(memory, std::ios::binary);
    got.saved.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(memory);
    return got;
}

TEST(StandaloneUnit, ReadAndWriteChainsOverAPseudoTerminal)
{
    Image written;
    for (std::size_t k = 0; k < 128; ++k) {
        written[0][k] = static_cast<unsigned char>(k);
        written[1][k] = static_cast<unsigned char>(0xFF - k);
    }
    const ChainsOutcome got = RunWhileUnitLate([&written] { return readAndWrite(written); });

    const LoaderUnit preset = LoaderUnit::transmitter();
    EXPECT_EQ(got.version, 0x20);
    EXPECT_TRUE(got.loaded[1]);
    EXPECT_TRUE(got.loaded[0]);
    EXPECT_EQ(Bytes(got.image[1], got.image[1] + 128), preset.bytes(map::SegmentA, 128));
    EXPECT_EQ(Bytes(got.image[0], got.image[0] + 128), preset.bytes(map::SegmentB, 128));
    EXPECT_NE(got.versionBeforeWrite, 0);
    EXPECT_TRUE(got.erased[1]);
    EXPECT_TRUE(got.erased[0]);
    EXPECT_TRUE(got.written[1]);
    EXPECT_TRUE(got.written[0]);

    ASSERT_EQ(got.exitStatus, 0);
    ASSERT_EQ(got.saved.size(), 0x10000u);
    EXPECT_EQ(Bytes(got.saved.begin() + map::SegmentA, got.saved.begin() + map::SegmentA + 128),
              Bytes(written[1], written[1] + 128));
    EXPECT_EQ(Bytes(got.saved.begin() + map::SegmentB, got.saved.begin() + map::SegmentB + 128),
              Bytes(written[0], written[0] + 128));
}

// The pause injector bites: a unit that paces its answers at line speed and is stopped for
// 300 ms at a time, running only for moments between the stops, cannot answer a read in
// time; and it says that it ran late.
TEST(PauseInjector, PausesMakeARoadAtLineSpeedFailAndTheUnitSaysSo)
{
    StandaloneUnit standalone(VELKO_UNITSIM, {"--unit", "tx", "--pace", "line", "--pauses", "300-300:0-0"});
    ASSERT_FALSE(standalone.slave().empty());
    FenloSetMessageBox(quietBox);
    ASSERT_STREQ(OpenCom(standalone.slave().c_str()), standalone.slave().c_str());
    Image image{};
    EXPECT_FALSE(LoadSegmentA(image, LoaderUnit::TransmitterVectors.data()));
    ExitCom();
    FenloSetMessageBox(nullptr);
    EXPECT_EQ(standalone.stop(), 0);
    EXPECT_GT(standalone.lateCount(), 0);
}

// Whether the process has ended: gone, or a zombie that whoever adopted it has not reaped yet.
bool ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const std::size_t name = line.rfind(')');
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'Z';
}

bool endsWithin(pid_t pid, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!ended(pid)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A process that starts a unit and ends without stopping it, as a test that dies; the unit's
// process id. Through StandaloneUnit, or as from a shell.
pid_t unitLeftBehind(bool standalone)
{
    int report[2];
    if (pipe(report) != 0)
        return -1;
    const pid_t starter = fork();
    if (starter == 0) {
        pid_t unit = -1;
        if (standalone) {
            unit = (new StandaloneUnit(VELKO_UNITSIM, {"--unit", "tx"}))->pid();
        } else {
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            std::string program = VELKO_UNITSIM;
            char* argv[] = {program.data(), nullptr};
            if (posix_spawn(&unit, program.c_str(), &actions, nullptr, argv, environ) != 0)
                unit = -1;
        }
        [[maybe_unused]] const ssize_t told = write(report[1], &unit, sizeof unit);
        _exit(0);
    }
    close(report[1]);
    pid_t unit = -1;
    if (starter < 0 || read(report[0], &unit, sizeof unit) != sizeof unit)
        unit = -1;
    close(report[0]);
    waitpid(starter, nullptr, 0);
    return unit;
}

struct LeftBehindCase {
    const char* name;
    bool standalone;
    bool ends;
};

void PrintTo(const LeftBehindCase& c, std::ostream* os) { *os << c.name; }

class UnitLeftBehind : public ::testing::TestWithParam<LeftBehindCase> {};

// A unit started for a test ends with the test's process; one started from a shell serves on
// when the shell is gone.
TEST_P(UnitLeftBehind, EndsWithTheTestThatStartedIt)
{
    const pid_t unit = unitLeftBehind(GetParam().standalone);
    ASSERT_GT(unit, 0);
    const bool gone = endsWithin(unit, std::chrono::milliseconds(GetParam().ends ? 10000 : 300));
    if (!gone)
        kill(unit, SIGTERM);
    EXPECT_EQ(gone, GetParam().ends);
}

INSTANTIATE_TEST_SUITE_P(Table, UnitLeftBehind,
                         ::testing::Values(LeftBehindCase{"StartedForATest", true, true},
                                           LeftBehindCase{"StartedFromAShell", false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

struct PauseTextCase {
    const char* text;
    std::optional<PauseRanges> ranges;
};

class PauseText : public ::testing::TestWithParam<PauseTextCase> {};

TEST_P(PauseText, ReadsAsRangesOrIsRefused)
{
    std::string error;
    const auto got = ParsePauses(GetParam().text, error);
    ASSERT_EQ(got.has_value(), GetParam().ranges.has_value()) << error;
    if (!got) {
        EXPECT_NE(error.find(GetParam().text), std::string::npos) << error;
        return;
    }
    EXPECT_EQ(std::tie(got->pauseMinMs, got->pauseMaxMs, got->gapMinMs, got->gapMaxMs),
              std::tie(GetParam().ranges->pauseMinMs, GetParam().ranges->pauseMaxMs, GetParam().ranges->gapMinMs,
                       GetParam().ranges->gapMaxMs));
}

INSTANTIATE_TEST_SUITE_P(Table, PauseText,
                         ::testing::Values(PauseTextCase{"20-100", PauseRanges{20, 100, 200, 2000}},
                                           PauseTextCase{"250-250:0-40", PauseRanges{250, 250, 0, 40}},
                                           PauseTextCase{"100-20", std::nullopt}, PauseTextCase{"20", std::nullopt},
                                           PauseTextCase{"-5-20", std::nullopt}, PauseTextCase{"20-100:", std::nullopt},
                                           PauseTextCase{"20-100:50", std::nullopt},
                                           PauseTextCase{"0-70000", std::nullopt}));

// A road is run again only while it ends otherwise and the unit ran late, and not without end.
struct Attempt {
    bool asExpected;
    bool unitLate;
};

struct RetryCase {
    const char* name;
    std::vector<Attempt> attempts;
    int runs;
    bool endsAsExpected;
};

void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

class RunAgain : public ::testing::TestWithParam<RetryCase> {};

TEST_P(RunAgain, OnlyWhileTheUnitRanLate)
{
    const std::vector<Attempt>& attempts = GetParam().attempts;
    int runs = 0;
    const Attempt last = RunWhileUnitLate([&] { return attempts[static_cast<std::size_t>(runs++)]; });
    EXPECT_EQ(runs, GetParam().runs);
    EXPECT_EQ(last.asExpected, GetParam().endsAsExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunAgain,
    ::testing::Values(
        RetryCase{"FirstRunGood", {{true, true}}, 1, true},
        RetryCase{"FailedWhileKeepingTime", {{false, false}, {true, false}}, 1, false},
        RetryCase{"LateThenGood", {{false, true}, {true, true}}, 2, true},
        RetryCase{"LateThenFailedOnTime", {{false, true}, {false, false}, {true, false}}, 2, false},
        RetryCase{"LateEveryTime",
                  {{false, true}, {false, true}, {false, true}, {false, true}, {false, true}, {true, false}},
                  5,
                  false}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
