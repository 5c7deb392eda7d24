// Saving and opening settings files from the tool bar of a real window, the dialogs answered
// by the recording seam.
#include "folder_entries.h"
#include "form_fixture.h"
#include "identification.h"
#include "mainform.h"
#include "recording_dialogs.h"
#include "settings_file.h"
#include "settings_image.h"
#include "test_support.h"
#include "text_file.h"

#include <fenlo.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using velko::BoxIcon;
using velko::CustomerRecord;
using velko::SegmentImage;
using velko::KeyRelayCount;
using velko::UDRelayNum;
using velko::LRRelayNum;
using velko::EWRelayNum;
using velko::SNRelayNum;
namespace fs = std::filesystem;

namespace {

using testsupport::Box;

// The box a save ends in while SettingsLoaded is 0; RefusedSave and
// SaveWithNothingLoadedStillZeroFillsTheIdCode expect it as the only box.
const Box NotLoaded{"請先開啟或讀取設定!", "錯誤", BoxIcon::Error};
// The one completion box of a save that wrote its file; a cancelled or refused save shows none.
const Box Saved{"儲存檔案完成!!", "儲存檔案", BoxIcon::Information};
// The completion box of an open that loaded a file; it comes up while the relay timer is still
// stopped and SettingsLoaded is still 0.
const Box Opened{"檔案開啟完成!!", "開啟檔案", BoxIcon::Information};

// The box for a file that is read but refused: the path exactly as given to the dialog, then fixed
// text, so callers must build it from the same path the dialog answered.
Box notSettings(const fs::path& file) { return {file.string() + " 不是設定檔,未開啟!", "開啟檔案", BoxIcon::Error}; }
// Boxes captioned with the program's name carry a message text, such as "Cannot create file
// <path>", "Cannot open file <path>" or a conversion error.
Box frameworkError(const std::string& text) { return {text, "VELKO-Q37", BoxIcon::Error}; }

// VELKO_SOURCE_DIR comes from the build; handwritten.Q37 is read from this folder.
const fs::path Fixtures = fs::path(VELKO_SOURCE_DIR) / "tests" / "app" / "fixtures";

// A recording seam that can look at the window while a box is up.
class ProbingDialogs : public RecordingDialogs {
public:
    // Records the box first and only then runs the probe, so the probe sees the window as it
    // stands while the box is up, and the box is already in the record.
    void messageBox(const velko::MessageRequest& request) override
    {
        RecordingDialogs::messageBox(request);
        if (onBox)
            onBox();
    }
    // Empty unless a test sets it; an empty probe is skipped, so boxes are then only recorded.
    std::function<void()> onBox;
};

// Segment B byte k = k, Segment A byte k = 0xFF - k.
SegmentImage patternImage()
{
    // Zero-filled first, then every byte of both rows is set: for k = 3, Segment B holds 3 and
    // Segment A holds 0xFC. Any fold or load that touches a byte therefore differs from this
    // image.
    SegmentImage image{};
    for (int k = 0; k < velko::SegmentBytes; ++k) {
        velko::SegB(image, k) = static_cast<std::uint8_t>(k);
        velko::SegA(image, k) = static_cast<std::uint8_t>(0xFF - k);
    }
    return image;
}

// clang-format off
const CustomerRecord SampleCustomer = {"A-0001",  "大同機械股份有限公司", "02-2345-6789", "02-2345-6788",
                                       "s@x.tw",  "台北市中山區\n民生東路 1 號", "王小明", "02-2345-6787",
                                       "0912",    "w@x.tw", "天車 3 號\n\n備用", "12", "433.925"};
// clang-format on

// Runs `work` in a child process and gives its exit code (-1 when it did not exit).
int inChild(const std::function<int()>& work)
{
    // The child gets a copy of the whole test process, the window included, and ends with _exit,
    // so no destructors or exit handlers of that copy run there. Rights, limits or failed
    // expectations in the child never reach the parent, which is why children report by exit code.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work());
    int status = 0;
    // Blocks until that child has ended, however long it takes; the alarm in UnreadableOpen is
    // what bounds a hang.
    waitpid(pid, &status, 0);
    // A child killed by a signal (an alarm, or a crash from lack of memory) gives -1; a normal
    // exit gives its code, 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The seam is a ProbingDialogs, so `dialogs` can both answer dialogs and look at the window while
// a box is shown.
class SettingsFileTest : public testsupport::WindowFixture<TMainForm, ProbingDialogs> {
protected:
    // Only a stem and an allocation template are given, no opener.
    SettingsFileTest() : WindowFixture({.stem = "velko-settings-file", .allocationTemplate = "<td>Act01</td>"}) {}

    // A window with settings loaded, identification fields that fold, and a filled page.
    TMainForm& loadedForm()
    {
        // A fresh form each call; the state below is set on it in this order, with SettingsLoaded
        // last.
        TMainForm& f = makeForm();
        // EditImage is what a save folds into and writes; the pattern makes each of its bytes
        // known beforehand.
        velko::EditImage = patternImage();
        // These three texts are what the save folds into the image; SaveWritesTheFoldedImage...
        // folds the same three by hand to build its expectation.
        f.IDCODE->setText(QStringLiteral("371A2B3C"));
        f.MachineSN->setText(QStringLiteral("37ABCDEF"));
        f.EEqupmentDate->setText(QStringLiteral("2005/08/12"));
        setCustomer(f, SampleCustomer);
        // Without this flag a save stops at the NotLoaded box before any dialog.
        SettingsLoaded = 1;
        return f;
    }

    // A save is a left click on SaveFileBtn, which goes through the whole road: fold, dialog,
    // possible replace question, write, box.
    void save(TMainForm& f) { QTest::mouseClick(f.SaveFileBtn, Qt::LeftButton); }
    // An open is a click with the right button on OpenFileBtn, not the left one a save uses.
    void open(TMainForm& f) { QTest::mouseClick(f.OpenFileBtn, Qt::RightButton); }

    // The order must match CustomerRecord's fields and the file's labels: index 2 is the fax
    // number, index 5 the address memo, index 10 the remark memo. Thirteen controls, all of them
    // line edits except the two memos.
    static std::array<QWidget*, 13> customerControls(TMainForm& f)
    {
        return {f.ECustomerNo, f.ECompanyName, f.ECompanyFax, f.ECompanyTel,   f.ECompanyEmail,
                f.MCompanyAdd, f.EContectName, f.EContectTel, f.EContectMobil, f.EContectEmail,
                f.MRemark,     f.EChanel,      f.EFrequency};
    }
    // Writes a record into the page; an empty record `{}` clears all thirteen fields.
    static void setCustomer(TMainForm& f, const CustomerRecord& record)
    {
        const auto controls = customerControls(f);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            // A control that is not a line edit is taken as a plain-text edit, which is what the
            // two memos are; text goes in as UTF-8 through fromStdString.
            if (auto* edit = qobject_cast<QLineEdit*>(controls[i]))
                edit->setText(QString::fromStdString(record[i]));
            else
                qobject_cast<QPlainTextEdit*>(controls[i])->setPlainText(QString::fromStdString(record[i]));
        }
    }
    // The reverse of setCustomer, in the same order, so customer(f) == record holds right after
    // setCustomer(f, record).
    static CustomerRecord customer(TMainForm& f)
    {
        CustomerRecord record;
        const auto controls = customerControls(f);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (auto* edit = qobject_cast<QLineEdit*>(controls[i]))
                record[i] = edit->text().toStdString();
            else
                record[i] = qobject_cast<QPlainTextEdit*>(controls[i])->toPlainText().toStdString();
        }
        return record;
    }

