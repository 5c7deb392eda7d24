// What stands in a folder, kind by kind, for tests of writes that may replace only plain
// files; and the kinds of thing that can stand at a file's name instead of one.
#pragma once

#include "pipe_watch.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

// Each entry of `dir`, links not followed: "file:<bytes>", "link:<target>", "pipe", "socket",
// "device:<major>,<minor>" or "folder".
inline std::map<std::string, std::string> FolderEntries(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        std::string& kind = entries[entry.path().filename().string()];
        if (S_ISREG(st.st_mode)) {
            std::ifstream in(entry.path(), std::ios::binary);
            kind = "file:" + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else if (S_ISLNK(st.st_mode)) {
            kind = "link:" + std::filesystem::read_symlink(entry.path()).string();
        } else if (S_ISFIFO(st.st_mode)) {
            kind = "pipe";
        } else if (S_ISSOCK(st.st_mode)) {
            kind = "socket";
        } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
            kind = "device:" + std::to_string(major(st.st_rdev)) + "," + std::to_string(minor(st.st_rdev));
        } else if (S_ISDIR(st.st_mode)) {
            kind = "folder";
        }
    }
    return entries;
}

// Runs `body`, which writes into `folder`, and tells whether it waited on a named pipe standing
// there; such a wait is let go after a while (a write into the pipe then fails, it does not
// stop the test).
template <typename Body>
bool WaitedOnPipeIn(const std::filesystem::path& folder, Body body)
{
    std::filesystem::path pipe;
    for (const auto& [entry, kind] : FolderEntries(folder))
        if (kind == "pipe")
            pipe = folder / entry;
    if (pipe.empty()) {
        body();
        return false;
    }
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const bool waited = WaitedOnPipe(pipe, body);
    std::signal(SIGPIPE, previous);
    return waited;
}

// A listening place of a local socket, left behind with nobody listening.
inline void MakeSocket(const std::filesystem::path& name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.string().size() >= sizeof address.sun_path)
        throw std::runtime_error("socket name too long: " + name.string());
    name.string().copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!bound)
        throw std::runtime_error("cannot make socket " + name.string());
}

// A copy of the device node /dev/full (every write fails); false where this process may not
// make device nodes (anyone but root).
inline bool MakeFullDevice(const std::filesystem::path& name)
{
    return ::mknod(name.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

} // namespace testsupport
