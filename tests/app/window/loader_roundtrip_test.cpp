// Loading an image with the page handlers behind it: an image made by picking items loads
// back into the same bytes (in the window, and through a read and a write of a unit), what
// a value of no item turns into, the grids, the counts a malformed image brings, and the
// one allocation rebuild.
#include "battery_limits.h"
#include "form_fixture.h"
#include "image_decode.h"
#include "loader_unit.h"
#include "mainform_controls.h"
#include "standalone_process.h"

#include <fenlo.h>

#include <QComboBox>
#include <QStackedWidget>

#include <random>

namespace {

using velko::SegA;
using velko::SegB;
using velko::SegmentImage;

// Bytes that no handler writes, and the identification bytes the loader leaves alone.
const int FreeBytesA[] = {0, 1, 14, 15, 42, 125, 126, 127};
// Both arrays are filled with random values in pickedImage, so a load that rewrote any of these
// bytes would show up as a difference.
const int FreeBytesB[] = {49, 50, 58, 70, 95, 99, 103, 107};

using Handler = void (TMainForm::*)(QObject*);
using CellClick = void (TMainForm::*)(QObject*, int, int, bool&);

// A list can be picked by a user: enabled, and not hidden on its page.
bool userCanPick(QComboBox* list)
{
    // Walks up until the parent is a QStackedWidget; page is then the page holding the list, or
    // the top widget if there is none.
    QWidget* page = list;
    while (page->parentWidget() && !qobject_cast<QStackedWidget*>(page->parentWidget()))
        page = page->parentWidget();
    // isVisibleTo(page) ignores whether the page itself is the current one, so lists on pages not
    // shown still count as pickable.
    return list->isEnabled() && list->isVisibleTo(page);
}

// One relay grid: its table, the cell-click handler behind it, and its group.
struct Grid {
    QTableWidget* table;
    CellClick click;
    int group;
};

std::vector<Grid> grids(TMainForm& f)
{
    return {{f.UDRelayTable, &TMainForm::UDRelayTableSelectCell, velko::UD},
            {f.LRRelayTable, &TMainForm::LRRelayTableSelectCell, velko::LR},
            {f.EWRelayTable, &TMainForm::EWRelayTableSelectCell, velko::EW},
            {f.SNRelayTable, &TMainForm::SNRelayTableSelectCell, velko::SN}};
}

// A user's pick: the item, then the list's activated signal as a real pick sends it.
void pick(QComboBox* list, int item)
{
    // setCurrentIndex does not emit activated, so the signal is emitted by hand the way a real
    // user pick would send it.
    list->setCurrentIndex(item);
    emit list->activated(item);
}

// Picks items in every list (each at least once, the pickable ones again at random), clicks
// cells of the grids, types battery, duty and gap values, lets the budget run once; the
// image the pages then encode.
SegmentImage pickedImage(TMainForm& f, std::mt19937& rng)
{
    // Uniform in 0 to n - 1.
    const auto random = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int k : FreeBytesA)
        SegA(velko::EditImage, k) = static_cast<std::uint8_t>(random(256));
    for (int k : FreeBytesB)
        SegB(velko::EditImage, k) = static_cast<std::uint8_t>(random(256));
    // An ID code of digits, which the write folds back the same.
    for (int k = 2; k <= 7; ++k)
        SegA(velko::EditImage, k) = DeHamming(static_cast<unsigned char>(random(16)));

