/*
 * Finds the executable's folder and the user's data folder, and splits stored paths at their last
 * separator, accepting both '/' and '\'.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace fw {

QString ProgramFolder() {
    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

QString UserDataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

qsizetype LastSeparator(const QString& path) {
    // lastIndexOf gives -1 when the character is absent, so the maximum is -1 only when neither
    // separator occurs.
    return std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
}

QString FolderOfPath(const QString& path) {
    const qsizetype i = LastSeparator(path);
    return i < 0 ? QString() : path.left(i);
}

QString FileNameOfPath(const QString& path) {
    // With no separator the index is -1, so mid(0) returns the whole path as the file name.
    return path.mid(LastSeparator(path) + 1);
}

} // namespace fw
