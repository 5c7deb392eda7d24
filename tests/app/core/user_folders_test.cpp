// The folder a user's documents are in, as the desktop names it.
#include "test_support.h"
#include "user_folders.h"

#include <gtest/gtest.h>

#include <ostream>

namespace fs = std::filesystem;

namespace {

// One desktop setup: the user-dirs.dirs line, the folder that exists, and the documents folder
// expected below home.
struct FolderCase {
    const char* name;
    const char* userDirs; // the line of user-dirs.dirs, none when null
    const char* made;     // a folder below home that is there, none when null
    const char* expected; // below home; "" for home itself
};

// Lets gtest print a failing case by its name alone.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class DocumentsFolderTest : public ::testing::TestWithParam<FolderCase> {};

} // namespace

TEST_P(DocumentsFolderTest, IsTheDesktopsOwnWhileItIsThereElseHome)
{
    const FolderCase& c = GetParam();
    testsupport::ScopedWorkDir dir("velko-user-folders");
    const fs::path home = dir.path() / "home";
    // .config is always made, so only the presence and content of user-dirs.dirs vary between
    // cases.
    fs::create_directories(home / ".config");
    if (c.userDirs)
        testsupport::WriteFile(home / ".config" / "user-dirs.dirs",
                               std::string("# written by the desktop\n") + c.userDirs + "\n");
    if (c.made)
        fs::create_directories(home / c.made);
    // Points both the home folder and the config folder at this test's home for the call below.
    const testsupport::ScopedVariable homeVariable("HOME", home.string());
    const testsupport::ScopedVariable configVariable("XDG_CONFIG_HOME", (home / ".config").string());

    // An empty expected value stands for home itself.
    const fs::path expected = *c.expected ? home / c.expected : home;
    EXPECT_EQ(velko::DocumentsFolder().toStdString(), expected.string());
}

// A named folder counts only when it exists. A missing one, one named as home, or a relative name
// gives home, even beside an existing Documents. Without a name, Documents is taken when it is
// there.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentsFolderTest,
    ::testing::Values(FolderCase{"NamedAndThere", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "Dokumente", "Dokumente"},
                      FolderCase{"NamedButGone", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "Documents", ""},
                      FolderCase{"NamedAsHome", "XDG_DOCUMENTS_DIR=\"$HOME/\"", "Documents", ""},
                      FolderCase{"NamedRelative", "XDG_DOCUMENTS_DIR=\"Dokumente\"", "Dokumente", ""},
                      FolderCase{"UnnamedWithDocuments", nullptr, "Documents", "Documents"},
                      FolderCase{"UnnamedWithout", nullptr, nullptr, ""}),
    [](const auto& p) { return std::string(p.param.name); });