    // OpenModeFunc is left out of every pick.
    QList<QComboBox*> lists = f.findChildren<QComboBox*>();
    lists.removeAll(f.OpenModeFunc);
    // The shuffle makes the pick order depend on the seed; this first pass picks every list once,
    // including disabled ones.
    std::shuffle(lists.begin(), lists.end(), rng);
    for (QComboBox* list : lists)
        pick(list, random(list->count()));
    // Sixty more picks, made only in lists a user could reach, so a later pick can undo an earlier
    // one.
    for (int i = 0; i < 60; ++i) {
        QComboBox* list = lists[random(static_cast<int>(lists.size()))];
        if (userCanPick(list))
            pick(list, random(list->count()));
    }
    for (const Grid& g : grids(f)) {
        const int count = velko::AxisRelayNum(g.group);
        // Clicks only grids whose group has relays: rows 1 to count, columns 1 to 11; the can flag
        // is passed in but not read.
        for (int i = 0; count > 0 && i < 20; ++i) {
            bool can = true;
            (f.*g.click)(g.table, 1 + random(11), 1 + random(count), can);
        }
    }
    const auto volts = [&](int maxHundredths) { return random(maxHundredths + 1); };
    for (const auto pair : {velko::BatteryPair::Upper, velko::BatteryPair::Lower}) {
        // low is 0 to 600 hundredths and high is low + 1 to 640, so high is always above low; for
        // low 600, high falls in 601 to 640.
        const int low = volts(600), high = low + 1 + volts(640 - low - 1);
        const auto text = [](int v) {
            char t[24];
            // 601 hundredths becomes "6.01".
            std::snprintf(t, sizeof t, "%d.%02d", v / 100, v % 100);
            return std::string(t);
        };
        velko::StoreBatteryPair(text(high), text(low), pair, velko::EditImage);
    }
    SegB(velko::EditImage, 51) = static_cast<std::uint8_t>(random(256));
    SegB(velko::EditImage, 52) = static_cast<std::uint8_t>(random(256));
    for (QLineEdit* gap : {f.VR1YGap, f.VR1XGap, f.VR2YGap, f.VR2XGap})
        gap->setText(QString::number(random(256)));
    // The timer slot is called directly, so the budget trims the counts before the image is taken.
    f.ShowRelayTimerTimer(nullptr);
    return velko::EditImage;
}

class LoadedPages : public FormFixture {
protected:
    void load(TMainForm& f, const SegmentImage& image)
    {
        // Sets all three images and then calls ShowEEPROMSet, which matches the state a read
        // leaves.
        velko::ReadImage = velko::EditImage = velko::BaselineImage = image;
        f.ShowEEPROMSet();
    }

    // Every byte of both segments, named when one differs.
    static void expectSameImage(const SegmentImage& got, const SegmentImage& expected, const std::string& what)
    {
        // Rows 0 and 1 hold the two segments; SegmentARow decides which name a failing row gets.
        for (int row = 0; row < 2; ++row)
            for (int k = 0; k < velko::SegmentBytes; ++k)
                EXPECT_EQ(int{got[row][k]}, int{expected[row][k]})
                    << what << ": Segment " << (row == velko::SegmentARow ? "A" : "B") << " byte " << k;
    }
};

TEST_F(LoadedPages, AnImageOfPickedItemsLoadsBackByteForByte)
{
    // Twenty-four seeds. The maker form lives in an inner block, and the loads go into a form made
    // separately.
    for (unsigned seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(seed);
        SegmentImage picked;
        {
            ProbeForm& maker = makeForm();
            picked = pickedImage(maker, rng);
        }
        // Into a fresh window, and into one whose lists show other items.
        ProbeForm& fresh = makeForm();
        load(fresh, picked);
        expectSameImage(velko::EditImage, picked, "fresh window, seed " + std::to_string(seed));

        std::mt19937 other(seed + 1000);
        // Other items are picked in the same window first, so the load must overwrite every list
        // rather than rely on fresh defaults.
        pickedImage(fresh, other);
        load(fresh, picked);
        expectSameImage(velko::EditImage, picked, "window with other items, seed " + std::to_string(seed));
    }
}

TEST_F(LoadedPages, FirstAndLastItemsEverywhereLoadBack)
{
    // Every list at item 0, then every list at its last item; the tick runs before the image is
    // taken, as in pickedImage.
    for (const bool last : {false, true}) {
        SegmentImage picked;
        {
            ProbeForm& maker = makeForm();
            QList<QComboBox*> lists = maker.findChildren<QComboBox*>();
            lists.removeAll(maker.OpenModeFunc);
            for (QComboBox* list : lists)
                pick(list, last ? list->count() - 1 : 0);
            maker.ShowRelayTimerTimer(nullptr);
            picked = velko::EditImage;
        }
        ProbeForm& f = makeForm();
        load(f, picked);
        expectSameImage(velko::EditImage, picked, last ? "last items" : "first items");
    }
}

