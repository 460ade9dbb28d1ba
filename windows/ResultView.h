// The view of the result windows: the document's text map and tables, or its graphic map, laid out once as one
// fixed-pitch picture on an 8 x 11 inch page at the first paint. The screen draws only the band in sight; the
// printer, the metafile and the clipboard draw again from the kept layout through the same routine.
#pragma once

#include "AnalysisScrollView.h"

#include "Printout.h"
#include "ResultRenderer.h"
#include "View.h"

#include <QColor>
#include <QFont>
#include <QSize>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CMemoryDC;
class CResultDoc;

namespace fw {
class DC;
class Document;
}

class CResultView : public CAnalysisScrollView, public fw::View, public fw::Printable {
public:
    CResultView();
    ~CResultView() override;

    // The result view of a document, or null when it has none.
    static CResultView* Of(const fw::Document* doc);

    QWidget* GetWidget() override { return this; }
    CResultDoc* GetDocument() const;
    // The document's layout, which this view paints and prints; null without a document.
    ResultRenderer* GetRenderer() const;
    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender, long hint) override;

    // The layout, made once on the view's screen metrics; false when there is nothing to lay out (no document,
    // or a hit set without any hit).
    bool LayOut();
    bool IsLaidOut() const;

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

    const MapRowStore& Rows() const;
    const std::vector<std::int32_t>& PageBreaks() const;
    const GraphicMapGeometry& Map() const;
    QSize TotalSize() const;
    int CharWidth() const;
    int LineHeight() const;
    int MarginX() const;
    int PrintPages() const { return m_nPrintPages; }
    const QFont& PrintFont() const;
    // The y of row 0 in the picture.
    int RowsTop() const;

    QColor m_clrBackground;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollBars();
    bool ShowsMap() const;
    bool ShowsText() const;

    bool m_bScrollSized = false;
    bool m_bFirstPaint = true;
    int m_nPrintPages = 1;
    std::unique_ptr<CMemoryDC> m_pMemDC; // the band in sight
    int m_nBandTop = -1;
};
