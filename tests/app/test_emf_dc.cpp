// The metafile writer, read back by an independent reader (emf2svg-conv) and walked record by record.
#include "EmfDC.h"
#include "FontTestSupport.h"
#include "PainterDC.h"
#include "SvgElements.h"
#include "engine/ToolSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <map>
#include <vector>

namespace {

// One converter run: status holds the exit code, or -1 when the process did not exit normally, and
// svg stays empty when no output file appears.
struct Converted {
    bool started = false; // a program not found gives exit code 255, as a refused file may
    int status = -1;
    QString svg;
};

Converted ToSvg(const QByteArray& emf) {
    // One directory serves the whole test program and every call reuses the same two file names,
    // so calls must not overlap.
    static QTemporaryDir dir;
    const QString in = dir.filePath("x.emf");
    const QString out = dir.filePath("x.svg");
    // Removing the old output first keeps a failed conversion from reading back the picture of an
    // earlier call.
    QFile::remove(out);
    QFile f(in);
    f.open(QIODevice::WriteOnly);
    f.write(emf);
    f.close();
    QProcess p;
    p.start("emf2svg-conv", {"-i", in, "-o", out});
    p.waitForFinished(30000);
    Converted c;
    c.started = p.error() != QProcess::FailedToStart;
    // A crash gives -1 instead of an exit code that a test might read as success.
    c.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    QFile s(out);
    if (s.open(QIODevice::ReadOnly))
        c.svg = QString::fromUtf8(s.readAll());
    return c;
}

// Reads four little-endian bytes at offset at, with no bounds check; callers keep at + 4 within
// the array.
std::uint32_t U32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<std::uint32_t>(b.constData() + at);
}

// Walks the records: their sizes, types and the header's counts.
struct Walk {
    std::vector<std::uint32_t> types;
    bool sizesAligned = true;
    bool fits = true;
};

Walk WalkRecords(const QByteArray& b) {
    Walk w;
    qsizetype at = 0;
    // Each record starts with its type and its byte size, so the loop needs eight bytes to read
    // both.
    while (at + 8 <= b.size()) {
        const std::uint32_t type = U32(b, at), size = U32(b, at + 4);
        w.types.push_back(type);
        // The format keeps every record a multiple of four bytes and at least as large as its
        // eight-byte head.
        if (size % 4 != 0 || size < 8)
            w.sizesAligned = false;
        // A size under 8 or one running past the end stops the walk, since no later offset could
        // be trusted.
        if (size < 8 || at + size > static_cast<std::uint32_t>(b.size())) {
            w.fits = false;
            break;
        }
        at += size;
    }
    // Leftover bytes too few for a record head fail as well: a 108-byte header plus records of 20
    // and 20 must total exactly 148.
    w.fits = w.fits && at == b.size();
    return w;
}

// Draws one of each primitive at scale 1.5, changing pen, brush, font and background mode between
// them, so the reader tests can predict every coordinate: the point (10, 20) comes out as (15,
// 30).
QByteArray EveryPrimitive() {
    fw::EmfDC dc;
    dc.SetScale(1.5, 1.5);
    dc.SetBkMode(fw::BkMode::Transparent);
    dc.SelectPen(QPen(Qt::black, 2));
    dc.MoveTo(10, 20);
    dc.LineTo(110, 20);
    QPen dot(Qt::black, 1, Qt::DotLine);
    dc.SelectPen(dot);
    dc.MoveTo(10, 40);
    dc.LineTo(110, 40);
    dc.SelectPen(QPen(Qt::black, 1));
    std::vector<QPoint> pts;
    for (int i = 0; i < 1000; ++i)
        pts.emplace_back(10 + i, 100 + (i % 7));
    // 1000 points give the 999 segments that the reader test counts.
    dc.Polyline(pts.data(), static_cast<int>(pts.size()));
    dc.SelectBrush(QBrush(Qt::white));
    dc.Rectangle(QRect(20, 200, 60, 30));
    dc.Ellipse(QRect(100, 200, 40, 20));
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    font.setBold(true);
    dc.SelectFont(font);
    dc.TextOut(30, 300, "Upright");
    QFont serif("DejaVu Serif");
    serif.setPixelSize(12);
    // 900 turns the font so its text runs upwards; the reader shows it as rotate(-90).
    dc.SelectTurnedFont(serif, 900);
    dc.TextOut(5, 400, "Turned");
    return dc.Close();
}

