// The plot windows' geometry as a pure function of the layout width, the values and the label metrics: the
// plot wraps over rows like text, 5 pixels a point, each row with its own frame, axes and labels. The view,
// the metafile and the printed pages all draw from one of these.
#pragma once

#include <cstdint>
#include <vector>

namespace fw {
class DC;
}
class QFont;
class QString;

inline constexpr int kPlotPixelsPerPoint = 5;
inline constexpr int kPlotLeftMargin = 80;     // x of each row frame's left edge
inline constexpr int kPlotInnerMargin = 10;    // frame edge to the first point, and after the last
inline constexpr int kPlotRowGap = 80;         // between rows
inline constexpr int kPlotBaselineGap = 40;    // from a row's baseline to the end of its row
inline constexpr int kPlotMinClientWidth = 27; // room for one point per row

struct PlotLayout {
    int width = 0; // W: the layout width
    int plotWidth = 0;
    int plotHeight = 0;
    int rowHeight = 0;
    int pointsPerRow = 0;
    int rows = 0;
    int pictureHeight = 0;
    int pointCount = 0;
    std::int64_t firstX = 0;
    int yMin = 0;
    int yMax = 0;
    float scale = 0; // pixels per unit of y

    // Baseline and frame top of row r.
    int Baseline(int row) const { return (row + 1) * rowHeight - kPlotBaselineGap; }
    int Top(int row) const { return Baseline(row) - plotHeight - 5; }
    int FirstPoint(int row) const { return row * pointsPerRow; }
    int PointsInRow(int row) const;
    int RightEdge(int row) const;
    int PointX(int indexInRow) const { return kPlotLeftMargin + kPlotInnerMargin + kPlotPixelsPerPoint * indexInRow; }
    int ValueY(int baseline, float value) const {
        return baseline - static_cast<int>((value - static_cast<float>(yMin)) * scale);
    }
};

// The layout of count values for a width W (the client width less 20). A range of only 0 is drawn as 0 to 1;
// a width with no room for a point gives no rows.
PlotLayout LayOutPlot(int width, const float* values, int count, std::int64_t firstX);

// The smallest power of ten whose spacing holds the widest label (that of the last x value), one smaller when
// it passes the last x value; at least 1.
int XLabelInterval(std::int64_t lastX, int labelWidth);
// 1 when a unit is a text line high, else the fewest units that are, capped by the range's power of ten.
int YLabelInterval(float scale, int lineHeight, int yMin, int yMax);
// The first row of each page, then the row count; only [0] for no rows per page.
std::vector<int> PlotPageBreaks(int rows, int rowsPerPage);

// What the drawing needs beyond the layout.
struct PlotStyle {
    const float* values = nullptr;
    const QFont* labelFont = nullptr;
    const QString* xTitle = nullptr;
    const QString* yTitle = nullptr;
    unsigned textColor = 0; // 0xRRGGBB
};

// Draws rows [firstRow, endRow) with their baselines moved up by originY; with fillBackground the band from
// 0 to W and from -originY to the picture's end is white first.
void DrawPlotRows(fw::DC& dc, const PlotLayout& layout, const PlotStyle& style, int firstRow, int endRow, int originY,
                  bool fillBackground);
