// Program folder and stored-path helpers. Stored paths use '/'; old settings may hold '\'.
#pragma once

#include <QString>

namespace fw {

// The folder of the running executable, ending in '/'.
QString ProgramFolder();
// The user's data folder ($XDG_DATA_HOME, by default ~/.local/share), without a trailing '/'.
QString UserDataHome();

// Index of the last '/' or '\' of a stored path, -1 when it has none.
qsizetype LastSeparator(const QString& path);
// The folder part (without the separator) and the file-name part of a stored path.
QString FolderOfPath(const QString& path);
QString FileNameOfPath(const QString& path);

} // namespace fw
