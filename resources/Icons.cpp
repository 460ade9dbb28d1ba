// Each picture is drawn on a 24-unit grid and scaled to the size asked for, so the buttons stay sharp at
// every size and screen scale. Where the desktop theme names an icon for the command, the theme's is shown
// and the drawing is its fallback.
#include "Icons.h"

#include "Commands.h"
#include "ResourceIds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <map>
#include <numbers>

namespace {

using P = CommandPicture;

// The shared palette. Pictures take their main strokes and fills from these colours, and a few
// one-off colours are written inline.
const QColor kInk(60, 60, 60);
const QColor kPaper(250, 250, 250);
const QColor kBlue(40, 100, 190);
const QColor kRed(200, 50, 50);
const QColor kGreen(40, 150, 70);
const QColor kOrange(230, 150, 40);
const QColor kPurple(120, 80, 170);

QPen Pen(const QColor& color, double width = 1.5) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A page with a folded corner.
void Page(QPainter& p, const QRectF& r) {
    // The outline cuts the top-right corner 5 units along both edges, and the polyline then draws
    // the crease. For New's page at (5, 2.5, 14, 19), the cut runs from (14, 2.5) to (19, 7.5).
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - 5, r.top());
    page.lineTo(r.right(), r.top() + 5);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawPolyline(QPolygonF(
        {QPointF(r.right() - 5, r.top()), QPointF(r.right() - 5, r.top() + 5), QPointF(r.right(), r.top() + 5)}));
}

// Draws count grey rules 3 units apart, standing for text on a page; Copy's first page gets rules
// at y 7, 10 and 13.
void Lines(QPainter& p, double x, double y, double width, int count) {
    p.setPen(Pen(QColor(150, 150, 150), 1.2));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(x, y + 3 * i), QPointF(x + width, y + 3 * i));
}

// The handle is drawn first so that the translucent lens covers its inner end. It runs from 0.7 to
// 1.9 radii out along the down-right diagonal, so Find's lens (radius 6 at (10, 10)) has a handle
// from (14.2, 14.2) to (21.4, 21.4).
void Lens(QPainter& p, QPointF centre, double radius) {
    p.setPen(Pen(kInk, 2.2));
    p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7), centre + QPointF(radius * 1.9, radius * 1.9));
    p.setPen(Pen(kInk, 1.6));
    p.setBrush(QColor(200, 225, 250, 220));
    p.drawEllipse(centre, radius, radius);
}

// A curved arrow turning left (undo) or right (redo).
void TurnArrow(QPainter& p, bool right) {
    // save and restore keep the mirror from reaching later drawing. For redo, translating by 24
    // and scaling x by -1 maps x to 24 - x, so the arrow head's tip at x 3 lands at 21.
    p.save();
    if (right) {
        p.translate(24, 0);
        p.scale(-1, 1);
    }
    QPainterPath arc;
    arc.moveTo(19, 19);
    arc.cubicTo(21, 10, 14, 6, 7, 9);
    p.setPen(Pen(kBlue, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    p.setPen(Pen(kBlue, 1));
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({QPointF(3, 10), QPointF(9, 4.5), QPointF(10, 13)}));
    p.restore();
}

// A strand of letters as a row of coloured residue blocks.
void Strand(QPainter& p, double x, double y, const std::vector<QColor>& colors, double w = 3, double h = 4) {
    // Blocks are w wide with 0.6 between them, so with the default w of 3 block i starts at x +
    // 3.6i. Six blocks from x 1.5 end at 1.5 + 5 × 3.6 + 3 = 22.5.
    p.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        p.setBrush(colors[i]);
        p.drawRect(QRectF(x + i * (w + 0.6), y, w, h));
    }
}

