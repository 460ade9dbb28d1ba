/*
 * Lays out a finished alignment once and renders it four ways: drawn on any device context, as
 * plain text, and as RTF either whole or streamed to a sink. Layout() gates every path. It returns
 * null until the document's run has finished. On first use BuildLayout measures the stored fixed
 * font on the given device, sizes an 8 by 11 inch page in that device's pixels, and builds the
 * block layout from the engine's output rows and the sequence names. The layout is then kept, so
 * later calls with other devices get the first device's metrics.
 */
#include "AlignRenderer.h"

#include "AlignDoc.h"
#include "AppState.h"
#include "DC.h"
#include "Font.h"
#include "MemoryDC.h"
#include "PageFrame.h"
#include "StoredColor.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPaperWidthInches = 8;
constexpr int kPaperHeightInches = 11;

} // namespace

std::vector<QString> AlignRenderer::RowNames() const {
    std::vector<QString> names;
    const std::vector<int>& index = m_doc.GetEngine().m_outputIndex;
    // One name per sequence row; the conservation line has no input number and looks none up.
    for (int r = 0; r + 1 < m_doc.GetRowCount(); ++r) {
        const int entry = r < static_cast<int>(index.size()) ? index[r] : 0;
        // Input numbers are 1-based: entry 3 picks the third name. An entry of 0, one past the
        // list, or a row beyond the index gets an empty name instead of reading out of range.
        const bool known = entry >= 1 && entry <= static_cast<int>(m_doc.GetSequenceNames().size());
        names.push_back(known ? m_doc.GetSequenceNames()[entry - 1] : QString());
    }
    return names;
}

void AlignRenderer::BuildLayout(const QPaintDevice* device) {
    // Without a device the screen's metrics are used, so saving with no window open still gets a
    // layout.
    if (!device)
        device = ScreenMetricsDevice();
    CAppState& state = AppState();
    m_font = StoredFixedFont(state.m_strPrintFace, state.m_editorFont, device->logicalDpiY());
    // Clamped to 1 so a device reporting no DPI still gives a nonzero page size.
    const int dpiX = std::max(1, device->logicalDpiX());
    const int dpiY = std::max(1, device->logicalDpiY());
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    // At 96 DPI the page is 768 by 1056 pixels.
    m_printableWidth = kPaperWidthInches * dpiX;
    m_printableHeight = kPaperHeightInches * dpiY;
    // A 1 by 1 memory context exists only to select the font and read its metrics.
    CMemoryDC measure(nullptr, 1, 1);
    measure.SelectFont(m_font);
    const fw::TextMetrics tm = measure.GetTextMetrics();
    AlignLayoutMetrics metrics;
    // The cell is the mean of the widest and the average glyph, and at least 1. With widths 10 and
    // 8 it is 9, and a 768-pixel page holds 85 characters per line.
    metrics.charWidth = std::max(1, (tm.maxCharWidth + tm.averageCharWidth) / 2);
    metrics.lineHeight = std::max(1, tm.height + tm.externalLeading);
    metrics.charsPerLine = m_printableWidth / metrics.charWidth;
    metrics.printableHeight = m_printableHeight;
    m_layout.Build(m_doc.GetEngine().m_output, RowNames(), metrics);
    // A run of same-marked residues may go out as one string only when 'M' and 'W' both advance
    // exactly one cell. Otherwise DrawAlignment places each residue in its own cell so the columns
    // stay aligned.
    m_runsOnGrid = QFontMetrics(m_font).horizontalAdvance(QLatin1Char('M')) == metrics.charWidth &&
                   QFontMetrics(m_font).horizontalAdvance(QLatin1Char('W')) == metrics.charWidth;
    // Once set, later calls reuse this layout whatever device they pass.
    m_laidOut = true;
}

const AlignLayout* AlignRenderer::Layout(const QPaintDevice* device) {
    // Null while the run is unfinished, so nothing draws or exports partial output.
    if (!m_doc.IsRunFinished())
        return nullptr;
    if (!m_laidOut)
        BuildLayout(device);
    return &m_layout;
}

