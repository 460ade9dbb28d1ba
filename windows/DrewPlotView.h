// The view of the plot windows: the plot wrapped over rows like text, each row with its frame, axes, ticks,
// labels and titles. Only the rows in sight are drawn (into a band kept between repaints); the same drawing
// goes to the printer, the metafile and the clipboard.
#pragma once

#include "AnalysisScrollView.h"

#include "PlotLayout.h"
#include "PlotRenderer.h"
#include "Printout.h"
#include "View.h"

#include <QColor>
#include <QFont>
#include <QPen>

#include <memory>
#include <string>
#include <vector>

class CDrewPlotDoc;
class CMemoryDC;

// The background around the picture and of a window whose plot is still being computed.
inline constexpr unsigned kPlotInactiveCaption = 0xD7E4F2; // RGB(215, 228, 242)

class CDrewPlotView : public CAnalysisScrollView, public fw::View, public fw::Printable {
public:
    CDrewPlotView();
    ~CDrewPlotView() override;

    QWidget* GetWidget() override { return this; }
    CDrewPlotDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender, long hint) override;

    // Lays the plot out once, for a client width (taken as at least one point per row); false without values
    // or while the worker runs.
    bool LayOut(int clientWidth);
    bool IsLaidOut() const;
    const PlotLayout& Layout() const;
    const QFont& LabelFont() const;

    // The whole plot drawn by DrawPlot into a device.
    void DrawPlot(fw::DC& dc);
    // The whole plot as an enhanced metafile, upright at 1.5 metafile units per layout unit.
    QByteArray RenderMetafile();
    // Writes the same metafile straight into a file as it is drawn (replaced only when all of it is written).
    bool SaveMetafile(const std::string& path);

    void OnEditCopy();
    void OnFilePrint();
    void OnBeginPrinting(fw::DC& dc, fw::PrintInfo& info) override;
    void OnPrint(fw::DC& dc, fw::PrintInfo& info) override;
    void PrintHeader(fw::DC& dc, fw::PrintInfo& info);
    void PrintFooter(fw::DC& dc, fw::PrintInfo& info);
    const std::vector<int>& PageBreaks() const { return m_pageBreaks; }

    QPen m_framePen;
    QPen m_zeroPen;
    QPen m_curvePen;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The document's renderer, which this view paints and prints through; null without a document.
    PlotRenderer* Renderer() const;
    void UpdateScrollBars();
    void EnsureLaidOutForExport();

    PlotLayout m_printLayout;
    bool m_bScrollSized = false;
    std::vector<int> m_pageBreaks{0};
    int m_nPrintPages = 1;
    // The band of the picture in sight, and where it starts.
    std::unique_ptr<CMemoryDC> m_pCache;
    int m_nCacheTop = -1;
};