TEST_F(LoadedPages, AValueOfNoItemBecomesTheEncodingOfTheKeptItem)
{
    ProbeForm& f = makeForm();
    pick(f.PassiveTimeFunc, 3); // 53
    pick(f.EMSCounterFunc, 4);  // 40
    pick(f.UpAccTime, 2);       // 33
    pick(f.LEDGleamFunc, 5);    // 20, 100
    SegmentImage image = velko::EditImage;
    // Bytes 10, 21, 12, 30 and 31 get values the test treats as no item of their lists; after the
    // load each list keeps its earlier item and the byte is rewritten to that item's encoding.
    SegA(image, 10) = 34;
    SegA(image, 21) = 50;
    SegA(image, 12) = 1;
    SegA(image, 30) = 21;
    SegA(image, 31) = 51;
    load(f, image);
    EXPECT_EQ(f.PassiveTimeFunc->currentIndex(), 3);
    EXPECT_EQ(SegA(velko::EditImage, 10), 53);
    EXPECT_EQ(SegA(velko::EditImage, 21), 40);
    EXPECT_EQ(SegA(velko::EditImage, 12), 33);
    EXPECT_EQ(SegA(velko::EditImage, 30), 20);
    EXPECT_EQ(SegA(velko::EditImage, 31), 100);
}

TEST_F(LoadedPages, AutoOffOfNoListItemKeepsItsTimeWithTheFlagSet)
{
    ProbeForm& f = makeForm();
    SegmentImage image = velko::EditImage;
    // Flag 0x08 in byte 19, with the word 2000 stored low byte first at bytes 24 and 25.
    SegA(image, 19) = 0x08;
    SegA(image, 24) = 2000 & 0xFF;
    SegA(image, 25) = 2000 >> 8;
    load(f, image);
    EXPECT_EQ(f.AutoOffFunc->currentIndex(), -1);
    EXPECT_EQ(SegA(velko::EditImage, 19) & 0x08, 0x08);
    EXPECT_EQ(velko::GetWord(velko::EditImage[velko::SegmentARow], 24), 2000);
}

TEST_F(LoadedPages, EveryMaskBitIsLoadedWhateverTheCount)
{
    ProbeForm& f = makeForm();
    SegmentImage image = velko::EditImage;
    std::mt19937 rng(7);
    // Each of the 44 masks is 16 bits: the low byte is in Segment A from RelayMaskLowBase, the
    // high byte in Segment B at the same index.
    for (int k = 0; k < 44; ++k) {
        SegA(image, velko::RelayMaskLowBase + k) = static_cast<std::uint8_t>(rng());
        SegB(image, k) = static_cast<std::uint8_t>(rng());
    }
    const int counts[] = {3, 0, 16, 1}; // UD, LR, EW, SN
    for (int g = 0; g < 4; ++g)
        SegA(image, 38 + g) = static_cast<std::uint8_t>(counts[g]);
    // RelayAssign is filled with 1 first, so any entry the load does not write fails the checks
    // below.
    velko::RelayAssign.fill(1);
    load(f, image);

    for (int k = 0; k < 44; ++k) {
        EXPECT_EQ(SegA(velko::EditImage, velko::RelayMaskLowBase + k), SegA(image, velko::RelayMaskLowBase + k)) << k;
        EXPECT_EQ(SegB(velko::EditImage, k), SegB(image, k)) << k;
    }
    for (int g = 0; g < velko::AxisGroups; ++g)
        for (int column = 1; column <= 11; ++column) {
            const int k = velko::RelayPositionK[g][column];
            // Relay r is bit r - 1; a low byte of 0x05 assigns relays 1 and 3.
            const unsigned mask = SegA(image, velko::RelayMaskLowBase + k) | SegB(image, k) << 8;
            for (int relay = 1; relay <= 16; ++relay)
                EXPECT_EQ(velko::RelayAssign[velko::RelayAssignIndex(g, column, relay)], (mask >> (relay - 1)) & 1u)
                    << "group " << g << " column " << column << " relay " << relay;
            // The relay-0 entry is cleared even though it was 1 before the load.
            EXPECT_EQ(velko::RelayAssign[velko::RelayAssignIndex(g, column, 0)], 0) << "relay 0 is never used";
        }
    // The load sets the rows to count + 1: 3 for UD gives 4, and 16 for EW gives 17.
    EXPECT_EQ(f.UDRelayTable->rowCount(), 4);
    EXPECT_EQ(f.EWRelayTable->rowCount(), 17);
}

