// Printing into a PDF file through the dialog seam; the PDF is rendered back to pictures and
// each half of each sheet is compared with pictures of the window's pages.
#include "form_fixture.h"
#include "imageex.h"
#include "print_sheet.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <limits>
#include <ostream>
#include <vector>

namespace {

// pdftoppm is given this value with -r, and onSheet divides by 72, so changing it rescales every
// sheet rectangle and the rendered sheets together.
constexpr int RenderDpi = 72; // one rendered pixel per PDF point

// The print dialog answered as a user who chooses "Print to File (PDF)" and presses Print.
class PdfDialogs : public RecordingDialogs {
public:
    // Counts each call and notes whether the print button was enabled while the dialog was open. A
    // refusal returns false and leaves the printer alone; an acceptance sends the output to
    // pdfFile as PDF.
    bool printDialog(QPrinter& printer) override
    {
        ++asked;
        // A null MainForm reads as off.
        toolBarOnDuringDialog = MainForm && MainForm->PrintBtn->isEnabled();
        if (!printAnswer)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile);
        // Read after the switch to PDF output, so these describe the printer the print then goes
        // through; onSheet needs them to turn printer pixels back into points.
        layout = printer.pageLayout();
        resolution = printer.resolution();
        printableWidth = printer.width();
        printableHeight = printer.height();
        return true;
    }

    // The print showed one box, and this one.
    void expectOneBox(const char* text, const char* caption, velko::BoxIcon icon) const
    {
        // An ASSERT here returns only from this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, caption);
        EXPECT_EQ(boxes[0].icon, icon);
    }

    QString pdfFile;
    int asked = 0;
    // Starts true, so it reads false only once a dialog call has seen the button disabled or no
    // form.
    bool toolBarOnDuringDialog = true;
    QPageLayout layout;
    // These stay 0 until a dialog is accepted; onSheet divides by resolution, so it may only be
    // used after such a print.
    int resolution = 0, printableWidth = 0, printableHeight = 0;
};

// The tool bar is given back once the print is over.
void expectToolBarEnabled(const TMainForm& f)
{
    for (const TImageEx* b : testsupport::ToolBarButtons(f))
        EXPECT_TRUE(b->isEnabled());
}

// Each page wears a block of its own colour, so that no two pages can pass for each other.
void markPages(TMainForm& f)
{
    // Hue p * 50 runs from 0 for page 0 to 300 for page 6, and the x offset moves from 20 to 380,
    // so both colour and place tell the seven pages apart.
    for (int p = 0; p < f.PageControl->count(); ++p) {
        auto* mark = new QWidget(f.PageControl->widget(p));
        mark->setAutoFillBackground(true);
        QPalette palette = mark->palette();
        palette.setColor(QPalette::Window, QColor::fromHsv(p * 50, 255, 220));
        mark->setPalette(palette);
        mark->setGeometry(20 + 60 * p, 40, 220, 160);
    }
}

// Goes through the form's own Previous and Next handlers rather than setting the index alone. Page
// 0 is reached by stepping back from 1; page 6 by stepping forward from 5.
void showPage(TMainForm& f, int page)
{
    if (page == 0) {
        f.PageControl->setCurrentIndex(1);
        f.PreviousPageBtnClick(f.PreviousPageBtn);
    } else {
        f.PageControl->setCurrentIndex(page - 1);
        f.NextPageBtnClick(f.NextPageBtn);
    }
}

// What each of the seven pages looks like on paper, before any scaling: the tool bar is off
// while the pages are printed.
std::vector<QImage> pagePictures(TMainForm& f)
{
    const QRect outer = f.frameGeometry();
    // The grab rectangle starts at the window's top left, with a size derived from the frame size
    // and the bottom edge of the page control.
    const velko::SnapshotSize size =
        velko::SnapshotSizeOf(outer.width(), outer.height(), f.PageControl->geometry().bottom() + 1);
    // The tool bar is switched off around the grabs so each picture matches what is printed, and
    // it is switched back on before returning.
    f.Disable_Button();
    std::vector<QImage> pictures;
    for (int p = 0; p < f.PageControl->count(); ++p) {
        showPage(f, p);
        pictures.push_back(
            f.grab(QRect(0, 0, size.width, size.height)).toImage().convertToFormat(QImage::Format_RGB32));
    }
    f.Enable_Button();
    return pictures;
}

