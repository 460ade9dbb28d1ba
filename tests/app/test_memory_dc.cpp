// The off-screen drawing context and the fixed-pitch fonts the views draw with.
#include "AppTestSupport.h"
#include "Font.h"
#include "FontTestSupport.h"
#include "MemoryDC.h"
#include "engine/ToolSupport.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

using namespace fonttest;

bool IsDark(QRgb c) {
    return qGray(c) < 128;
}

// Rows of the image holding any dark pixel in the column range.
std::pair<int, int> DarkRows(const QImage& image, int x0, int x1) {
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = x0; x < x1 && x < image.width(); ++x) {
            if (IsDark(image.pixel(x, y))) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

TEST(MemoryDC, BitmapOfTheRequestedSizeTakesFillsAndRectangles) {
    CMemoryDC dc(nullptr, 40, 30);
    ASSERT_EQ(dc.GetBitmap().size(), QSize(40, 30));
    dc.FillSolidRect(QRect(0, 0, 40, 30), Qt::white);
    dc.FillSolidRect(QRect(10, 5, 4, 3), QColor(255, 0, 0));
    const QImage& img = dc.GetBitmap();
    EXPECT_EQ(img.pixel(10, 5), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(13, 7), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(14, 7), qRgb(255, 255, 255)); // right edge excluded
    EXPECT_EQ(img.pixel(13, 8), qRgb(255, 255, 255)); // bottom edge excluded

    // A rectangle: outline with the pen inside the rectangle, fill with the brush.
    dc.SelectPen(QPen(QColor(0, 0, 255), 0));
    dc.SelectBrush(QBrush(QColor(0, 255, 0)));
    dc.Rectangle(QRect(20, 10, 10, 10));
    EXPECT_EQ(img.pixel(20, 10), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(29, 19), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(30, 19), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(25, 15), qRgb(0, 255, 0));
}

TEST(MemoryDC, TextIsPlacedByTheTopLeftOfItsCell) {
    CMemoryDC dc(nullptr, 200, 80);
    const QFont font = fw::CreateFixedFont("Courier New", -20, 400);
    dc.SelectFont(font);
    dc.SetTextColor(Qt::black);
    dc.SetBkMode(fw::BkMode::Transparent);
    const int top = 30;
    dc.TextOut(5, top, "MWHGT");
    const fw::TextMetrics tm = dc.GetTextMetrics();
    ASSERT_GT(tm.height, 0);
    const auto [first, last] = DarkRows(dc.GetBitmap(), 0, 200);
    ASSERT_GE(first, 0) << "nothing drawn";
    EXPECT_GE(first, top);
    EXPECT_LT(last, top + tm.height);
    // Capitals reach from near the cell's top to the baseline.
    EXPECT_LE(first, top + tm.ascent / 2);
    EXPECT_GE(last, top + tm.ascent * 3 / 4);

    // An opaque background fills exactly the text's cell.
    CMemoryDC opaque(nullptr, 200, 80);
    opaque.SelectFont(font);
    opaque.SetBkMode(fw::BkMode::Opaque);
    opaque.SetBkColor(QColor(0, 0, 0));
    opaque.SetTextColor(Qt::white);
    opaque.TextOut(10, 10, "AB");
    const QSize extent = opaque.GetTextExtent("AB");
    EXPECT_TRUE(IsDark(opaque.GetBitmap().pixel(10, 10)));
    EXPECT_TRUE(IsDark(opaque.GetBitmap().pixel(10 + extent.width() - 1, 10 + extent.height() - 1)));
    EXPECT_FALSE(IsDark(opaque.GetBitmap().pixel(10 + extent.width(), 10)));
    EXPECT_FALSE(IsDark(opaque.GetBitmap().pixel(10, 10 + extent.height())));
}

TEST(MemoryDC, BlockTransferCopiesThePicture) {
    CMemoryDC source(nullptr, 20, 20);
    source.FillSolidRect(QRect(0, 0, 20, 20), QColor(10, 20, 30));
    source.FillSolidRect(QRect(5, 5, 2, 2), QColor(200, 100, 50));
    CMemoryDC target(&source, 50, 50);
    target.FillSolidRect(QRect(0, 0, 50, 50), Qt::white);
    target.BitBlt(30, 30, 10, 10, source, 4, 4);
    const QImage& img = target.GetBitmap();
    EXPECT_EQ(img.pixel(31, 31), qRgb(200, 100, 50));
    EXPECT_EQ(img.pixel(30, 30), qRgb(10, 20, 30));
    EXPECT_EQ(img.pixel(39, 39), qRgb(10, 20, 30));
    EXPECT_EQ(img.pixel(40, 40), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(29, 29), qRgb(255, 255, 255));
}

TEST(MemoryDC, StateSavedAtConstructionIsRestored) {
    CMemoryDC dc(nullptr, 10, 10);
    const int saved = dc.SaveDC();
    dc.SelectFont(fw::CreateFixedFont("Courier New", -30, 700));
    ASSERT_TRUE(dc.RestoreDC(saved));
    EXPECT_NE(dc.GetFont().pixelSize(), 30);
    EXPECT_FALSE(dc.RestoreDC(saved)); // already dropped
}

TEST(MemoryDC, SizesThatCannotBeMadeDrawNothingAndDoNotFail) {
    for (QSize size : {QSize(0, 0), QSize(-5, 10), QSize(100000, 100000)}) {
        CMemoryDC dc(nullptr, size.width(), size.height());
        EXPECT_TRUE(dc.GetBitmap().isNull());
        EXPECT_FALSE(dc.IsActive());
        dc.FillSolidRect(QRect(0, 0, 10, 10), Qt::red);
        dc.TextOut(0, 0, "A");
        CMemoryDC target(nullptr, 10, 10);
        target.BitBlt(0, 0, 10, 10, dc, 0, 0);
        EXPECT_EQ(target.GetBitmap().pixel(0, 0), qRgb(255, 255, 255));
    }
}

// The first pixel that differs from the expected colour inside the rectangle and from white outside it, or
// an empty text when every pixel is right.
std::string FirstWrongPixel(const QImage& image, QRgb fill, const QRect& drawn, QRgb mark, const QRect& marked) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb expected = marked.contains(x, y) ? mark : drawn.contains(x, y) ? fill : qRgb(255, 255, 255);
            if ((line[x] | 0xff000000u) != expected)
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(line[x]) +
                       ", not " + std::to_string(expected);
        }
    }
    return {};
}