// Works in grid coordinates on a painter that Drawn has already scaled. None draws nothing and
// leaves the pixmap transparent.
void Draw(QPainter& p, CommandPicture picture) {
    switch (picture) {
    case P::None:
        break;
    case P::New:
        Page(p, QRectF(5, 2.5, 14, 19));
        p.setPen(Pen(kOrange, 2));
        p.drawLine(QPointF(17, 15), QPointF(17, 21));
        p.drawLine(QPointF(14, 18), QPointF(20, 18));
        break;
    case P::Open: {
        p.setPen(Pen(QColor(150, 110, 30), 1.2));
        p.setBrush(QColor(235, 190, 90));
        // The folder's back, with its tab, is built by an immediately called lambda. The lighter
        // front drawn next is slanted, with its top edge reaching x 22.5 and its foot 19.5, so the
        // cover looks open.
        p.drawPath([] {
            QPainterPath back;
            back.moveTo(2.5, 6);
            back.lineTo(8.5, 6);
            back.lineTo(10.5, 8);
            back.lineTo(19.5, 8);
            back.lineTo(19.5, 19.5);
            back.lineTo(2.5, 19.5);
            back.closeSubpath();
            return back;
        }());
        p.setBrush(QColor(250, 215, 120));
        p.drawPolygon(QPolygonF({QPointF(5, 11), QPointF(22.5, 11), QPointF(19.5, 19.5), QPointF(2.5, 19.5)}));
        break;
    }
    case P::Save:
        p.setPen(Pen(QColor(20, 50, 110), 1.2));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(6.5, 3, 11, 7));
        p.setBrush(QColor(20, 50, 110));
        p.drawRect(QRectF(13.5, 4.5, 2.5, 4));
        p.setBrush(QColor(220, 230, 245));
        p.drawRect(QRectF(6, 13.5, 12, 7.5));
        break;
    case P::Print:
        Page(p, QRectF(7, 2.5, 10, 8));
        p.setPen(Pen(kInk, 1.2));
        p.setBrush(QColor(180, 180, 185));
        p.drawRoundedRect(QRectF(2.5, 9.5, 19, 8.5), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(6.5, 15, 11, 6.5));
        p.setBrush(kGreen);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(18.5, 12), 1, 1);
        break;
    case P::Find:
        Lens(p, QPointF(10, 10), 6);
        break;
    case P::Undo:
        TurnArrow(p, false);
        break;
    case P::Redo:
        TurnArrow(p, true);
        break;
    case P::Cut:
        p.setPen(Pen(kInk, 1.8));
        p.drawLine(QPointF(8, 2.5), QPointF(15.5, 15));
        p.drawLine(QPointF(16, 2.5), QPointF(8.5, 15));
        p.setBrush(Qt::NoBrush);
        p.setPen(Pen(kRed, 2));
        p.drawEllipse(QPointF(7, 18), 3.5, 3.5);
        p.drawEllipse(QPointF(17, 18), 3.5, 3.5);
        break;
    case P::Copy:
        Page(p, QRectF(3, 2.5, 11.5, 14.5));
        Lines(p, 5, 7, 6, 3);
        Page(p, QRectF(9.5, 7.5, 11.5, 14.5));
        Lines(p, 11.5, 12, 6, 3);
        break;
    case P::Paste:
        p.setPen(Pen(QColor(120, 80, 40), 1.2));
        p.setBrush(QColor(190, 140, 80));
        p.drawRoundedRect(QRectF(3.5, 4, 14, 18), 1.5, 1.5);
        p.setBrush(QColor(200, 200, 200));
        p.drawRoundedRect(QRectF(7.5, 2, 6, 4), 1, 1);
        Page(p, QRectF(10.5, 9, 10.5, 13));
        Lines(p, 12.5, 13.5, 5.5, 3);
        break;
    case P::Pattern: {
        // A sequence with one motif found in it.
        const QColor a(80, 160, 80), c(60, 110, 200), g(230, 160, 40), t(200, 60, 60);
        // Blocks start at 1.5 + 3.6i. The rounded frame from x 5.2 to 16.6 and y 8.8 to 15.2
        // surrounds blocks 1 to 3 of the middle row (x 5.1 to 15.3, y 10 to 14), and these are the
        // found motif.
        Strand(p, 1.5, 4, {a, c, g, t, t, a});
        Strand(p, 1.5, 10, {g, a, t, a, c, g});
        Strand(p, 1.5, 16, {c, c, a, t, g, a});
        p.setPen(Pen(kInk, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(5.2, 8.8, 11.4, 6.4), 1.5, 1.5);
        Lens(p, QPointF(16.5, 15.5), 3.5);
        break;
    }
    case P::RestrictionMap: {
        // A circular plasmid with three cut sites.
        p.setPen(Pen(kBlue, 2.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12.5), 8, 8);
        p.setPen(Pen(kRed, 2));
        // Angles are in degrees and turn clockwise because y grows downward, so -90 is the top.
        // Each tick runs from 5 to 11 units out and crosses the ring of radius 8.
        for (double angle : {-90.0, 30.0, 160.0}) {
            const double r = angle * std::numbers::pi / 180;
            const QPointF dir(std::cos(r), std::sin(r));
            p.drawLine(QPointF(12, 12.5) + dir * 5, QPointF(12, 12.5) + dir * 11);
        }
        break;
    }
    case P::Alignment: {
        // Three rows, gapped so that their columns line up, with the conserved column marked.
        const QColor a(80, 160, 80), c(60, 110, 200), g(230, 160, 40), gap(0, 0, 0, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 235, 120));
        p.drawRect(QRectF(9.6, 2.5, 4.4, 19));
        Strand(p, 1.5, 4, {a, c, a, g, c}, 3.4, 4);
        Strand(p, 1.5, 10, {a, gap, a, g, c}, 3.4, 4);
        Strand(p, 1.5, 16, {c, c, a, gap, c}, 3.4, 4);
        p.setPen(Pen(kInk, 1.2));
        p.drawLine(QPointF(5.5, 12), QPointF(8.5, 12));
        p.drawLine(QPointF(13.5, 18), QPointF(16.5, 18));
        break;
    }
    case P::Nucleosomes: {
        // DNA wound round a histone core.
        p.setPen(Pen(QColor(140, 90, 160), 1.2));
        // The core is filled first so that the three curves of DNA, from (1.5, 19) round to (22.5,
        // 5), pass over it.
        p.setBrush(QColor(215, 190, 230));
        p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
        QPainterPath dna;
        dna.moveTo(1.5, 19);
        dna.cubicTo(6, 22, 20, 19, 19.5, 11);
        dna.cubicTo(19, 4, 6, 3, 4.5, 10);
        dna.cubicTo(3.5, 15, 14, 17, 22.5, 5);
        p.setPen(Pen(kPurple, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(dna);
        break;
    }
    case P::Orfs:
        // A reading frame from its start codon to its stop.
        p.setPen(Pen(kInk, 1.5));
        p.drawLine(QPointF(2, 17), QPointF(22, 17));
        // The green box and its head form one arrow from x 5 to 21.5 above the baseline at y 17,
        // and the red bar stands at its left.
        p.setPen(Pen(kGreen, 1));
        p.setBrush(kGreen);
        p.drawRect(QRectF(5, 9, 12, 5));
        p.drawPolygon(QPolygonF({QPointF(17, 6.5), QPointF(21.5, 11.5), QPointF(17, 16.5)}));
        p.setPen(Pen(kRed, 2.2));
        p.drawLine(QPointF(3.5, 6), QPointF(3.5, 20));
        break;
    case P::HelpContents:
    // Help and About share the blue disc and differ only in the letter. The font's 15 pixels are
    // grid units, so the letter scales with the disc and is 30 pixels tall at size 48.
    case P::About: {
        p.setPen(Pen(QColor(20, 60, 130), 1.2));
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        QFont font;
        font.setPixelSize(15);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter,
                   picture == P::About ? QStringLiteral("i") : QStringLiteral("?"));
        break;
    }
    case P::Exit:
        // A door with an arrow leaving through it.
        p.setPen(Pen(kInk, 1.2));
        p.setBrush(QColor(170, 120, 70));
        // The arrow starts at the door's right edge, x 13, and points right to x 21.5.
        p.drawRect(QRectF(3, 2.5, 10, 19));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(11, 12), 0.9, 0.9);
        p.setPen(Pen(kRed, 2.2));
        p.drawLine(QPointF(13, 12), QPointF(21, 12));
        p.drawLine(QPointF(18, 8.5), QPointF(21.5, 12));
        p.drawLine(QPointF(18, 15.5), QPointF(21.5, 12));
        break;
    }
}

