/*
 * Tests the relay grids of the main form: mouse clicks, double clicks, the keyboard's framed cell,
 * painting and the count combo boxes. Each AxisGrid ties a count combo box and a table to their
 * axis group through member pointers, so one case can reach its grid on whichever form the fixture
 * builds. GridFixture opens the form on screen with the grid's page current and a count picked,
 * and focusGrid also hands the grid the keyboard focus. Tests take snapshots of the shared
 * EditImage segments and the RelayAssign array, act on a cell, and compare both against the
 * snapshot with the expected bit added or restored.
 */
#include "joystick_support.h"
#include "paint_counter.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QWindow>

#include <ostream>

namespace {

using joystick::ClickCell;
using joystick::Pick;
using velko::EditImage;
using velko::SegA;
using velko::SegB;

// Member pointers select the combo box and table on any TMainForm; group is the axis passed to
// RelayAssignIndex.
struct AxisGrid {
    QComboBox* Ui::TMainForm::*count;
    QTableWidget* Ui::TMainForm::*grid;
    int group;
};
const AxisGrid UDGrid{&Ui::TMainForm::UDRelayCount, &Ui::TMainForm::UDRelayTable, velko::UD};
const AxisGrid LRGrid{&Ui::TMainForm::LRRelayCount, &Ui::TMainForm::LRRelayTable, velko::LR};
const AxisGrid EWGrid{&Ui::TMainForm::EWRelayCount, &Ui::TMainForm::EWRelayTable, velko::EW};
const AxisGrid SNGrid{&Ui::TMainForm::SNRelayCount, &Ui::TMainForm::SNRelayTable, velko::SN};

class GridFixture : public FormFixture {
protected:
    // The form on screen with the grid's page shown and its count picked.
    QTableWidget* openGrid(const AxisGrid& axis, int count)
    {
        ProbeForm& f = makeForm();
        f.show();
        QTableWidget* grid = f.*axis.grid;
        // The page is found through the grid's parent widget, made visible and made current before
        // the count is picked.
        const int page = f.PageControl->indexOf(grid->parentWidget());
        f.PageControl->setTabVisible(page, true);
        f.PageControl->setCurrentIndex(page);
        Pick(f.*axis.count, count);
        // EXPECT rather than ASSERT, so the grid is returned even when the window is not exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        EXPECT_TRUE(grid->isVisible());
        return grid;
    }