TEST(MemoryDC, OneBitmapPerRepaintThousandsOfTimes) {
    // Every repaint draws a picture of its own (fill colour, size and a mark that move each time) into a new
    // bitmap and copies it whole to a white screen; each bitmap starts white, and the screen shows exactly
    // that repaint's picture, so a bitmap kept from an earlier repaint or of the wrong size shows. Only the
    // screen and the repaint's own bitmap are alive, so a bitmap left behind by a repaint shows too.
    constexpr int kScreen = 64;
    const int before = CMemoryDC::LiveBitmaps();
    {
        CMemoryDC screen(nullptr, kScreen, kScreen);
        EXPECT_EQ(CMemoryDC::LiveBitmaps(), before + 1);
        const QRgb white = qRgb(255, 255, 255);
        for (int i = 0; i < 5000; ++i) {
            const int width = 40 + i % 25, height = 33 + i % 32;
            const QRgb fill = qRgb(i % 256, (i / 256) % 256, 128);
            const QRgb mark = qRgb(255 - i % 256, 255, i % 7);
            const QRect marked(i % (width - 3), (i / 7) % (height - 5), 3, 5);
            CMemoryDC dc(&screen, width, height);
            ASSERT_EQ(dc.GetBitmap().size(), QSize(width, height)) << "repaint " << i;
            ASSERT_EQ(FirstWrongPixel(dc.GetBitmap(), white, QRect(), white, QRect()), "") << "new bitmap " << i;
            dc.FillSolidRect(QRect(0, 0, width, height), QColor(fill));
            dc.FillSolidRect(marked, QColor(mark));
            screen.FillSolidRect(QRect(0, 0, kScreen, kScreen), Qt::white);
            screen.BitBlt(0, 0, width, height, dc, 0, 0);
            ASSERT_EQ(FirstWrongPixel(screen.GetBitmap(), fill, QRect(0, 0, width, height), mark, marked), "")
                << "repaint " << i;
            ASSERT_EQ(CMemoryDC::LiveBitmaps(), before + 2) << "repaint " << i;
        }
        EXPECT_EQ(CMemoryDC::LiveBitmaps(), before + 1);
    }
    EXPECT_EQ(CMemoryDC::LiveBitmaps(), before);
}

