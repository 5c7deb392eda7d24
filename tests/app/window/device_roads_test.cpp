// Reading and writing a unit from the window, on a simulated unit and clock, every box
// answered by the recording seam.
#include "identification.h"
#include "loader_unit.h"
#include "mainform.h"
#include "road_boxes.h"
#include "settings_image.h"
#include "test_support.h"
#include "unit_passwords.h"

#include <fenlo.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>

using namespace roadtest;
using namespace unitsim;
using velko::BoxIcon;

namespace {

// Segments with a byte pattern of their own, so that a copy shows where it came from.
void fillSegments(LoaderUnit& unit, Byte seed)
{
    // Segment B gets seed plus its offset and Segment A gets seed XOR three times the offset, both
    // cut to a byte by the cast. With seed 0x10, offset 2 gives B 0x12 and A 0x16. Images filled
    // from different seeds therefore differ at most offsets, so a copy shows which unit it came
    // from.
    Bytes b(128), a(128);
    for (int k = 0; k < 128; ++k) {
        b[k] = static_cast<Byte>(seed + k);
        // Past offset 85 the product no longer fits a byte, and only its low eight bits survive
        // the cast.
        a[k] = static_cast<Byte>(seed ^ (3 * k));
    }
    // An ID code of 1A2B3C in Segment A bytes 2-7.
    const Byte id[6] = {0x0F, 0xA5, 0x33, 0xAA, 0x3C, 0xC3};
    // Overwrites Segment A bytes 2-7 after the pattern, so every filled unit carries the same
    // identification whatever its seed. The identification tests rely on these six bytes.
    std::copy(id, id + 6, a.begin() + 2);
    // Stores both 128-byte segments on the simulated unit at the map's addresses, the same ones
    // unitImage reads back.
    unit.put(map::SegmentB, b);
    unit.put(map::SegmentA, a);
}

// Builds a window-shaped image from what the unit holds now. The two segments go into their rows
// and every other byte stays zero from the value initialisation, so it compares directly with
// ReadImage, BaselineImage or EditImage.
velko::SegmentImage unitImage(const LoaderUnit& unit)
{
    velko::SegmentImage image{};
    const Bytes b = unit.bytes(map::SegmentB, 128), a = unit.bytes(map::SegmentA, 128);
    std::copy(b.begin(), b.end(), image[velko::SegmentBRow].begin());
    std::copy(a.begin(), a.end(), image[velko::SegmentARow].begin());
    return image;
}

// Fixture for the roads through the device. The base prepares the window and the recording seam,
// and this class adds a simulated unit on the world's line, a transmitter unless a test replaces
// it.
class DeviceRoadTest : public RoadWindowTest {
protected:
    DeviceRoadTest() : RoadWindowTest("velko-device") {}

    void SetUp() override
    {
        RoadWindowTest::SetUp();
        // The line keeps the address of the member unit. Tests later assign a new preset into that
        // same member rather than making another object, so the line keeps talking to it.
        world.line.attach(&unit);
    }

    // Calls the buttons' mouse-up handlers directly with a point inside the button. The tests
    // check boxes, progress and images straight after, so they rely on the whole read or write
    // finishing inside the call.
    void read(TMainForm& f) { f.ReadSetBtnMouseUp(f.ReadSetBtn, Qt::LeftButton, {}, 5, 5); }
    void write(TMainForm& f) { f.WriteSetBtnMouseUp(f.WriteSetBtn, Qt::RightButton, {}, 5, 5); }

    // Checks that the window was handed back after a road: each toolbar button enabled again and
    // no override cursor left set, on success and failure alike.
    void expectIdle(TMainForm& f)
    {
        for (auto* b : testsupport::ToolBarButtons(f))
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
    }

