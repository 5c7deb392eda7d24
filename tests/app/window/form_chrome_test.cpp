// What the window definitions cannot carry and the window sets up in code.
#include "clock_text.h"
#include "form_fixture.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ostream>

TEST_F(FormFixture, StatusPanelsStandSideBySideTheLastToTheBarsEdge)
{
    ProbeForm& f = makeForm();
    const int lefts[] = {0, 30, 400, 485}, widths[] = {30, 370, 85, 84};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.StatusPanels[i]->geometry().left(), lefts[i]) << "panel " << i;
        EXPECT_EQ(f.StatusPanels[i]->width(), widths[i]) << "panel " << i;
    }
    EXPECT_EQ(f.StatusPanels[3]->geometry().right(), f.StatusBar->rect().right());
    const QRect panel1 = f.StatusPanels[1]->geometry().translated(f.StatusBar->pos());
    EXPECT_TRUE(panel1.contains(f.ProgressBar->geometry())) << "the progress bar lies over panel 1";
}

TEST_F(FormFixture, SingleLineFieldsHaveNoLengthLimit)
{
    ProbeForm& f = makeForm();
    const QString longText(100000, u'x');
    f.ECustomerNo->setText(longText);
    EXPECT_EQ(f.ECustomerNo->text(), longText);
}

namespace {

// How many columns a picture of text spans from its first dark pixel to its last.
int inkWidth(const QImage& picture)
{
    int first = -1, last = -1;
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            const QColor c = picture.pixelColor(x, y);
            if (c.alpha() > 128 && c.lightness() < 128) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// A panel's text as the user reads it: the room the panel gives, the width the text takes in
// the panel's font, and the ink of the panel as painted beside the ink of the same text
// painted with room to spare.
QString panelReport(QLabel* panel)
{
    QLabel roomy(panel->text());
    roomy.setFont(panel->font());
    roomy.setAlignment(panel->alignment());
    roomy.resize(panel->width() + 400, panel->height()); // centred on the same fraction of a pixel
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(panel->text())
        .arg(panel->contentsRect().width())
        .arg(QFontMetrics(panel->font()).horizontalAdvance(panel->text()))
        .arg(inkWidth(panel->grab().toImage()))
        .arg(inkWidth(roomy.grab().toImage()));
}

} // namespace

// Run only in the copy that DateAndTimeFitTheirPanels starts: the clock's panels after its
// first tick, and the time panel with the widest time of this locale's day.
TEST_F(FormFixture, StatusClockOfThisStart)
{
    if (!std::getenv("VELKO_SHOW_STATUS_CLOCK"))
        GTEST_SKIP() << "runs in the copy that a locale test starts";
    ProbeForm& f = makeForm();
    f.show();
    QSignalSpy ticks(f.DateTimer, &QTimer::timeout);
    ASSERT_TRUE(ticks.wait(10000));
    std::printf("locale=%s\n", qPrintable(QLocale::system().name()));
    std::printf("date=%s\n", qPrintable(panelReport(f.StatusPanels[2])));
    std::printf("time=%s\n", qPrintable(panelReport(f.StatusPanels[3])));

    const QFontMetrics metrics(f.StatusPanels[3]->font());
    QString widest;
    for (int minute = 0; minute < 24 * 60; ++minute) {
        const QString text = velko::LongTimeText(QTime(minute / 60, minute % 60, minute % 60), QLocale::system());
        if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest))
            widest = text;
    }
    f.StatusPanels[3]->setText(widest);
    std::printf("widest=%s\n", qPrintable(panelReport(f.StatusPanels[3])));
}

namespace {

struct ClockLocale {
    const char* name;
    const char* locale;
    const char* system; // the name the program's locale takes there
};

void PrintTo(const ClockLocale& c, std::ostream* os) { *os << c.name; }

class StatusClockLocaleTest : public ::testing::TestWithParam<ClockLocale> {};

} // namespace

TEST_P(StatusClockLocaleTest, DateAndTimeFitTheirPanels)
{
    const ClockLocale& c = GetParam();
    const testsupport::CopyRun copy =
        testsupport::RunCopyUnderLocale(c.locale, "VELKO_SHOW_STATUS_CLOCK", "FormFixture.StatusClockOfThisStart");
    const QString& out = copy.out;
    ASSERT_EQ(copy.exitCode, 0) << out.toStdString();
    const auto line = [&](const QString& key) {
        const qsizetype at = out.indexOf(u'\n' + key + u'=');
        return at < 0 ? QString() : out.mid(at + key.size() + 2).section(u'\n', 0, 0);
    };
    EXPECT_EQ(line(QStringLiteral("locale")).toStdString(), c.system);
    for (const QString& panel : {QStringLiteral("date"), QStringLiteral("time"), QStringLiteral("widest")}) {
        const QStringList f = line(panel).split(u'|');
        ASSERT_EQ(f.size(), 5) << panel.toStdString() << " in\n" << out.toStdString();
        const std::string text = f[0].toStdString();
        EXPECT_FALSE(text.empty() || text == "日期" || text == "時間") << panel.toStdString();
        EXPECT_LE(f[2].toInt(), f[1].toInt()) << panel.toStdString() << " \"" << text << "\" is wider than its panel";
        EXPECT_EQ(f[3].toInt(), f[4].toInt()) << panel.toStdString() << " \"" << text << "\" is cut as painted";
        std::printf("%s %s: \"%s\" takes %d of %d pixels\n", c.name, qPrintable(panel), text.c_str(), f[2].toInt(),
                    f[1].toInt());
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, StatusClockLocaleTest,
                         ::testing::Values(ClockLocale{"TraditionalChinese", "zh_TW.UTF-8", "zh_TW"},
                                           ClockLocale{"AmericanEnglish", "en_US.UTF-8", "en_US"},
                                           ClockLocale{"Plain", "C", "C"}),
                         [](const auto& p) { return std::string(p.param.name); });