TEST(EmfDC, HeaderObeysTheFormat) {
    const QByteArray emf = EveryPrimitive();
    ASSERT_GE(emf.size(), 108);
    // Offset 40 holds the signature, 48 the file's total byte count and 52 the record count, so
    // the header must agree with the walk below.
    EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));
    EXPECT_EQ(U32(emf, 0), 1u);
    EXPECT_EQ(U32(emf, 4), 108u);
    EXPECT_EQ(U32(emf, 48), static_cast<std::uint32_t>(emf.size()));
    const Walk w = WalkRecords(emf);
    EXPECT_TRUE(w.fits);
    EXPECT_TRUE(w.sizesAligned);
    EXPECT_EQ(U32(emf, 52), w.types.size());
    ASSERT_FALSE(w.types.empty());
    EXPECT_EQ(w.types.back(), 14u); // EOF last
    EXPECT_GE(qFromLittleEndian<std::uint16_t>(emf.constData() + 56), 3);
}

using apptest::Attr;
using apptest::Elements;

TEST(EmfDC, ReaderSeesEveryPrimitiveScaled) {
    const Converted c = ToSvg(EveryPrimitive());
    // Asserted, since everything below reads the SVG.
    ASSERT_EQ(c.status, 0);

    const QStringList paths = Elements(c.svg, "path");
    // Three paths: the solid line, the dotted line and the polyline; the rectangle and the ellipse
    // come out as their own elements.
    ASSERT_EQ(paths.size(), 3);
    EXPECT_TRUE(Attr(paths[0], "d").startsWith("M 15.0000,30.0000 L 165.0000,30.0000"));
    EXPECT_FALSE(paths[0].contains("stroke-dasharray"));
    EXPECT_TRUE(Attr(paths[1], "d").startsWith("M 15.0000,60.0000 L 165.0000,60.0000"));
    EXPECT_TRUE(paths[1].contains("stroke-dasharray"));
    const QString curve = Attr(paths[2], "d");
    EXPECT_TRUE(curve.startsWith("M 15.0000,150.0000 L 16.5000,151.5000"));
    EXPECT_EQ(curve.count(" L "), 999);
    EXPECT_TRUE(curve.trimmed().endsWith("L 1513.5000,157.5000")); // x 1009, 999 % 7 = 5
    EXPECT_FALSE(paths[2].contains("stroke-dasharray"));

    const QStringList rects = Elements(c.svg, "rect");
    ASSERT_EQ(rects.size(), 1);
    // The rectangle (20, 200, 60, 30) times 1.5.
    EXPECT_EQ(Attr(rects[0], "x"), "30.0000");
    EXPECT_EQ(Attr(rects[0], "y"), "300.0000");
    EXPECT_EQ(Attr(rects[0], "width"), "90.0000");
    EXPECT_EQ(Attr(rects[0], "height"), "45.0000");
    const QStringList ellipses = Elements(c.svg, "ellipse");
    ASSERT_EQ(ellipses.size(), 1);
    // The centre of (100, 200, 40, 20) is (120, 210), times 1.5 (180, 315); the radii 20 and 10
    // become 30 and 15.
    EXPECT_EQ(Attr(ellipses[0], "cx"), "180.0000");
    EXPECT_EQ(Attr(ellipses[0], "cy"), "315.0000");
    EXPECT_EQ(Attr(ellipses[0], "rx"), "30.0000");
    EXPECT_EQ(Attr(ellipses[0], "ry"), "15.0000");

    const QStringList texts = Elements(c.svg, "text");
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(Attr(texts[0], "font-family"), "DejaVu Sans");
    // 700 is the reader's bold weight; x is 30 times 1.5.
    EXPECT_EQ(Attr(texts[0], "font-weight"), "700");
    EXPECT_EQ(Attr(texts[0], "x"), "45.0000");
    EXPECT_FALSE(texts[0].contains("rotate"));
    EXPECT_EQ(Attr(texts[1], "font-family"), "DejaVu Serif");
    EXPECT_TRUE(Attr(texts[1], "transform").startsWith("rotate(-90, 7.5000, "));
    EXPECT_TRUE(c.svg.contains("<![CDATA[Upright]]>"));
    EXPECT_TRUE(c.svg.contains("<![CDATA[Turned]]>"));

    // The outer group only shifts by the bounds; the picture is as large as what was drawn.
    const QStringList svg = Elements(c.svg, "svg");
    ASSERT_EQ(svg.size(), 1);
    const double width = Attr(svg[0], "width").toDouble();
    const double height = Attr(svg[0], "height").toDouble();
    // Left: the turned text at x 5; top: the 2-wide line at y 20; right: the curve's end at x 1009; bottom:
    // the turned text's start at y 400 (it runs upwards). All times 1.5.
    EXPECT_NEAR(width, 1009 * 1.5 - 5 * 1.5, 1.5);
    // 19 rather than 20, because the 2-wide pen reaches one unit above its line.
    EXPECT_NEAR(height, 400 * 1.5 - 19 * 1.5, 1.5);
    // The shift is minus the left and top bounds, 7.5 and 28.5, in whole units.
    EXPECT_TRUE(c.svg.contains("translate(-8.0000, -29.0000)"));
}

