// Folders of the user's desktop.
#pragma once

#include <QString>

namespace velko {

// The user's documents folder as the desktop names it (the XDG user folders, $HOME/Documents
// when they name none); the home folder when that is no folder.
QString DocumentsFolder();

} // namespace velko
