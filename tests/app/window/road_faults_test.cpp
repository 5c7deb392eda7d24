// The write and read roads against a unit that misbehaves on single frames: one table of
// faults with the box each road must end in and what the unit holds after the write. The
// table runs on the simulated line; one row of each kind of fault also runs the write
// through the real serial code, against velko-unitsim given the fault on its command line
// (in real time: a write that ends otherwise while the machine held the unit past its
// schedule is run again on a fresh unit).
#include "fault_option.h"
#include "identification.h"
#include "loader_unit.h"
#include "mainform.h"
#include "road_boxes.h"
#include "settings_image.h"
#include "standalone_process.h"
#include "test_support.h"

#include <fenlo.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace roadtest;
using namespace unitsim;
using velko::SegmentARow;
using velko::SegmentBRow;
using velko::SegmentImage;

namespace {

// What a segment of the unit holds after the write.
enum class Held {
    Old,       // untouched
    New,       // the image the write sent
    Erased,    // all 0xFF
    OldAndNew, // never erased, then written over: only the bits both have
};

struct FaultRow {
    const char* name;
    const char* fault; // as given to velko-unitsim --fault; empty: none
    bool patch;        // a receiver whose loader needs the patch; otherwise a transmitter
    Boxes writeEnds;
    Held a, b;
    Boxes readEnds;
    bool pty; // also on a pseudo-terminal: one row for each kind of fault and setting
};

// clang-format off
// name, fault, patch loader | the write's boxes, Segment A and B after it | the read's boxes | pty
const FaultRow Rows[] = {
    {"NoFault",                     "",                                    false, {WriteDone},                Held::New,       Held::New,       {ReadDone}, true},
    {"EraseAUnanswered",            "no-answer:erase@1080",                false, {WriteFailed},              Held::OldAndNew, Held::New,       {ReadDone}, true},
    {"EraseBUnanswered",            "no-answer:erase@1000",                false, {WriteFailed},              Held::New,       Held::OldAndNew, {ReadDone}, false},
    {"WriteAUnanswered",            "no-answer:write@1080",                false, {WriteFailed},              Held::Erased,    Held::New,       {ReadDone}, false},
    {"WriteBUnanswered",            "no-answer:write@1000",                false, {WriteFailed},              Held::New,       Held::Erased,    {ReadDone}, false},
    {"PatchNoFault",                "",                                    true,  {WriteDone},                Held::New,       Held::New,       {ReadDone}, false},
    {"PatchEraseAUnanswered",       "no-answer:erase@1080",                true,  {WriteFailed},              Held::OldAndNew, Held::New,       {ReadDone}, false},
    {"PatchEraseBUnanswered",       "no-answer:erase@1000",                true,  {WriteFailed},              Held::New,       Held::OldAndNew, {ReadDone}, false},
    {"PatchWriteAUnanswered",       "no-answer:write@1080",                true,  {WriteFailed},              Held::Erased,    Held::New,       {ReadDone}, false},
    {"PatchWriteBUnanswered",       "no-answer:write@1000",                true,  {WriteFailed},              Held::New,       Held::Erased,    {ReadDone}, true},
    {"EraseARefused",               "refuse:erase@1080",                   false, {WriteFailed},              Held::Old,       Held::Old,       {ReadDone}, false},
    {"WriteARefused",               "refuse:write@1080",                   false, {WriteFailed},              Held::Erased,    Held::Erased,    {ReadDone}, true},
    {"PortVanishesAtWriteB",        "port-vanishes:write@1000",            false, {WriteFailed},              Held::New,       Held::Erased,    {ReadDone}, true},
    {"SegmentACutShort",            "cut-short:read@1080,keep=60",         false, {WriteFailed},              Held::New,       Held::New,       {ReadFailed}, true},
    {"SegmentAWrongCheckBytes",     "wrong-check-bytes:read@1080",         false, {WriteFailed},              Held::New,       Held::New,       {ReadFailed}, false},
    {"SegmentBGarbled",             "wrong-data:read@1000",                false, {WriteFailed},              Held::New,       Held::New,       {ReadDone}, true},
    {"PatchSegmentBUnanswered",     "no-answer:read@1000",                 true,  {WriteFailed},              Held::New,       Held::New,       {ReadFailed}, false},
    {"StrayBytesBeforeSegmentA",    "stray-bytes:read@1080",               false, {WriteFailed},              Held::New,       Held::New,       {ReadFailed}, true},
    {"IdentificationUnanswered",    "no-answer:read@FF60",                 false, {ConnectFailed, WriteFailed}, Held::Old,     Held::Old,       {ConnectFailed, ReadFailed}, false},
    {"IdentificationCutShort",      "cut-short:read@FF60,keep=60",         false, {ConnectFailed, WriteFailed}, Held::Old,     Held::Old,       {ConnectFailed, ReadFailed}, false},
    {"IdentificationWrongCheckBytes", "wrong-check-bytes:read@FF60",       false, {ConnectFailed, WriteFailed}, Held::Old,     Held::Old,       {ConnectFailed, ReadFailed}, true},
    {"VersionQueryRefused",         "refuse:password,skip=2",              false, {WriteFailed},              Held::Old,       Held::Old,       {ReadFailed}, true},
    {"NoPasswordOpens",             "refuse:password",                     false, {ConnectFailed, WriteFailed}, Held::Old,     Held::Old,       {ConnectFailed, ReadFailed}, false},
};
// clang-format on

Fault faultOf(const FaultRow& row)
{
    std::string error;
    const auto fault = ParseFault(row.fault, error);
    if (!fault)
        throw std::invalid_argument(error);
    return *fault;
}

LoaderUnit presetFor(const FaultRow& row)
{
    if (!row.patch)
        return LoaderUnit::transmitter();
    LoaderUnit unit = LoaderUnit::receiver();
    unit.setLoader(LoaderKind::NeedsPatch);
    return unit;
}

SegmentImage imageOf(const Bytes& memory)
{
    SegmentImage image{};
    std::copy_n(memory.begin() + map::SegmentB, velko::SegmentBytes, image[SegmentBRow].begin());
    std::copy_n(memory.begin() + map::SegmentA, velko::SegmentBytes, image[SegmentARow].begin());
    return image;
}

velko::SegmentRow heldRow(Held held, const SegmentImage& old, const SegmentImage& sent, int row)
{
    velko::SegmentRow out{};
    for (int k = 0; k < velko::SegmentBytes; ++k) {
        switch (held) {
        case Held::Old: out[k] = old[row][k]; break;
        case Held::New: out[k] = sent[row][k]; break;
        case Held::Erased: out[k] = 0xFF; break;
        case Held::OldAndNew: out[k] = old[row][k] & sent[row][k]; break;
        }
    }
    return out;
}

// A unit's image as a user opens and edits it: bytes that gain bits, so that a segment that
// was never erased cannot take them; a serial and a factory date in digits.
SegmentImage edited(SegmentImage image)
{
    velko::SegA(image, 42) = static_cast<std::uint8_t>(~velko::SegA(image, 42));
    velko::SegB(image, 60) = static_cast<std::uint8_t>(~velko::SegB(image, 60));
    const std::uint8_t serialAndDate[] = {0x12, 0x34, 0x56, velko::SegB(image, 99), 0x24, 0x05, 0x17};
    std::copy(std::begin(serialAndDate), std::end(serialAndDate), image[SegmentBRow].begin() + 96);
    return image;
}

// A unit with its fault, on some line; the form opens it as COM1.
class FaultyUnit {
public:
    virtual ~FaultyUnit() = default;
    // Ends the unit; its 64 KiB as it left them.
    virtual Bytes memoryAfter() = 0;
    // Whether the machine held the unit past its schedule; known once it has ended.
    virtual bool ranLate() { return false; }
};

class SimulatedUnit final : public FaultyUnit {
public:
    explicit SimulatedUnit(LoaderUnit unit) : unit_(std::move(unit)) { world_.line.attach(&unit_); }
    Bytes memoryAfter() override { return unit_.memory(); }

private:
    World world_;
    LoaderUnit unit_;
};

class UnitOnAPty final : public FaultyUnit {
public:
    UnitOnAPty(const FaultRow& row, const std::filesystem::path& dir)
        : memory_(dir / "unit.mem"), standalone_(VELKO_UNITSIM, arguments(row, memory_))
    {
        if (standalone_.slave().empty())
            return;
        const std::filesystem::path ports = dir / "config" / "VELKO-Q37" / "ports";
        std::filesystem::create_directories(ports);
        std::filesystem::create_symlink(standalone_.slave(), ports / "COM1");
    }