    // The same with the keyboard focus in the grid, as a Tab leaves it there.
    QTableWidget* focusGrid(const AxisGrid& axis, int count)
    {
        QTableWidget* grid = openGrid(axis, count);
        // The window is activated and waited for because hasFocus is true only inside the active
        // window.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        grid->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(grid->hasFocus());
        return grid;
    }
};

// Column first, then row, read from the owner-draw state rather than from the view's current cell;
// several tests check that the two stay apart.
std::pair<int, int> FocusCell(const QTableWidget* grid)
{
    const velko::OwnerDrawCells* cells = velko::OwnerDraw(grid);
    return {cells->focusColumn(), cells->focusRow()};
}

struct ClickCase {
    const char* name;
    AxisGrid axis;
    int column, row;
    bool segA; // else Segment B
    // Byte and bit name the one bit the click is expected to set in the chosen segment.
    int byte;
    int bit;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class GridClickTest : public GridFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(GridClickTest, ClickTogglesOneBitAndTheSecondClickRestoresBothSegments)
{
    const ClickCase& c = GetParam();
    QTableWidget* grid = openGrid(c.axis, 16);
    const velko::SegmentImage before = EditImage;
    const auto assignBefore = velko::RelayAssign;
    const int currentRow = grid->currentRow(), currentColumn = grid->currentColumn();

    ClickCell(grid, c.column, c.row);
    velko::SegmentImage expected = before;
    // Setting the bit with OR assumes it was clear before: for UdColumn1Row8, byte 58 of segment A
    // gets 0x80.
    std::uint8_t& byte = c.segA ? SegA(expected, c.byte) : SegB(expected, c.byte);
    byte = static_cast<std::uint8_t>(byte | (1u << c.bit));
    EXPECT_EQ(EditImage, expected);
    auto assign = assignBefore;
    assign[velko::RelayAssignIndex(c.axis.group, c.column, c.row)] = 1;
    EXPECT_EQ(velko::RelayAssign, assign);
    // A click changes the data but not the view's current cell.
    EXPECT_EQ(grid->currentRow(), currentRow);
    EXPECT_EQ(grid->currentColumn(), currentColumn);

    // The second click must restore both segments and RelayAssign exactly, not merely clear the
    // one bit.
    ClickCell(grid, c.column, c.row);
    EXPECT_EQ(EditImage, before);
    EXPECT_EQ(velko::RelayAssign, assignBefore);
    EXPECT_EQ(grid->currentRow(), currentRow);
    EXPECT_EQ(grid->currentColumn(), currentColumn);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cells, GridClickTest,
    ::testing::Values(
        ClickCase{.name = "UdColumn1Row8", .axis = UDGrid, .column = 1, .row = 8, .segA = true, .byte = 58, .bit = 7},
        ClickCase{.name = "UdColumn1Row9", .axis = UDGrid, .column = 1, .row = 9, .segA = false, .byte = 10, .bit = 0},
        ClickCase{.name = "UdCentreRow1", .axis = UDGrid, .column = 6, .row = 1, .segA = true, .byte = 64, .bit = 0},
        ClickCase{.name = "UdCentreRow16", .axis = UDGrid, .column = 6, .row = 16, .segA = false, .byte = 16, .bit = 7},
        ClickCase{.name = "UdLastColumn", .axis = UDGrid, .column = 11, .row = 5, .segA = true, .byte = 52, .bit = 4},
        ClickCase{.name = "LrCentreRow8", .axis = LRGrid, .column = 6, .row = 8, .segA = true, .byte = 53, .bit = 7},
        ClickCase{.name = "LrCentreRow9", .axis = LRGrid, .column = 6, .row = 9, .segA = false, .byte = 5, .bit = 0},
        ClickCase{.name = "LrLastColumn", .axis = LRGrid, .column = 11, .row = 16, .segA = false, .byte = 21, .bit = 7},
        ClickCase{.name = "EwFirstColumn", .axis = EWGrid, .column = 1, .row = 2, .segA = true, .byte = 74, .bit = 1},
        ClickCase{.name = "EwLastColumn", .axis = EWGrid, .column = 11, .row = 3, .segA = true, .byte = 80, .bit = 2},
        ClickCase{.name = "SnFirstColumn", .axis = SNGrid, .column = 1, .row = 1, .segA = true, .byte = 91, .bit = 0},
        ClickCase{.name = "SnCentre", .axis = SNGrid, .column = 6, .row = 10, .segA = false, .byte = 38, .bit = 1},
        ClickCase{.name = "SnLastColumn", .axis = SNGrid, .column = 11, .row = 12, .segA = false, .byte = 37,
                  .bit = 3}),
    [](const auto& c) { return std::string(c.param.name); });
// clang-format on

// What a user's double click brings: the press and release of the first click, then the
// second press as a double click, then its release.
void DoubleClickCell(QTableWidget* grid, int column, int row)
{
    // The events go straight to the viewport, in the order in which the window system delivers a
    // double click.
    const QPoint at = joystick::CellCentre(grid, column, row);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
}

TEST_F(GridFixture, ADoubleClickTogglesOnceAndTwoClicksTwice)
{
    QTableWidget* grid = openGrid(UDGrid, 16);
    const velko::SegmentImage before = EditImage;
    velko::SegmentImage toggled = before;
    SegA(toggled, 58) |= 0x80; // column 1, row 8

    // Two presses with a double click as the second still toggle once, so the result is the
    // toggled image.
    DoubleClickCell(grid, 1, 8);
    EXPECT_EQ(EditImage, toggled);
    EXPECT_EQ(velko::RelayAssign[velko::RelayAssignIndex(velko::UD, 1, 8)], 1);

    // One click undoes it, and two more cancel each other out.
    ClickCell(grid, 1, 8);
    EXPECT_EQ(EditImage, before);
    ClickCell(grid, 1, 8);
    ClickCell(grid, 1, 8);
    EXPECT_EQ(EditImage, before);

    // The same through the window system, which makes the second press a double click itself.
    QWindow* window = grid->window()->windowHandle();
    // Viewport coordinates are mapped to the window, because this double click goes through the
    // QWindow.
    const QPoint at = grid->viewport()->mapTo(grid->window(), joystick::CellCentre(grid, 1, 8));
    QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    EXPECT_EQ(EditImage, toggled);
}

TEST_F(GridFixture, ClicksOnFixedCellsToggleNothing)
{
    // With count 4, row 0 and column 0 are captions. All 12 cells of row 0 and column 0 of rows 1
    // to 4 are clicked, and RelayAssign must stay all zeros.
    QTableWidget* grid = openGrid(UDGrid, 4);
    const velko::SegmentImage before = EditImage;
    for (int column = 0; column < 12; ++column)
        ClickCell(grid, column, 0);
    for (int row = 1; row <= 4; ++row)
        ClickCell(grid, 0, row);
    EXPECT_EQ(EditImage, before);
    EXPECT_EQ(velko::RelayAssign, decltype(velko::RelayAssign){});

    // Other buttons do nothing either.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, joystick::CellCentre(grid, 3, 2));
    EXPECT_EQ(EditImage, before);
}

TEST_F(GridFixture, TheLoneHeaderRowOfACountOfZeroTogglesNothing)
{
    // With count 0 the table has no fixed rows, yet clicks on row 0 in columns 1 to 11 still
    // toggle nothing.
    QTableWidget* grid = openGrid(SNGrid, 0);
    ASSERT_EQ(joystick::FixedRows(grid), 0); // row 0 is then an ordinary row
    const velko::SegmentImage before = EditImage;
    for (int column = 1; column < 12; ++column)
        ClickCell(grid, column, 0);
    EXPECT_EQ(EditImage, before);
    EXPECT_EQ(velko::RelayAssign, decltype(velko::RelayAssign){});
}

TEST_F(GridFixture, ClickRebuildsTheAllocationOnlyWhileSettingsAreLoaded)
{
    QTableWidget* grid = openGrid(LRGrid, 2);
    AllocationText = "as it was";
    // With SettingsLoaded unset the relay is assigned but AllocationText is left alone.
    ClickCell(grid, 1, 1);
    EXPECT_EQ(AllocationText, "as it was");
    EXPECT_EQ(velko::RelayAssign[velko::RelayAssignIndex(velko::LR, 1, 1)], 1);

    SettingsLoaded = 1;
    // Once settings count as loaded, a click rebuilds the whole allocation text.
    ClickCell(grid, 7, 1);
    EXPECT_EQ(AllocationText, "<td>North/(5),South/(1)</td>\r\n<td>N/A</td>\r\n<td>N/A</td>\r\n");
}

QColor pixelOf(const QImage& picture, QTableWidget* grid, int column, int row)
{
    // Bottom right of the cell, clear of its text and of the grid lines.
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    // The cell is in viewport coordinates while grab() pictures the whole grid with its frame, so
    // the point is mapped to the grid and scaled by the picture's device pixel ratio.
    const QPoint at = grid->viewport()->mapTo(grid, cell.bottomRight() - QPoint(3, 3));
    return picture.pixelColor(at * picture.devicePixelRatio());
}

TEST_F(GridFixture, PaintedCellsTakeTheirColourByColumn)
{
    // Each clicked cell's colour depends on its column: column 2 takes the palette's Link colour,
    // column 6 dark green and column 9 red.
    QTableWidget* grid = openGrid(UDGrid, 3);
    ClickCell(grid, 2, 1);
    ClickCell(grid, 6, 2);
    ClickCell(grid, 9, 3);
    const QImage picture = grid->grab().toImage();
    const QColor hot = grid->palette().color(QPalette::Link);
    const QColor window = grid->palette().color(QPalette::Base);
    EXPECT_EQ(pixelOf(picture, grid, 2, 1), hot);
    EXPECT_EQ(pixelOf(picture, grid, 6, 2), QColor(0, 128, 0));
    EXPECT_EQ(pixelOf(picture, grid, 9, 3), QColor(255, 0, 0));
    // Each column is checked on a cell nobody clicked: row 1, or row 3 for column 2, whose row 1
    // is set.
    for (int column = 1; column <= 11; ++column)
        EXPECT_EQ(pixelOf(picture, grid, column, column == 2 ? 3 : 1), window) << column;
    // Fixed cells keep the grid's fixed colour; UD's is sky blue.
    EXPECT_EQ(pixelOf(picture, grid, 0, 0), QColor(166, 202, 240));
    EXPECT_EQ(pixelOf(picture, grid, 4, 0), QColor(166, 202, 240));
    EXPECT_EQ(pixelOf(picture, grid, 0, 2), QColor(166, 202, 240));

    // The same relay on in each half of the other grids.
    const struct {
        const AxisGrid* axis;
        QColor fixed;
    } others[] = {{&LRGrid, grid->palette().color(QPalette::ToolTipBase)}, {&SNGrid, QColor(192, 220, 192)}};
    for (const auto& o : others) {
        // The fixture is rebuilt, so each further grid starts from a new form and fresh state;
        // grid is not used after this.
        TearDown();
        SetUp();
        QTableWidget* g = openGrid(*o.axis, 1);
        ClickCell(g, 5, 1);
        ClickCell(g, 7, 1);
        const QImage p = g->grab().toImage();
        EXPECT_EQ(pixelOf(p, g, 5, 1), hot);
        EXPECT_EQ(pixelOf(p, g, 7, 1), QColor(255, 0, 0));
        EXPECT_EQ(pixelOf(p, g, 6, 1), window);
        EXPECT_EQ(pixelOf(p, g, 8, 0), o.fixed);
    }
}

TEST_F(GridFixture, PaintingNeverChangesDataSoRaisingTheCountShowsTheRelaysAgain)
{
    QTableWidget* grid = openGrid(EWGrid, 16);
    ClickCell(grid, 2, 12); // Segment B
    ClickCell(grid, 10, 4); // Segment A
    const velko::SegmentImage image = EditImage;
    const auto assign = velko::RelayAssign;

    // Lowering EW's count to 3 hides the two clicked rows. Every cell is then painted, and the
    // checks below prove the painting cleared neither relay: both bytes still hold 0x08.
    Pick(form->EWRelayCount, 3);
    joystick::Tick(*form);
    grid->grab(); // paints every cell
    grid->viewport()->repaint();
    EXPECT_EQ(velko::RelayAssign, assign);
    EXPECT_EQ(SegB(EditImage, 25), 0x08);
    EXPECT_EQ(SegA(EditImage, 48 + 31), 0x08);

    // Raising the count again shows both relays in their colours, with RelayAssign unchanged.
    Pick(form->EWRelayCount, 16);
    joystick::Tick(*form);
    const QImage picture = grid->grab().toImage();
    EXPECT_EQ(pixelOf(picture, grid, 2, 12), grid->palette().color(QPalette::Link));
    EXPECT_EQ(pixelOf(picture, grid, 10, 4), QColor(255, 0, 0));
    EXPECT_EQ(velko::RelayAssign, assign);
    // Grid, RelayAssign and both segments agree, apart from the count byte.
    velko::SegmentImage expected = image;
    EXPECT_EQ(EditImage, expected);
}

TEST_F(GridFixture, SelectCellTakesRowsAboveTheCountAsTheLoaderReplaysThem)
{
    openGrid(SNGrid, 2);
    bool canSelect = true;
    // Row 14 lies beyond the count of 2, yet the call sets the relay and bit 0x20 of segment B
    // byte 41, while still refusing the selection.
    form->SNRelayTableSelectCell(form->SNRelayTable, 3, 14, canSelect);
    EXPECT_FALSE(canSelect);
    EXPECT_EQ(velko::RelayAssign[velko::RelayAssignIndex(velko::SN, 3, 14)], 1);
    EXPECT_EQ(SegB(EditImage, 41), 0x20);
    // Outside the table nothing is touched.
    const velko::SegmentImage image = EditImage;
    const auto assign = velko::RelayAssign;
    // Columns 0 and 12, rows 0 and 17, and (-1, -1) fall outside the data cells: each is refused
    // and nothing changes.
    for (const auto& [column, row] : {std::pair{0, 1}, {12, 1}, {3, 0}, {3, 17}, {-1, -1}}) {
        canSelect = true;
        form->SNRelayTableSelectCell(form->SNRelayTable, column, row, canSelect);
        EXPECT_FALSE(canSelect);
    }
    EXPECT_EQ(EditImage, image);
    EXPECT_EQ(velko::RelayAssign, assign);
}

// ---- The keyboard ----

struct KeyCase {
    const char* name;
    AxisGrid axis;
    int count;
    std::vector<Qt::Key> keys;
    // The cell where the keys leave the framed cell, counted from its start at (1, 1).
    int column, row; // where the keys leave the keyboard's cell
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class GridKeyTest : public GridFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(GridKeyTest, ArrowsMoveTheFramedCellAndSpaceTogglesItAsAClickDoes)
{
    const KeyCase& c = GetParam();
    QTableWidget* grid = focusGrid(c.axis, c.count);
    const int currentRow = grid->currentRow(), currentColumn = grid->currentColumn();
    for (const Qt::Key key : c.keys)
        QTest::keyClick(grid, key);
    // ASSERT, because the picture checks below grab the cell named here.
    ASSERT_EQ(FocusCell(grid), std::pair(c.column, c.row));
    EXPECT_EQ(QApplication::focusWidget(), grid);

    // The frame stands on that cell, and only there, while the grid has the focus.
    const auto look = [grid](int column, int row) {
        return grid->viewport()->grab(grid->visualRect(grid->model()->index(row, column))).toImage();
    };
    const QImage framed = look(c.column, c.row), first = look(1, 1);
    (form.get()->*c.axis.count)->setFocus(Qt::TabFocusReason);
    EXPECT_NE(look(c.column, c.row), framed);
    if (c.column != 1 || c.row != 1) {
        EXPECT_EQ(look(1, 1), first);
    }
    grid->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(look(c.column, c.row), framed);

    // Pending paints are flushed first, so the counter sees only those that follow Space.
    QCoreApplication::processEvents();
    const velko::SegmentImage before = EditImage;
    const auto assignBefore = velko::RelayAssign;
    testsupport::PaintCounter painted;
    grid->viewport()->installEventFilter(&painted);
    QTest::keyClick(grid, Qt::Key_Space);
    QCoreApplication::processEvents();
    grid->viewport()->removeEventFilter(&painted);
    EXPECT_GT(painted.paints, 0);
    const velko::SegmentImage toggled = EditImage;
    auto assign = assignBefore;
    assign[velko::RelayAssignIndex(c.axis.group, c.column, c.row)] = 1;
    EXPECT_EQ(velko::RelayAssign, assign);
    // The exact bit is not listed per case; the click round trip below pins it down.
    EXPECT_NE(toggled, before);

    // A click on the same cell takes back exactly what Space did, and gives it again.
    ClickCell(grid, c.column, c.row);
    EXPECT_EQ(EditImage, before);
    EXPECT_EQ(velko::RelayAssign, assignBefore);
    ClickCell(grid, c.column, c.row);
    EXPECT_EQ(EditImage, toggled);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(EditImage, before);
    EXPECT_EQ(velko::RelayAssign, assignBefore);

    // Neither keys nor clicks move the view's own current cell.
    EXPECT_EQ(grid->currentRow(), currentRow);
    EXPECT_EQ(grid->currentColumn(), currentColumn);
}

// times gives n copies of a key and + joins sequences. In BackFromTheFarCorner, 12 Rights from
// column 1 stop at 11, 17 Downs stop at row 16, then Up and Left leave (10, 15).
std::vector<Qt::Key> times(int n, Qt::Key key) { return std::vector<Qt::Key>(static_cast<std::size_t>(n), key); }
std::vector<Qt::Key> operator+(std::vector<Qt::Key> a, const std::vector<Qt::Key>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using enum Qt::Key;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, GridKeyTest,
    ::testing::Values(
        KeyCase{.name = "StartsOnTheFirstDataCell", .axis = UDGrid, .count = 16, .keys = {}, .column = 1, .row = 1},
        KeyCase{.name = "DownAndRight", .axis = UDGrid, .count = 16, .keys = {Key_Down, Key_Down, Key_Right},
                .column = 2, .row = 3},
        KeyCase{.name = "UpAndLeftStopAtTheCaptions", .axis = LRGrid, .count = 4,
                .keys = {Key_Up, Key_Left, Key_Right, Key_Up, Key_Left, Key_Left}, .column = 1, .row = 1},
        KeyCase{.name = "RightStopsAtTheLastColumn", .axis = LRGrid, .count = 4, .keys = times(14, Key_Right),
                .column = 11, .row = 1},
        KeyCase{.name = "DownStopsAtTheCount", .axis = EWGrid, .count = 3, .keys = times(6, Key_Down), .column = 1,
                .row = 3},
        KeyCase{.name = "BackFromTheFarCorner", .axis = SNGrid, .count = 16,
                .keys = times(12, Key_Right) + times(17, Key_Down) + std::vector{Key_Up, Key_Left}, .column = 10,
                .row = 15},
        KeyCase{.name = "TheCentreColumn", .axis = SNGrid, .count = 9, .keys = times(5, Key_Right) + times(8, Key_Down),
                .column = 6, .row = 9}),
    [](const auto& c) { return std::string(c.param.name); });
// clang-format on

TEST_F(GridFixture, SpaceRebuildsTheAllocationOnlyWhileSettingsAreLoaded)
{
    QTableWidget* grid = focusGrid(LRGrid, 2);
    AllocationText = "as it was";
    // The framed cell starts on (1, 1); Space assigns it but leaves the text while settings are
    // not loaded.
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(AllocationText, "as it was");
    EXPECT_EQ(velko::RelayAssign[velko::RelayAssignIndex(velko::LR, 1, 1)], 1);

    SettingsLoaded = 1;
    // Six Rights reach column 7, the same cell the click test uses, so the rebuilt text matches.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(AllocationText, "<td>North/(5),South/(1)</td>\r\n<td>N/A</td>\r\n<td>N/A</td>\r\n");
}

TEST_F(GridFixture, SpaceGoesOnWhereTheMouseLeftOffAndAHeldSpaceTogglesOnce)
{
    QTableWidget* grid = focusGrid(UDGrid, 16);
    // The click toggles (9, 12) on and moves the framed cell there, so Space turns it off again
    // and RelayAssign is all zeros.
    ClickCell(grid, 9, 12);
    EXPECT_EQ(FocusCell(grid), std::pair(9, 12));
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(velko::RelayAssign, decltype(velko::RelayAssign){});

    // Clicks on the captions leave the keyboard's cell where it is.
    ClickCell(grid, 4, 0);
    ClickCell(grid, 0, 5);
    EXPECT_EQ(FocusCell(grid), std::pair(9, 12));

    // A held key repeats its press before the one release.
    QTest::keyPress(grid, Qt::Key_Space);
    for (int i = 0; i < 5; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QCoreApplication::sendEvent(grid, &repeat);
    }
    QTest::keyRelease(grid, Qt::Key_Space);
    auto assign = decltype(velko::RelayAssign){};
    assign[velko::RelayAssignIndex(velko::UD, 9, 12)] = 1;
    EXPECT_EQ(velko::RelayAssign, assign);
}

TEST_F(GridFixture, ALoweredCountKeepsTheKeyboardOnTheDataCells)
{
    QTableWidget* grid = focusGrid(SNGrid, 16);
    // Three Rights and nine Downs from (1, 1) land on (4, 10).
    for (const Qt::Key key : times(3, Qt::Key_Right) + times(9, Qt::Key_Down))
        QTest::keyClick(grid, key);
    ASSERT_EQ(FocusCell(grid), std::pair(4, 10));

    // The budget takes SN from 16 to 3 at once: 7 key relays, LR 16, UD 14.
    joystick::SetKeyRelays(7);
    Pick(form->LRRelayCount, 16);
    Pick(form->UDRelayCount, 14);
    joystick::Tick(*form);
    ASSERT_EQ(velko::SNRelayNum, 3);
    // The count falling to 3 pulls the framed cell up to row 3 and keeps its column.
    EXPECT_EQ(FocusCell(grid), std::pair(4, 3));
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(velko::RelayAssign[velko::RelayAssignIndex(velko::SN, 4, 3)], 1);

    // With no relay row left only the captions remain: no key touches them, none is framed.
    Pick(form->SNRelayCount, 0);
    const velko::SegmentImage image = EditImage;
    const auto assign = velko::RelayAssign;
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Up, Qt::Key_Left, Qt::Key_Space})
        QTest::keyClick(grid, key);
    EXPECT_EQ(EditImage, image);
    EXPECT_EQ(velko::RelayAssign, assign);
    const QImage focused = grid->viewport()->grab().toImage();
    form->SNRelayCount->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(grid->viewport()->grab().toImage(), focused);
    grid->setFocus(Qt::TabFocusReason);

    // The rows come back with the cell on the first of them.
    Pick(form->SNRelayCount, 5);
    EXPECT_EQ(FocusCell(grid), std::pair(4, 1));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(FocusCell(grid), std::pair(4, 2));
}

} // namespace
