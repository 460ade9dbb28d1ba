/*
 * Lays a plot out as rows that wrap like text and draws any run of them through a DC. LayOutPlot
 * fills a PlotLayout once. The layout's helpers map rows and points to pixels. DrawPlotRows reads
 * that layout together with a PlotStyle, whose values must be the ones the layout was made from.
 * PlotPageBreaks splits the rows into pages.
 */
#include "PlotLayout.h"

#include "DC.h"

#include <QFont>
#include <QPen>
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

// The points left from the row's first point, capped at a full row: with 23 points at 10 a row,
// row 2 holds 3 and row 3 holds 0.
int PlotLayout::PointsInRow(int row) const {
    if (pointsPerRow <= 0)
        return 0;
    return std::clamp(pointCount - FirstPoint(row), 0, pointsPerRow);
}

int PlotLayout::RightEdge(int row) const {
    // A row of 3 points ends at 80 + 2 × 10 + 2 × 5 = 110.
    return kPlotLeftMargin + 2 * kPlotInnerMargin + (PointsInRow(row) - 1) * kPlotPixelsPerPoint;
}

PlotLayout LayOutPlot(int width, const float* values, int count, std::int64_t firstX) {
    PlotLayout l;
    l.width = std::max(0, width);
    l.pointCount = values ? std::max(0, count) : 0;
    l.firstX = firstX;
    // A width of 1000 gives plotWidth 800, plotHeight 160, rowHeight 240 and 160 points a row; 400
    // points then make 3 rows and a picture 3 × 240 + 160 = 880 high.
    l.plotWidth = static_cast<int>(l.width * 0.8);
    l.plotHeight = static_cast<int>(l.plotWidth * 0.2);
    l.rowHeight = l.plotHeight + kPlotRowGap;
    l.pointsPerRow = l.plotWidth / kPlotPixelsPerPoint;
    // Rounds up in 64 bits so the sum cannot overflow int.
    l.rows = l.pointsPerRow > 0
                 ? static_cast<int>((static_cast<std::int64_t>(l.pointCount) + l.pointsPerRow - 1) / l.pointsPerRow)
                 : 0;
    l.pictureHeight = l.rows * l.rowHeight + (l.rows > 1 ? l.plotHeight : 0);
    if (l.pointCount > 0) {
        const auto [lo, hi] = std::minmax_element(values, values + l.pointCount);
        // The int cast truncates toward zero, so the range widens outward to whole units and
        // always keeps 0: a minimum of -2.3 gives -3, a maximum of 4.2 gives 5, and 4.0 stays 4.
        l.yMin = std::min(0, static_cast<int>(*lo - 0.999f));
        l.yMax = std::max(0, static_cast<int>(*hi + 0.999f));
    }
    if (l.yMax == l.yMin)
        l.yMax = l.yMin + 1; // every value 0: drawn as 0 to 1
    l.scale = static_cast<float>(l.plotHeight) / static_cast<float>(l.yMax - l.yMin);
    return l;
}

