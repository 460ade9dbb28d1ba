#include "SaveFidelity.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace {

// "a", "a and b", "a, b and c".
QString JoinedList(const QStringList& items) {
    if (items.size() <= 1)
        return items.value(0);
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           items.back();
}

bool IsSectionName(const std::string& what) {
    return !what.empty() && std::all_of(what.begin(), what.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

} // namespace

QString UnkeptContent(const SaveOverCheck& check) {
    if (!check.writable)
        return QStringLiteral("its %1 form, which Tarvelle reads but cannot write")
            .arg(QString::fromLatin1(check.formName.data(), static_cast<qsizetype>(check.formName.size())));
    if (check.lost.empty())
        return {};
    // GenBank sections are named together as one item, the rest ("further records", "the title line", "the
    // header text") each as the file's own.
    QStringList sections;
    QStringList items;
    for (const std::string& what : check.lost) {
        const QString text = QString::fromStdString(what);
        if (IsSectionName(what)) {
            if (sections.isEmpty())
                items << QString(); // the sections' place in the list
            sections << text;
        } else {
            items << (text.startsWith(QStringLiteral("the ")) ? text.mid(4) : text);
        }
    }
    if (!sections.isEmpty())
        items[items.indexOf(QString())] = JoinedList(sections) + QStringLiteral(" lines");
    return QStringLiteral("its %1, which Tarvelle does not keep").arg(JoinedList(items));
}

QString UnkeptContentOfFile(const QString& path) {
    if (!QFile::exists(path))
        return {};
    return UnkeptContent(CheckSaveOverFile(QFile::encodeName(path).toStdString()));
}
