#include "user_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velko {

QString DocumentsFolder()
{
    // The toolkit gives the name whether or not the folder is there.
    const QString named = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!named.isEmpty() && QDir::isAbsolutePath(named) && QFileInfo(named).isDir())
        return QDir::cleanPath(named);
    return QDir::homePath();
}

} // namespace velko
