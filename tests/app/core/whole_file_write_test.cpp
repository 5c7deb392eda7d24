// Replacing a file whole: only a plain file or nothing at the name is ever replaced, links are
// followed or replaced as asked, and nothing else in the folder changes.
#include "whole_file_write.h"

#include "folder_entries.h"
#include "test_support.h"
#include "text_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using velko::LinkAtName;

// The bytes every write puts down; FolderEntries then shows the entry that got them as "file:"
// followed by these bytes.
const std::string Bytes = "NEW TABLE\r\n";

// One thing standing at the name, whether a link there is followed or replaced, and which entry
// must end up holding the bytes.
struct StandingCase {
    const char* name;
    LinkAtName links;
    // Puts something at `out` in `dir`, beside a file "mine" of the user's; false where this
    // machine does not allow it.
    std::function<bool(const fs::path& dir, const fs::path& out)> plant;
    const char* writtenAt; // the entry that gets the bytes; none when the write is refused
};

void PrintTo(const StandingCase& c, std::ostream* os) { *os << c.name; }

class StandingAtTheName : public ::testing::TestWithParam<StandingCase> {};

TEST_P(StandingAtTheName, OnlyAPlainFileOrNothingIsReplaced)
{
    const StandingCase& c = GetParam();
    testsupport::ScopedWorkDir dir;
    testsupport::WriteFile(dir.path() / "mine", "MY DATA");
    const fs::path out = dir.path() / "out";
    // Cases this machine cannot plant, such as device nodes for anyone but root, are skipped, not
    // failed.
    if (!c.plant(dir.path(), out))
        GTEST_SKIP() << "this process may not make that here";
    // The snapshot is taken after planting, with only writtenAt changed. A temporary file left
    // behind, or any other change, fails the last check.
    auto expected = testsupport::FolderEntries(dir.path());
    if (c.writtenAt)
        expected[c.writtenAt] = "file:" + Bytes;

    bool refused = false;
    const auto write = [&] {
        try {
            // A refusal must be a FileError that names the path asked for, even when a followed
            // link points elsewhere.
            velko::WriteFileWhole(QString::fromStdString(out.string()), Bytes, c.links);
        } catch (const velko::FileError& e) {
            refused = true;
            EXPECT_EQ(std::string(e.what()), "Cannot create file " + out.string());
        }
    };
    // Without a pipe in the folder, write simply runs. With one, SIGPIPE is ignored and any hang
    // on opening the pipe is detected and let go.
    const bool waited = testsupport::WaitedOnPipeIn(dir.path(), write);

    EXPECT_FALSE(waited) << "waited on the pipe";
    // Only the cases with no writtenAt may be refused, and each of them must be.
    EXPECT_EQ(refused, c.writtenAt == nullptr);
    EXPECT_EQ(testsupport::FolderEntries(dir.path()), expected) << "nothing else changed, nothing left behind";
}