// The pixmap has size × scale device pixels and declares that ratio, so it lays out as size
// logical pixels. The painter's scale of size/24 maps the grid onto those logical pixels. At size
// 24 and scale 2 the pixmap is 48 by 48 pixels, and one grid unit is one logical pixel.
QPixmap Drawn(CommandPicture picture, int size, qreal scale) {
    QPixmap pm(QSize(size, size) * scale);
    pm.setDevicePixelRatio(scale);
    // A new QPixmap's content is undefined, so it is cleared before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / 24.0, size / 24.0);
    Draw(p, picture);
    return pm;
}

QIcon DrawnIcon(CommandPicture picture) {
    QIcon icon;
    // Five sizes at 1× and 2× give ten pixmaps, and QIcon picks among them for the size and screen
    // scale requested.
    for (int size : {16, 22, 24, 32, 48}) {
        icon.addPixmap(Drawn(picture, size, 1));
        icon.addPixmap(Drawn(picture, size, 2));
    }
    return icon;
}

// The freedesktop icon name of a picture; null where no theme names it.
const char* ThemeName(CommandPicture picture) {
    // Pattern, RestrictionMap, Alignment, Nucleosomes, Orfs and None fall to default, so those
    // pictures always show the drawn icon.
    switch (picture) {
    case P::New:
        return "document-new";
    case P::Open:
        return "document-open";
    case P::Save:
        return "document-save";
    case P::Print:
        return "document-print";
    case P::Find:
        return "edit-find";
    case P::Undo:
        return "edit-undo";
    case P::Redo:
        return "edit-redo";
    case P::Cut:
        return "edit-cut";
    case P::Copy:
        return "edit-copy";
    case P::Paste:
        return "edit-paste";
    case P::HelpContents:
        return "help-contents";
    case P::About:
        return "help-about";
    case P::Exit:
        return "application-exit";
    default:
        return nullptr;
    }
}

