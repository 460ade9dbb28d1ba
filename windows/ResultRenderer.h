// The layout and rendering of a result window, window-free: the document's text map and tables, or its graphic
// map, laid out once as one fixed-pitch picture on an 8 x 11 inch page in the print font, and one routine that
// draws it on any device. The view paints and prints through it; the document saves through it, with or
// without a window.
#pragma once

#include "GraphicMap.h"
#include "Printout.h"
#include "RtfBuilder.h"
#include "TextMapModel.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CResultDoc;
class QPaintDevice;

namespace fw {
class DC;
}

// Inches per layout unit of a saved metafile and of a copied one.
inline constexpr double kResultSaveInchesPerUnit = 0.012;
inline constexpr double kResultCopyInchesPerUnit = 0.015;

class ResultRenderer {
public:
    explicit ResultRenderer(CResultDoc& doc);

    // Made once, on the metrics of the device given (the window's, or the screen's without one); false when
    // there is nothing to lay out (the document not filled yet, or a hit set without any hit).
    bool LayOut(const QPaintDevice* device = nullptr);
    bool IsLaidOut() const { return m_nLinesPerPage > 0; }

    // The picture, or one printed page (info given), into any device; bandTop shifts the picture up so a band
    // bitmap holds the part from there, and only rows reaching into [bandTop, bandBottom) are drawn.
    void DrawResults(fw::DC& dc, const fw::PrintInfo* info, int bandTop = 0, int bandBottom = INT_MAX) const;
    // One printed page with everything on it moved by shift.
    void DrawPage(fw::DC& dc, const fw::PrintInfo& info, QPoint shift) const;
    // What a printed page draws, in layout units: the map with its labels and texts on the map's page, else the
    // page's rows; empty for a page with nothing on it.
    QRect PageContent(int page) const;
    std::string WriteText();
    std::string WriteRtf();
    // The same renderings handed to the sink piece by piece, as a file save writes them; false when the sink
    // refused a piece.
    bool WriteText(const std::function<bool(std::string_view)>& sink);
    bool WriteRtf(const std::function<bool(std::string_view)>& sink);
    // The exact sizes of the two renderings, known without making them.
    std::uint64_t TextSize();
    std::uint64_t RtfSize();
    // The two renderings each made straight into one buffer of its size, as the clipboard takes them.
    QByteArray TextBytes();
    QByteArray RtfBytes();
    // The whole picture as an enhanced metafile at the given inches per layout unit, y down; the reference
    // device gives the metafile its resolution (the screen's without one).
    QByteArray RenderMetafile(double inchesPerUnit, QPaintDevice* reference = nullptr);
    // Writes the same metafile straight into a file as it is drawn (replaced only when all of it is written).
    bool SaveMetafile(const std::string& path, double inchesPerUnit, QPaintDevice* reference = nullptr);

    bool ShowsMap() const;
    bool ShowsText() const;
    // The rows a printed page holds: [first, end).
    std::pair<std::size_t, std::size_t> PageRows(int page) const;
    // The y of row 0 in the picture.
    int RowsTop() const;
    // The top indent of the text: half an inch.
    int TopIndent() const { return (m_nDpiY * m_nTopMargin) / 2; }

    const MapRowStore& Rows() const { return m_rows; }
    const std::vector<std::int32_t>& PageBreaks() const { return m_pageBreaks; }
    const GraphicMapGeometry& Map() const { return m_map; }
    QSize TotalSize() const { return m_sizeTotal; }
    int CharWidth() const { return m_nCharWidth; }
    int LineHeight() const { return m_nLineHeight; }
    int MarginX() const { return m_nMarginX; }
    // The pixels per inch of the device the layout was made on; a printed page keeps that scale.
    int DpiX() const { return m_nDpiX; }
    int DpiY() const { return m_nDpiY; }
    const QFont& PrintFont() const { return m_font; }

private:
    void CreatePrintFont(const QPaintDevice* device);
    void LayOutMapTitle(const QPaintDevice* device);
    void DrawMap(fw::DC& dc, QPoint shift) const;
    void DrawRows(fw::DC& dc, std::size_t first, std::size_t end, int left, int top, int bandTop, int bandBottom) const;
    RtfBuilder RtfForPrintFont() const;

    CResultDoc& m_doc;
    QColor m_ink;
    QSize m_sizeTotal{100, 100};
    int m_nLeftMargin = 1, m_nRightMargin = 1, m_nTopMargin = 1, m_nBottomMargin = 1;
    int m_nPaperWidth = 8, m_nPaperHeight = 10;
    int m_nMarginX = 0;
    int m_nDpiX = 96, m_nDpiY = 96;
    int m_nPrintableWidth = 0, m_nPrintableHeight = 0;
    int m_nCharsPerLine = 0, m_nLinesPerPage = 0;
    int m_nCharWidth = 1, m_nLineHeight = 1;
    QFont m_font;
    QFont m_underlineFont;
    QFont m_boldFont;
    QFont m_interfaceBold;
    std::vector<std::int32_t> m_pageBreaks;
    MapRowStore m_rows;
    GraphicMapGeometry m_map;
    QString m_strMapTitle, m_strMapLength;
    QPoint m_ptTitle, m_ptLength;
    QRect m_mapBounds; // all the map draws
    bool m_bNoLayout = false;
};