TEST_F(LoadedPages, CountsBeyondTheListsEndTheLoadAndLeaveTheWindowUsable)
{
    // The key relay count and the four axis counts, stored at Segment A bytes 37 to 41.
    struct Case {
        int key, ud, lr, ew, sn;
    };
    for (const Case& c :
         {Case{0, 17, 255, 0, 0}, Case{200, 17, 255, 16, 16}, Case{200, 255, 255, 255, 255}, Case{200, 0, 0, 0, 0}}) {
        ProbeForm& f = makeForm();
        SegmentImage image = velko::EditImage;
        for (int k = 0; k < 44; ++k)
            SegA(image, velko::RelayMaskLowBase + k) = SegB(image, k) = 0xFF;
        const int stored[] = {c.key, c.ud, c.lr, c.ew, c.sn};
        for (int i = 0; i < 5; ++i)
            SegA(image, 37 + i) = static_cast<std::uint8_t>(stored[i]);
        load(f, image);
        // Set after the load, so the ticks rebuild AllocationText.
        SettingsLoaded = 1;
        for (int tick = 0; tick < 3; ++tick)
            f.ShowRelayTimerTimer(nullptr);
        for (int g = 0; g < velko::AxisGroups; ++g)
            EXPECT_LE(velko::AxisRelayNum(g), 16) << "group " << g << " after the budget";
        EXPECT_FALSE(AllocationText.isEmpty());

        // Still a window one can work with: a pick goes through and the budget follows it.
        pick(f.LRRelayCount, 2);
        f.ShowRelayTimerTimer(nullptr);
        // With 40 or more key relays the budget has no room, so LR is trimmed to 0; otherwise LR
        // keeps its 2.
        EXPECT_EQ(SegA(velko::EditImage, 39), c.key >= 40 ? 0 : 2);
        // Cleared so the next case loads with SettingsLoaded at 0.
        SettingsLoaded = 0;
    }
}

TEST_F(LoadedPages, TheAllocationTableIsRebuiltFromTheLoadedPages)
{
    // The allocation rebuild reads names from this file in the fixture directory.
    testsupport::WriteFile(dir.path() / "ETM.vfa", "Act01|Act02|Act03|Act04");
    ProbeForm& f = makeForm();
    SegmentImage image = velko::EditImage;
    SegA(image, 16) = 0x01;        // R0 normal
    SegA(image, 27) = 0x10 | 0x60; // R0's mask bit
    SegA(image, 13) = 0x00;        // R1 not used
    SegA(image, 37) = 1;
    SegA(image, 39) = 2;                              // two LR relays
    SegA(image, velko::RelayMaskLowBase + 5) = 0x01;  // LR centre, relay 1
    SegA(image, velko::RelayMaskLowBase + 15) = 0x02; // LR column 1, relay 2
    load(f, image);
    // Only R0 is in use, so the table has one row, in CRLF form.
    EXPECT_EQ(AllocationText, "R0|Zero|North/(5)|N/A\r\n");
}

