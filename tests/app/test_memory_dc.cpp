// The off-screen drawing context and the fixed-pitch fonts the views draw with.
#include "AppTestSupport.h"
#include "Font.h"
#include "MemoryDC.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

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

TEST(MemoryDC, OneBitmapPerRepaintThousandsOfTimes) {
    CMemoryDC screen(nullptr, 64, 64);
    for (int i = 0; i < 5000; ++i) {
        CMemoryDC dc(&screen, 64, 64);
        dc.FillSolidRect(QRect(0, 0, 64, 64), QColor(i % 256, 0, 0));
        screen.BitBlt(0, 0, 64, 64, dc, 0, 0);
    }
    EXPECT_EQ(screen.GetBitmap().pixel(0, 0), qRgb(4999 % 256, 0, 0));
}

TEST(FixedFont, StoredFaceOrAFixedPitchFontAtTheSameSize) {
    // A face that does not exist falls back to the system's fixed-pitch font, same height.
    const QFont missing = fw::CreateFixedFont("No Such Face 1234", -12, 400);
    EXPECT_TRUE(QFontInfo(missing).fixedPitch());
    EXPECT_EQ(missing.pixelSize(), 12);
    // "Courier New", or its metric-compatible stand-in, is fixed-pitch too.
    const QFont courier = fw::CreateFixedFont("Courier New", -12, 400);
    EXPECT_TRUE(QFontInfo(courier).fixedPitch());
    EXPECT_EQ(courier.pixelSize(), 12);
    const QFontMetrics fm(courier);
    EXPECT_EQ(fm.horizontalAdvance("W"), fm.horizontalAdvance("i"));
    // A positive height is the whole cell.
    const QFont cell = fw::CreateFixedFont("Courier New", 14, 700);
    EXPECT_LE(QFontMetrics(cell).height(), 14);
    EXPECT_GE(QFontMetrics(cell).height(), 11);
    EXPECT_EQ(cell.weight(), QFont::Bold);
}

} // namespace