    World world;
    LoaderUnit unit = LoaderUnit::transmitter();
};

// One read road: the unit it starts from, the boxes it must show in order, and whether the
// settings end up loaded.
struct ReadCase {
    const char* name;
    std::function<LoaderUnit()> make;
    std::vector<Box> boxes;
    bool loaded;
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadRoad : public DeviceRoadTest, public ::testing::WithParamInterface<ReadCase> {};

} // namespace

TEST_P(ReadRoad, EndsWithItsBoxAndTheImagesItFound)
{
    const ReadCase& c = GetParam();
    // Assigns into the attached member (see SetUp), so the line answers with this case's unit.
    unit = c.make();
    TMainForm& f = makeForm();
    // Kept to show that a failed read leaves the edit image untouched.
    const velko::SegmentImage editBefore = velko::EditImage;
    // Taken from the unit before the read, so it is what the read should have found.
    const velko::SegmentImage expected = unitImage(unit);
    // Starts on another page, so ending on page 0 proves the read switched pages.
    f.PageControl->setCurrentIndex(3);

    read(f);

    EXPECT_EQ(boxes(), c.boxes);
    EXPECT_EQ(SettingsLoaded, c.loaded ? 1 : 0);
    // A read counts five steps, and in every case below it ends with the bar full, failures
    // included.
    EXPECT_EQ(f.ProgressBar->maximum(), 5);
    EXPECT_EQ(f.ProgressBar->value(), 5);
    EXPECT_EQ(f.PageControl->currentIndex(), 0) << "a read shows the general page first";
    expectIdle(f);
    // Read and baseline images match the unit byte for byte. EditImage is only sampled, because
    // the pages rewrite some bytes as they take the image.
    if (c.loaded) {
        // The pages took the image; EditImage holds what they show, the rest as read.
        EXPECT_EQ(velko::ReadImage, expected);
        EXPECT_EQ(velko::BaselineImage, expected);
        for (int k : {0, 1, 2, 7, 42, 125, 127})
            EXPECT_EQ(velko::SegA(velko::EditImage, k), velko::SegA(expected, k)) << "Segment A " << k;
        for (int k : {49, 50, 58, 95, 99, 103, 107})
            EXPECT_EQ(velko::SegB(velko::EditImage, k), velko::SegB(expected, k)) << "Segment B " << k;
    } else {
        // A failed read changes nothing the pages edit, and the baseline stays all zero, so only a
        // successful read sets it.
        EXPECT_EQ(velko::EditImage, editBefore);
        EXPECT_EQ(velko::BaselineImage, velko::SegmentImage{});
    }
}

// Each unit is built fresh by its lambda, and filled units use different seeds so one case's image
// cannot pass for another's.
INSTANTIATE_TEST_SUITE_P(
    Units, ReadRoad,
    ::testing::Values(ReadCase{"Transmitter",
                               [] {
                                   auto u = LoaderUnit::transmitter();
                                   fillSegments(u, 0x10);
                                   return u;
                               },
                               {ReadDone},
                               true},
                      ReadCase{"ReceiverAfterTheTransmitterPasswordIsRefused",
                               [] {
                                   // A receiver is asked with the transmitter password first;
                                   // ReadDone alone shows that the refusal and the retry raise no
                                   // box.
                                   auto u = LoaderUnit::receiver();
                                   fillSegments(u, 0x40);
                                   return u;
                               },
                               {ReadDone},
                               true},
                      ReadCase{"ReceiverWithPatchedLoader",
                               [] {
                                   auto u = LoaderUnit::receiver();
                                   u.setLoader(LoaderKind::NeedsPatch);
                                   fillSegments(u, 0x50);
                                   return u;
                               },
                               {ReadDone},
                               true},
                      ReadCase{"NoVersionAtAllStillReads",
                               [] {
                                   auto u = LoaderUnit::transmitter();
                                   // Sixteen zero bytes take the place of the version, yet the
                                   // read still ends with ReadDone and loaded settings.
                                   u.put(map::VersionBytes, Bytes(16, 0x00));
                                   fillSegments(u, 0x60);
                                   return u;
                               },
                               {ReadDone},
                               true},
                      ReadCase{"ErasedUnitHasNoModelTag", [] { return LoaderUnit::erased(); }, {WrongModel}, false},
                      ReadCase{"UnknownUnitRefusesEveryPassword",
                               [] {
                                   // A vector table matching neither preset, so every password is
                                   // refused: the connection fails, and the read fails after it.
                                   return LoaderUnit::transmitter(VectorTable{1, 2, 3});
                               },
                               {ConnectFailed, ReadFailed},
                               false},
                      ReadCase{"NoUnitOnTheLine",
                               [] {
                                   auto u = LoaderUnit::transmitter();
                                   // No unit answers at all, which ends the same way as refused
                                   // passwords.
                                   u.entry = Entry::Neither;
                                   return u;
                               },
                               {ConnectFailed, ReadFailed},
                               false},
                      ReadCase{"SegmentBUnanswered",
                               [] {
                                   auto u = LoaderUnit::transmitter();
                                   // Only the Segment B step goes unanswered. ReadFailed without
                                   // ConnectFailed shows the connection itself had succeeded.
                                   u.inject({FaultKind::NoAnswer, 0x14, map::SegmentB});
                                   return u;
                               },
                               {ReadFailed},
                               false}),
    [](const auto& p) { return std::string(p.param.name); });

// Ties the simulator's presets to the program's password tables, so a change to either shows up
// here rather than as refused passwords in the read cases.
TEST(UnitPresets, CarryTheProgramsPasswords)
{
    EXPECT_EQ(LoaderUnit::TransmitterVectors, velko::TxPasswordTable);
    EXPECT_EQ(LoaderUnit::ReceiverVectors, velko::RxPasswordTable);
}

TEST_F(DeviceRoadTest, ReadShowsTheUnitsIdentification)
{
    fillSegments(unit, 0x20);
    TMainForm& f = makeForm();
    read(f);
    // 37 followed by the six characters held in Segment A bytes 2-7 by fillSegments.
    EXPECT_EQ(f.IDCODE->text(), "371A2B3C");
    EXPECT_EQ(f.MachineSN->text(), "37241093") << "the transmitter preset's serial";
    EXPECT_EQ(f.EEqupmentDate->text(), "2024/05/17");
}

TEST_F(DeviceRoadTest, ModelTagNeedsOneLetterInItsPlace)
{
    struct Case {
        Bytes tag;
        std::vector<Box> boxes;
    };
    // Each of the first three tags has one character in its place among 'x's and reads, while the
    // all-'x' tag is refused, so one matching place is enough.
    for (const Case& c : {Case{{'Q', 'x', 'x'}, {ReadDone}}, Case{{'x', '3', 'x'}, {ReadDone}},
                          Case{{'x', 'x', '7'}, {ReadDone}}, Case{{'x', 'x', 'x'}, {WrongModel}}}) {
        // The same three bytes are overwritten on every pass.
        unit.put(0xFFD6, c.tag);
        // Boxes from the previous pass are dropped, so each pass compares only its own.
        dialogs.boxes.clear();
        TMainForm& f = makeForm();
        read(f);
        EXPECT_EQ(boxes(), c.boxes) << std::string(c.tag.begin(), c.tag.end());
        // Drops the form and closes the port so the next pass builds a fresh form, as separate
        // tests would.
        form.reset();
        ExitCom();
    }
}

TEST_F(DeviceRoadTest, WriteBeforeAnyReadSendsNothing)
{
    TMainForm& f = makeForm();
    // Cleared after the form exists, so start-up traffic is not counted.
    world.line.clearRecords();
    write(f);
    EXPECT_EQ(boxes(), std::vector<Box>{NotLoaded});
    // Neither bytes nor modem line changes reach the line: the write stops at the NotLoaded box
    // before touching the port.
    EXPECT_TRUE(world.line.received().empty());
    EXPECT_TRUE(world.line.modemChanges().empty());
    expectIdle(f);
}

TEST_F(DeviceRoadTest, WriteAfterReadPutsTheEditedImageOnTheUnit)
{
    fillSegments(unit, 0x30);
    TMainForm& f = makeForm();
    read(f);
    // Stops here if the read did not load settings, since the rest needs a loaded image.
    ASSERT_EQ(SettingsLoaded, 1);
    const velko::SegmentImage asRead = velko::EditImage;
    velko::SegA(velko::EditImage, 42) = 0x5A;
    velko::SegB(velko::EditImage, 60) = 0xA5;
    // Three digits padded with spaces. The write shows it back as 37000123, so the digits are
    // right-aligned and zero-filled to six.
    f.IDCODE->setText(QStringLiteral("37123   "));
    dialogs.boxes.clear();

    write(f);

    EXPECT_EQ(boxes(), std::vector<Box>{WriteDone});
    // A write counts six steps, one more than a read.
    EXPECT_EQ(f.ProgressBar->maximum(), 6);
    EXPECT_EQ(f.ProgressBar->value(), 6);
    EXPECT_EQ(f.IDCODE->text(), "37000123");
    // Taken after the write, because the write folds the identification into EditImage; the unit
    // must hold exactly that image.
    velko::SegmentImage expected = velko::EditImage;
    EXPECT_EQ(unitImage(unit), expected);
    // Both differ from what fillSegments placed at bytes 2 and 7, showing the new ID text was
    // folded in before sending.
    EXPECT_EQ(velko::SegA(expected, 2), 0x00);
    EXPECT_EQ(velko::SegA(expected, 7), 0x3C);
    // The shown serial 37241093 drops its 37 and stores 24, 10 and 93 as one BCD byte each.
    EXPECT_EQ(unit.bytes(map::SegmentB + 96, 3), (Bytes{0x24, 0x10, 0x93})) << "serial 241093, two digits a byte";
    // Three BCD bytes: the last two digits of the year, then month, then day.
    EXPECT_EQ(unit.bytes(map::SegmentB + 100, 3), (Bytes{0x24, 0x05, 0x17})) << "the factory date as BCD";
    // Recalculating the check bytes on a copy must leave A bytes 8 and 9 as they are, so the write
    // had already brought them up to date.
    velko::CalculateCheckBytes(expected);
    EXPECT_EQ(velko::SegA(velko::EditImage, 8), velko::SegA(expected, 8));
    EXPECT_EQ(velko::SegA(velko::EditImage, 9), velko::SegA(expected, 9));
    // Every other byte goes back as it was read: only the edits and the folded
    // identification (ID code and check bytes, serial, factory date) differ.
    const velko::SegmentImage held = unitImage(unit);
    for (int k = 0; k < velko::SegmentBytes; ++k) {
        // Segment A skips the edit at 42 and the ID and check bytes 2-9.
        if (k != 42 && (k < 2 || k > 9)) {
            EXPECT_EQ(velko::SegA(held, k), velko::SegA(asRead, k)) << "Segment A byte " << k;
        }
        // Segment B skips the edit at 60, the serial at 96-98 and the date at 100-102. Byte 99,
        // between them, is still checked.
        if (k != 60 && (k < 96 || k > 102 || k == 99)) {
            EXPECT_EQ(velko::SegB(held, k), velko::SegB(asRead, k)) << "Segment B byte " << k;
        }
    }
    // A write leaves the settings loaded, so a second write needs no new read.
    EXPECT_EQ(SettingsLoaded, 1);
    expectIdle(f);
}

TEST_F(DeviceRoadTest, WriteWithPatchedLoader)
{
    // A receiver that needs the loader patch, left with its preset contents; the write must still
    // land the edited image exactly.
    unit = LoaderUnit::receiver();
    unit.setLoader(LoaderKind::NeedsPatch);
    TMainForm& f = makeForm();
    read(f);
    velko::SegA(velko::EditImage, 42) = 0x77;
    dialogs.boxes.clear();
    write(f);
    EXPECT_EQ(boxes(), std::vector<Box>{WriteDone});
    EXPECT_EQ(unitImage(unit), velko::EditImage);
}

TEST_F(DeviceRoadTest, WriteThatTheUnitRefusesEndsInTheWriteFailure)
{
    TMainForm& f = makeForm();
    read(f);
    // The fault is injected after the read, so only the write meets it.
    unit.inject({FaultKind::Refuse, 0x12, map::SegmentB});
    dialogs.boxes.clear();
    write(f);
    EXPECT_EQ(boxes(), std::vector<Box>{WriteFailed});
    // Progress still reaches its six steps when the unit refuses.
    EXPECT_EQ(f.ProgressBar->value(), 6);
    expectIdle(f);
}

TEST_F(DeviceRoadTest, UnprogrammedSerialFailsTheWriteUntilEnterFillsIt)
{
    // Erased 0xFF bytes over the six-byte area that the read shows as the serial.
    unit.put(0xFFD0, Bytes(6, 0xFF));
    TMainForm& f = makeForm();
    read(f);
    EXPECT_EQ(f.MachineSN->text(), "37      ") << "an unprogrammed serial stays empty";
    dialogs.boxes.clear();
    world.line.clearRecords();

    write(f);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The blank serial fails conversion before any byte is written, and the conversion's message
    // is the only box.
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("'0x  ' is not a valid integer value"));
    EXPECT_TRUE(world.line.received().empty()) << "nothing is sent";
    expectIdle(f);

