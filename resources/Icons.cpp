#include "Icons.h"

#include "ResourceIds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

using namespace fw;

namespace {

// A labelled tile, for buttons whose picture no desktop theme has.
QIcon Tile(const QString& label, const QColor& color) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color.darker(150));
    p.setBrush(color);
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont f;
    f.setPixelSize(label.size() > 2 ? 8 : 11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, label);
    return QIcon(pm);
}

QPixmap Helix(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size, h = size;
    QPainterPath a, b;
    for (int i = 0; i <= 48; ++i) {
        const double t = i / 48.0;
        const double x = w * 0.5 + std::sin(t * 2 * M_PI * 1.5) * w * 0.3;
        const double x2 = w * 0.5 - std::sin(t * 2 * M_PI * 1.5) * w * 0.3;
        const double y = h * 0.08 + t * h * 0.84;
        if (i == 0) {
            a.moveTo(x, y);
            b.moveTo(x2, y);
        } else {
            a.lineTo(x, y);
            b.lineTo(x2, y);
        }
        if (i % 6 == 3) {
            p.setPen(QPen(QColor(150, 150, 150), size / 24.0));
            p.drawLine(QPointF(x, y), QPointF(x2, y));
        }
    }
    p.setPen(QPen(QColor(0, 102, 204), size / 10.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(a);
    p.setPen(QPen(QColor(204, 51, 51), size / 10.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(b);
    return pm;
}

} // namespace

QIcon ToolbarButtonIcon(int id) {
    struct Theme {
        const char* name;
        const char* label;
        QColor color;
    };
    static const std::vector<std::pair<int, Theme>> table = {
        {ID_FILE_NEW, {"document-new", "N", QColor(90, 140, 200)}},
        {ID_FILE_OPEN, {"document-open", "O", QColor(200, 160, 60)}},
        {ID_FILE_SAVE, {"document-save", "S", QColor(70, 110, 170)}},
        {ID_EDIT_FIND, {"edit-find", "F", QColor(110, 110, 110)}},
        {ID_EDIT_UNDO, {"edit-undo", "\u21b6", QColor(90, 150, 90)}},
        {ID_EDIT_REDO, {"edit-redo", "\u21b7", QColor(90, 150, 90)}},
        {ID_EDIT_CUT, {"edit-cut", "X", QColor(170, 90, 90)}},
        {ID_EDIT_COPY, {"edit-copy", "C", QColor(120, 120, 170)}},
        {ID_EDIT_PASTE, {"edit-paste", "V", QColor(150, 120, 80)}},
        {ID_ANALYZE_FIND_PATTERN, {nullptr, "Pat", QColor(60, 140, 140)}},
        {ID_ANALYZE_RESTRICTION_MAPPING, {nullptr, "RE", QColor(180, 70, 70)}},
        {ID_ANALYZE_ALIGN, {nullptr, "Aln", QColor(110, 80, 160)}},
        {ID_ANALYZE_NUCLEOSOME_POSITIONS, {nullptr, "Nuc", QColor(70, 130, 70)}},
        {ID_HELP_CONTENTS, {"help-contents", "?", QColor(60, 110, 180)}},
        {ID_APP_EXIT, {"application-exit", "\u00d7", QColor(150, 60, 60)}},
    };
    for (const auto& [command, theme] : table) {
        if (command == id) {
            const QIcon fallback = Tile(QString::fromUtf8(theme.label), theme.color);
            return theme.name ? QIcon::fromTheme(QString::fromLatin1(theme.name), fallback) : fallback;
        }
    }
    return {};
}

QIcon ProgramIcon(int id) {
    if (id == IDB_ABOUT)
        return QIcon(Helix(64));
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(Helix(size));
    return icon;
}

QIcon AlignItemIcon(int id) {
    if (id < IDI_ALIGN_DNA || id > IDI_ALIGN_OTHER_REFUSED)
        return QIcon();
    static const struct {
        const char* label;
        QColor color;
    } kKinds[] = {{"D", QColor(40, 120, 200)},
                  {"R", QColor(40, 160, 90)},
                  {"P", QColor(200, 100, 40)},
                  {"?", QColor(120, 120, 120)}};
    const auto& kind = kKinds[(id - IDI_ALIGN_DNA) / 2];
    const bool refused = (id - IDI_ALIGN_DNA) % 2 == 1;
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = refused ? QColor(200, 200, 200) : kind.color;
    p.setPen(fill.darker(150));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont f;
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(refused ? QColor(120, 120, 120) : Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(kind.label));
    if (refused) {
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
    }
    return QIcon(pm);
}