// Closing without drawing still has to yield a file that walks cleanly and converts.
TEST(EmfDC, EmptyMetafileIsValid) {
    fw::EmfDC dc;
    const QByteArray emf = dc.Close();
    const Walk w = WalkRecords(emf);
    EXPECT_TRUE(w.fits);
    EXPECT_EQ(U32(emf, 52), w.types.size());
    EXPECT_EQ(ToSvg(emf).status, 0);
}

TEST(EmfDC, BrokenFilesFailTheReader) {
    TARVELLE_NEED_PROGRAM("emf2svg-conv", "emf2svg");
    const QByteArray emf = EveryPrimitive();
    QByteArray wrongSize = emf;
    // 13 is not a multiple of four, so the first record's size breaks alignment and every offset
    // after it.
    wrongSize[108 + 4] = 13; // the first record after the header
    // Cutting the last 40 bytes leaves the header's byte count pointing past the end.
    for (const QByteArray& broken : {emf.left(emf.size() - 40), wrongSize}) {
        const Converted c = ToSvg(broken);
        ASSERT_TRUE(c.started) << "emf2svg-conv did not start";
        EXPECT_NE(c.status, 0);
    }
}

// The records of one type, each as its bytes.
std::vector<QByteArray> RecordsOf(const QByteArray& b, std::uint32_t type) {
    std::vector<QByteArray> found;
    for (qsizetype at = 0; at + 8 <= b.size();) {
        const std::uint32_t size = U32(b, at + 4);
        // A size under 8 would never advance, so the search stops there; unlike WalkRecords it
        // does not check that a record fits.
        if (size < 8)
            break;
        if (U32(b, at) == type)
            found.push_back(b.mid(at, size));
        at += size;
    }
    return found;
}

// Every straight stroke the reader draws, as "x1,y1 x2,y2", from paths it may have joined.
QStringList Strokes(const QString& svg) {
    QStringList strokes;
    for (const QString& path : Elements(svg, "path")) {
        // The reader may join strokes into one path, so d is split before each "M " move; each run
        // drops the "M " and splits on " L ", and "M 1,2 L 3,4 L 5,6" gives "1,2 3,4" and "3,4
        // 5,6".
        for (QString run : Attr(path, "d").split(QRegularExpression("(?=\\bM )"), Qt::SkipEmptyParts)) {
            const QStringList corners = run.trimmed().mid(2).split(" L ");
            for (qsizetype i = 1; i < corners.size(); ++i)
                strokes << corners[i - 1].trimmed() + " " + corners[i].trimmed();
        }
    }
    return strokes;
}

