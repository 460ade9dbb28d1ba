// The view of an alignment window: blocks of aligned rows, each line a name, the number of its first residue,
// the residues coloured by their marks and the number of the last one; the conservation line under each block.
// Laid out once after the run for a page 8 inches wide; a repaint draws only the lines of the repainted band.
// Renders the same layout as plain text and RTF (save, copy) and prints it page by page.
#pragma once

#include "AnalysisScrollView.h"

#include "AlignLayout.h"
#include "AlignRenderer.h"
#include "Printout.h"
#include "View.h"

#include <QColor>
#include <QFont>

#include <string>

class CAlignDoc;
class QPrinter;

class CAlignView : public CAnalysisScrollView, public fw::View, public fw::Printable {
    Q_OBJECT
public:
    CAlignView();
    ~CAlignView() override;

    QWidget* GetWidget() override { return this; }
    CAlignDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender, long hint) override;

    std::string GetAlignmentText();
    std::string GetAlignmentRtf();
    // The font the alignment is shown in, and printed at its screen size; the default font before the layout.
    QFont DisplayFont() const;
    void OnEditCopy();
    void OnFilePrint();
    // Prints every page on the printer (tests print to PDF); false when the printer cannot be used.
    bool Print(QPrinter& printer);

    void OnBeginPrinting(fw::DC& dc, fw::PrintInfo& info) override;
    void OnPrint(fw::DC& dc, fw::PrintInfo& info) override;

    // Draws lines firstLine..lastLine (block x (rows + 1) + row) with line firstLine's top at y0.
    void DrawAlignment(fw::DC& dc, int firstLine, int lastLine, int x0, int y0);
    // The layout once the run has finished (built on first use); null while the worker runs.
    const AlignLayout* Layout();
    // The largest band bitmap painted so far (benchmarks check it against the repainted area).
    QSize LargestBandSize() const { return m_largestBand; }

    QColor m_backgroundColor;
    QColor m_identicalBackground, m_conservedBackground, m_conservedForeground, m_identicalForeground;
    QColor m_textColor;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollSizes();
    AlignRenderer* Renderer() const;
    AlignPaint Paint() const;

    // Printing: the layout's page breaks for the printer's body height, and where the body goes.
    AlignLayout m_printLayout;
    double m_printScale = 1; // the lines narrowed to fit the paper
    int m_printDpiX = 96;    // layout pixels per inch on paper
    int m_printDpiY = 96;
    int m_printBodyTop = 0;
    QSize m_largestBand;
};
