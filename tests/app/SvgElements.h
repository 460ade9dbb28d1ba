// Reading back the SVG that emf2svg-conv makes of a saved or drawn metafile: its elements of one tag and
// their attributes, as text.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace apptest {

// Every start tag <tag ...> in the file, in order.
inline QStringList Elements(const QString& svg, const QString& tag) {
    QStringList found;
    const QRegularExpression re("<" + tag + "\\b[^>]*>");
    for (auto it = re.globalMatch(svg); it.hasNext();)
        found << it.next().captured(0);
    return found;
}

// The value of the element's attribute, or empty.
inline QString Attr(const QString& element, const QString& name) {
    const QRegularExpression re("\\b" + name + "=\"([^\"]*)\"");
    return re.match(element).captured(1);
}

} // namespace apptest