    bool started() const { return !standalone_.slave().empty(); }

    Bytes memoryAfter() override
    {
        if (standalone_.stop() != 0)
            return {};
        const std::string saved = testsupport::ReadFile(memory_);
        return Bytes(saved.begin(), saved.end());
    }

    bool ranLate() override { return standalone_.lateCount() > 0; }

private:
    static std::vector<std::string> arguments(const FaultRow& row, const std::filesystem::path& memory)
    {
        std::vector<std::string> args = {"--unit",   row.patch ? "rx" : "tx",
                                         "--loader", row.patch ? "patch" : "version",
                                         "--memory", memory.string()};
        if (*row.fault) {
            args.emplace_back("--fault");
            args.emplace_back(row.fault);
        }
        return args;
    }

    std::filesystem::path memory_;
    StandaloneUnit standalone_;
};

enum class Road { Write, Read };
enum class Wire { Simulated, Pty };

struct FaultCase {
    const FaultRow* row;
    Road road;
    Wire wire;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.row->name; }

std::vector<FaultCase> Cases()
{
    std::vector<FaultCase> out;
    for (const FaultRow& row : Rows) {
        out.push_back({&row, Road::Write, Wire::Simulated});
        out.push_back({&row, Road::Read, Wire::Simulated});
        if (row.pty)
            out.push_back({&row, Road::Write, Wire::Pty});
    }
    return out;
}

class RoadFixture : public RoadWindowTest {
protected:
    RoadFixture() : RoadWindowTest("velko-faults") {}