QPixmap Helix(int size, qreal scale) {
    QPixmap pm(QSize(size, size) * scale);
    pm.setDevicePixelRatio(scale);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    // A rounded tile keeps the helix readable on light and dark panels alike.
    p.setPen(Pen(QColor(30, 70, 130), 0.8));
    p.setBrush(QColor(235, 242, 252));
    p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 5, 5);
    QPainterPath a, b;
    // Two strands are traced through 49 points as mirrored sine curves: 1.5 turns over y 2.5 to
    // 21.5, with amplitude 6.5 about x 12.
    for (int i = 0; i <= 48; ++i) {
        const double t = i / 48.0;
        const double s = std::sin(t * 2 * std::numbers::pi * 1.5) * 6.5;
        const double y = 2.5 + t * 19;
        const QPointF left(12 + s, y), right(12 - s, y);
        if (i == 0) {
            a.moveTo(left);
            b.moveTo(right);
        } else {
            a.lineTo(left);
            b.lineTo(right);
        }
        // Every sixth point from i = 3 gives eight rungs, at i 3, 9, …, 45. They are drawn at
        // once, so the strands drawn afterwards lie on top.
        if (i % 6 == 3) {
            p.setPen(Pen(QColor(150, 150, 150), 1));
            p.drawLine(left, right);
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(kBlue, 2.2));
    p.drawPath(a);
    p.setPen(Pen(kRed, 2.2));
    p.drawPath(b);
    return pm;
}

} // namespace

QIcon CommandPictureIcon(CommandPicture picture) {
    // None returns an empty QIcon without touching the cache.
    if (picture == P::None)
        return {};
    // Drawn once: every main window asks again for the same pictures.
    static std::map<CommandPicture, QIcon> icons;
    auto it = icons.find(picture);
    if (it == icons.end()) {
        const QIcon drawn = DrawnIcon(picture);
        const char* theme = ThemeName(picture);
        // The drawn icon is made even when a theme name exists, because fromTheme returns it when
        // the theme lacks that icon. Whichever icon is chosen is cached for the picture.
        it = icons.emplace(picture, theme ? QIcon::fromTheme(QString::fromLatin1(theme), drawn) : drawn).first;
    }
    return it->second;
}

QIcon ToolbarButtonIcon(int id) {
    const CommandEntry* command = FindCommand(id);
    // An unknown id and a command with no picture both give an empty icon.
    return command ? CommandPictureIcon(command->picture) : QIcon();
}

QIcon ProgramIcon(int id) {
    // IDB_ABOUT gets a single 64-pixel helix at scale 1 rather than the themed set of seven sizes.
    if (id == IDB_ABOUT)
        return QIcon(Helix(64, 1));
    // The desktop may know the program by its name; the drawn helix otherwise.
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128}) {
        icon.addPixmap(Helix(size, 1));
        icon.addPixmap(Helix(size, 2));
    }
    return QIcon::fromTheme(QStringLiteral("tarvelle"), icon);
}
