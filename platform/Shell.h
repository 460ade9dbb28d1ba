// The desktop's "open" for help files and web pages.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace fw {

class Shell {
public:
    // Opens a web address, or a file (relative to the working folder when one is given) with the desktop's
    // default handler; returns what the desktop reports and shows nothing itself.
    static bool Open(const QString& target, const QString& workingFolder = {});
    // Where the target resolves to, without opening it.
    static QUrl Resolve(const QString& target, const QString& workingFolder = {});
    // Tests catch the request instead of launching a program.
    static void SetOpenHandler(std::function<bool(const QUrl&)> handler);
};

} // namespace fw