    // The tool bar back on and the relay timer running.
    void expectIdle(TMainForm& f)
    {
        // Each button that is still off is named in the failure by its objectName.
        for (auto* b : testsupport::ToolBarButtons(f))
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // The relay timer is stopped while a box is up, so a running timer shows the road ended.
        EXPECT_TRUE(f.ShowRelayTimer->isActive());
    }

    // A path in the fixture's temporary folder; no extension is added here.
    fs::path file(const std::string& name) const { return dir.path() / name; }
};

// ---- Saving ----

TEST_F(SettingsFileTest, SaveWritesTheFoldedImageAndTheCustomerPageInCp950)
{
    // Settings loaded, so the save goes past the NotLoaded check to the dialog.
    TMainForm& f = loadedForm();
    bool busyDuringBox = false;
    // Runs when the completion box comes up and notes whether the tool bar was still off at that
    // moment.
    dialogs.onBox = [&] { busyDuringBox = !f.OpenFileBtn->isEnabled(); };
    // A name with a space and no extension; the save must add .Q37 itself.
    dialogs.fileAnswer = QString::fromStdString(file("unit 7").string());
    save(f);

    // Exactly one file dialog: the name does not exist yet, so no replace question leads to a
    // second.
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].filter, "VELKO-Q37 Format (*.Q37)");
    EXPECT_EQ(dialogs.fileRequests[0].defaultSuffix, "Q37");
    EXPECT_EQ(boxes(), std::vector<Box>{Saved});
    EXPECT_TRUE(busyDuringBox) << "the tool bar is enabled after the completion box";
    expectIdle(f);
    ASSERT_TRUE(fs::exists(file("unit 7.Q37"))) << "a name without extension gets .Q37";
    EXPECT_FALSE(fs::exists(file("unit 7")));

    // The fold went into EditImage first: ID code, serial, date, check bytes.
    SegmentImage expected = patternImage();
    // The expectation is built in the save's order: identification folded first, check bytes then
    // computed over the folded image.
    velko::FoldIdentification({"371A2B3C", "37ABCDEF", "2005/08/12"}, expected);
    velko::CalculateCheckBytes(expected);
    EXPECT_EQ(velko::EditImage, expected);

    const std::string bytes = testsupport::ReadFile(file("unit 7.Q37"));
    // The whole file equals the library's own lines, joined and turned into cp950; the checks
    // below pin the format independently of that library.
    EXPECT_EQ(bytes, velko::Utf8ToCp950(velko::JoinLines(velko::SettingsFileLines(expected, SampleCustomer))));
    // "INFOB" and CRLF: 7 bytes.
    EXPECT_EQ(bytes.substr(0, 7), "INFOB\r\n");
    // Sixteen bytes of two upper-case hex digits, separated by single spaces, 16 × 2 + 15 = 47
    // characters plus CRLF = 49; these are Segment B bytes 0 to 15 of the pattern, since byte k =
    // k.
    EXPECT_EQ(bytes.substr(7, 49), "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n");
    EXPECT_NE(bytes.find("Company Name:\xA4\x6A\xA6\x50"), std::string::npos) << "大同 in code page 950";
    // The address memo's first line is followed by CRLF right after its value: memo line breaks
    // are written as CRLF.
    EXPECT_NE(bytes.find("Company Address:\xA5\x78\xA5\x5F\xA5\xAB\xA4\xA4\xA4\x73\xB0\xCF\r\n"), std::string::npos);
    // The file ends with "End" and CRLF, 5 bytes.
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "End\r\n");
}

TEST_F(SettingsFileTest, SaveOfAnEmptyCustomerPageGivesTheLabelsAlone)
{
    TMainForm& f = loadedForm();
    // All thirteen fields empty.
    setCustomer(f, {});
    dialogs.fileAnswer = QString::fromStdString(file("empty.Q37").string());
    save(f);
    const std::string bytes = testsupport::ReadFile(file("empty.Q37"));
    // The first 801 bytes are the image part that fixedPart also takes; the guard keeps substr
    // from throwing when the file is shorter.
    ASSERT_GE(bytes.size(), 801u);
    // Each label stands alone, followed straight by CRLF, and is matched byte for byte, spelling
    // included.
    EXPECT_EQ(bytes.substr(801),
              "Customer No:\r\nCompany Name:\r\nCompany Fax No:\r\nCompany Tel:\r\nCompany E-Mail:\r\n"
              "Company Address:\r\nContect Man:\r\nContect Tel:\r\nContect Mobile:\r\nContect E-mail:\r\n"
              "Remark:\r\nChanel:\r\nFrequency:\r\nEnd\r\n");
}

struct RefusedSaveCase {
    const char* name;
    // Changes the loaded form so that the save must stop; runs after loadedForm.
    std::function<void(TMainForm&)> arrange;
    Box box;
    bool folded; // the save changed EditImage before it stopped
};

// Lets gtest print the case by its name instead of its bytes.
void PrintTo(const RefusedSaveCase& c, std::ostream* os) { *os << c.name; }

class RefusedSave : public SettingsFileTest, public ::testing::WithParamInterface<RefusedSaveCase> {};

TEST_P(RefusedSave, OpensNoDialogAndWritesNothing)
{
    const RefusedSaveCase& c = GetParam();
    TMainForm& f = loadedForm();
    // Applied on top of the loaded form, so every case differs from a good save by this one
    // change.
    c.arrange(f);
    // The answer the dialog would give; the test checks that it is never asked for.
    dialogs.fileAnswer = QString::fromStdString(file("never.Q37").string());
    save(f);
    EXPECT_EQ(boxes(), std::vector<Box>{c.box});
    // Every refusal comes before the file dialog.
    EXPECT_TRUE(dialogs.fileRequests.empty());
    EXPECT_FALSE(fs::exists(file("never.Q37")));
    // The NotLoaded refusal comes before the fold; a bad serial stops inside it, and the cp950
    // checks of the customer page come after it, so those leave EditImage changed.
    EXPECT_EQ(velko::EditImage != patternImage(), c.folded);
    expectIdle(f);
}

// The three cp950 cases each name the field whose text has a character without a cp950 code; the
// box's text holds that field's title.
INSTANTIATE_TEST_SUITE_P(
    Saves, RefusedSave,
    ::testing::Values(
        RefusedSaveCase{"NothingLoaded",
                        [](TMainForm& f) {
                            // With nothing loaded the save is refused before folding, so EditImage
                            // stays the pattern although the ID code text is changed.
                            SettingsLoaded = 0;
                            f.IDCODE->setText(QStringLiteral("3712    "));
                        },
                        NotLoaded, false},
        RefusedSaveCase{"SerialThatIsNoNumber", [](TMainForm& f) { f.MachineSN->setText(QStringLiteral("37")); },
                        frameworkError("'0x  ' is not a valid integer value"), true},
        RefusedSaveCase{"CharacterWithoutCp950Form",
                        [](TMainForm& f) { f.ECompanyName->setText(QStringLiteral("Straße GmbH")); },
                        {"「公 司 名 稱」中有 cp950 無法存放的字元,檔案未儲存!", "錯誤", BoxIcon::Error},
                        true},
        RefusedSaveCase{"EmojiInTheRemark",
                        [](TMainForm& f) { f.MRemark->setPlainText(QString::fromUtf8("ok \xF0\x9F\x98\x80")); },
                        {"「安裝備註」中有 cp950 無法存放的字元,檔案未儲存!", "錯誤", BoxIcon::Error},
                        true},
        RefusedSaveCase{"PrivateUseWithoutACode",
                        [](TMainForm& f) { f.EContectName->setText(QString::fromUtf8("\uF6B0\uF849")); },
                        {"「連絡人姓名」中有 cp950 無法存放的字元,檔案未儲存!", "錯誤", BoxIcon::Error},
                        true}),
    [](const auto& p) { return std::string(p.param.name); });