// Four decimals, as the reader writes them, so the strings compare exactly.
QString Stroke(double x1, double y1, double x2, double y2) {
    return QString("%1,%2 %3,%4").arg(x1, 0, 'f', 4).arg(y1, 0, 'f', 4).arg(x2, 0, 'f', 4).arg(y2, 0, 'f', 4);
}

TEST(EmfDC, PensFontsAndColoursAreWrittenOnlyWhenTheyChange) {
    fw::EmfDC dc;
    dc.SetScale(1, 1);
    QFont sans("DejaVu Sans");
    sans.setPixelSize(12);
    QFont bold = sans;
    bold.setBold(true);
    const QPen thick(Qt::black, 2), dotted(Qt::black, 1, Qt::DotLine);
    // Each of the 20 rounds selects a font, colour, mode and pen again, most of them unchanged, so
    // only real changes may write records.
    for (int i = 0; i < 20; ++i) {
        dc.SelectFont(i % 2 ? bold : sans);
        dc.SetTextColor(Qt::blue);
        dc.SetBkMode(fw::BkMode::Transparent);
        dc.TextOut(10, 20 * i, QString("line %1").arg(i));
        dc.SelectPen(i % 2 ? thick : dotted);
        dc.MoveTo(200, 20 * i);
        dc.LineTo(300, 20 * i);
    }
    const QByteArray emf = dc.Close();
    EXPECT_EQ(RecordsOf(emf, 82).size(), 2u); // two fonts made once each
    EXPECT_EQ(RecordsOf(emf, 38).size(), 2u); // two pens
    EXPECT_EQ(RecordsOf(emf, 24).size(), 2u); // the first text colour, then blue
    EXPECT_EQ(RecordsOf(emf, 18).size(), 2u); // opaque, then transparent
    // One text record per TextOut; the four deletions below are the two fonts and the two pens.
    EXPECT_EQ(RecordsOf(emf, 84).size(), 20u);
    // Every object made is deleted before the end.
    EXPECT_EQ(RecordsOf(emf, 40).size(), 4u);

    const Converted c = ToSvg(emf);
    ASSERT_EQ(c.status, 0);
    const QStringList texts = Elements(c.svg, "text");
    ASSERT_EQ(texts.size(), 20);
    for (int i = 0; i < 20; ++i) {
        // Alternating weights show that the writer goes back to a font it already made instead of
        // making a new one.
        EXPECT_EQ(Attr(texts[i], "font-weight"), i % 2 ? "700" : "400") << i;
        EXPECT_EQ(Attr(texts[i], "fill"), "#0000FF") << i;
        EXPECT_TRUE(c.svg.contains(QString("<![CDATA[line %1]]>").arg(i)));
    }
    const QStringList strokes = Strokes(c.svg);
    // One stroke per LineTo, each found wherever the reader put it among the paths.
    EXPECT_EQ(strokes.size(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(strokes.contains(Stroke(200, 20 * i, 300, 20 * i))) << i;
}

// A plot's ticks: thousands of short strokes, far down a long picture where coordinates pass 16 bits.
TEST(EmfDC, ShortStrokesAndFarPolylinesCostLittleAndLandExactly) {
    fw::EmfDC dc;
    dc.SetScale(1.5, 1.5);
    dc.SelectPen(QPen(Qt::black, 1));
    constexpr int kTicks = 2000;
    // kFar times 1.5 is 300000, far past 16 bits, yet the size bound below leaves room only for
    // small records.
    constexpr int kFar = 200000;
    for (int i = 0; i < kTicks; ++i) {
        dc.MoveTo(10 + i, kFar);
        dc.LineTo(10 + i, kFar + 2 + i % 3);
    }
    std::vector<QPoint> curve;
    for (int i = 0; i < 1000; ++i)
        curve.emplace_back(10 + i, kFar + 50 + i % 7);
    dc.Polyline(curve.data(), static_cast<int>(curve.size()));
    dc.Rectangle(QRect(5, kFar + 100, 20, 10));
    // The bound works out to 2000 x 12 + 1000 x 4 + 1000 = 29000 bytes.
    const QByteArray emf = dc.Close();
    // Two 16-bit points and a count a tick, two bytes a coordinate on the curve.
    EXPECT_LT(emf.size(), kTicks * 12 + 1000 * 4 + 1000);

    const Converted c = ToSvg(emf);
    ASSERT_EQ(c.status, 0);
    const QStringList strokes = Strokes(c.svg);
    // 2000 ticks plus the curve's 999 segments; the rectangle is a rect element, not a path.
    ASSERT_EQ(strokes.size(), kTicks + 999);
    for (int i : {0, 1, 2, 777, kTicks - 1})
        EXPECT_TRUE(strokes.contains(Stroke(1.5 * (10 + i), 1.5 * kFar, 1.5 * (10 + i), 1.5 * (kFar + 2 + i % 3))))
            << i;
    // The first curve segment, (10, kFar + 50) to (11, kFar + 51), times 1.5.
    EXPECT_TRUE(strokes.contains(Stroke(15, 1.5 * (kFar + 50), 16.5, 1.5 * (kFar + 51))));
    EXPECT_TRUE(
        strokes.contains(Stroke(1.5 * 1008, 1.5 * (kFar + 50 + 998 % 7), 1.5 * 1009, 1.5 * (kFar + 50 + 999 % 7))));
    const QStringList rects = Elements(c.svg, "rect");
    ASSERT_EQ(rects.size(), 1);
    EXPECT_EQ(Attr(rects[0], "x"), "7.5000");
    // Four decimals as the reader writes them: 300150.0000.
    EXPECT_EQ(Attr(rects[0], "y"), QString::number(1.5 * (kFar + 100), 'f', 4));
}

// Where each character of the text records lands, by the advances the records carry.
std::map<std::pair<int, int>, QChar> PlacedCharacters(const QByteArray& emf) {
    std::map<std::pair<int, int>, QChar> placed;
    for (const QByteArray& r : RecordsOf(emf, 84)) {
        // From the record's start, offsets 36 and 40 hold the reference point, 44 the character
        // count, 48 the string's offset and 72 the offset of the advances.
        const int x = static_cast<int>(U32(r, 36)), y = static_cast<int>(U32(r, 40));
        const std::uint32_t n = U32(r, 44), text = U32(r, 48), dx = U32(r, 72);
        int at = x;
        for (std::uint32_t i = 0; i < n; ++i) {
            const QChar ch(qFromLittleEndian<std::uint16_t>(r.constData() + text + 2 * i));
            // Spaces only advance, so runs joined with spaces compare equal to runs drawn apart; a
            // later character on the same cell overwrites the earlier one.
            if (ch != ' ')
                placed[{at, y}] = ch;
            // Each advance is 32 bits, so a character lands at the reference x plus the advances
            // of those before it.
            at += static_cast<int>(U32(r, dx + 4 * i));
        }
    }
    return placed;
}

TEST(EmfDC, ListingRunsOfALineJoinAtTheirColumns) {
    const QString face = fonttest::LiberationMono();
    ASSERT_FALSE(face.isEmpty()) << "Liberation Mono is missing: scripts/deps.sh installs fonts-liberation2";
    QFont mono(face);
    mono.setPixelSize(12);
    QFont underlined = mono;
    underlined.setUnderline(true);
    const int w = QFontMetrics(mono).horizontalAdvance('M');
    // Equal advances for M and i confirm a monospaced face, so column c lands at 10 + c x w.
    ASSERT_EQ(QFontMetrics(mono).horizontalAdvance('i'), w);

    fw::EmfDC dc;
    dc.SetScale(1, 1);
    dc.SetBkMode(fw::BkMode::Transparent);
    dc.SelectFont(mono);
    std::map<std::pair<int, int>, QChar> expected;
    // Draws text at a column and notes where each non-blank character must land.
    auto run = [&](int column, int y, const QString& text) {
        dc.TextOut(10 + column * w, y, text);
        for (int i = 0; i < text.size(); ++i)
            if (text[i] != ' ')
                expected[{10 + (column + i) * w, y}] = text[i];
    };
    // A line of sites: names and bars in many short runs.
    for (int line = 0; line < 3; ++line) {
        const int y = 20 * line;
        run(0, y, "EcoRI");
        run(7, y, "|");
        run(9, y, "BamHI");
        // Column 14 follows BamHI's last column, 13, with no gap.
        run(14, y, "x"); // touching the run before it
        run(40, y, "HindIII");
    }
    // Underlined text keeps its gaps: spaces would be underlined.
    dc.SelectFont(underlined);
    run(0, 100, "AatII");
    run(8, 100, "AatII");
    dc.SelectFont(mono);
    // An opaque background keeps them too: spaces would paint it.
    dc.SetBkMode(fw::BkMode::Opaque);
    run(0, 120, "ApaI");
    run(6, 120, "ApaI");
    const QByteArray emf = dc.Close();

    // Each of the three site lines joins into one record; the underlined pair and the opaque pair
    // stay as two records each, 7 in all.
    EXPECT_EQ(RecordsOf(emf, 84).size(), 3u + 2u + 2u);
    EXPECT_EQ(PlacedCharacters(emf), expected);
    const Converted c = ToSvg(emf);
    ASSERT_EQ(c.status, 0);
    // Joined, the line has EcoRI at columns 0-4, two blanks, | at 7, a blank, BamHI at 9-13, x at
    // 14, 25 blanks for columns 15-39 and HindIII at 40.
    EXPECT_TRUE(c.svg.contains("<![CDATA[EcoRI  | BamHIx" + QString(25, ' ') + "HindIII]]>"));
}

} // namespace

namespace {

// The ink of an image: the smallest rectangle holding every non-white pixel.
QRect Ink(const QImage& image) {
    // A null QRect united with a pixel becomes that pixel; an all-white image returns a null
    // rectangle.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink = ink.united(QRect(x, y, 1, 1));
    return ink;
}

QImage White(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(PainterDC, TurnedTextRunsUpFromItsCellCorner) {
    QImage image = White(200, 200);
    {
        // The DC's scope ends before Ink reads the image, so all painting is done by then.
        fw::PainterDC dc(&image);
        QFont font("DejaVu Sans");
        font.setPixelSize(12);
        dc.SelectTurnedFont(font, 900);
        dc.SetBkMode(fw::BkMode::Transparent);
        dc.TextOut(50, 150, "Turned text");
    }
    const QRect ink = Ink(image);
    // The text runs upward from (50, 150): its ink is much taller than wide, ends at or above 150
    // and stays within one line height right of 50.
    EXPECT_GT(ink.height(), 3 * ink.width());
    EXPECT_LE(ink.bottom(), 150);
    EXPECT_GE(ink.left(), 50);
    EXPECT_LE(ink.right(), 50 + 14);
}

TEST(PainterDC, ScaleAndPolylineReachTheDevice) {
    QImage image = White(200, 200);
    {
        fw::PainterDC dc(&image);
        // Scale 2 doubles every coordinate: the points span 20-120 across and 20-80 down, within a
        // pixel for the pen.
        dc.SetScale(2, 2);
        dc.SelectPen(QPen(Qt::black, 1));
        const QPoint points[] = {{10, 10}, {60, 10}, {60, 40}};
        dc.Polyline(points, 3);
    }
    const QRect ink = Ink(image);
    EXPECT_NEAR(ink.left(), 20, 1);
    EXPECT_NEAR(ink.top(), 20, 1);
    EXPECT_NEAR(ink.right(), 120, 1);
    EXPECT_NEAR(ink.bottom(), 80, 1);
}

} // namespace