    // As after opening a file of this image: the fields show its identification.
    void loadAsOpened(TMainForm& f, const SegmentImage& image)
    {
        velko::EditImage = image;
        f.ShowSystemFromImage();
        SettingsLoaded = 1;
    }

    static bool isIdle(TMainForm& f)
    {
        for (auto* b : {f.OpenFileBtn, f.SaveFileBtn, f.PrintBtn, f.ReadSetBtn, f.WriteSetBtn, f.AboutBtn})
            if (!b->isEnabled())
                return false;
        return QApplication::overrideCursor() == nullptr;
    }

    void expectIdle(TMainForm& f) { EXPECT_TRUE(isIdle(f)) << "tool bar back and no hourglass"; }
};

struct WriteOutcome {
    Boxes boxes;
    std::pair<int, int> progress;
    SegmentImage edit, held;
    bool asReadKept; // ReadImage and BaselineImage as they were
    int loaded;
    bool idle;
    bool unitLate;
    bool asExpected; // the boxes and what the unit holds as the row says
};

class RoadFaults : public RoadFixture, public ::testing::WithParamInterface<FaultCase> {
protected:
    std::unique_ptr<FaultyUnit> startUnit(const FaultRow& row)
    {
        if (GetParam().wire == Wire::Simulated) {
            LoaderUnit preset = presetFor(row);
            if (*row.fault)
                preset.inject(faultOf(row));
            return std::make_unique<SimulatedUnit>(std::move(preset));
        }
        std::filesystem::remove(dir.path() / "unit.mem");
        std::filesystem::remove(dir.path() / "config" / "VELKO-Q37" / "ports" / "COM1");
        auto onPty = std::make_unique<UnitOnAPty>(row, dir.path());
        if (!onPty->started())
            return nullptr;
        return onPty;
    }

