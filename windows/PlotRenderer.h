// The layout and rendering of a plot window over its document and the label font: the plot laid out once
// (PlotLayout) for a client width, and the whole plot drawn into any device or written as an enhanced
// metafile. The view paints and prints through it; the document saves through it, with or without a window.
#pragma once

#include "PlotLayout.h"

#include <QByteArray>
#include <QFont>

#include <string>

class CDrewPlotDoc;
class QPaintDevice;

// The hint with which a plot document asks its views to lay the plot out for their client width before it
// saves; a document without a view lays out for a page 8 inches wide.
inline constexpr long kPlotHintLayOutForSave = 1;

class PlotRenderer {
public:
    explicit PlotRenderer(const CDrewPlotDoc& doc);

    // Lays the plot out once, for a client width (taken as at least one point per row), measuring the labels
    // on the device given (the screen's without one); false without values or while the worker runs.
    bool LayOut(int clientWidth, const QPaintDevice* device = nullptr);
    bool IsLaidOut() const { return m_bLaidOut; }
    const PlotLayout& Layout() const { return m_layout; }
    const QFont& LabelFont() const { return m_labelFont; }
    int TextHeight() const { return m_nTextHeight; }
    // The values, titles and font a layout is drawn with.
    PlotStyle Style() const;

    // The whole plot into a device.
    void DrawPlot(fw::DC& dc) const;
    // The whole plot as an enhanced metafile, upright at 1.5 metafile units per layout unit; the reference
    // device gives the metafile its resolution (the screen's without one).
    QByteArray RenderMetafile(QPaintDevice* reference = nullptr);
    // Writes the same metafile straight into a file as it is drawn (replaced only when all of it is written).
    bool SaveMetafile(const std::string& path, QPaintDevice* reference = nullptr);

private:
    void LayOutForExport();

    const CDrewPlotDoc& m_doc;
    QFont m_labelFont;
    PlotLayout m_layout;
    bool m_bLaidOut = false;
    int m_nTextHeight = 16;
    unsigned m_ink = 0;
};
