// What the port error box says of a port that does not open: the device tried and why.
#include "fenlo.h"
#include "fenlo_host.h"
#include "pty_pair.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <optional>
#include <ostream>
#include <stdlib.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Box texts collected by recordBox; the hook takes no context argument, so they live in a global
// that each case clears before it opens.
std::vector<std::string> texts;
void recordBox(const char* text, const char*, unsigned) { texts.emplace_back(text); }

// The device hostLookup reports, set for each case before the lookup is installed.
std::string hostDevice;
// Ignores the name asked for, so every name maps to hostDevice; the returned pointer stays valid
// only until hostDevice is next assigned.
const char* hostLookup(const char*) { return hostDevice.c_str(); }

// The expected second line for a refusal: the device, a colon, then the C library's text for the
// error number.
std::string refused(const std::string& device, int error) { return device + ": " + std::strerror(error); }

class PortErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        texts.clear();
        // Each test starts with no recorded boxes and the recorder installed.
        FenloSetMessageBox(recordBox);
    }
    void TearDown() override
    {
        // Closes any port a test left open, then removes both hooks so later tests see neither
        // this recorder nor a lookup.
        ExitCom();
        FenloSetMessageBox(nullptr);
        FenloSetPortLookup(nullptr);
    }
};

TEST_F(PortErrorTest, TheSecondLineNamesTheDeviceAndTheReason)
{
    // A pseudo-terminal whose slave another descriptor holds under an exclusive flock; the "in use
    // by another program" cases depend on that lock lasting until close(other).
    testsupport::PtyPair held;
    const int other = open(held.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);

    char pattern[] = "/tmp/velko-links-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so pattern then holds the folder's name.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string toHeld = (folder / "usb-Maker_Adapter_A7-if00-port0").string();
    const std::string toNothing = (folder / "COM2").string();
    std::filesystem::create_symlink(held.slave(), toHeld);
    // The target "unplugged" is never created, so COM2 is a dangling link and opening it fails
    // with ENOENT.
    std::filesystem::create_symlink(folder / "unplugged", toNothing);

    struct Case {
        const char* name;
        std::string device; // what the host's lookup gives, empty: no lookup
        std::string second;
    };
    // "/dev/null/port" fails with ENOTDIR because /dev/null is not a directory; the link cases
    // expect "link → target" before the reason.
    const Case cases[] = {
        {"/dev/velko-no-such-port", "", refused("/dev/velko-no-such-port", ENOENT)},
        {"COM4", "/dev/velko-no-such-adapter", refused("/dev/velko-no-such-adapter", ENOENT)},
        {"", "", "no port name given"},
        {"/dev/null/port", "", refused("/dev/null/port", ENOTDIR)},
        {held.slave().c_str(), "", held.slave() + ": in use by another program"},
        // A link is named with the device it leads to.
        {"COM1", toHeld, toHeld + " \u2192 " + held.slave() + ": in use by another program"},
        {"COM2", toNothing, refused(toNothing + " \u2192 " + (folder / "unplugged").string(), ENOENT)},
    };
    for (const Case& c : cases) {
        texts.clear();
        hostDevice = c.device;
        // Without a device the name is opened as given; with one, the lookup's answer is opened
        // instead.
        FenloSetPortLookup(c.device.empty() ? nullptr : hostLookup);
        EXPECT_STREQ(OpenCom(c.name), "Error") << c.name;
        // Exactly one box per case, its first line fixed and its second line the case's own.
        EXPECT_EQ(texts, std::vector<std::string>{"Open COM port error !\n" + c.second}) << c.name;
    }
    close(other);
    std::filesystem::remove_all(folder);
}

// Runs `body` in a child process that is nobody when this one is root and returns what it
// wrote; nothing when the child could not become nobody.
std::optional<std::string> InOrdinaryUsersChild(const std::function<std::string()>& body)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        // Groups are dropped before the gid and the gid before the uid, since once the uid is
        // 65534 the other two calls would be refused; exit status 3 makes the parent return
        // nothing.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        const std::string said = body();
        (void)!write(pipeFds[1], said.data(), said.size());
        // _exit skips the atexit handlers and static destructors the child inherited from the
        // parent.
        _exit(0);
    }
    // The parent must close its write end, or read would never see end of file.
    close(pipeFds[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Any nonzero exit or death by signal yields nothing; an exit of 0 with no output yields an
    // empty string.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return said;
}

// A device a user may not open, as on a machine where serial lines belong to a group.
struct PermissionCase {
    const char* title;
    mode_t mode;
    bool groupOwned; // owned by a group other than root's
    bool hint;
};

void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.title; }