void AlignRenderer::DrawAlignment(fw::DC& dc, const AlignLayout& layout, const AlignPaint& paint, int firstLine,
                                  int lastLine, int x0, int y0) const {
    if (layout.m_rowCount == 0)
        return;
    const int linesPerBlock = layout.m_rowCount + 1;
    const int cx = layout.m_charWidth;
    const int cy = layout.m_lineHeight;
    const std::vector<std::string>& rows = m_doc.GetEngine().m_output;
    dc.SelectFont(m_font);
    // lastLine is clipped to the layout's last line. A negative firstLine starts the loop at 0,
    // but y still counts from firstLine.
    lastLine = std::min(lastLine, layout.TotalLines() - 1);
    for (int line = std::max(firstLine, 0); line <= lastLine; ++line) {
        const int block = line / linesPerBlock;
        const int row = line % linesPerBlock;
        if (row == layout.m_rowCount)
            continue; // the empty line after each block
        const int y = y0 + (line - firstLine) * cy;
        const AlignLine al = layout.Line(block, row);
        dc.SetBkMode(fw::BkMode::Transparent);
        dc.SetTextColor(paint.text);
        // Only sequence rows get a name at x0 and a start number at m_startColumn cells; the
        // conservation row shows residues only.
        if (!al.conservation) {
            dc.TextOut(x0, y, layout.m_names[row]);
            dc.TextOut(x0 + layout.m_startColumn * cx, y, QString::number(al.startNumber));
        }
        // The whole aligned row; each block shows columnCount characters of it starting at
        // firstColumn.
        const std::string& text = rows[row];
        // Marks may be missing or shorter than the row: any column without one counts as 0 and is
        // drawn in plain text.
        const std::vector<std::int16_t>* marks =
            row < static_cast<int>(m_doc.GetMarks().size()) ? &m_doc.GetMarks()[row] : nullptr;
        auto markAt = [&](int c) { return marks && c < static_cast<int>(marks->size()) ? int((*marks)[c]) : 0; };
        // Residues of one mark go out as one run when the font's advance is the cell; else one at a time.
        for (int k = 0; k < al.columnCount;) {
            const int mark = markAt(al.firstColumn + k);
            int end = k + 1;
            // With a grid-true font, marks 1 1 2 0 0 give the runs [0,2), [2,3) and [3,5).
            // Otherwise every run is a single residue.
            while (m_runsOnGrid && end < al.columnCount && markAt(al.firstColumn + end) == mark)
                ++end;
            const int x = x0 + (layout.m_residueColumn + k) * cx;
            // A marked run fills its cells with the mark's background first; the text then goes
            // transparently over it.
            if (mark == kMarkIdentical || mark == kMarkConserved) {
                dc.FillSolidRect(QRect(x, y, (end - k) * cx, cy),
                                 mark == kMarkIdentical ? paint.identicalBackground : paint.conservedBackground);
                dc.SetTextColor(mark == kMarkIdentical ? paint.identicalForeground : paint.conservedForeground);
            } else {
                dc.SetTextColor(paint.text);
            }
            dc.TextOut(x, y, QString::fromLatin1(text.data() + al.firstColumn + k, end - k));
            k = end;
        }
        if (!al.conservation) {
            dc.SetTextColor(paint.text);
            // The end number sits one blank cell after the line's last residue.
            dc.TextOut(x0 + (layout.m_residueColumn + al.columnCount + 1) * cx, y, QString::number(al.endNumber));
        }
    }
}

std::string AlignRenderer::GetAlignmentText() {
    const AlignLayout* layout = Layout();
    if (!layout)
        return {};
    // An empty string before the run finishes; otherwise the plain text of the same layout,
    // without marks.
    return ::GetAlignmentText(*layout, m_doc.GetEngine().m_output);
}

namespace {

// The RTF's colours, face and size, from the settings as they are now.
struct RtfLook {
    AlignRtfColors colors;
    QString face;
    int pointSize = 12;
};

// Read anew on each RTF export, so colour and font settings changed since the layout show up in
// the RTF. The layout itself keeps the font it was built with.
RtfLook CurrentRtfLook() {
    CAppState& state = AppState();
    const FontSettings& print = state.m_printFont;
    // An empty stored face gives the family Qt resolves for a fixed font created at the print
    // height and weight.
    RtfLook look;
    // The stored face, not the local substitute, so each reader maps it to its own fixed-pitch font.
    look.face = state.m_strPrintFace.isEmpty()
                    ? QFontInfo(fw::CreateFixedFont(state.m_strPrintFace, print.height, print.weight)).family()
                    : state.m_strPrintFace;
    look.pointSize = FontPoints(print);
    const AlignOptions& options = state.GetAlignOptions();
    // The fallbacks here are black and white, where the view uses its palette colours.
    look.colors.identicalForeground = QColorToStored(StoredColorToQColor(options.identicalForeground, Qt::black));
    look.colors.conservedForeground = QColorToStored(StoredColorToQColor(options.conservedForeground, Qt::black));
    look.colors.identicalBackground = QColorToStored(StoredColorToQColor(options.identicalBackground, Qt::white));
    look.colors.conservedBackground = QColorToStored(StoredColorToQColor(options.conservedBackground, Qt::white));
    return look;
}

} // namespace

std::string AlignRenderer::GetAlignmentRtf() {
    const AlignLayout* layout = Layout();
    if (!layout)
        return {};
    const RtfLook look = CurrentRtfLook();
    // The RTF takes the document's marks to colour residues; the text export takes none.
    return ::GetAlignmentRtf(*layout, m_doc.GetEngine().m_output, m_doc.GetMarks(), look.colors, look.face,
                             look.pointSize);
}

bool AlignRenderer::WriteAlignmentText(const AlignmentSink& sink) {
    const AlignLayout* layout = Layout();
    // False before the run finishes, and the sink is never called then.
    return layout && ::WriteAlignmentText(*layout, m_doc.GetEngine().m_output, sink);
}

bool AlignRenderer::WriteAlignmentRtf(const AlignmentSink& sink) {
    const AlignLayout* layout = Layout();
    if (!layout)
        return false;
    const RtfLook look = CurrentRtfLook();
    return ::WriteAlignmentRtf(*layout, m_doc.GetEngine().m_output, m_doc.GetMarks(), look.colors, look.face,
                               look.pointSize, sink);
}