    // The write of `image`, as opened from a file, to a fresh unit with the row's fault;
    // `held` is what the unit should hold after it.
    WriteOutcome writeOnce(const FaultRow& row, const SegmentImage& image, const SegmentImage& held)
    {
        velko::ResetCoreState();
        dialogs.boxes.clear();
        unit = startUnit(row);
        if (!unit)
            return {};
        TMainForm& f = makeForm();
        loadAsOpened(f, image);
        const SegmentImage readBefore = velko::ReadImage, baselineBefore = velko::BaselineImage;

        QTest::mouseClick(f.WriteSetBtn, Qt::LeftButton);

        WriteOutcome got{boxes(),
                         {f.ProgressBar->value(), f.ProgressBar->maximum()},
                         velko::EditImage,
                         {},
                         velko::ReadImage == readBefore && velko::BaselineImage == baselineBefore,
                         SettingsLoaded,
                         isIdle(f),
                         false,
                         false};
        form.reset();
        MainForm = nullptr;
        ExitCom();
        const Bytes memory = unit->memoryAfter();
        if (memory.size() == 0x10000u)
            got.held = imageOf(memory);
        got.unitLate = unit->ranLate();
        got.asExpected = got.boxes == row.writeEnds && got.held == held;
        unit.reset();
        return got;
    }

    // Outlives the form and the port, which the fixture's tear-down closes first.
    std::unique_ptr<FaultyUnit> unit;
};

} // namespace

TEST_P(RoadFaults, EndInTheirBoxAndLeaveTheUnitAsTheTableSays)
{
    const FaultRow& row = *GetParam().row;
    const SegmentImage old = imageOf(presetFor(row).memory());

    if (GetParam().road == Road::Write) {
        // What the fold of the fields and the check bytes make of the edit: what is sent.
        SegmentImage sent = edited(old);
        velko::CalculateCheckBytes(sent);
        const SegmentImage held = {heldRow(row.b, old, sent, SegmentBRow), heldRow(row.a, old, sent, SegmentARow)};
        const WriteOutcome got = RunWhileUnitLate([&] { return writeOnce(row, edited(old), held); });
        EXPECT_EQ(got.boxes, row.writeEnds);
        EXPECT_EQ(got.progress, std::make_pair(6, 6)) << "value and maximum";
        EXPECT_EQ(got.edit, sent);
        EXPECT_TRUE(got.asReadKept) << "the read-back has rows of its own";
        EXPECT_EQ(got.loaded, 1);
        EXPECT_TRUE(got.idle) << "tool bar back and no hourglass";
        EXPECT_EQ(got.held[SegmentARow], held[SegmentARow]) << "Segment A";
        EXPECT_EQ(got.held[SegmentBRow], held[SegmentBRow]) << "Segment B";
        if (row.a == Held::OldAndNew || row.b == Held::OldAndNew) {
            EXPECT_NE(got.held, sent) << "the edit gains bits that an unerased segment cannot take";
        }
        return;
    }

    unit = startUnit(row);
    ASSERT_TRUE(unit);
    TMainForm& f = makeForm();
    const SegmentImage editBefore = velko::EditImage;
    QTest::mouseClick(f.ReadSetBtn, Qt::LeftButton);

    EXPECT_EQ(boxes(), row.readEnds);
    EXPECT_EQ(f.ProgressBar->maximum(), 5);
    EXPECT_EQ(f.ProgressBar->value(), 5);
    expectIdle(f);
    if (row.readEnds == Boxes{ReadDone}) {
        // A changed byte whose check bytes match is the unit's word against nobody's.
        SegmentImage expected = old;
        if (*row.fault && faultOf(row).kind == FaultKind::WrongData)
            expected[*faultOf(row).address == map::SegmentA ? SegmentARow : SegmentBRow][0] ^= 0x01;
        // The pages load what was read; EditImage then holds what they show.
        EXPECT_EQ(velko::ReadImage, expected);
        EXPECT_EQ(velko::BaselineImage, expected);
        EXPECT_EQ(SettingsLoaded, 1);
    } else {
        EXPECT_EQ(velko::EditImage, editBefore);
        EXPECT_EQ(SettingsLoaded, 0);
    }
    EXPECT_EQ(imageOf(unit->memoryAfter()), old) << "a read changes nothing on the unit";
}