// The same through the real roads: the unit holds a picked image, the window reads it and
// writes it back; the unit then holds what was read, but for the identification it folds in.
class LoadedPagesThroughAUnit : public LoadedPages {
protected:
    static void expectUnitHolds(const SegmentImage& got, const SegmentImage& read, const std::string& what)
    {
        // Works on copies, so the identification bytes are zeroed without touching the caller's
        // images.
        SegmentImage a = got, b = read;
        for (SegmentImage* image : {&a, &b}) {
            SegA(*image, 8) = SegA(*image, 9) = 0;    // check bytes
            for (int k : {96, 97, 98, 100, 101, 102}) // serial number and factory date
                SegB(*image, k) = 0;
        }
        expectSameImage(a, b, what);
    }
};

velko::SegmentImage unitImage(const unitsim::LoaderUnit& unit)
{
    velko::SegmentImage image{};
    // 128 bytes of each segment, read from the unit's memory map.
    const unitsim::Bytes b = unit.bytes(unitsim::map::SegmentB, 128), a = unit.bytes(unitsim::map::SegmentA, 128);
    std::copy(b.begin(), b.end(), image[velko::SegmentBRow].begin());
    std::copy(a.begin(), a.end(), image[velko::SegmentARow].begin());
    return image;
}

TEST_F(LoadedPagesThroughAUnit, ReadThenWriteGivesTheUnitBackItsSettings)
{
    // A simulated line with one receiver unit attached; OpenComCall points at the real OpenCom so
    // the window's serial code drives it.
    unitsim::World world;
    unitsim::LoaderUnit unit = unitsim::LoaderUnit::receiver();
    world.line.attach(&unit);
    velko::OpenComCall = &::OpenCom;
    for (unsigned seed : {5u, 6u, 7u}) {
        std::mt19937 rng(seed);
        SegmentImage picked;
        {
            ProbeForm& maker = makeForm();
            picked = pickedImage(maker, rng);
        }
        // picked[0] goes to Segment B and picked[1] to Segment A, matching the row order unitImage
        // uses.
        unit.put(unitsim::map::SegmentB, unitsim::Bytes(picked[0].begin(), picked[0].end()));
        unit.put(unitsim::map::SegmentA, unitsim::Bytes(picked[1].begin(), picked[1].end()));
        // Drops the fixture's form and clears the recorded message boxes, so the count below
        // covers this seed only.
        form.reset();
        dialogs.boxes.clear();
        // The window itself, whose tool bar reaches the unit.
        auto f = std::make_unique<TMainForm>();
        MainForm = f.get();
        // The mouse-up handlers are called directly rather than through a click event.
        f->ReadSetBtnMouseUp(f->ReadSetBtn, Qt::LeftButton, {}, 1, 1);
        ASSERT_EQ(SettingsLoaded, 1) << seed;
        expectSameImage(velko::EditImage, picked, "read, seed " + std::to_string(seed));
        f->WriteSetBtnMouseUp(f->WriteSetBtn, Qt::LeftButton, {}, 1, 1);
        // Exactly two boxes, from the read and then the write; the second must be the
        // write-success message.
        ASSERT_EQ(dialogs.boxes.size(), 2u);
        EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("寫入設定成功!!"));
        expectUnitHolds(unitImage(unit), picked, "written back, seed " + std::to_string(seed));
        MainForm = nullptr;
        f.reset();
        // Closes the port so the next seed opens it afresh.
        ExitCom();
    }
}

// And once through the real serial code: velko-unitsim on a pseudo-terminal, holding the
// picked image in its memory file; the write also carries a byte the user changed.
struct LineRoundTrip {
    QStringList boxes;
    int loaded = 0;
    SegmentImage read{}, sent{};
    QString serial;
    int exitStatus = -1;
    std::string saved;
    bool unitLate = false;

    bool asExpected() const
    {
        // True only when both messages appeared in order, the image loaded, the unit exited with 0
        // and the memory file is 64 KiB.
        return boxes == QStringList{QStringLiteral("讀取設定完成!!"), QStringLiteral("寫入設定成功!!")} && loaded == 1
            && exitStatus == 0 && saved.size() == 0x10000u;
    }
};