TEST(FixedFont, StoredFaceOrAFixedPitchFontAtTheSameSize) {
    // A face that does not exist falls back to a fixed-pitch font of the system, same height.
    const QFont missing = fw::CreateFixedFont("No Such Face 1234", -12, 400);
    EXPECT_TRUE(DrawsFixedPitch(missing)) << QFontInfo(missing).family().toStdString();
    EXPECT_EQ(missing.pixelSize(), 12);
    // "Courier New", or its metric-compatible stand-in, is fixed-pitch too.
    const QFont courier = fw::CreateFixedFont("Courier New", -12, 400);
    EXPECT_TRUE(DrawsFixedPitch(courier)) << QFontInfo(courier).family().toStdString();
    EXPECT_EQ(courier.pixelSize(), 12);
    // A positive height is the whole cell.
    const QFont cell = fw::CreateFixedFont("Courier New", 14, 700);
    EXPECT_LE(QFontMetrics(cell).height(), 14);
    EXPECT_GE(QFontMetrics(cell).height(), 11);
    EXPECT_EQ(cell.weight(), QFont::Bold);
}

struct PitchCase {
    const char* name;
    const char* file;
    const char* package;
    bool fixed;
};

class FixedPitchFace : public testing::TestWithParam<PitchCase> {};

// The glyphs decide, whatever the font database says: Noto Sans Mono is kept as the stored face (and is one
// of the editor's faces), a proportional face gives way to a fixed-pitch font of the same size.
TEST_P(FixedPitchFace, IsToldByItsGlyphs) {
    const PitchCase& c = GetParam();
    const QString family = LoadFontFile(c.file);
    TARVELLE_NEED_TOOL(!family.isEmpty(), c.file << " (Debian package " << c.package << ")");
    EXPECT_EQ(fw::IsFixedPitchFamily(family), c.fixed);
    EXPECT_EQ(fw::HasFixedPitchGlyphs(QFont(family)), c.fixed);
    for (const int height : {-12, -20, 15}) {
        SCOPED_TRACE(height);
        const QFont font = fw::CreateFixedFont(family, height, 400);
        const QString drawn = QFontInfo(font).family();
        EXPECT_TRUE(DrawsFixedPitch(font)) << drawn.toStdString();
        if (c.fixed)
            EXPECT_EQ(drawn, family);
        else
            EXPECT_NE(drawn, family);
        if (height < 0)
            EXPECT_EQ(font.pixelSize(), -height);
        else
            EXPECT_LE(QFontMetrics(font).height(), height);
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, FixedPitchFace,
                         testing::Values(PitchCase{"NotoSansMono", kNotoSansMonoFile, "fonts-noto-mono", true},
                                         PitchCase{"LiberationMono", kLiberationMonoFile, "fonts-liberation2", true},
                                         PitchCase{"LiberationSerif", kLiberationSerifFile, "fonts-liberation2", false},
                                         PitchCase{"LiberationSans", kLiberationSansFile, "fonts-liberation2", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