INSTANTIATE_TEST_SUITE_P(Table, RoadFaults, ::testing::ValuesIn(Cases()), [](const auto& p) {
    const FaultCase& c = p.param;
    return std::string(c.wire == Wire::Pty ? "Pty" : "Line") + (c.road == Road::Write ? "Write" : "Read") + "_"
         + c.row->name;
});

namespace {

// The roads' other endings, on the simulated line.
class RoadEndings : public RoadFixture {
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        world.line.attach(&unit);
    }

    World world;
    LoaderUnit unit = LoaderUnit::transmitter();
};

// The unit, with a look at every burst the host sends before the unit takes it.
class Watched final : public Unit {
public:
    Watched(LoaderUnit& unit, std::function<void(const Bytes&)> look) : unit_(unit), look_(std::move(look)) {}
    void onReceive(Line& line, Time end, const Bytes& burst) override
    {
        look_(burst);
        unit_.onReceive(line, end, burst);
    }
    void onModemLines(Line& line, Time at, bool dtr, bool rts) override { unit_.onModemLines(line, at, dtr, rts); }

private:
    LoaderUnit& unit_;
    std::function<void(const Bytes&)> look_;
};

bool isFrame(const Bytes& burst, Byte command, Address at)
{
    return burst.size() >= 10 && burst[1] == command && burst[4] == (at & 0xFF) && burst[5] == (at >> 8);
}

} // namespace

TEST_F(RoadEndings, WrongModelOnTheWriteTouchesNoSegment)
{
    TMainForm& f = makeForm();
    QTest::mouseClick(f.ReadSetBtn, Qt::LeftButton);
    ASSERT_EQ(boxes(), Boxes{ReadDone});
    const SegmentImage before = imageOf(unit.memory());
    unit.put(0xFFD6, {'x', 'x', 'x'});
    dialogs.boxes.clear();

    QTest::mouseClick(f.WriteSetBtn, Qt::LeftButton);

    EXPECT_EQ(boxes(), Boxes{WrongModel});
    EXPECT_EQ(f.ProgressBar->value(), 6);
    EXPECT_EQ(f.ProgressBar->maximum(), 6);
    EXPECT_EQ(imageOf(unit.memory()), before);
    EXPECT_EQ(SettingsLoaded, 1) << "the write leaves the loaded settings loaded";
    expectIdle(f);
}

TEST_F(RoadEndings, WritesThatEndBeforeTheUnitLeaveTheProgressBarAlone)
{
    struct Case {
        const char* name;
        bool unprogrammedSerial; // else nothing is loaded
        QString box;
    };
    for (const Case& c : {Case{"not loaded", false, QStringLiteral("請先開啟或讀取設定!")},
                          Case{"conversion failure", true, QStringLiteral("'0x  ' is not a valid integer value")}}) {
        SCOPED_TRACE(c.name);
        velko::ResetCoreState();
        SettingsLoaded = 0;
        unit = LoaderUnit::transmitter();
        if (c.unprogrammedSerial)
            unit.put(0xFFD0, Bytes(6, 0xFF));
        TMainForm& f = makeForm();
        if (c.unprogrammedSerial) {
            QTest::mouseClick(f.ReadSetBtn, Qt::LeftButton);
            ASSERT_EQ(SettingsLoaded, 1);
        }
        f.ProgressBar->setMaximum(9);
        f.ProgressBar->setValue(4);
        dialogs.boxes.clear();
        world.line.clearRecords();

        QTest::mouseClick(f.WriteSetBtn, Qt::LeftButton);

        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text, c.box);
        EXPECT_EQ(f.ProgressBar->maximum(), 9);
        EXPECT_EQ(f.ProgressBar->value(), 4);
        EXPECT_TRUE(world.line.received().empty()) << "nothing is sent";
        expectIdle(f);
        form.reset();
        MainForm = nullptr;
        ExitCom();
    }
}

