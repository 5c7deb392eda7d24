// Writing a file whole or not at all: the new text goes into a file beside the old one and
// takes its place only once every byte of it is on the disk, so a full disk or a failing
// write leaves the previous file as it was.
#pragma once

#include <QString>

#include <string_view>

namespace velko {

// What a link standing at the name stands for.
enum class LinkAtName {
    Followed, // a name the user chose: the file at the end of its links is replaced
    Replaced, // a fixed name in a folder others may write: the link itself gives way
};

// Replaces the file at `path` by `bytes`. Only a plain file or nothing may stand there (at
// the end of the links when they are followed); a folder, pipe, socket or device is left as
// it is. The name itself is never opened: a new file of a name of its own is written beside
// it and renamed over it. A replaced plain file keeps its permissions.
// Throws FileError "Cannot create file <path>" when the file cannot be written whole.
void WriteFileWhole(const QString& path, std::string_view bytes, LinkAtName links = LinkAtName::Followed);

} // namespace velko
