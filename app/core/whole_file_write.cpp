#include "whole_file_write.h"

#include "text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velko {

namespace {

namespace fs = std::filesystem;

// Where a chain of links from `name` ends; `name` itself when it is no link. None for a chain
// that does not end.
std::optional<fs::path> endOfLinks(fs::path name)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return name;
        std::error_code ec;
        const fs::path target = fs::read_symlink(name, ec);
        if (ec)
            return std::nullopt;
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    return std::nullopt;
}

struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A new file beside `name`, under a name nobody can have prepared: created here (never an
// existing file, never through a link) with the usual permissions for a new file.
int createBeside(const fs::path& name, fs::path& made)
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[8];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return -1;
        std::string suffix;
        for (const unsigned char r : random)
            suffix += Letters[r % (sizeof Letters - 1)];
        made = name.parent_path() / ("." + name.filename().string() + "." + suffix);
        const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0 || (errno != EEXIST && errno != EINTR))
            return fd;
    }
    return -1;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// False when nothing was written; `name` is as it was.
bool replace(const fs::path& given, std::string_view bytes, LinkAtName links)
{
    const std::optional<fs::path> name = links == LinkAtName::Followed ? endOfLinks(given) : given;
    if (!name)
        return false;
    struct stat old {};
    std::optional<mode_t> keptMode;
    if (::lstat(name->c_str(), &old) == 0) {
        if (S_ISREG(old.st_mode))
            keptMode = old.st_mode & 0777;
        else if (!S_ISLNK(old.st_mode) || links != LinkAtName::Replaced)
            return false;
    } else if (errno != ENOENT) {
        return false;
    }

    fs::path temporary;
    Descriptor file{createBeside(*name, temporary)};
    if (file.fd < 0)
        return false;
    const bool written = (!keptMode || ::fchmod(file.fd, *keptMode) == 0) && writeAll(file.fd, bytes)
                      && ::fsync(file.fd) == 0 && ::close(std::exchange(file.fd, -1)) == 0
                      && ::rename(temporary.c_str(), name->c_str()) == 0;
    if (!written) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The new name on the disk too, where the folder allows it.
    const fs::path folder = name->parent_path().empty() ? fs::path(".") : name->parent_path();
    const Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0)
        ::fsync(dir.fd);
    return true;
}

} // namespace

void WriteFileWhole(const QString& path, std::string_view bytes, LinkAtName links)
{
    if (!replace(QFile::encodeName(path).toStdString(), bytes, links))
        throw FileError("Cannot create file "
                        + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdString());
}

} // namespace velko
