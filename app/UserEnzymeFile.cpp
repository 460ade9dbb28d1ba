/*
 * Returns a user-writable copy of an enzyme file, copying it into the user data folder on first
 * use.
 */
#include "UserEnzymeFile.h"

#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString UserEnzymeFile(const QString& source) {
    const QString folder = fw::UserDataHome() + "/Tarvelle/Enzymes";
    const QString copy = folder + '/' + QFileInfo(source).fileName();
    // An existing copy wins, so edits saved there survive later calls.
    if (QFileInfo(copy).isFile())
        return copy;
    if (!QFileInfo(source).isFile() || !QDir().mkpath(folder) || !QFile::copy(source, copy))
        return source;
    // A copy of a read-only installed file would be read-only too.
    QFile(copy).setPermissions(QFile(copy).permissions() | QFileDevice::WriteOwner);
    return copy;
}