// Mean difference per colour channel, 0..255.
double distance(const QImage& a, const QImage& b)
{
    // Only a's size is read, so b must be at least as large. For a 1x1 pair differing by 30 in red
    // alone the result is 30 / 3 = 10.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qRed(ra[x]) - qRed(rb[x])) + std::abs(qGreen(ra[x]) - qGreen(rb[x]))
                 + std::abs(qBlue(ra[x]) - qBlue(rb[x]));
    }
    return sum / (3.0 * a.width() * a.height());
}

// The page whose picture the printed half shows best, and how far off it is. The edges, where
// the picture meets the paper, are left out of the comparison.
std::pair<int, double> closestPage(const QImage& sheet, const QRect& half, const std::vector<QImage>& pictures)
{
    // Two pixels come off every side: a 400x300 half gives the rectangle (2, 2, 396, 296).
    const QRect inner(2, 2, half.width() - 4, half.height() - 4);
    // The sheet crop is moved by the half's top left, while each picture is scaled to the half's
    // size and cropped with the unmoved rectangle, so the two crops line up pixel for pixel.
    const QImage area = sheet.copy(inner.translated(half.topLeft()));
    // With no pictures the result is page -1. The strict comparison below keeps the earlier page
    // on a tie.
    std::pair<int, double> best{-1, std::numeric_limits<double>::max()};
    for (int p = 0; p < static_cast<int>(pictures.size()); ++p) {
        const QImage scaled =
            pictures[p].scaled(half.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).copy(inner);
        const double d = distance(area, scaled);
        if (d < best.second)
            best = {p, d};
    }
    return best;
}

// Any pixel whose grey value is below 250 counts as a mark; an empty area is white.
bool allWhite(const QImage& area)
{
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (qGray(area.pixel(x, y)) < 250)
                return false;
    return true;
}

class PrintFixture : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // The PDF goes into the fixture's directory; the refusal tests check that it never appears
        // there.
        pdf.pdfFile = QString::fromStdString((dir.path() / "pages.pdf").string());
    }

    // The PDF's sheets as pictures.
    std::vector<QImage> renderSheets()
    {
        QProcess render;
        // With the prefix "sheet" the output files are named sheet-N.png.
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QString::number(RenderDpi), QStringLiteral("-png"), pdf.pdfFile,
                      QString::fromStdString((dir.path() / "sheet").string())});
        // EXPECT rather than ASSERT, so a failed render shows up later as the wrong sheet count.
        EXPECT_TRUE(render.waitForFinished(60000)) << "pdftoppm (poppler-utils) did not run";
        EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
        QDir folder(QString::fromStdString(dir.path().string()));
        std::vector<QImage> sheets;
        // Name order is taken as sheet order.
        for (const QString& name : folder.entryList({QStringLiteral("sheet-*.png")}, QDir::Files, QDir::Name))
            sheets.push_back(QImage(folder.filePath(name)).convertToFormat(QImage::Format_RGB32));
        return sheets;
    }

    // A rectangle of printer pixels on the rendered sheet.
    QRect onSheet(const velko::SheetRect& r) const
    {
        const QRectF paint = pdf.layout.paintRect(QPageLayout::Point);
        // k turns printer pixels into points, and the paint rectangle's top left in points adds
        // the margin. At resolution 1200 a left of 600 becomes 36 points past the paint
        // rectangle's left.
        const double k = 72.0 / pdf.resolution;
        const QRectF points(paint.left() + r.left * k, paint.top() + r.top * k, (r.right - r.left) * k,
                            (r.bottom - r.top) * k);
        const double px = RenderDpi / 72.0;
        return QRectF(points.left() * px, points.top() * px, points.width() * px, points.height() * px).toRect();
    }

    PdfDialogs pdf;
};