// Grows a power of ten until its spacing, at 5 pixels a point, holds the label: a 28-pixel label
// stops at 10, which spans 50 pixels.
int XLabelInterval(std::int64_t lastX, int labelWidth) {
    std::int64_t interval = 1;
    while (interval * kPlotPixelsPerPoint < labelWidth && interval < (std::int64_t{1} << 60))
        interval *= 10;
    // With lastX 7, the 10 found above falls back to 1.
    if (interval > lastX && interval > 1)
        interval /= 10;
    return static_cast<int>(std::min<std::int64_t>(interval, 1'000'000'000));
}

// Otherwise k grows from 2 until k units span a line, capped at 1 + 10^floor(log10(range)), or at
// 10 for no range: with scale 4 and lines of 16, a range of 50 gives k 4, but a range of 8 stops
// at its cap of 2.
int YLabelInterval(float scale, int lineHeight, int yMin, int yMax) {
    if (scale >= static_cast<float>(lineHeight))
        return 1;
    const int range = yMax - yMin;
    int cap = 10;
    if (range > 0) {
        const int d = static_cast<int>(std::log10(static_cast<double>(range)));
        int power = 1;
        for (int i = 0; i < d; ++i)
            power *= 10;
        cap = 1 + power;
    }
    int k = 2;
    while (k < cap && static_cast<float>(k) * scale < static_cast<float>(lineHeight))
        ++k;
    return k;
}

// 7 rows at 3 a page give {0, 3, 6, 7}. A non-positive page size returns at once, because the loop
// would otherwise never reach rows.
std::vector<int> PlotPageBreaks(int rows, int rowsPerPage) {
    std::vector<int> breaks{0};
    if (rowsPerPage <= 0)
        return breaks;
    for (int next = rowsPerPage; breaks.back() < rows; next += rowsPerPage)
        breaks.push_back(std::min(next, rows));
    return breaks;
}

namespace {

QString Number(std::int64_t v) {
    return QString::number(v);
}

} // namespace

void DrawPlotRows(fw::DC& dc, const PlotLayout& l, const PlotStyle& style, int firstRow, int endRow, int originY,
                  bool fillBackground) {
    const QColor ink = QColor::fromRgb(style.textColor);
    // The band is filled before the row range is checked, so an empty range still leaves it white.
    if (fillBackground)
        dc.FillSolidRect(QRect(0, -originY, l.width, l.pictureHeight), Qt::white);
    endRow = std::min(endRow, l.rows);
    firstRow = std::max(firstRow, 0);
    if (firstRow >= endRow || !style.values || l.pointsPerRow <= 0)
        return;

    // The saved state is restored at the end, so the pens and fonts set here do not stay with the
    // caller.
    const int saved = dc.SaveDC();
    const QPen framePen(ink, 2, Qt::SolidLine);
    const QPen zeroPen(ink, 1, Qt::DotLine);
    const QPen curvePen(ink, 1, Qt::SolidLine);
    QFont font = style.labelFont ? *style.labelFont : QFont();
    dc.SetBkMode(fw::BkMode::Transparent);
    dc.SetTextColor(ink);
    dc.SelectBrush(Qt::NoBrush);
    dc.SelectFont(font);
    const int textHeight = dc.GetTextMetrics().height;
    const std::int64_t lastX = l.firstX + l.pointCount;
    // The spacing is measured on the text of firstX + pointCount, taken as the widest label.
    const int xInterval = XLabelInterval(lastX, dc.GetTextExtent(Number(lastX)).width());
    const int yInterval = YLabelInterval(l.scale, textHeight, l.yMin, l.yMax);
    std::vector<QPoint> points;
    points.reserve(static_cast<std::size_t>(l.pointsPerRow));

    for (int row = firstRow; row < endRow; ++row) {
        const int o = l.Baseline(row) - originY;
        const int top = l.Top(row) - originY;
        const int right = l.RightEdge(row);
        const int first = l.FirstPoint(row);
        const int count = l.PointsInRow(row);

        dc.SelectPen(framePen);
        dc.MoveTo(kPlotLeftMargin, o);
        dc.LineTo(kPlotLeftMargin, top);
        dc.LineTo(right, top);
        dc.LineTo(right, o);
        dc.LineTo(kPlotLeftMargin, o);

        // The zero line is drawn only when 0 lies strictly inside the range; otherwise 0 is
        // already a frame edge.
        if (l.yMax > 0 && l.yMin < 0) {
            dc.SelectPen(zeroPen);
            const int y0 = l.ValueY(o, 0.0f);
            dc.MoveTo(kPlotLeftMargin, y0);
            dc.LineTo(right, y0);
        }

        dc.SelectPen(curvePen);
        points.clear();
        for (int i = 0; i < count; ++i)
            points.emplace_back(l.PointX(i), l.ValueY(o, style.values[first + i]));
        dc.Polyline(points.data(), static_cast<int>(points.size()));

        for (int i = 0; i < count; ++i) {
            const std::int64_t x = l.firstX + first + i;
            // x 250 gets a 5-pixel tick and x 300 a 10-pixel one; ticks point inward from the
            // frame top and from the baseline.
            const int length = x % 100 == 0 ? 10 : x % 10 == 0 ? 5 : 2;
            const int px = l.PointX(i);
            dc.MoveTo(px, top);
            dc.LineTo(px, top + length);
            dc.MoveTo(px, o);
            dc.LineTo(px, o - length);
        }
        for (int i = 0; i < count; ++i) {
            const std::int64_t x = l.firstX + first + i;
            if (x % xInterval != 0)
                continue;
            const QString label = Number(x);
            dc.TextOut(l.PointX(i) - dc.GetTextExtent(label).width() / 2, o + textHeight / 4, label);
        }

        for (int unit = l.yMin; unit <= l.yMax; ++unit) {
            const int y = l.ValueY(o, static_cast<float>(unit));
            dc.MoveTo(kPlotLeftMargin, y);
            dc.LineTo(kPlotLeftMargin + 2, y);
            dc.MoveTo(right, y);
            dc.LineTo(right - 2, y);
        }
        // The labels are right-aligned 5 pixels left of the frame and centred on their tick.
        for (int unit = l.yMin; unit <= l.yMax; unit += yInterval) {
            const QString label = Number(unit);
            const int y = l.ValueY(o, static_cast<float>(unit));
            dc.TextOut(kPlotLeftMargin - 5 - dc.GetTextExtent(label).width(), y - textHeight / 2, label);
        }

        if (style.xTitle) {
            const int w = dc.GetTextExtent(*style.xTitle).width();
            dc.TextOut(kPlotLeftMargin + (right - kPlotLeftMargin - w) / 2, o + textHeight * 3 / 2, *style.xTitle);
        }
        if (style.yTitle) {
            dc.SelectTurnedFont(font, 900);
            const int w = dc.GetTextExtent(*style.yTitle).width();
            dc.TextOut(kPlotLeftMargin - 3 * textHeight, (top + o) / 2 + w / 2, *style.yTitle);
            // The plain font is selected again for the next row's labels.
            dc.SelectFont(font);
        }
    }
    dc.RestoreDC(saved);
}
