#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace PrivateFiles {

bool makeFolder(const QString& path)
{
    QStringList missing;
    for (QString folder = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) {
            break;
        }
        folder = parent;
    }
    for (const QString& folder : missing) {
        if (!QDir().mkdir(folder, FolderMode)) {
            break;
        }
    }
    return QFileInfo(path).isDir();
}

void restrict(const QString& path)
{
    QFile::setPermissions(path, FileMode);
}

} // namespace PrivateFiles
