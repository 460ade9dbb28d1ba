/*
 * Builds window titles from a kind's text, the sequence window's title without its " *" mark and
 * extension, and a number suffix, which comes from the counter if set, else the mark, else
 * nothing.
 */
#include "WindowTitle.h"

#include "AppState.h"

QString WithoutModifiedMark(const QString& title) {
    return title.endsWith(QStringLiteral(" *")) ? title.chopped(2) : title;
}

QString BaseTitle(const QString& title) {
    const QString name = WithoutModifiedMark(title);
    const qsizetype dot = name.lastIndexOf('.');
    // For example, "reads.v2.fa *" becomes "reads.v2".
    return dot < 0 ? name : name.left(dot);
}

QString NextWindowNumber(const WindowTitle& title) {
    // A counter wins over a mark when both are set.
    if (title.counter)
        return NextCountedTitle(*title.counter, QString());
    if (title.mark)
        return QStringLiteral(" [%1]").arg(*title.mark);
    return QString();
}

QString MakeWindowTitle(const QString& kind, const WindowTitle& title, const QString& number) {
    // An empty sequence title gives the kind alone.
    return (title.sequenceTitle.isEmpty() ? kind : kind + BaseTitle(title.sequenceTitle)) + number;
}

QString MakeWindowTitle(const WindowTitle& title) {
    return MakeWindowTitle(title.kind, title, NextWindowNumber(title));
}