TEST_F(RoadEndings, AFailedReadAfterAGoodOneKeepsTheImagesItGave)
{
    TMainForm& f = makeForm();
    QTest::mouseClick(f.ReadSetBtn, Qt::LeftButton);
    ASSERT_EQ(boxes(), Boxes{ReadDone});
    const SegmentImage first = imageOf(unit.memory());
    ASSERT_EQ(velko::BaselineImage, first);
    const SegmentImage editedFirst = velko::EditImage; // as the pages loaded it

    // The unit now holds other settings, and its Segment B goes unanswered.
    Bytes other(128);
    for (int k = 0; k < 128; ++k)
        other[static_cast<std::size_t>(k)] = static_cast<Byte>(0xC3 ^ k);
    unit.put(map::SegmentA, other);
    unit.put(map::SegmentB, other);
    unit.inject({FaultKind::NoAnswer, 0x14, map::SegmentB});
    dialogs.boxes.clear();

    QTest::mouseClick(f.ReadSetBtn, Qt::LeftButton);

    EXPECT_EQ(boxes(), Boxes{ReadFailed});
    EXPECT_EQ(SettingsLoaded, 0);
    EXPECT_EQ(velko::EditImage, editedFirst);
    EXPECT_EQ(velko::BaselineImage, first);
    EXPECT_EQ(Bytes(velko::ReadImage[SegmentARow].begin(), velko::ReadImage[SegmentARow].end()), other)
        << "only the row read before the failure is new";
    EXPECT_EQ(velko::ReadImage[SegmentBRow], first[SegmentBRow]);
    EXPECT_EQ(f.IDCODE->text(), "37482913") << "the fields keep the first read's identification";
}

TEST_F(RoadEndings, AnEditDuringTheWriteIsNoFailureOfTheUnits)
{
    // The user edits Segment A while the write of Segment B is on its way.
    Watched editor(unit, [](const Bytes& burst) {
        if (isFrame(burst, 0x12, map::SegmentB))
            velko::SegA(velko::EditImage, 50) ^= 0xFF;
    });
    world.line.attach(&editor);
    TMainForm& f = makeForm();
    QTest::mouseClick(f.ReadSetBtn, Qt::LeftButton);
    ASSERT_EQ(boxes(), Boxes{ReadDone});
    dialogs.boxes.clear();
    velko::SegA(velko::EditImage, 42) = 0x11;

    QTest::mouseClick(f.WriteSetBtn, Qt::LeftButton);

    EXPECT_EQ(boxes(), Boxes{WriteDone}) << "the unit holds what each write took";
    SegmentImage sent = velko::EditImage;
    velko::SegA(sent, 50) ^= 0xFF;
    EXPECT_EQ(imageOf(unit.memory()), sent);
    EXPECT_NE(imageOf(unit.memory()), velko::EditImage) << "the late edit waits for the next write";
}

TEST_F(RoadEndings, TheWritesLastStepHoldsTheReadBack)
{
    TMainForm& f = makeForm();
    QTest::mouseClick(f.ReadSetBtn, Qt::LeftButton);
    ASSERT_EQ(boxes(), Boxes{ReadDone});
    std::vector<std::pair<std::string, int>> seen;
    Watched watcher(unit, [&](const Bytes& burst) {
        const std::pair<const char*, bool> frames[] = {
            {"erase A", isFrame(burst, 0x16, map::SegmentA)}, {"erase B", isFrame(burst, 0x16, map::SegmentB)},
            {"write A", isFrame(burst, 0x12, map::SegmentA)}, {"write B", isFrame(burst, 0x12, map::SegmentB)},
            {"read A", isFrame(burst, 0x14, map::SegmentA)},  {"read B", isFrame(burst, 0x14, map::SegmentB)},
        };
        for (const auto& [name, is] : frames)
            if (is)
                seen.emplace_back(name, f.ProgressBar->value());
    });
    world.line.attach(&watcher);

    QTest::mouseClick(f.WriteSetBtn, Qt::LeftButton);

    const std::vector<std::pair<std::string, int>> expected = {{"erase A", 2}, {"erase B", 3}, {"write A", 4},
                                                               {"write B", 5}, {"read A", 5},  {"read B", 5}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(f.ProgressBar->value(), 6);
}