struct PrintCase {
    const char* name;
    bool shown; // the window on the screen, or never shown at all
    int startPage;
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class PrintPagesTest : public PrintFixture, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintPagesTest, ThreeSheetsEachHalfTheRightPageInOrder)
{
    const PrintCase& c = GetParam();
    ProbeForm& f = makeForm();
    markPages(f);
    if (c.shown) {
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    }
    showPage(f, c.startPage);
    // Without this the print is refused before the dialog, as
    // NothingLoadedIsRefusedBeforeTheDialog shows.
    SettingsLoaded = 1;
    pdf.printAnswer = true;
    std::vector<int> visited;
    // Collects every page the print switches to, so the loop below can check that page 6 was never
    // among them.
    QObject::connect(f.PageControl, &QTabWidget::currentChanged, [&](int page) { visited.push_back(page); });

    f.NPrintSetup->trigger();

    EXPECT_EQ(pdf.asked, 1);
    EXPECT_FALSE(pdf.toolBarOnDuringDialog);
    // The single box is recorded on pdf, so the fixture's own dialogs must have none.
    ASSERT_EQ(dialogs.boxes.size(), 0u);
    ASSERT_NO_FATAL_FAILURE(pdf.expectOneBox("列印完成!!", "列印", velko::BoxIcon::Information));
    expectToolBarEnabled(f);
    for (int page : visited)
        EXPECT_NE(page, 6) << "the special page was shown";
    // The print ends on the customer tab whether it started on page 0 or page 6.
    EXPECT_EQ(f.PageControl->currentWidget(), f.Tab_Customer);
    EXPECT_TRUE(f.PreviousPageBtn->isEnabled());
    EXPECT_TRUE(f.NextPageBtn->isEnabled());

    const std::vector<QImage> pictures = pagePictures(f);
    const std::vector<QImage> sheets = renderSheets();
    ASSERT_EQ(sheets.size(), 3u);
    // Sheet s carries page 2s in its upper half and page 2s + 1 in its lower half: sheet 0 has
    // pages 0 and 1, sheet 2 has pages 4 and 5, and page 6 is not printed.
    const velko::SheetHalves halves = velko::SheetHalvesOf(pdf.printableWidth, pdf.printableHeight);
    for (int s = 0; s < 3; ++s) {
        const struct {
            velko::SheetRect rect;
            int page;
        } parts[] = {{halves.upper, 2 * s}, {halves.lower, 2 * s + 1}};
        for (const auto& part : parts) {
            const auto [page, off] = closestPage(sheets[s], onSheet(part.rect), pictures);
            EXPECT_EQ(page, part.page) << "sheet " << s + 1;
            EXPECT_LT(off, 10.0) << "sheet " << s + 1 << " page " << part.page;
        }
        // Below the lower picture the sheet stays blank.
        const velko::SheetRect foot{0, halves.lower.bottom, halves.lower.right, pdf.printableHeight};
        EXPECT_TRUE(allWhite(sheets[s].copy(onSheet(foot).adjusted(0, 2, 0, 0)))) << "sheet " << s + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, PrintPagesTest,
                         ::testing::Values(PrintCase{"NeverShown", false, 0}, PrintCase{"OnScreen", true, 6}));

TEST_F(PrintFixture, NothingLoadedIsRefusedBeforeTheDialog)
{
    ProbeForm& f = makeForm();
    showPage(f, 3);
    pdf.printAnswer = true;
    f.NPrintSetup->trigger();
    EXPECT_EQ(pdf.asked, 0);
    ASSERT_NO_FATAL_FAILURE(pdf.expectOneBox("請先開啟或讀取設定!", "錯誤", velko::BoxIcon::Error));
    EXPECT_EQ(f.PageControl->currentIndex(), 3);
    EXPECT_TRUE(f.PrintBtn->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pages.pdf"));
}

TEST_F(PrintFixture, CancelledDialogPrintsAndSaysNothing)
{
    ProbeForm& f = makeForm();
    showPage(f, 2);
    SettingsLoaded = 1;
    pdf.printAnswer = false;
    f.NPrintSetup->trigger();
    EXPECT_EQ(pdf.asked, 1);
    EXPECT_TRUE(pdf.boxes.empty());
    EXPECT_EQ(f.PageControl->currentIndex(), 2);
    EXPECT_TRUE(f.PrintBtn->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pages.pdf"));
}

TEST_F(PrintFixture, PrinterThatCannotBeginIsAnErrorNotADonePrint)
{
    ProbeForm& f = makeForm();
    SettingsLoaded = 1;
    pdf.printAnswer = true;
    // The folder does not exist, so the accepted print cannot write its file and must end with the
    // failure box.
    pdf.pdfFile = QString::fromStdString((dir.path() / "no-such-folder" / "pages.pdf").string());
    f.NPrintSetup->trigger();
    ASSERT_NO_FATAL_FAILURE(pdf.expectOneBox("列印失敗!!", "錯誤", velko::BoxIcon::Error));
    expectToolBarEnabled(f);
}

} // namespace