// A save with nothing loaded still rewrites the ID code field before it refuses.
TEST_F(SettingsFileTest, SaveWithNothingLoadedStillZeroFillsTheIdCode)
{
    TMainForm& f = makeForm();
    // "37" followed by three digits and spaces.
    f.IDCODE->setText(QStringLiteral("37123   "));
    save(f);
    // The digits after "37" are right-aligned with zeros to eight characters: "37" + "000123" =
    // "37000123".
    EXPECT_EQ(f.IDCODE->text(), "37000123");
    EXPECT_EQ(boxes(), std::vector<Box>{NotLoaded});
}

TEST_F(SettingsFileTest, CancelledSaveWritesNothingButKeepsTheFold)
{
    TMainForm& f = loadedForm();
    // An empty answer is a cancelled dialog.
    dialogs.fileAnswer.clear();
    save(f);
    // The dialog was asked once and then nothing more happened: no box, no file.
    EXPECT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_TRUE(boxes().empty());
    // The fold happens before the dialog, so a cancel leaves EditImage folded.
    EXPECT_NE(velko::EditImage, patternImage());
    // No .Q37 file anywhere in the folder, under any name.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".Q37");
    expectIdle(f);
}

struct ReplaceCase {
    const char* name;
    // The answers to the replace questions, taken in turn.
    std::deque<bool> answers;
    // An empty name here stays empty, which cancels that dialog; any other is made a path in the
    // temporary folder.
    QStringList files; // the dialog's answers in turn
    bool replaced, otherWritten;
    // How many replace questions the save asked.
    std::size_t questions;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class ReplaceExisting : public SettingsFileTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceExisting, AsksFirst)
{
    const ReplaceCase& c = GetParam();
    TMainForm& f = loadedForm();
    // An existing file whose content, "OLD", shows whether it was replaced.
    testsupport::WriteFile(file("old.Q37"), "OLD");
    dialogs.askAnswers = c.answers;
    for (const QString& name : c.files)
        dialogs.fileAnswers.append(name.isEmpty() ? name : QString::fromStdString(file(name.toStdString()).string()));
    save(f);

    // Every case asks at least once, so questions[0] exists after this check.
    ASSERT_EQ(dialogs.questions.size(), c.questions);
    // The question names the file by its name alone, not its path.
    EXPECT_EQ(dialogs.questions[0].text.toStdString(), "old.Q37 已存在。\n您要取代它嗎?");
    EXPECT_EQ(dialogs.questions[0].caption.toStdString(), "儲存檔案");
    // One dialog for each answer: a "No" opens the dialog again.
    EXPECT_EQ(dialogs.fileRequests.size(), static_cast<std::size_t>(c.files.size()));
    // The old file was replaced exactly when its content is no longer "OLD".
    EXPECT_EQ(testsupport::ReadFile(file("old.Q37")) != "OLD", c.replaced);
    EXPECT_EQ(fs::exists(file("other.Q37")), c.otherWritten);
    // One Saved box when any file was written, none when the last dialog was cancelled.
    EXPECT_EQ(boxes().size(), c.replaced || c.otherWritten ? 1u : 0u);
    expectIdle(f);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Saves, ReplaceExisting,
    ::testing::Values(ReplaceCase{.name = "Yes", .answers = {true}, .files = {"old.Q37"}, .replaced = true,
                                  .otherWritten = false, .questions = 1},
                      ReplaceCase{.name = "YesWithoutExtension", .answers = {true}, .files = {"old"}, .replaced = true,
                                  .otherWritten = false, .questions = 1},
                      ReplaceCase{.name = "NoThenCancel", .answers = {false}, .files = {"old.Q37", ""},
                                  .replaced = false, .otherWritten = false, .questions = 1},
                      ReplaceCase{.name = "NoThenAnotherName", .answers = {false}, .files = {"old.Q37", "other.Q37"},
                                  .replaced = false, .otherWritten = true, .questions = 1},
                      ReplaceCase{.name = "NoThenYes", .answers = {false, true}, .files = {"old.Q37", "old.Q37"},
                                  .replaced = true, .otherWritten = false, .questions = 2}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on

// A save that cannot write leaves the old file whole and shows no completion box. Run in a
// child process, which may take another user's rights or a file-size limit.
struct FailedWriteCase {
    const char* name;
    // Runs inside the child, before the save, and sets the rights or limits under which the write
    // must fail.
    std::function<void()> limit; // in the child, before the save
};

void PrintTo(const FailedWriteCase& c, std::ostream* os) { *os << c.name; }

class FailedWrite : public SettingsFileTest, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWrite, LeavesTheOldFileWhole)
{
    TMainForm& f = loadedForm();
    // The target lies in a folder of its own, whose rights are taken away below.
    const fs::path folder = file("locked");
    fs::create_directory(folder);
    const fs::path target = folder / "unit.Q37";
    testsupport::WriteFile(target, "OLD SETTINGS\r\n");
    // The temporary folder stays readable and searchable for others, so a child running as another
    // user can still reach the folder inside it.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                    | fs::perms::others_read | fs::perms::others_exec);
    // Read and search only, for its owner too: no file can be created or renamed in it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                                | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    dialogs.fileAnswer = QString::fromStdString(target.string());
    // The target exists, so the replace question comes and is answered yes; the failure is the
    // write itself.
    dialogs.askAnswers = {true};

    // Both cases expect the same box naming the target path.
    const Box expected = frameworkError("Cannot create file " + target.string());
    // Run in a child so that the changed user or the file-size limit ends with it.
    const int code = inChild([&] {
        GetParam().limit();
        save(f);
        // Codes as the message below reads them; 4 comes from the UnwritableFolder limit when the
        // child is root and cannot leave root.
        if (boxes() != std::vector<Box>{expected})
            return 2;
        // The tool bar must be back after the error box.
        return f.SaveFileBtn->isEnabled() ? 0 : 3;
    });
    // Back in the parent, the owner gets write rights again, so the folder can be listed, changed
    // and removed afterwards.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(code, 0) << "2: other boxes than the error, 3: tool bar left disabled";
    // The old content is whole, byte for byte.
    EXPECT_EQ(testsupport::ReadFile(target), "OLD SETTINGS\r\n");
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename());
    // Only the original name is left in the folder: no temporary or partly written file beside it.
    EXPECT_EQ(left, std::vector<fs::path>{"unit.Q37"}) << "no half-written file stays behind";
}