    // Return in the serial field fills the blank digits with zeros. The write then goes through
    // and stores three zero BCD bytes.
    QTest::keyClick(f.MachineSN, Qt::Key_Return);
    EXPECT_EQ(f.MachineSN->text(), "37000000");
    dialogs.boxes.clear();
    write(f);
    EXPECT_EQ(boxes(), std::vector<Box>{WriteDone});
    EXPECT_EQ(unit.bytes(map::SegmentB + 96, 3), (Bytes{0, 0, 0}));
}

TEST_F(DeviceRoadTest, AnIdByteThatIsNoCodewordShowsAsEE)
{
    fillSegments(unit, 0x20);
    // One byte inside the ID area is replaced by a value that is not a codeword.
    unit.put(map::SegmentA + 4, {0x12});
    TMainForm& f = makeForm();
    read(f);
    // Bytes 2 and 3 give 1A, byte 4 gives EE, and bytes 5 and 6 give B3. Byte 7's character no
    // longer fits after 37.
    EXPECT_EQ(f.IDCODE->text(), "371AEEB3") << "two characters for one byte; the six after 37 are kept";
}

TEST_F(DeviceRoadTest, WithoutPortEveryHandshakeSaysSoAndTheReadFails)
{
    TMainForm& f = makeForm();
    // Closes the port after the form opened it, so every handshake of the read finds none.
    ExitCom();
    read(f);
    const Box portError{"連接埠開啟錯誤,請設定您的連接埠並重新啟動程式", "連接埠錯誤!", BoxIcon::Error};
    const std::vector<Box> got = boxes();
    // There must be at least the port box and the two endings. The number of port boxes between
    // them is not fixed, so only the first and the last two are compared.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.front(), portError);
    EXPECT_EQ(got[got.size() - 2], ConnectFailed);
    EXPECT_EQ(got.back(), ReadFailed);
}