class RefusedPermission : public PortErrorTest, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(RefusedPermission, SaysWhichGroupToJoin)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a device that another user may not open";
    const group* serial = getgrnam("dialout");
    if (!serial)
        serial = getgrnam("tty");
    ASSERT_NE(serial, nullptr);
    const gid_t gid = serial->gr_gid;
    const std::string groupName = serial->gr_name;

    const PermissionCase& c = GetParam();
    char pattern[] = "/tmp/velko-perm-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    // mkdtemp makes the folder 0700; opening it up lets the child reach the file, so the refusal
    // comes from the device's own mode.
    chmod(folder.c_str(), 0755);
    const std::string device = (folder / "ttyUSB0").string();
    // A plain file stands as the device; the open only creates it.
    close(open(device.c_str(), O_CREAT | O_WRONLY, 0600));
    ASSERT_EQ(chown(device.c_str(), 0, c.groupOwned ? gid : 0), 0);
    // The child belongs to neither root's group nor the serial group, so every case is refused
    // with EACCES; only the group's permissions decide the hint.
    ASSERT_EQ(chmod(device.c_str(), c.mode), 0);

    const std::optional<std::string> said = InOrdinaryUsersChild([&device] {
        texts.clear();
        const std::string result = OpenCom(device.c_str());
        // With no box, the result is returned marked, so a missing box shows up in the failure.
        return texts.empty() ? "(no box) " + result : texts[0];
    });
    // Removed before the assertion, so a failed child still leaves no folder behind.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(said) << "the child could not become nobody";

    std::string expected = "Open COM port error !\n" + refused(device, EACCES);
    if (c.hint)
        expected += " (add your user to the group " + groupName + ", then log in again)";
    EXPECT_EQ(*said, expected);
}

INSTANTIATE_TEST_SUITE_P(Devices, RefusedPermission,
                         ::testing::Values(PermissionCase{"GroupMayReadAndWrite", 0660, true, true},
                                           // Joining the group would not help: it may not read.
                                           PermissionCase{"GroupMayOnlyWrite", 0620, true, false},
                                           PermissionCase{"RootsAlone", 0660, false, false}),
                         [](const auto& p) { return std::string(p.param.title); });

// ---- The exclusive claim on the terminal, as an ordinary user meets it ----

std::string OpenAnswer(const std::string& device)
{
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::strerror(errno);
    close(fd);
    return "opens";
}

bool Claimed(int fd)
{
    int claimed = -1;
    // claimed starts at -1 and a failed ioctl counts as unclaimed.
    return ioctl(fd, TIOCGEXCL, &claimed) == 0 && claimed != 0;
}

TEST_F(PortErrorTest, AClosedPortOpensAgainWhileAnotherHoldsTheTerminal)
{
    // Runs as an ordinary user, for whom an exclusive terminal refuses other opens with EBUSY;
    // each turn expects OpenCom to claim, ExitCom to release, and no box at all.
    const std::optional<std::string> said = InOrdinaryUsersChild([] {
        testsupport::PtyPair line; // the far end stays open, as the unit keeps its side
        const int other = open(line.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (other < 0)
            return std::string("the terminal does not open: ") + std::strerror(errno);
        std::string log;
        for (const char* turn : {"first", "again"}) {
            const std::string result = OpenCom(line.slave().c_str());
            // OpenCom returns the device name on success; anything else is logged as it came.
            log += std::string(turn) + ": " + (result == line.slave() ? "open" : result);
            log += ", beside it: " + OpenAnswer(line.slave());
            ExitCom();
            log += ", after close: " + OpenAnswer(line.slave()) + "; ";
        }
        close(other);
        return log + "boxes: " + std::to_string(texts.size());
    });
    const std::string busy = std::strerror(EBUSY);
    EXPECT_EQ(said, "first: open, beside it: " + busy + ", after close: opens; again: open, beside it: " + busy
                        + ", after close: opens; boxes: 0");
}

TEST_F(PortErrorTest, AProgramThatEndsWithoutClosingLeavesNoClaimBehind)
{
    testsupport::PtyPair line;
    if (geteuid() == 0) {
        // Only when root: the child then runs as 65534 and must be able to open the slave.
        ASSERT_EQ(chown(line.slave().c_str(), 65534, 65534), 0);
    }
    const int other = open(line.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    const std::string device = line.slave();
    // other is inherited across the fork, so the child checks the claim on the same terminal.
    const std::optional<std::string> said = InOrdinaryUsersChild([&device, other] {
        const std::string result = OpenCom(device.c_str());
        if (result != device || !Claimed(other))
            return "not claimed: " + result;
        // Ends as a program does when its window closes, without ExitCom.
        std::exit(0);
    });
    EXPECT_EQ(said, "");
    // other stays open while the child ends, so this sees whether the child's claim outlived it.
    EXPECT_FALSE(Claimed(other)) << "the next start would be refused";
    close(other);
}

TEST_F(PortErrorTest, AClaimThatWasAnothersStaysTheirs)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root opens a terminal that another has claimed";
    testsupport::PtyPair line;
    const int other = open(line.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    // other claims the terminal first; OpenCom still opens it as root and must leave that claim
    // set after ExitCom.
    ASSERT_EQ(ioctl(other, TIOCEXCL), 0);
    EXPECT_EQ(std::string(OpenCom(line.slave().c_str())), line.slave());
    ExitCom();
    EXPECT_TRUE(Claimed(other));
    close(other);
}

} // namespace
