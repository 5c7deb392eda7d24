/*
 * Tests the preview and About commands of the main window. The preview writes AllocationText to
 * ATB.mht in the start folder and hands that path to the document opener; the fixture's dialogs
 * records message boxes and opened documents without showing them, and a later check reads what
 * was written. The cases cover the refusal before settings are loaded, failed writes and openers,
 * names taken by pipes, sockets, devices or links, the real xdg-open based opener found through
 * PATH, and the shipped template as a browser renders it. The About tests read Vie32.vfd from the
 * start folder and follow the main window's opacity while the modal dialog is up.
 */
#include "aboutdialog.h"
#include "folder_entries.h"
#include "form_fixture.h"
#include "text_file.h"

#include <QKeyEvent>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <chrono>
#include <functional>
#include <ostream>
#include <thread>

#include <sys/stat.h>

namespace {

// Without SettingsLoaded set, the preview stops at an error box; the earlier ATB.mht keeps its
// contents and nothing is opened.
TEST_F(FormFixture, PreviewIsRefusedUntilSettingsAreLoaded)
{
    ProbeForm& f = makeForm();
    testsupport::WriteFile(dir.path() / "ATB.mht", "earlier");
    f.NPreviewSchClick(f.NPreviewSch);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "請先開啟或讀取設定!");
    EXPECT_EQ(dialogs.boxes[0].caption, "錯誤");
    EXPECT_EQ(dialogs.boxes[0].icon, velko::BoxIcon::Error);
    EXPECT_EQ(testsupport::ReadFile(dir.path() / "ATB.mht"), "earlier");
    EXPECT_TRUE(dialogs.documents.isEmpty());
    EXPECT_TRUE(f.PrintBtn->isEnabled());
}

TEST_F(FormFixture, PreviewSavesTheLastRebuildInTheStartFolderAndOpensIt)
{
    ProbeForm& f = makeForm();
    // A nonzero SettingsLoaded is what lets the preview past its first check.
    SettingsLoaded = 1;
    AllocationText = "<p>\xB3\x5D\xA9\x77 Act01</p>\r\n"; // 設定 in code page 950
    testsupport::ScopedWorkDir elsewhere;                 // the preview goes back to the start folder
    f.NPreviewSchClick(f.NPreviewSch);
    EXPECT_TRUE(dialogs.boxes.empty());
    // The bytes are written as they are, without re-encoding, and followed by one more CRLF.
    EXPECT_EQ(testsupport::ReadFile(dir.path() / "ATB.mht"), "<p>\xB3\x5D\xA9\x77 Act01</p>\r\n\r\n");
    ASSERT_EQ(dialogs.documents.size(), 1);
    // The opener gets the absolute path in the start folder, though the working folder is
    // elsewhere by now.
    EXPECT_EQ(dialogs.documents[0].toStdString(), (dir.path() / "ATB.mht").string());
    EXPECT_TRUE(f.PrintBtn->isEnabled());
}

struct FailedPreviewCase {
    const char* name;
    bool unwritable; // a folder stands where the file goes
    // The value is given to dialogs.documentOpens, the answer the recording opener returns.
    bool viewerStarts;
};

// gtest prints a parameter with this, so failures name the case.
void PrintTo(const FailedPreviewCase& c, std::ostream* os) { *os << c.name; }

class FailedPreviewTest : public FormFixture, public ::testing::WithParamInterface<FailedPreviewCase> {};

// Either way the user learns that nothing is shown, and where the file is, to open it by hand.
TEST_P(FailedPreviewTest, IsToldWithTheFilesPlaceAndGivesTheToolBarBack)
{
    const FailedPreviewCase& c = GetParam();
    ProbeForm& f = makeForm();
    SettingsLoaded = 1;
    if (c.unwritable)
        std::filesystem::create_directory(dir.path() / "ATB.mht");
    dialogs.documentOpens = c.viewerStarts;
    testsupport::ScopedWorkDir elsewhere;
    f.NPreviewSchClick(f.NPreviewSch);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text.toStdString(), "預覽錯誤!!\n" + (dir.path() / "ATB.mht").string());
    EXPECT_EQ(dialogs.boxes[0].caption, "錯誤");
    EXPECT_EQ(dialogs.boxes[0].icon, velko::BoxIcon::Error);
    // With the write failed nothing is opened; with no viewer the open is tried once and refused.
    EXPECT_EQ(dialogs.documents.size(), c.unwritable ? 0 : 1);
    EXPECT_TRUE(f.PrintBtn->isEnabled());
}

