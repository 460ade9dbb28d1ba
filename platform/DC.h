// The drawing interface every view paints through, whatever the device (screen, off-screen bitmap, printer,
// metafile). Coordinates are device pixels unless a device says otherwise; text is placed by the top-left
// corner of its character cell.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace fw {

struct TextMetrics {
    int height = 0; // ascent + descent
    int ascent = 0;
    int descent = 0;
    int averageCharWidth = 0;
    int maxCharWidth = 0;
    int externalLeading = 0;
};

inline TextMetrics TextMetricsOf(const QFontMetrics& fm) {
    return {.height = fm.height(),
            .ascent = fm.ascent(),
            .descent = fm.descent(),
            .averageCharWidth = fm.averageCharWidth(),
            .maxCharWidth = fm.maxWidth(),
            .externalLeading = fm.leading()};
}

enum class BkMode { Transparent, Opaque };

class DC {
public:
    virtual ~DC() = default;

    virtual int SaveDC() = 0;
    // Restores the state kept under that number and drops the states saved after it.
    virtual bool RestoreDC(int saved) = 0;

    virtual void SelectFont(const QFont& font) = 0;
    // A font whose baseline is turned by an escapement in tenths of a degree, counter-clockwise (900 runs
    // upwards); text is still placed by the top-left corner of its cell, turned with it.
    virtual void SelectTurnedFont(const QFont& font, int escapement) = 0;
    virtual QFont GetFont() const = 0;
    virtual void SelectPen(const QPen& pen) = 0;
    virtual void SelectBrush(const QBrush& brush) = 0;
    virtual void SetTextColor(const QColor& color) = 0;
    virtual void SetBkColor(const QColor& color) = 0;
    virtual void SetBkMode(BkMode mode) = 0;

    virtual void TextOut(int x, int y, const QString& text) = 0;
    virtual QSize GetTextExtent(const QString& text) const = 0;
    virtual TextMetrics GetTextMetrics() const = 0;

    virtual void FillSolidRect(const QRect& rect, const QColor& color) = 0;
    // Outline with the pen, inside filled with the brush; right and bottom edges excluded.
    virtual void Rectangle(const QRect& rect) = 0;
    virtual void Ellipse(const QRect& rect) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    // Joined segments through the points with the pen; fewer than two points draw nothing.
    virtual void Polyline(const QPoint* points, int count) = 0;

    // Device units per layout unit from here on (printing in hundredths of an inch, an enlarged metafile).
    // 1 by 1 until set; measurements are in layout units.
    virtual void SetScale(double x, double y) = 0;

    // Copies a block of another device's picture (an off-screen bitmap) into this one.
    virtual void BitBlt(int x, int y, int width, int height, const DC& source, int sourceX, int sourceY) = 0;
    // The pixels behind this device when it is a bitmap, else null.
    virtual const QImage* Image() const { return nullptr; }

    virtual int LogicalDpiX() const = 0;
    virtual int LogicalDpiY() const = 0;
    virtual bool IsPrinting() const { return false; }
};

} // namespace fw