bool nothing(const fs::path&, const fs::path&) { return true; }
bool plainFile(const fs::path&, const fs::path& out)
{
    testsupport::WriteFile(out, "OLD");
    return true;
}
bool linkToMine(const fs::path&, const fs::path& out)
{
    // A relative target resolves inside the test folder, next to "mine".
    fs::create_symlink("mine", out);
    return true;
}
bool linkToNothing(const fs::path&, const fs::path& out)
{
    fs::create_symlink("gone", out);
    return true;
}
// A link to itself can never resolve, so following it must be refused.
bool linkToItself(const fs::path&, const fs::path& out)
{
    fs::create_symlink("out", out);
    return true;
}
// Returns false where the pipe cannot be made, so that case is skipped.
bool pipeAtName(const fs::path&, const fs::path& out) { return ::mkfifo(out.c_str(), 0600) == 0; }
bool linkToPipe(const fs::path& dir, const fs::path& out)
{
    // The link is made first and dangles until the pipe exists. A failed mkfifo skips the case.
    fs::create_symlink("pipe", out);
    return ::mkfifo((dir / "pipe").c_str(), 0600) == 0;
}
bool socketAt(const fs::path&, const fs::path& out)
{
    testsupport::MakeSocket(out);
    return true;
}
bool folder(const fs::path&, const fs::path& out) { return fs::create_directory(out); }
// Needs the right to make device nodes, so this case is skipped without it.
bool device(const fs::path&, const fs::path& out) { return testsupport::MakeFullDevice(out); }
bool linkToDevice(const fs::path& dir, const fs::path& out)
{
    fs::create_symlink("full", out);
    return testsupport::MakeFullDevice(dir / "full");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Names, StandingAtTheName,
    ::testing::Values(
        StandingCase{.name = "Nothing", .links = LinkAtName::Followed, .plant = nothing, .writtenAt = "out"},
        StandingCase{.name = "PlainFile", .links = LinkAtName::Followed, .plant = plainFile, .writtenAt = "out"},
        StandingCase{.name = "FollowedLinkToAFile", .links = LinkAtName::Followed, .plant = linkToMine, .writtenAt = "mine"},
        StandingCase{.name = "FollowedLinkToNothing", .links = LinkAtName::Followed, .plant = linkToNothing, .writtenAt = "gone"},
        StandingCase{.name = "FollowedLinkLoop", .links = LinkAtName::Followed, .plant = linkToItself, .writtenAt = nullptr},
        StandingCase{.name = "FollowedLinkToAPipe", .links = LinkAtName::Followed, .plant = linkToPipe, .writtenAt = nullptr},
        StandingCase{.name = "FollowedLinkToADevice", .links = LinkAtName::Followed, .plant = linkToDevice, .writtenAt = nullptr},
        StandingCase{.name = "ReplacedLinkToAFile", .links = LinkAtName::Replaced, .plant = linkToMine, .writtenAt = "out"},
        StandingCase{.name = "ReplacedLinkToNothing", .links = LinkAtName::Replaced, .plant = linkToNothing, .writtenAt = "out"},
        StandingCase{.name = "ReplacedLinkToAPipe", .links = LinkAtName::Replaced, .plant = linkToPipe, .writtenAt = "out"},
        StandingCase{.name = "ReplacedLinkToADevice", .links = LinkAtName::Replaced, .plant = linkToDevice, .writtenAt = "out"},
        StandingCase{.name = "Pipe", .links = LinkAtName::Replaced, .plant = pipeAtName, .writtenAt = nullptr},
        StandingCase{.name = "Socket", .links = LinkAtName::Replaced, .plant = socketAt, .writtenAt = nullptr},
        StandingCase{.name = "Folder", .links = LinkAtName::Replaced, .plant = folder, .writtenAt = nullptr},
        StandingCase{.name = "Device", .links = LinkAtName::Followed, .plant = device, .writtenAt = nullptr}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on

// A replaced file keeps what its owner allowed; a new one gets the usual rights of a new file.
TEST(WholeFileWrite, AReplacedFileKeepsItsPermissions)
{
    testsupport::ScopedWorkDir dir;
    testsupport::WriteFile(dir.path() / "kept", "OLD");
    ::chmod((dir.path() / "kept").c_str(), 0640);
    // A known mask makes the new file's mode predictable: with 022 it is expected to be 0644.
    const mode_t mask = ::umask(022);
    // kept already holds 0640, and replacing it must keep that mode, not give it the new-file
    // mode.
    velko::WriteFileWhole(QString::fromStdString((dir.path() / "kept").string()), Bytes);
    velko::WriteFileWhole(QString::fromStdString((dir.path() / "new").string()), Bytes);
    ::umask(mask);
    struct stat kept {
    }, made{};
    ::stat((dir.path() / "kept").c_str(), &kept);
    ::stat((dir.path() / "new").c_str(), &made);
    // 07777 keeps the permission bits, including the set-id and sticky bits, and drops the
    // file-type bits.
    EXPECT_EQ(kept.st_mode & 07777, 0640u);
    EXPECT_EQ(made.st_mode & 07777, 0644u);
    EXPECT_EQ(testsupport::ReadFile(dir.path() / "kept"), Bytes);
}

} // namespace