// The lambda names each instance after its case, such as
// Cases/FailedPreviewTest.IsToldWithTheFilesPlaceAndGivesTheToolBarBack/NoViewer.
INSTANTIATE_TEST_SUITE_P(Cases, FailedPreviewTest,
                         ::testing::Values(FailedPreviewCase{"NoViewer", false, false},
                                           FailedPreviewCase{"FileCannotBeWritten", true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Something other than a file planted at the name in the start folder: the preview says so at
// once, and leaves it where it is.
struct PlantedPreviewCase {
    const char* name;
    // Returning false skips the case, since some of these kinds of file may not be made by an
    // ordinary process.
    std::function<bool(const std::filesystem::path& file)> plant; // false where not allowed here
    const char* left;                                             // what stands there afterwards
};

void PrintTo(const PlantedPreviewCase& c, std::ostream* os) { *os << c.name; }

class PlantedPreviewTest : public FormFixture, public ::testing::WithParamInterface<PlantedPreviewCase> {};

TEST_P(PlantedPreviewTest, EndsInTheErrorBoxAtOnce)
{
    const PlantedPreviewCase& c = GetParam();
    ProbeForm& f = makeForm();
    SettingsLoaded = 1;
    const std::filesystem::path file = dir.path() / "ATB.mht";
    if (!c.plant(file))
        GTEST_SKIP() << "this process may not make that here";
    testsupport::ScopedWorkDir elsewhere;
    // Opening a FIFO for writing blocks until a reader comes, so the preview must see it is no
    // regular file before opening it; the helper reports whether the trigger waited on a pipe in
    // that folder.
    const bool waited = testsupport::WaitedOnPipeIn(dir.path(), [&] { f.NPreviewSch->trigger(); });
    EXPECT_FALSE(waited) << "waited on the pipe";
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text.toStdString(), "預覽錯誤!!\n" + file.string());
    EXPECT_EQ(dialogs.boxes[0].caption, "錯誤");
    EXPECT_TRUE(dialogs.documents.isEmpty());
    // The planted entry is still there and of the same kind.
    EXPECT_EQ(testsupport::FolderEntries(dir.path())["ATB.mht"], c.left);
    EXPECT_TRUE(f.PrintBtn->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedPreviewTest,
                         ::testing::Values(PlantedPreviewCase{"NamedPipe",
                                                              [](const std::filesystem::path& file) {
                                                                  // mkfifo returns 0 on success; any failure skips the
                                                                  // case.
                                                                  return ::mkfifo(file.c_str(), 0600) == 0;
                                                              },
                                                              "pipe"},
                                           PlantedPreviewCase{"Socket",
                                                              [](const std::filesystem::path& file) {
                                                                  testsupport::MakeSocket(file);
                                                                  return true;
                                                              },
                                                              "socket"},
                                           PlantedPreviewCase{"Device", testsupport::MakeFullDevice, "device:1,7"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Another user of a shared start folder links the name to a file of this user's: the preview
// replaces the link, and the file it pointed at, or the one it would have made, stays as it was.
struct PlantedLinkCase {
    const char* name;
    const char* target; // in the user's own folder
    bool targetExists;
};

void PrintTo(const PlantedLinkCase& c, std::ostream* os) { *os << c.name; }

class PlantedLinkTest : public FormFixture, public ::testing::WithParamInterface<PlantedLinkCase> {};

TEST_P(PlantedLinkTest, IsReplacedAndItsTargetNeverWritten)
{
    const PlantedLinkCase& c = GetParam();
    ProbeForm& f = makeForm();
    SettingsLoaded = 1;
    AllocationText = "<td>N/A</td>\r\n";
    // A second working folder, holding the link's target; it is also the current folder when the
    // preview runs.
    testsupport::ScopedWorkDir home;
    const std::filesystem::path target = home.path() / c.target;
    if (c.targetExists)
        testsupport::WriteFile(target, "MY DATA");
    // With .profile missing the link dangles, and writing through it would create the file in the
    // home folder.
    std::filesystem::create_symlink(target, dir.path() / "ATB.mht");
    // An equal listing afterwards proves the target was neither written nor created.
    const auto before = testsupport::FolderEntries(home.path());
    f.NPreviewSch->trigger();
    EXPECT_TRUE(dialogs.boxes.empty());
    // The name now holds a regular file with the preview's text, so the link itself was replaced.
    EXPECT_EQ(testsupport::FolderEntries(dir.path())["ATB.mht"], "file:<td>N/A</td>\r\n\r\n");
    EXPECT_EQ(testsupport::FolderEntries(home.path()), before);
    ASSERT_EQ(dialogs.documents.size(), 1);
    EXPECT_EQ(dialogs.documents[0].toStdString(), (dir.path() / "ATB.mht").string());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedLinkTest,
                         ::testing::Values(PlantedLinkCase{"ToAFileOfTheUsers", "notes.txt", true},
                                           PlantedLinkCase{"ToAFileNotYetThere", ".profile", false}),
                         [](const auto& p) { return std::string(p.param.name); });

struct OpenerCase {
    const char* name;
    const char* script;                // the desktop's xdg-open, after it has noted what it was asked to open
    std::chrono::milliseconds verdict; // how long the opener is given to say no
    bool opened;
};

void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.name; }

class DesktopOpenerTest : public ::testing::TestWithParam<OpenerCase> {};

// The real opener hears from xdg-open whether a viewer took the file, which openUrl does not.
TEST_P(DesktopOpenerTest, SaysWhetherAViewerTookTheFile)
{
    const OpenerCase& c = GetParam();
    testsupport::ScopedWorkDir dir;
    // The argument goes to asked.new and is then renamed to asked, so the polling below never
    // reads a half-written file; the case's script then decides the exit.
    testsupport::WriteFile(dir.path() / "xdg-open", std::string("#!/bin/sh\nhere=$(dirname \"$0\")\n"
                                                                "echo \"$1\" > \"$here/asked.new\"\n"
                                                                "mv \"$here/asked.new\" \"$here/asked\"\n")
                                                        + c.script + "\n");
    // Setting owner_all replaces all permission bits and makes the script executable for its
    // owner.
    std::filesystem::permissions(dir.path() / "xdg-open", std::filesystem::perms::owner_all);
    const QByteArray path = qgetenv("PATH");
    // Putting the folder first in PATH makes the opener find this script before any installed
    // xdg-open.
    qputenv("PATH", QByteArray(dir.path().c_str()) + ":" + path);
    velko::SetDialogSeam(nullptr);
    // The previous verdict time is returned and restored just below, together with PATH, so no
    // other test sees the changed values.
    const auto usual = velko::SetOpenerVerdictTime(c.verdict);
    const QString document = QString::fromStdString((dir.path() / "ATB.mht").string());
    const bool opened = velko::Dialogs().openDocument(document);
    velko::SetOpenerVerdictTime(usual);
    qputenv("PATH", path);
    EXPECT_EQ(opened, c.opened);
    // In the foreground case the verdict comes after 100 ms, maybe before the script has recorded
    // its argument, so this polls for up to 30 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(dir.path() / "asked") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(testsupport::ReadFile(dir.path() / "asked"), document.toStdString() + "\n");
    // The release file ends the foreground script's loop; the scripts that already exited never
    // look for it.
    testsupport::WriteFile(dir.path() / "release", "");
}

// A viewer kept in the foreground holds its opener until the test is over (released, or its
// folder gone), so it is still running at the verdict however slow the machine; the openers
// that end are given far longer than they need.
INSTANTIATE_TEST_SUITE_P(
    Openers, DesktopOpenerTest,
    ::testing::Values(OpenerCase{"NoViewerForTheType", "echo \"xdg-open: no method available\" >&2; exit 3",
                                 std::chrono::seconds(30), false},
                      OpenerCase{"ViewerStartedAndLeftRunning", "exit 0", std::chrono::seconds(30), true},
                      OpenerCase{"ViewerKeptInTheForeground",
                                 "while [ -d \"$here\" ] && [ ! -e \"$here/release\" ]; do sleep 0.05; done",
                                 std::chrono::milliseconds(100), true}),
    [](const auto& p) { return std::string(p.param.name); });

// The shipped template, with the labels of a fresh start, as the user's viewer gets it.
class ShippedTemplateFixture : public FormFixture {
protected:
    // The fixture is built with the shipped template text as its allocation template.
    ShippedTemplateFixture() : FormFixture({.allocationTemplate = shipped}) {}

    std::string preview()
    {
        ProbeForm& f = makeForm();
        SettingsLoaded = 1;
        f.NPreviewSchClick(f.NPreviewSch);
        EXPECT_TRUE(dialogs.boxes.empty());
        return testsupport::ReadFile(dir.path() / "ATB.mht");
    }

    // Read once from the source tree when the static member is initialised.
    static inline const std::string shipped =
        testsupport::ReadFile(std::filesystem::path(VELKO_SOURCE_DIR) / "resources" / "ETM.vfa");
};

TEST_F(ShippedTemplateFixture, PreviewIsTheTemplateWithEveryPlaceholderReplaced)
{
    std::string expected = shipped;
    // The placeholders are Act01 to Act40, padded to two digits below 10: n of 7 gives "Act07", 12
    // gives "Act12". Each one must occur, and its first occurrence becomes N/A, the label of a
    // fresh start.
    for (int n = 1; n <= 40; ++n) {
        const std::string name = (n < 10 ? "Act0" : "Act") + std::to_string(n);
        const auto at = expected.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        expected.replace(at, name.size(), "N/A");
    }
    // The same extra CRLF as with any allocation text.
    EXPECT_EQ(preview(), expected + "\r\n");
}

// A viewer of web archives on this desktop, when one is installed.
QString archiveViewer()
{
    // The first of these names found on PATH is used; with none the test skips.
    for (const char* name : {"chromium", "chromium-browser", "google-chrome", "google-chrome-stable"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

TEST_F(ShippedTemplateFixture, ABrowserShowsTheTableInChinese)
{
    const QString viewer = archiveViewer();
    if (viewer.isEmpty())
        GTEST_SKIP() << "no browser that opens web archives here";
    preview();
    const QString file = QString::fromStdString((dir.path() / "ATB.mht").string());
    QProcess browser;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and --user-data-dir both point into the temporary folder, so the browser writes no
    // files into the real home.
    env.insert(QStringLiteral("HOME"), QString::fromStdString(dir.path().string())); // its profile stays here
    browser.setProcessEnvironment(env);
    // Headless with --dump-dom prints the rendered DOM to standard output, so the checks see the
    // text as the browser decoded it; a wrong charset would garble the Chinese and fail them.
    browser.start(viewer,
                  {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                   QStringLiteral("--user-data-dir=") + QString::fromStdString((dir.path() / "profile").string()),
                   QStringLiteral("--dump-dom"), QUrl::fromLocalFile(file).toString()});
    // A browser that takes longer than 60 seconds fails the test.
    ASSERT_TRUE(browser.waitForFinished(60000));
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    EXPECT_TRUE(dom.contains(QStringLiteral("<h1>VELKO-Q37 接收機繼電器接線圖</h1>"))) << dom.left(2000).toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("<th>繼電器</th><th>動作說明</th>")));
    EXPECT_TRUE(dom.contains(QStringLiteral("<td class=\"ry\">RY40</td><td>N/A</td>")));
}

TEST_F(FormFixture, NavigationErrorIsReported)
{
    ProbeForm& f = makeForm();
    // Called with a null sender; the box shows the bare message, without the file path the preview
    // failures add.
    f.Allocation_Table_PreviewNavigateError(nullptr);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "預覽錯誤!!");
}

class AboutFixture : public FormFixture {};

// No Vie32.vfd is written here, and the memo comes up empty.
TEST_F(AboutFixture, EmptyTextGivesAnEmptyMemo)
{
    makeForm();
    AboutDialog = new TAboutDialog();
    EXPECT_TRUE(AboutDialog->Memo->toPlainText().isEmpty());
    EXPECT_EQ(AboutDialog->windowTitle(), "About...");
}

TEST_F(AboutFixture, TextIsReadFromTheStartFolderAndShownAtItsEnd)
{
    makeForm();
    std::string text;
    // Sixty lines overflow the memo, so its scroll bar has a range to check.
    for (int i = 1; i <= 60; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    // The text ends in the same code page 950 bytes as above, with no line end; the memo shows
    // them as 設定 and each CRLF as a newline.
    testsupport::WriteFile(dir.path() / "Vie32.vfd", text + "\xB3\x5D\xA9\x77");
    // Moving the working folder proves the file is found in the start folder.
    testsupport::ScopedWorkDir elsewhere;
    AboutDialog = new TAboutDialog();
    EXPECT_TRUE(AboutDialog->Memo->toPlainText().endsWith("line 60\n設定"));
    // Processing events lets the memo lay out, so the scroll bar's range exists before it is
    // checked.
    QCoreApplication::processEvents();
    const QScrollBar* bar = AboutDialog->Memo->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(AboutFixture, MainWindowIsTransparentWhileTheDialogIsUp)
{
    ProbeForm& f = makeForm();
    AboutDialog = new TAboutDialog();
    bool sawDialog = false;
    double opacityDuring = -1;
    bool blendDuring = false;
    // AboutProgram1Click blocks in the modal dialog, so this timer fires inside the dialog's event
    // loop and is the only place to look at the window while the dialog is up.
    QTimer::singleShot(0, [&] {
        sawDialog = AboutDialog->isVisible();
        opacityDuring = f.windowOpacity();
        blendDuring = f.AlphaBlend();
        // Escape is no way out: only OK gives the main window back.
        QTest::keyClick(AboutDialog, Qt::Key_Escape);
        // The dialog must still be visible after Escape.
        sawDialog = sawDialog && AboutDialog->isVisible();
        // OK closes the dialog, and AboutProgram1Click returns.
        QTest::mouseClick(AboutDialog->OKBitBtn, Qt::LeftButton);
    });
    f.AboutProgram1Click(f.AboutProgram1);
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(opacityDuring, 0.0);
    EXPECT_TRUE(blendDuring);
    EXPECT_FALSE(AboutDialog->isVisible());
    // Closing restores full opacity, turns alpha blending off and puts its value back to 255.
    EXPECT_EQ(f.windowOpacity(), 1.0);
    EXPECT_FALSE(f.AlphaBlend());
    EXPECT_EQ(f.AlphaBlendValue(), 255);
}

// A window manager that hides the modal dialog alone would leave a transparent, blocked main
// window: showing the main window again brings the dialog back.
TEST_F(AboutFixture, ShowingTheMainWindowAgainBringsAHiddenDialogBack)
{
    ProbeForm& f = makeForm();
    f.show();
    AboutDialog = new TAboutDialog();
    bool minimisedAlone = false;
    bool backAfterShow = false;
    const QWindow* transientParent = nullptr;
    QTimer::singleShot(0, [&] {
        // Recorded while the dialog is up, to check that it is transient for the main window.
        transientParent = AboutDialog->windowHandle()->transientParent();
        AboutDialog->showMinimized();
        minimisedAlone = AboutDialog->isMinimized();
        // Minimising and restoring the main window must bring the dialog back, visible and not
        // minimised, after the events are processed.
        f.showMinimized();
        f.showNormal();
        QCoreApplication::processEvents();
        backAfterShow = AboutDialog->isVisible() && !AboutDialog->isMinimized();
        QTest::mouseClick(AboutDialog->OKBitBtn, Qt::LeftButton);
    });
    f.AboutProgram1Click(f.AboutProgram1);
    EXPECT_EQ(transientParent, f.windowHandle()) << "the window manager keeps the two together";
    EXPECT_TRUE(minimisedAlone);
    EXPECT_TRUE(backAfterShow);
    // After OK the main window is opaque again, whatever happened to the dialog in between.
    EXPECT_EQ(f.windowOpacity(), 1.0);
}

} // namespace