// UnwritableFolder: a child running as root takes group and then user 65534, group first, since
// after leaving root the group could no longer be changed. FullDisk: a zero file-size limit makes
// every write fail.
INSTANTIATE_TEST_SUITE_P(Saves, FailedWrite,
                         ::testing::Values(FailedWriteCase{"UnwritableFolder",
                                                           [] {
                                                               // The folder is read-only; root would not care, nobody
                                                               // does.
                                                               if (geteuid() == 0
                                                                   && (setgid(65534) != 0 || setuid(65534) != 0))
                                                                   _exit(4);
                                                           }},
                                           FailedWriteCase{"FullDisk",
                                                           [] {
                                                               // Every write fails as on a full disk.
                                                               const rlimit none{0, 0};
                                                               // With RLIMIT_FSIZE 0 any write that would make a
                                                               // file longer than zero bytes fails.
                                                               setrlimit(RLIMIT_FSIZE, &none);
                                                               // Without this, passing the limit would send SIGXFSZ
                                                               // and kill the child instead of letting the write
                                                               // fail with an error the save must report.
                                                               std::signal(SIGXFSZ, SIG_IGN);
                                                           }}),
                         [](const auto& p) { return std::string(p.param.name); });

// A name that is, or leads to, something other than a plain file: the save is refused and that
// thing, and everything beside it, stays as it was.
struct NoFileCase {
    // The case's name; also what the planted thing is.
    const char* name;
    // Makes `name` in `folder`; false where this process may not.
    std::function<bool(const fs::path& folder, const fs::path& name)> plant;
};

void PrintTo(const NoFileCase& c, std::ostream* os) { *os << c.name; }

class SaveToNoFile : public SettingsFileTest, public ::testing::WithParamInterface<NoFileCase> {};

