// The plot's geometry as a pure function of width, values and label metrics.
#include "PlotLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Passes the vector's data and size together with the first x value, which is 0 unless given.
PlotLayout Lay(int width, std::vector<float> values, std::int64_t firstX = 0) {
    return LayOutPlot(width, values.data(), static_cast<int>(values.size()), firstX);
}

// A 500-unit width gives a 400-unit plot of 80 points a row, so 200 points take 3 rows of 160 with
// 40 in the last; the picture is 3 × 160 plus 80, or 560, while a single row is just 160;
// RightEdge(0) is 100 plus 79 steps of 5.
TEST(PlotLayout, A520PixelViewOf200Points) {
    const PlotLayout l = Lay(520 - 20, std::vector<float>(200, 1.0f));
    EXPECT_EQ(l.plotWidth, 400);
    EXPECT_EQ(l.plotHeight, 80);
    EXPECT_EQ(l.pointsPerRow, 80);
    EXPECT_EQ(l.rowHeight, 160);
    EXPECT_EQ(l.rows, 3);
    EXPECT_EQ(l.pictureHeight, 560);
    EXPECT_EQ(l.PointsInRow(2), 40);
    EXPECT_EQ(l.Baseline(0), 120);
    EXPECT_EQ(l.Top(0), 35);
    EXPECT_EQ(l.RightEdge(0), 80 + 10 + 10 + 79 * 5);
    EXPECT_EQ(l.RightEdge(2), 80 + 10 + 10 + 39 * 5);
    EXPECT_EQ(l.PointX(3), 105);
}

TEST(PlotLayout, OneRowHasNoExtraPlotHeight) {
    const PlotLayout l = Lay(500, std::vector<float>(80, 1.0f));
    EXPECT_EQ(l.rows, 1);
    EXPECT_EQ(l.pictureHeight, 160);
}

// The expected range is whole units holding every value and zero: −0.2 to 3.4 becomes −1 to 4, and
// all zeros become 0 to 1, so the range is never empty and the scale 80 / (yMax − yMin) stays
// finite.
struct RangeCase {
    const char* name;
    std::vector<float> values;
    int yMin;
    int yMax;
    bool zeroLine;
};

class PlotRange : public testing::TestWithParam<RangeCase> {};

TEST_P(PlotRange, WholeUnitsAroundZero) {
    const RangeCase& c = GetParam();
    const PlotLayout l = Lay(500, c.values);
    EXPECT_EQ(l.yMin, c.yMin);
    EXPECT_EQ(l.yMax, c.yMax);
    // A zero line is expected only when the range runs strictly across zero.
    EXPECT_EQ(l.yMax > 0 && l.yMin < 0, c.zeroLine);
    EXPECT_TRUE(std::isfinite(l.scale));
    EXPECT_FLOAT_EQ(l.scale, 80.0f / static_cast<float>(c.yMax - c.yMin));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlotRange,
                         testing::Values(RangeCase{"NegativeToPositive", {-0.2f, 1.0f, 3.4f}, -1, 4, true},
                                         RangeCase{"PositiveOnly", {0.1f, 2.5f, 1.0f}, 0, 3, false},
                                         RangeCase{"AllZero", {0.0f, 0.0f, 0.0f}, 0, 1, false},
                                         RangeCase{"NegativeOnly", {-2.5f, -0.5f}, -3, 0, false}),
                         [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST(PlotLayout, NarrowWindowsDivideByNothing) {
    // A 20-pixel client leaves W = 0: no point fits a row.
    const PlotLayout zero = Lay(0, std::vector<float>(10, 0.0f));
    EXPECT_EQ(zero.pointsPerRow, 0);
    EXPECT_EQ(zero.rows, 0);
    EXPECT_EQ(zero.PointsInRow(0), 0);
    EXPECT_TRUE(std::isfinite(zero.scale));
    // The narrowest usable client, 27 pixels, holds one point a row.
    const PlotLayout one = Lay(27 - 20, std::vector<float>(10, 1.0f));
    EXPECT_EQ(one.pointsPerRow, 1);
    EXPECT_EQ(one.rows, 10);
    // A null value array with a count of 5 lays out no rows.
    const PlotLayout none = LayOutPlot(500, nullptr, 5, 0);
    EXPECT_EQ(none.rows, 0);
}

TEST(PlotLayout, XLabelInterval) {
    // First x 4 and 300 points: the label "304"; 6 to 50 pixels wide gives every multiple of 10.
    EXPECT_EQ(XLabelInterval(304, 6), 10);
    EXPECT_EQ(XLabelInterval(304, 50), 10);
    EXPECT_EQ(XLabelInterval(304, 5), 1);
    EXPECT_EQ(XLabelInterval(304, 51), 100);
    // The power of ten passes the last x value: one smaller.
    EXPECT_EQ(XLabelInterval(5, 7), 1);
    EXPECT_EQ(XLabelInterval(60, 60), 10);
    EXPECT_EQ(XLabelInterval(100, 60), 100);
}

TEST(PlotLayout, YLabelInterval) {
    // The first two arguments are held at 16 and 0 while the scale and the value count change.
    EXPECT_EQ(YLabelInterval(20.0f, 16, 0, 4), 1);
    EXPECT_EQ(YLabelInterval(16.0f, 16, 0, 5), 1);
    EXPECT_EQ(YLabelInterval(2.0f, 16, 0, 50), 8);    // 8 units reach a line; cap 11
    EXPECT_EQ(YLabelInterval(0.5f, 16, 0, 50), 11);   // capped at 1 + 10
    EXPECT_EQ(YLabelInterval(0.1f, 16, 0, 200), 101); // 10^2 taken as 100
    EXPECT_EQ(YLabelInterval(4.0f, 16, 0, 5), 2);     // cap 1 + 10^0
}

// Breaks fall every perPage rows, with the row count as the last entry and not repeated when it is
// a multiple; zero rows, or zero rows a page, give only the starting 0.
TEST(PlotLayout, PageBreaks) {
    EXPECT_EQ(PlotPageBreaks(12, 5), (std::vector<int>{0, 5, 10, 12}));
    EXPECT_EQ(PlotPageBreaks(10, 5), (std::vector<int>{0, 5, 10}));
    EXPECT_EQ(PlotPageBreaks(3, 5), (std::vector<int>{0, 3}));
    EXPECT_EQ(PlotPageBreaks(12, 0), (std::vector<int>{0}));
    EXPECT_EQ(PlotPageBreaks(0, 5), (std::vector<int>{0}));
}

} // namespace
