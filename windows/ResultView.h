// The view of the result windows: the document's text map and tables, or its graphic map, laid out once as one
// fixed-pitch picture on an 8 x 11 inch page at the first paint. The screen draws only the band in sight; the
// printer, the metafile and the clipboard draw again from the kept layout through the same routine.
#pragma once

#include "AnalysisScrollView.h"

#include "GraphicMap.h"
#include "Printout.h"
#include "RtfBuilder.h"
#include "TextMapModel.h"
#include "View.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CMemoryDC;
class CResultDoc;

namespace fw {
class DC;
}

// Inches per layout unit of a saved metafile and of a copied one.
inline constexpr double kResultSaveInchesPerUnit = 0.012;
inline constexpr double kResultCopyInchesPerUnit = 0.015;

class CResultView : public CAnalysisScrollView, public fw::View, public fw::Printable {
public:
    CResultView();
    ~CResultView() override;

    QWidget* GetWidget() override { return this; }
    CResultDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender, long hint) override;

    // The layout, made once on the view's screen metrics; false when there is nothing to lay out (no document,
    // or a hit set without any hit).
    bool LayOut();
    bool IsLaidOut() const { return m_nLinesPerPage > 0; }

    // The picture, or one printed page (info given), into any device; bandTop shifts the picture up so a band
    // bitmap holds the part from there, and only rows reaching into [bandTop, bandBottom) are drawn.
    void DrawResults(fw::DC& dc, const fw::PrintInfo* info, int bandTop = 0, int bandBottom = INT_MAX);
    std::string WriteText();
    std::string WriteRtf();
    // The same renderings handed to the sink piece by piece, as a file save writes them; false when the sink
    // refused a piece.
    bool WriteText(const std::function<bool(std::string_view)>& sink);
    bool WriteRtf(const std::function<bool(std::string_view)>& sink);
    // The whole picture as an enhanced metafile at the given inches per layout unit, y down.
    QByteArray RenderMetafile(double inchesPerUnit);
    // Writes the same metafile straight into a file as it is drawn (replaced only when all of it is written).
    bool SaveMetafile(const std::string& path, double inchesPerUnit);

    void OnEditCopy();
    void OnFilePrint();
    void OnBeginPrinting(fw::DC& dc, fw::PrintInfo& info) override;
    void OnPrint(fw::DC& dc, fw::PrintInfo& info) override;
    void PrintHeader(fw::DC& dc, fw::PrintInfo& info);
    void PrintFooter(fw::DC& dc, fw::PrintInfo& info);

    const MapRowStore& Rows() const { return m_rows; }
    const std::vector<std::int32_t>& PageBreaks() const { return m_pageBreaks; }
    const GraphicMapGeometry& Map() const { return m_map; }
    QSize TotalSize() const { return m_sizeTotal; }
    int CharWidth() const { return m_nCharWidth; }
    int LineHeight() const { return m_nLineHeight; }
    int MarginX() const { return m_nMarginX; }
    int PrintPages() const { return m_nPrintPages; }
    const QFont& PrintFont() const { return m_font; }
    // The y of row 0 in the picture.
    int RowsTop() const;

    QColor m_clrBackground;
    QSize m_sizeTotal{100, 100};
    int m_nLeftMargin = 1, m_nRightMargin = 1, m_nTopMargin = 1, m_nBottomMargin = 1;
    int m_nPaperWidth = 8, m_nPaperHeight = 10;
    int m_nMarginX = 0;
    int m_nDpiX = 96, m_nDpiY = 96;
    int m_nPrintableWidth = 0, m_nPrintableHeight = 0;
    int m_nCharsPerLine = 0, m_nLinesPerPage = 0;
    int m_nCharWidth = 1, m_nLineHeight = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void CreatePrintFont();
    void LayOutMapTitle();
    void UpdateScrollBars();
    void DrawMap(fw::DC& dc, int dy);
    void DrawRows(fw::DC& dc, std::size_t first, std::size_t end, int top, int bandTop, int bandBottom);
    RtfBuilder RtfForPrintFont() const;
    bool ShowsMap() const;
    // The rows a printed page holds: [first, end).
    std::pair<std::size_t, std::size_t> PageRows(int page) const;
    bool ShowsText() const;

    QFont m_font;
    QFont m_underlineFont;
    QFont m_boldFont;
    QFont m_interfaceBold;
    std::vector<std::int32_t> m_pageBreaks;
    MapRowStore m_rows;
    GraphicMapGeometry m_map;
    QString m_strMapTitle, m_strMapLength;
    QPoint m_ptTitle, m_ptLength;
    bool m_bNoLayout = false;
    bool m_bFirstPaint = true;
    int m_nPrintPages = 1;
    std::unique_ptr<CMemoryDC> m_pMemDC; // the band in sight
    int m_nBandTop = -1;
};