TEST_P(SaveToNoFile, IsRefusedAndChangesNothing)
{
    // Settings loaded, so the save reaches the dialog and the chosen name.
    TMainForm& f = loadedForm();
    const fs::path folder = file("chosen");
    fs::create_directory(folder);
    const fs::path name = folder / "unit.Q37";
    // A plant that this process may not make, such as a device node without the rights for it,
    // skips the case instead of failing.
    if (!GetParam().plant(folder, name))
        GTEST_SKIP() << "this process may not make that here";
    // The folder's entries before the save, compared with those after it.
    const auto before = testsupport::FolderEntries(folder);
    dialogs.fileAnswer = QString::fromStdString(name.string());
    // The name exists, so a replace question may come; yes lets the save go as far as it will.
    dialogs.askAnswers = {true};
    // The save runs inside WaitedOnPipeIn, which reports whether it waited on a pipe in the
    // folder.
    const bool waited = testsupport::WaitedOnPipeIn(folder, [&] { save(f); });
    EXPECT_FALSE(waited) << "waited on the pipe";
    // Every kind of planted thing ends in the same "Cannot create file" box with the chosen path.
    EXPECT_EQ(boxes(), std::vector<Box>{frameworkError("Cannot create file " + name.string())});
    EXPECT_EQ(testsupport::FolderEntries(folder), before);
    expectIdle(f);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Saves, SaveToNoFile,
    ::testing::Values(
        NoFileCase{"DeviceNode", [](const fs::path&, const fs::path& n) { return testsupport::MakeFullDevice(n); }},
        NoFileCase{"LinkToADeviceNode",
                   [](const fs::path& d, const fs::path& n) {
                       // A relative link, resolved against its own folder, so it leads to
                       // folder/full; it is made before its target exists.
                       fs::create_symlink("full", n);
                       return testsupport::MakeFullDevice(d / "full");
                   }},
        NoFileCase{"NamedPipe", [](const fs::path&, const fs::path& n) { return ::mkfifo(n.c_str(), 0600) == 0; }},
        NoFileCase{"LinkToANamedPipe",
                   [](const fs::path& d, const fs::path& n) {
                       // As above: the link leads to folder/pipe, which mkfifo then makes.
                       fs::create_symlink("pipe", n);
                       return ::mkfifo((d / "pipe").c_str(), 0600) == 0;
                   }},
        NoFileCase{"Socket", [](const fs::path&, const fs::path& n) {
                       // MakeSocket gives no result, so this plant always reports success.
                       testsupport::MakeSocket(n);
                       return true;
                   }}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on

// A name the user chose that is a link to a settings file: the file it leads to is replaced,
// as a save through such a name always did, and the link stays.
TEST_F(SettingsFileTest, SaveThroughALinkReplacesTheFileItLeadsTo)
{
    TMainForm& f = loadedForm();
    // The real file, with content that shows whether it was replaced.
    testsupport::WriteFile(file("kept.Q37"), "OLD");
    // A relative link in the same folder: unit.Q37 leads to kept.Q37.
    fs::create_symlink("kept.Q37", file("unit.Q37"));
    dialogs.fileAnswer = QString::fromStdString(file("unit.Q37").string());
    // unit.Q37 exists through the link, so the replace question comes and is answered yes.
    dialogs.askAnswers = {true};
    save(f);
    EXPECT_EQ(boxes(), std::vector<Box>{Saved});
    // The link is still a link, not a regular file put in its place.
    EXPECT_TRUE(fs::is_symlink(file("unit.Q37")));
    // The saved content went into the file the link leads to.
    EXPECT_EQ(testsupport::ReadFile(file("kept.Q37")).substr(0, 7), "INFOB\r\n");
}

// ---- Opening ----

TEST_F(SettingsFileTest, OpenOfAHandWrittenFileFillsImagesFieldsAndCustomerPage)
{
    TMainForm& f = makeForm();
    // Another page is shown first, so the jump back to page 0 can be seen.
    f.PageControl->setCurrentIndex(3);
    // A value the open must overwrite with 0xFF.
    velko::VectorData.fill(0x11);
    // A count the open must replace with the file's 2.
    KeyRelayCount = 9;
    // Both probes start at the opposite of what is expected, so a probe that never ran fails too.
    bool timerDuringBox = true;
    unsigned char loadedDuringBox = 1;
    // Runs while the Opened box is up.
    dialogs.onBox = [&] {
        timerDuringBox = f.ShowRelayTimer->isActive();
        loadedDuringBox = SettingsLoaded;
    };
    dialogs.fileAnswer = QString::fromStdString((Fixtures / "handwritten.Q37").string());
    open(f);

    ASSERT_EQ(boxes(), std::vector<Box>{Opened});
    EXPECT_EQ(dialogs.fileRequests.at(0).filter, "VELKO-Q37 Format (*.Q37)");
    // The timer is stopped while the box is up, and SettingsLoaded is set only after the box.
    EXPECT_FALSE(timerDuringBox) << "the relay timer is stopped until the box is closed";
    EXPECT_EQ(loadedDuringBox, 0);
    EXPECT_EQ(SettingsLoaded, 1);
    EXPECT_EQ(f.PageControl->currentIndex(), 0);
    expectIdle(f);

    // Spot checks of bytes the handwritten file sets in both rows.
    EXPECT_EQ(velko::SegB(velko::ReadImage, 96), 0x12);
    EXPECT_EQ(velko::SegB(velko::ReadImage, 102), 0x12);
    EXPECT_EQ(velko::SegA(velko::ReadImage, 7), 0xC3);
    EXPECT_EQ(velko::SegA(velko::ReadImage, 41), 6);
    // An open makes the baseline the image just read.
    EXPECT_EQ(velko::BaselineImage, velko::ReadImage);
    // Every byte of VectorData is 0xFF after any successful open.
    for (std::uint8_t b : velko::VectorData)
        ASSERT_EQ(b, 0xFF);

    // The pages show the file: relay counts, lists and edits.
    EXPECT_EQ(std::vector<int>({KeyRelayCount, UDRelayNum, LRRelayNum, EWRelayNum, SNRelayNum}),
              std::vector<int>({2, 3, 4, 5, 6}));
    // The lists show the relay counts as their indices: UDRelayNum 3, SNRelayNum 6.
    EXPECT_EQ(f.UDRelayCount->currentIndex(), 3);
    EXPECT_EQ(f.SNRelayCount->currentIndex(), 6);
    EXPECT_EQ(f.PassiveTimeFunc->currentIndex(), 4) << "Segment A byte 10 = 60";
    EXPECT_EQ(f.EMSCounterFunc->currentIndex(), 4) << "Segment A byte 21 = 40";
    // The page's text fields as formatted from the image, two decimals for most battery values and
    // one for BattDown1.
    EXPECT_EQ(std::vector<QString>({f.BattUp->text(), f.BattUp1->text(), f.BattDown->text(), f.BattDown1->text(),
                                    f.DutyCounter->text(), f.DutyTx->text()}),
              std::vector<QString>({"5.20", "4.05", "3.00", "12.3", "40", "25"}));

    // The identification fields are filled from the image read.
    EXPECT_EQ(f.IDCODE->text(), "371A2B3C");
    EXPECT_EQ(f.MachineSN->text(), "37123456");
    EXPECT_EQ(f.EEqupmentDate->text(), "2005/08/12");
    const CustomerRecord expected = {"A-0001",
                                     "大同機械股份有限公司",
                                     "02-2345-6789",
                                     "02-2345-6788",
                                     "service@example.com.tw",
                                     "台北市中山區\n民生東路 1 號",
                                     "王小明",
                                     "02-2345-6787",
                                     "0912-345-678",
                                     "wang@example.com.tw",
                                     "天車 3 號",
                                     "12",
                                     "433.925"};
    EXPECT_EQ(customer(f), expected);
}

TEST_F(SettingsFileTest, SaveThenOpenGivesBackImageFieldsAndCustomerPage)
{
    TMainForm& f = loadedForm();
    const fs::path path = file("round.Q37");
    dialogs.fileAnswer = QString::fromStdString(path.string());
    // The second save finds round.Q37 there and asks whether to replace it.
    dialogs.askAnswers = {true, true};
    save(f);
    // What the first save folded and wrote.
    const SegmentImage saved = velko::EditImage;

    // Everything away, then back from the file.
    velko::ResetCoreState();
    setCustomer(f, {"x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x"});
    f.IDCODE->setText(QStringLiteral("37000000"));
    f.MachineSN->setText(QString());
    f.EEqupmentDate->setText(QString());
    // fileAnswer still names round.Q37, so each later dialog picks it again.
    open(f);
    EXPECT_EQ(velko::ReadImage, saved);
    EXPECT_EQ(velko::BaselineImage, saved);
    EXPECT_EQ(f.IDCODE->text(), "371A2B3C");
    EXPECT_EQ(f.MachineSN->text(), "37ABCDEF");
    EXPECT_EQ(f.EEqupmentDate->text(), "2005/08/12");
    EXPECT_EQ(customer(f), SampleCustomer) << "no line break grows at the memos' ends";

    // What the pages made of the image survives a second round whole.
    const SegmentImage loaded = velko::EditImage;
    save(f);
    velko::ResetCoreState();
    open(f);
    EXPECT_EQ(velko::ReadImage, loaded);
    EXPECT_EQ(velko::EditImage, loaded);
    EXPECT_EQ(customer(f), SampleCustomer);
    // Four roads, four boxes: two saves and two opens.
    EXPECT_EQ(boxes(), (std::vector<Box>{Saved, Opened, Saved, Opened}));
}

struct OpenCase {
    const char* name;
    // Appended after the 801-byte image part; it may be empty.
    std::string record;  // what follows the fixed part
    CustomerRecord page; // the customer page afterwards; it showed "old" in every field before
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenRecord : public SettingsFileTest, public ::testing::WithParamInterface<OpenCase> {};

namespace {

// The first 801 bytes of the file of the pattern image with an empty customer page: the image
// blocks alone.
std::string fixedPart() { return velko::JoinLines(velko::SettingsFileLines(patternImage(), {})).substr(0, 801); }

// Every field reads "old", so a field the file leaves alone can be told from one it empties.
const CustomerRecord Old = {"old", "old", "old", "old", "old", "old", "old", "old", "old", "old", "old", "old", "old"};

// Old with the given fields replaced; each pair is an index in customerControls order and its
// text.
CustomerRecord oldExcept(std::vector<std::pair<int, std::string>> fields)
{
    CustomerRecord r = Old;
    for (auto& [i, s] : fields)
        r[static_cast<std::size_t>(i)] = s;
    return r;
}

// The record a save of an empty page writes: each label alone, then End.
const std::string EmptyRecord = "Customer No:\r\nCompany Name:\r\nCompany Fax No:\r\nCompany Tel:\r\n"
                                "Company E-Mail:\r\nCompany Address:\r\nContect Man:\r\nContect Tel:\r\n"
                                "Contect Mobile:\r\nContect E-mail:\r\nRemark:\r\nChanel:\r\nFrequency:\r\nEnd\r\n";

} // namespace

TEST_P(OpenRecord, FillsTheCustomerPage)
{
    const OpenCase& c = GetParam();
    TMainForm& f = makeForm();
    // Every field shows "old" before the open.
    setCustomer(f, Old);
    // Written through the cp950 conversion, as a save would write it.
    testsupport::WriteFile(file("in.Q37"), velko::Utf8ToCp950(fixedPart() + c.record));
    dialogs.fileAnswer = QString::fromStdString(file("in.Q37").string());
    open(f);
    EXPECT_EQ(boxes(), std::vector<Box>{Opened});
    // The image comes from the fixed part alone, whatever the record holds.
    EXPECT_EQ(velko::ReadImage, patternImage());
    EXPECT_EQ(customer(f), c.page);
    EXPECT_EQ(SettingsLoaded, 1);
}

// Memo lines run until the next label and are joined with a line feed; a label found inside a line
// splits it, leaving "ACME " with its space; fields after a record that ends early keep their old
// text, as all do without a record; text after End is not read.
INSTANTIATE_TEST_SUITE_P(
    Opens, OpenRecord,
    ::testing::Values(
        OpenCase{"AllEmpty", EmptyRecord, CustomerRecord{}},
        OpenCase{"TwoMemoLines",
                 "Customer No:\r\nCompany Name:\r\nCompany Fax No:\r\nCompany Tel:\r\nCompany E-Mail:\r\n"
                 "Company Address:No. 5\r\nRoad 7\r\nContect Man:\r\nContect Tel:\r\nContect Mobile:\r\n"
                 "Contect E-mail:\r\nRemark:\r\nChanel:\r\nFrequency:\r\nEnd\r\n",
                 [] {
                     // Only the address memo is set; its two file lines become "No. 5\nRoad 7".
                     CustomerRecord r{};
                     r[5] = "No. 5\nRoad 7";
                     return r;
                 }()},
        OpenCase{"LabelInsideAValue",
                 "Customer No:\r\nCompany Name:ACME Company Fax No:1\r\nCompany Tel:\r\nCompany E-Mail:\r\n"
                 "Company Address:\r\nContect Man:\r\nContect Tel:\r\nContect Mobile:\r\nContect E-mail:\r\n"
                 "Remark:\r\nChanel:\r\nFrequency:\r\nEnd\r\n",
                 [] {
                     CustomerRecord r{};
                     r[1] = "ACME ";
                     r[2] = "1";
                     return r;
                 }()},
        OpenCase{"EndsBeforeEnd", "Customer No:7\r\nCompany Name:大同\r\nCompany Fax No:02\r\n",
                 oldExcept({{0, "7"}, {1, "大同"}, {2, "02"}})},
        OpenCase{"WithoutCustomerRecord", "", Old},
        OpenCase{"TextAfterEndIsNotRead", EmptyRecord + "Customer No:again\r\n", CustomerRecord{}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsFileTest, CancelledOpenKeepsWhatWasLoaded)
{
    // Run with nothing loaded and with settings loaded; a cancel must keep either.
    for (const unsigned char loaded : {std::uint8_t{0}, std::uint8_t{1}}) {
        TMainForm& f = makeForm();
        // Set after makeForm, so the flag is the one this pass checks.
        SettingsLoaded = loaded;
        velko::EditImage = patternImage();
        dialogs.fileAnswer.clear();
        // fileAnswer is empty, so the dialog is cancelled.
        open(f);
        EXPECT_EQ(SettingsLoaded, loaded);
        EXPECT_EQ(velko::EditImage, patternImage());
        EXPECT_TRUE(dialogs.boxes.empty());
        // Page 0 because the fresh form starts there; a cancelled open changes no page.
        EXPECT_EQ(f.PageControl->currentIndex(), 0);
        expectIdle(f);
    }
}

struct RefusedOpenCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const RefusedOpenCase& c, std::ostream* os) { *os << c.name; }

class RefusedOpen : public SettingsFileTest, public ::testing::WithParamInterface<RefusedOpenCase> {};

TEST_P(RefusedOpen, ChangesNothing)
{
    // Run with nothing loaded and with settings loaded; a refused open keeps either.
    for (const unsigned char loaded : {std::uint8_t{0}, std::uint8_t{1}}) {
        TMainForm& f = makeForm();
        // All three images set to the pattern in one chain, so any write to any of them shows.
        velko::ReadImage = velko::EditImage = velko::BaselineImage = patternImage();
        // Values the refusal must leave: VectorData 0x42, relay counts 3 to 7.
        velko::VectorData.fill(0x42);
        KeyRelayCount = 3;
        UDRelayNum = 4;
        LRRelayNum = 5;
        EWRelayNum = 6;
        SNRelayNum = 7;
        setCustomer(f, SampleCustomer);
        SettingsLoaded = loaded;
        f.IDCODE->setText(QStringLiteral("37123456"));
        // Each pass starts without boxes, so it expects exactly its own.
        dialogs.boxes.clear();
        testsupport::WriteFile(file("bad.Q37"), GetParam().bytes);
        dialogs.fileAnswer = QString::fromStdString(file("bad.Q37").string());
        open(f);

        EXPECT_EQ(boxes(), std::vector<Box>{notSettings(file("bad.Q37"))});
        EXPECT_EQ(velko::ReadImage, patternImage());
        EXPECT_EQ(velko::EditImage, patternImage());
        EXPECT_EQ(velko::BaselineImage, patternImage());
        for (std::uint8_t b : velko::VectorData)
            ASSERT_EQ(b, 0x42);
        EXPECT_EQ(std::vector<int>({KeyRelayCount, UDRelayNum, LRRelayNum, EWRelayNum, SNRelayNum}),
                  std::vector<int>({3, 4, 5, 6, 7}));
        EXPECT_EQ(customer(f), SampleCustomer);
        EXPECT_EQ(f.IDCODE->text(), "37123456");
        EXPECT_EQ(SettingsLoaded, loaded);
        expectIdle(f);
    }
}

namespace {

// Drops the line of index `line`, counted from 0, and joins the rest again: 9 removes the tenth
// line. An index outside the text drops nothing.
std::string withoutLine(const std::string& text, int line)
{
    const auto lines = velko::SplitLines(text);
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (static_cast<int>(i) != line)
            kept.push_back(lines[i]);
    return velko::JoinLines(kept);
}

} // namespace

// The ELF literal is split after "\x7F" so that the hex escape does not swallow the "E", and its
// length, 15, is given because the bytes hold a NUL that would otherwise end the string.
INSTANTIATE_TEST_SUITE_P(Opens, RefusedOpen,
                         ::testing::Values(RefusedOpenCase{"EmptyFile", ""},
                                           RefusedOpenCase{"TextFile", "Dear customer,\r\nyour unit is ready.\r\n"},
                                           RefusedOpenCase{"BinaryFile",
                                                           std::string("\x7F"
                                                                       "ELF\x02\x01\x01\0\0\0\xFF\xFE\x10\r\n",
                                                                       15)},
                                           RefusedOpenCase{"BlockWithAShortLine",
                                                           [] {
                                                               // Whole file: image part and empty record.
                                                               std::string text = fixedPart() + EmptyRecord;
                                                               // The first line ending in " 0F" (the pattern's
                                                               // Segment B row, bytes 0 to 15) loses those 3
                                                               // characters, leaving that line one byte short.
                                                               return text.replace(text.find(" 0F\r\n"), 3, "");
                                                           }()},
                                           RefusedOpenCase{"MissingInfoA", withoutLine(fixedPart() + EmptyRecord, 9)},
                                           RefusedOpenCase{"NulInsideTheBlocks",
                                                           [] {
                                                               std::string text = fixedPart() + EmptyRecord;
                                                               // Byte 300 lies inside the 801-byte image part.
                                                               text[300] = '\0';
                                                               return text;
                                                           }()}),
                         [](const auto& p) { return std::string(p.param.name); });

// A file of many megabytes of line breaks is refused within a few times its size in memory.
// Run in a child process whose address space is limited (not under ASan, which reserves
// terabytes of it).
TEST_F(SettingsFileTest, HugeFileIsRefusedWithinBoundedMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "address space limits do not work under ASan";
#else
    TMainForm& f = makeForm();
    const fs::path big = file("big.Q37");
    // 32 MiB of line feeds: 32u << 20 = 33 554 432 bytes.
    testsupport::WriteFile(big, std::string(32u << 20, '\n'));
    dialogs.fileAnswer = QString::fromStdString(big.string());
    const int code = inChild([&] {
        long pages = 0;
        // The first field of /proc/self/statm is the child's present size in pages; 5 means it
        // could not be read.
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        if (!statm || std::fscanf(statm, "%ld", &pages) != 1)
            return 5;
        std::fclose(statm);
        // Present size in bytes plus 512 MiB: a child of 100 000 pages of 4096 bytes may grow from
        // about 410 MB to about 947 MB before allocations fail.
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (512u << 20);
        const rlimit as{limit, limit};
        // From here on any allocation past the limit fails; a child that dies of it gives -1.
        setrlimit(RLIMIT_AS, &as);
        open(f);
        // Refused with the not-a-settings-file box, not an out-of-memory failure.
        return boxes() == std::vector<Box>{notSettings(big)} ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << "2: other boxes, -1: ran out of memory";
#endif
}

// A file that cannot be read as a file is reported by name and changes nothing; none of them
// may hang the open. Run in a child process, which may take another user's rights and is
// stopped by an alarm if it hangs.
struct UnreadableCase {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make; // in the child; gives the file to open
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableOpen : public SettingsFileTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableOpen, IsReportedAndChangesNothing)
{
    TMainForm& f = makeForm();
    velko::EditImage = patternImage();
    SettingsLoaded = 1;
    // Readable and searchable for others, so a child that took another user can still reach the
    // files made inside.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                    | fs::perms::others_read | fs::perms::others_exec);
    const int code = inChild([&] {
        // SIGALRM ends the child after 10 seconds, so a hanging open comes back as -1 instead of
        // blocking the parent's waitpid.
        alarm(10);
        // Each case makes its target inside the child, where rights and limits it changes end with
        // the child.
        const fs::path target = GetParam().make(dir.path());
        dialogs.fileAnswer = QString::fromStdString(target.string());
        // The page and ID code are set just before the open, so any change the open makes to them
        // shows.
        setCustomer(f, SampleCustomer);
        f.IDCODE->setText(QStringLiteral("37123456"));
        open(f);
        // Every case expects the same box, naming the target path.
        if (boxes() != std::vector<Box>{frameworkError("Cannot open file " + target.string())})
            return 2;
        if (velko::EditImage != patternImage() || SettingsLoaded != 1 || customer(f) != SampleCustomer
            || f.IDCODE->text() != "37123456")
            return 3;
        // Failures in the child never reach the parent's test, so they are turned into code 4.
        expectIdle(f);
        return ::testing::Test::HasFailure() ? 4 : 0;
    });
    EXPECT_EQ(code, 0) << "2: other boxes, 3: state changed, 4: tool bar or timer left off, -1: crash or hang";
}

// A list of its own: a directive may not stand inside the macro's arguments.
const std::vector<UnreadableCase> UnreadableCases = {
    UnreadableCase{"Missing", [](const fs::path& d) { return d / "missing.Q37"; }},
    UnreadableCase{"Folder",
                   [](const fs::path& d) {
                       // A folder carrying a settings file's name.
                       fs::create_directory(d / "folder.Q37");
                       return d / "folder.Q37";
                   }},
    UnreadableCase{"NoReadPermission",
                   [](const fs::path& d) {
                       testsupport::WriteFile(d / "secret.Q37", "INFOB\r\n");
                       // The owner may write the file but not read it.
                       fs::permissions(d / "secret.Q37", fs::perms::owner_write);
                       // Root would read it anyway.
                       if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                           _exit(5);
                       // In a child running as root, this is reached only after it has left root.
                       return d / "secret.Q37";
                   }},
    UnreadableCase{"NamedPipe",
                   [](const fs::path& d) {
                       // Nobody ever writes into it.
                       mkfifo((d / "pipe.Q37").c_str(), 0600);
                       // No one writes into it, so an open that reads it would wait on it.
                       return d / "pipe.Q37";
                   }},
    UnreadableCase{"EndlessDevice", [](const fs::path&) { return fs::path("/dev/zero"); }},
    UnreadableCase{"ReadFailsPartWay",
                   [](const fs::path& d) {
                       // Reading it fails at its first byte (EIO), as a failing
                       // stick or a dropped share does.
                       fs::create_symlink("/proc/self/mem", d / "stick.Q37");
                       // The link leads to the reading process's own memory file, read from its
                       // start.
                       return d / "stick.Q37";
                   }},
#if !defined(__SANITIZE_ADDRESS__) // ASan reserves terabytes of address space
    UnreadableCase{"TooBigForMemory",
                   [](const fs::path& d) {
                       // Many gigabytes (on the disk only as a hole), and a
                       // few hundred megabytes of memory left.
                       testsupport::WriteFile(d / "huge.Q37", "INFOB\r\n");
                       // 8 << 30 = 8 GiB, grown with resize_file, so the disk holds only a hole.
                       fs::resize_file(d / "huge.Q37", std::uintmax_t{8} << 30);
                       long pages = 0;
                       std::FILE* statm = std::fopen("/proc/self/statm", "r");
                       if (!statm || std::fscanf(statm, "%ld", &pages) != 1)
                           _exit(6);
                       std::fclose(statm);
                       // Present size plus 256 MiB, far less than the 8 GiB file.
                       const rlim_t limit =
                           static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (256u << 20);
                       const rlimit as{limit, limit};
                       setrlimit(RLIMIT_AS, &as);
                       return d / "huge.Q37";
                   }},
#endif
};

// gtest names each case by its name.
INSTANTIATE_TEST_SUITE_P(Opens, UnreadableOpen, ::testing::ValuesIn(UnreadableCases),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- Code page 950 as the users' machines write it ----

// A file in the cp950 of the users' machines: user-defined characters in the company name,
// the second code of 十 in the contact, of 卅 and of a box-drawing line in the remark.
std::string windowsRecord()
{
    // Only the customer record; the test puts it after an image part taken from a saved file.
    return "Customer No:TW-0950\r\n"
           "Company Name:\xA4\x6A\xFA\x40\xFA\x41\xA4\x75\xB7\x7E\xFE\xFE\x8E\x40\xA0\xFE\x81\x40\r\n"
           "Company Fax No:\r\nCompany Tel:\r\nCompany E-Mail:\r\n"
           "Company Address:\xFB\xA1\r\n\xA4\x6A\r\n"
           "Contect Man:\xA4\xFD\xA2\xCC\xA4\x40\r\n"
           "Contect Tel:\r\nContect Mobile:\r\nContect E-mail:\r\n"
           "Remark:\xA2\xCE\xF9\xF9\xA2\xA4\xA4\x51\r\n"
           "Chanel:\r\nFrequency:\r\nEnd\r\n";
}

TEST_F(SettingsFileTest, AFileWithUserDefinedCharactersComesBackByteForByte)
{
    // Loaded settings, then save, open and save once more to get an image part that a further open
    // and save keep byte for byte.
    TMainForm& f = loadedForm();
    // An image part that a further open and save keep as it is.
    dialogs.askAnswers = {true};
    dialogs.fileAnswer = QString::fromStdString(file("seed.Q37").string());
    save(f);
    open(f);
    save(f);
    // The image part of the seed file followed by the record in the users' cp950.
    const std::string file950 = testsupport::ReadFile(file("seed.Q37")).substr(0, 801) + windowsRecord();
    testsupport::WriteFile(file("windows.Q37"), file950);

    // The seeding boxes are cleared, so only this open and save are counted.
    dialogs.boxes.clear();
    // windows.Q37 exists when the save comes, so its replace question is answered yes.
    dialogs.askAnswers = {true};
    dialogs.fileAnswer = QString::fromStdString(file("windows.Q37").string());
    open(f);
    // User-defined codes come back as private-use characters, one for each code.
    EXPECT_EQ(f.ECompanyName->text(), QString::fromUtf8("大\uE000\uE001工業\uE310\uE311\uEEB7\uEEB8"));
    EXPECT_EQ(f.MCompanyAdd->toPlainText(), QString::fromUtf8("\uE0DC\n大"));
    // A character's second code comes back as that character followed by U+FE00, which lets the
    // save write that code again.
    EXPECT_EQ(f.EContectName->text(), QString::fromUtf8("王十\uFE00一"));
    EXPECT_EQ(f.MRemark->toPlainText(), QString::fromUtf8("卅\uFE00\u2550\uFE00\u2550十"));
    // The second code of 十 looks as the first does.
    const auto drawn = [&](const QString& text) {
        QImage image(200, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(f.EContectName->font());
        painter.drawText(4, 30, text);
        return image;
    };
    // Equal pixel for pixel: the selector after 十 draws nothing.
    EXPECT_EQ(drawn(f.EContectName->text()), drawn(QString::fromUtf8("王十一")));
    save(f);
    EXPECT_EQ(boxes(), (std::vector<Box>{Opened, Saved}));
    // The save gives back the opened file byte for byte, image part and record.
    EXPECT_EQ(testsupport::ReadFile(file("windows.Q37")), file950);
}

TEST_F(SettingsFileTest, TypedUserDefinedCharactersAreSavedAsTheirCodes)
{
    TMainForm& f = loadedForm();
    // The field is emptied before anything is typed.
    f.ECompanyName->clear();
    // Typed through an input method, then pasted.
    QInputMethodEvent typed;
    typed.setCommitString(QString::fromUtf8("A\uE000"));
    QCoreApplication::sendEvent(f.ECompanyName, &typed);
    // The second part is pasted from the clipboard with the platform's Paste keys.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("\uF6B0十"));
    QTest::keySequence(f.ECompanyName, QKeySequence::Paste);
    // Both parts arrived whole, in order.
    ASSERT_EQ(f.ECompanyName->text(), QString::fromUtf8("A\uE000\uF6B0十"));
    dialogs.fileAnswer = QString::fromStdString(file("typed.Q37").string());
    save(f);
    EXPECT_EQ(boxes(), std::vector<Box>{Saved});
    // The company name line holds "A" and then each character's cp950 bytes, found whole between
    // two CRLFs.
    EXPECT_NE(testsupport::ReadFile(file("typed.Q37")).find("\r\nCompany Name:A\xFA\x40\x8D\xFE\xA4\x51\r\n"),
              std::string::npos);
}

// The allocation template is bytes: whatever it holds beside its placeholders reaches the
// preview as it was, whether code page 950 or not.
TEST_F(SettingsFileTest, TheAllocationTemplatesBytesReachThePreviewUnchanged)
{
    // Bytes before and after the placeholder, written to the template as they are.
    const std::string before = "<p>\xFA\x40\xFE\xFE\x81\x40 \xA2\xCC\xA2\xCE \xF9\xF9 \xA3\xC0 \xFF\x80 ";
    const std::string after = " \xE5\xA4\xA7 \xA4</p>\r\n<p>\xB3\x5D\xA9\x77 \xC8</p>\r\n";
    // ETM.vfa in the temporary folder holds the Act40 placeholder between them.
    testsupport::WriteFile(dir.path() / "ETM.vfa", before + "Act40" + after);
    TMainForm& f = makeForm();
    // Settings must be loaded for the preview; the handwritten file loads them.
    dialogs.fileAnswer = QString::fromStdString((Fixtures / "handwritten.Q37").string());
    open(f);
    ASSERT_EQ(SettingsLoaded, 1);
    // The working directory is elsewhere while the preview runs; the preview still reads and
    // writes in the temporary folder.
    testsupport::ScopedWorkDir elsewhere;
    // The preview action writes ATB.mht and shows it.
    f.NPreviewSch->trigger();
    // The placeholder becomes "N/A", every other byte is kept, and one CRLF follows the end.
    EXPECT_EQ(testsupport::ReadFile(dir.path() / "ATB.mht"), before + "N/A" + after + "\r\n");
    // One document shown: the preview.
    EXPECT_EQ(dialogs.documents.size(), 1);
}

// ---- Where the dialogs start ----

// A settings file chosen in either dialog is where the next one starts, while that folder is
// there; before any, and after it has gone, the user's documents.
TEST_F(SettingsFileTest, DialogsStartInDocumentsThenWhereTheLastFileWasChosen)
{
    // HOME points here, so home/Documents is the documents folder.
    const fs::path home = dir.path() / "home", documents = home / "Documents";
    const fs::path saved = dir.path() / "x" / "y", opened = dir.path() / "x" / "z";
    for (const fs::path& folder : {documents, saved, opened})
        fs::create_directories(folder);
    // HOME is set back when this goes out of scope.
    const testsupport::ScopedVariable homeVariable("HOME", home.string());
    TMainForm& f = loadedForm();

    // Each dialog takes the next answer in turn; an empty path cancels it.
    const auto answer = [&](const fs::path& file) { dialogs.fileAnswers << QString::fromStdString(file.string()); };
    answer("");
    save(f); // cancelled
    answer("");
    open(f); // cancelled
    answer(saved / "f.Q37");
    save(f);
    ASSERT_TRUE(fs::exists(saved / "f.Q37"));
    // A copy in another folder, which the next open chooses.
    fs::copy_file(saved / "f.Q37", opened / "g.Q37");
    answer("");
    open(f); // cancelled
    answer(opened / "g.Q37");
    open(f);
    ASSERT_EQ(SettingsLoaded, 1);
    answer("");
    save(f); // cancelled
    // The folder of the last chosen file is gone before the last dialog.
    fs::remove_all(opened);
    answer("");
    open(f); // cancelled

    std::vector<std::string> starts;
    for (const velko::FileRequest& request : dialogs.fileRequests)
        starts.push_back(request.directory.toStdString());
    // Seven dialogs: cancels move no start; save and open share one start; a chosen file moves it
    // to that file's folder; a start folder that is gone falls back to documents.
    EXPECT_EQ(starts, (std::vector<std::string>{documents, documents, documents, saved, saved, opened, documents}));
}

// The toolkit's own dialogs, reached from the tool bar, start in the folder they are given.
TEST_F(SettingsFileTest, TheRealDialogsStartInTheUsersDocuments)
{
    const fs::path home = dir.path() / "home", documents = home / "Dokumente";
    for (const fs::path& folder : {documents, dir.path() / "config"})
        fs::create_directories(folder);
    // The documents folder is named through user-dirs.dirs, in the temporary folder's config.
    testsupport::WriteFile(dir.path() / "config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    const testsupport::ScopedVariable homeVariable("HOME", home.string());
    TMainForm& f = loadedForm();
    // Without the seam the toolkit's real dialogs come up; the seam is given back below.
    velko::SetDialogSeam(nullptr);

    std::vector<std::string> shown;
    // Every 10 ms, a modal QFileDialog that has come up has its folder noted and is rejected,
    // which ends the blocked open or save.
    QTimer watch; // the dialog's folder as it shows, then the dialog cancelled
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shown.push_back(dialog->directory().absolutePath().toStdString());
            dialog->reject();
        }
    });
    watch.start(10);
    // Each road waits in its dialog until the timer rejects it.
    open(f);
    save(f);
    velko::SetDialogSeam(&dialogs);

    // Both dialogs started in the documents folder the config names, and a rejected dialog shows
    // no box.
    EXPECT_EQ(shown, (std::vector<std::string>{documents, documents}));
    EXPECT_TRUE(dialogs.boxes.empty());
}

} // namespace
