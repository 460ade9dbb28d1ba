/*
 * Turns a target into a URL and hands it either to an installed handler or to the desktop. The
 * handler lives in a file-level variable and takes over every later Open until it is set again.
 */
#include "Shell.h"

#include <QDesktopServices>
#include <QDir>

namespace fw {

namespace {
std::function<bool(const QUrl&)> g_handler;
}

QUrl Shell::Resolve(const QString& target, const QString& workingFolder) {
    if (target.contains(QLatin1String("://")))
        return QUrl(target);
    if (workingFolder.isEmpty() || QDir::isAbsolutePath(target))
        return QUrl::fromLocalFile(target);
    return QUrl::fromLocalFile(QDir(workingFolder).filePath(target));
}

bool Shell::Open(const QString& target, const QString& workingFolder) {
    const QUrl url = Resolve(target, workingFolder);
    if (g_handler)
        return g_handler(url);
    return QDesktopServices::openUrl(url);
}

void Shell::SetOpenHandler(std::function<bool(const QUrl&)> handler) {
    g_handler = std::move(handler);
}

} // namespace fw
