// The layout and rendering of an alignment window over its document and the layout font: the block layout
// (AlignLayout) made once the run has finished, for a page 8 inches wide, the one routine that draws its lines
// on any device, and the text and RTF renderings. The view paints and prints through it; the document saves
// through it, with or without a window.
#pragma once

#include "AlignLayout.h"

#include <QColor>
#include <QFont>

#include <string>
#include <vector>

class CAlignDoc;
class QPaintDevice;

namespace fw {
class DC;
}

// The colours the lines are drawn in on screen and paper.
struct AlignPaint {
    QColor text;
    QColor identicalForeground, identicalBackground;
    QColor conservedForeground, conservedBackground;
};

class AlignRenderer {
public:
    explicit AlignRenderer(const CAlignDoc& doc) : m_doc(doc) {}

    // The layout once the run has finished, built on first use on the metrics of the device given (the
    // window's, or the screen's without one); null while the worker runs.
    const AlignLayout* Layout(const QPaintDevice* device = nullptr);
    // The width and height of the page the layout was made for, in layout pixels.
    int PrintableWidth() const { return m_printableWidth; }
    int PrintableHeight() const { return m_printableHeight; }
    const QFont& Font() const { return m_font; }
    // The pixels per inch of the device the layout was made for: a printed page keeps that scale.
    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }

    // Draws lines firstLine..lastLine (block x (rows + 1) + row) of the layout given with line firstLine's top
    // at y0.
    void DrawAlignment(fw::DC& dc, const AlignLayout& layout, const AlignPaint& paint, int firstLine, int lastLine,
                       int x0, int y0) const;
    std::string GetAlignmentText();
    std::string GetAlignmentRtf();
    // The same handed to the sink in pieces; false without a layout or when the sink refused a piece.
    bool WriteAlignmentText(const AlignmentSink& sink);
    bool WriteAlignmentRtf(const AlignmentSink& sink);

private:
    void BuildLayout(const QPaintDevice* device);
    std::vector<QString> RowNames() const;

    const CAlignDoc& m_doc;
    QFont m_font;
    AlignLayout m_layout;
    bool m_laidOut = false;
    bool m_runsOnGrid = false;
    int m_printableWidth = 100;
    int m_printableHeight = 100;
    int m_dpiX = 96;
    int m_dpiY = 96;
};