TEST_F(LoadedPagesThroughAUnit, ReadThenWriteTheStandaloneUnit)
{
    std::mt19937 rng(99);
    SegmentImage picked;
    {
        ProbeForm& maker = makeForm();
        picked = pickedImage(maker, rng);
    }
    form.reset();
    unitsim::LoaderUnit preset = unitsim::LoaderUnit::receiver();
    preset.put(unitsim::map::SegmentB, unitsim::Bytes(picked[0].begin(), picked[0].end()));
    preset.put(unitsim::map::SegmentA, unitsim::Bytes(picked[1].begin(), picked[1].end()));
    const std::filesystem::path memory = dir.path() / "unit.mem";
    const std::filesystem::path ports = dir.path() / "config" / "VELKO-Q37" / "ports";
    std::filesystem::create_directories(ports);
    velko::OpenComCall = &::OpenCom;
    constexpr int Changed = 58; // a Segment B byte that no handler writes

    // Everything the run needs, the memory file and the COM1 link, is set up inside the lambda,
    // and every result is copied into trip.
    const LineRoundTrip got = unitsim::RunWhileUnitLate([&] {
        testsupport::WriteFile(memory, std::string(preset.memory().begin(), preset.memory().end()));
        unitsim::StandaloneUnit standalone(VELKO_UNITSIM, {"--unit", "rx", "--memory", memory.string()});
        LineRoundTrip trip;
        // Without a pseudo-terminal slave an empty trip is returned, and the assertions below then
        // fail on the message count.
        if (standalone.slave().empty())
            return trip;
        std::filesystem::remove(ports / "COM1");
        // COM1 in the config ports directory is made a link to the pseudo-terminal slave.
        std::filesystem::create_symlink(standalone.slave(), ports / "COM1");
        velko::ResetCoreState();
        dialogs.boxes.clear();
        {
            // The window lives in this block, so it is destroyed before ExitCom.
            TMainForm f;
            MainForm = &f;
            f.ReadSetBtnMouseUp(f.ReadSetBtn, Qt::LeftButton, {}, 1, 1);
            trip.loaded = SettingsLoaded;
            trip.read = velko::EditImage;
            trip.serial = f.MachineSN->text();
            // Changed after the read and before the write, so the file must show 0x42 where picked
            // holds another value.
            SegB(velko::EditImage, Changed) = 0x42;
            f.WriteSetBtnMouseUp(f.WriteSetBtn, Qt::LeftButton, {}, 1, 1);
            trip.sent = velko::EditImage;
            MainForm = nullptr;
        }
        ExitCom();
        for (const auto& box : dialogs.boxes)
            trip.boxes << box.text;
        trip.exitStatus = standalone.stop();
        trip.unitLate = standalone.lateCount() > 0;
        trip.saved = testsupport::ReadFile(memory);
        return trip;
    });

    ASSERT_EQ(got.boxes.size(), 2) << got.boxes.join(' ').toStdString();
    EXPECT_EQ(got.boxes[0], QStringLiteral("讀取設定完成!!"));
    ASSERT_EQ(got.loaded, 1);
    expectSameImage(got.read, picked, "read from the line");
    EXPECT_EQ(got.serial, "37241094");
    EXPECT_EQ(got.boxes[1], QStringLiteral("寫入設定成功!!"));
    ASSERT_EQ(got.exitStatus, 0);

    // In the saved memory, Segment B is at 0x1000 and Segment A at 0x1080, 128 bytes each.
    ASSERT_EQ(got.saved.size(), 0x10000u);
    SegmentImage written{};
    for (int k = 0; k < 128; ++k) {
        SegB(written, k) = static_cast<std::uint8_t>(got.saved[0x1000 + static_cast<std::size_t>(k)]);
        SegA(written, k) = static_cast<std::uint8_t>(got.saved[0x1080 + static_cast<std::size_t>(k)]);
    }
    // The unit must hold exactly what was sent; then, with identification bytes excluded, it must
    // match the picked image plus the one edited byte.
    expectSameImage(written, got.sent, "written over the line as sent");
    EXPECT_EQ(SegB(written, Changed), 0x42);
    SegmentImage edited = picked;
    SegB(edited, Changed) = 0x42;
    expectUnitHolds(written, edited, "written back over the line");
}

} // namespace
