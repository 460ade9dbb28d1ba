#include "AlignView.h"

#include "AlignDoc.h"
#include "AppState.h"
#include "Clipboard.h"
#include "CommandIds.h"
#include "ContextMenu.h"
#include "Font.h"
#include "MemoryDC.h"
#include "PageFrame.h"
#include "PainterDC.h"
#include "ResourceIds.h"
#include "StatusPanes.h"
#include "StoredColor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPalette>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPaperWidthInches = 8;
constexpr int kPaperHeightInches = 11;
// Header and footer as the sequence editor prints them.
constexpr int kTwipsPerInch = 1440;
constexpr int kHeaderX = 20; // hundredths of an inch
constexpr int kHeaderY = 18;
constexpr int kHeaderPoints = 10;
constexpr int kFooterPoints = 14;
constexpr int kFooterFromBottom = 638; // twips
constexpr double kFooterRight = 0.544;

int TwipsToPixels(long long twips, int dpi) {
    return static_cast<int>(twips * dpi / kTwipsPerInch);
}

} // namespace

CAlignView::CAlignView() {
    const QPalette palette = QApplication::palette();
    m_backgroundColor = palette.color(QPalette::Button);
    m_textColor = palette.color(QPalette::WindowText);
    const AlignOptions& options = AppState().GetAlignOptions();
    m_identicalForeground = StoredColorToQColor(options.identicalForeground, m_textColor);
    m_conservedForeground = StoredColorToQColor(options.conservedForeground, m_textColor);
    m_identicalBackground = StoredColorToQColor(options.identicalBackground, m_backgroundColor);
    m_conservedBackground = StoredColorToQColor(options.conservedBackground, m_backgroundColor);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    OnCommand(
        fw::ID_EDIT_COPY, [this] { OnEditCopy(); }, [this](fw::CmdUI& ui) { ui.Enable(Layout() != nullptr); });
    OnCommand(
        fw::ID_FILE_PRINT, [this] { OnFilePrint(); }, [this](fw::CmdUI& ui) { ui.Enable(Layout() != nullptr); });
}

CAlignView::~CAlignView() = default;

CAlignDoc* CAlignView::GetDocument() const {
    return dynamic_cast<CAlignDoc*>(fw::View::GetDocument());
}

void CAlignView::OnInitialUpdate() {
    fw::View::OnInitialUpdate();
    UpdateScrollSizes();
}

void CAlignView::OnUpdate(fw::View*, long) {
    UpdateScrollSizes();
    viewport()->update();
}

void CAlignView::CreateLayoutFont() {
    CAppState& state = AppState();
    const FontSettings editor = state.m_pEditorFont ? *state.m_pEditorFont : DefaultEditorFont();
    const int height = static_cast<int>(state.GetScreenScale() * editor.height);
    m_font = FontInLayoutPixels(fw::CreateFixedFont(state.m_strPrintFace, height, editor.weight), logicalDpiY());
}

std::vector<QString> CAlignView::RowNames() const {
    std::vector<QString> names;
    const CAlignDoc* doc = GetDocument();
    if (!doc)
        return names;
    const std::vector<int>& index = doc->GetEngine().m_outputIndex;
    // One name per sequence row; the conservation line has no input number and looks none up.
    for (int r = 0; r + 1 < doc->GetRowCount(); ++r) {
        const int entry = r < static_cast<int>(index.size()) ? index[r] : 0;
        const bool known = entry >= 1 && entry <= static_cast<int>(doc->GetSequenceNames().size());
        names.push_back(known ? doc->GetSequenceNames()[entry - 1] : QString());
    }
    return names;
}

void CAlignView::BuildLayout() {
    CreateLayoutFont();
    const int dpiX = std::max(1, logicalDpiX());
    const int dpiY = std::max(1, logicalDpiY());
    m_printableWidth = kPaperWidthInches * dpiX;
    m_printableHeight = kPaperHeightInches * dpiY;
    CMemoryDC measure(nullptr, 1, 1);
    measure.SelectFont(m_font);
    const fw::TextMetrics tm = measure.GetTextMetrics();
    AlignLayoutMetrics metrics;
    metrics.charWidth = std::max(1, (tm.maxCharWidth + tm.averageCharWidth) / 2);
    metrics.lineHeight = std::max(1, tm.height + tm.externalLeading);
    metrics.charsPerLine = m_printableWidth / metrics.charWidth;
    metrics.printableHeight = m_printableHeight;
    const CAlignDoc* doc = GetDocument();
    static const std::vector<std::string> kNoRows;
    m_layout.Build(doc ? doc->GetEngine().m_output : kNoRows, RowNames(), metrics);
    m_runsOnGrid = QFontMetrics(m_font).horizontalAdvance(QLatin1Char('M')) == metrics.charWidth &&
                   QFontMetrics(m_font).horizontalAdvance(QLatin1Char('W')) == metrics.charWidth;
    m_laidOut = true;
}

const AlignLayout* CAlignView::Layout() {
    const CAlignDoc* doc = GetDocument();
    if (!doc || !doc->IsRunFinished())
        return nullptr;
    if (!m_laidOut)
        BuildLayout();
    return &m_layout;
}

void CAlignView::UpdateScrollSizes() {
    const AlignLayout* layout = Layout();
    const int width = layout ? m_printableWidth : 0;
    const long long height = layout ? static_cast<long long>(layout->TotalLines()) * layout->m_lineHeight : 0;
    const int lineHeight = layout ? layout->m_lineHeight : 1;
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    horizontalScrollBar()->setSingleStep(layout ? layout->m_charWidth : 1);
    verticalScrollBar()->setRange(0, static_cast<int>(std::clamp<long long>(height - view.height(), 0, INT_MAX)));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
    verticalScrollBar()->setSingleStep(lineHeight);
}

void CAlignView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
}

void CAlignView::scrollContentsBy(int, int) {
    viewport()->update();
}

void CAlignView::DrawAlignment(fw::DC& dc, int firstLine, int lastLine, int x0, int y0) const {
    const CAlignDoc* doc = GetDocument();
    if (!doc || m_layout.m_rowCount == 0)
        return;
    const AlignLayout& layout = m_layout;
    const int linesPerBlock = layout.m_rowCount + 1;
    const int cx = layout.m_charWidth;
    const int cy = layout.m_lineHeight;
    const std::vector<std::string>& rows = doc->GetEngine().m_output;
    dc.SelectFont(m_font);
    lastLine = std::min(lastLine, layout.TotalLines() - 1);
    for (int line = std::max(firstLine, 0); line <= lastLine; ++line) {
        const int block = line / linesPerBlock;
        const int row = line % linesPerBlock;
        if (row == layout.m_rowCount)
            continue; // the empty line after each block
        const int y = y0 + (line - firstLine) * cy;
        const AlignLine al = layout.Line(block, row);
        dc.SetBkMode(fw::BkMode::Transparent);
        dc.SetTextColor(m_textColor);
        if (!al.conservation) {
            dc.TextOut(x0, y, layout.m_names[row]);
            dc.TextOut(x0 + layout.m_startColumn * cx, y, QString::number(al.startNumber));
        }
        const std::string& text = rows[row];
        const std::vector<std::int16_t>* marks =
            row < static_cast<int>(doc->GetMarks().size()) ? &doc->GetMarks()[row] : nullptr;
        auto markAt = [&](int c) { return marks && c < static_cast<int>(marks->size()) ? int((*marks)[c]) : 0; };
        // Residues of one mark go out as one run when the font's advance is the cell; else one at a time.
        for (int k = 0; k < al.columnCount;) {
            const int mark = markAt(al.firstColumn + k);
            int end = k + 1;
            while (m_runsOnGrid && end < al.columnCount && markAt(al.firstColumn + end) == mark)
                ++end;
            const int x = x0 + (layout.m_residueColumn + k) * cx;
            if (mark == kMarkIdentical || mark == kMarkConserved) {
                dc.FillSolidRect(QRect(x, y, (end - k) * cx, cy),
                                 mark == kMarkIdentical ? m_identicalBackground : m_conservedBackground);
                dc.SetTextColor(mark == kMarkIdentical ? m_identicalForeground : m_conservedForeground);
            } else {
                dc.SetTextColor(m_textColor);
            }
            dc.TextOut(x, y, QString::fromLatin1(text.data() + al.firstColumn + k, end - k));
            k = end;
        }
        if (!al.conservation) {
            dc.SetTextColor(m_textColor);
            dc.TextOut(x0 + (layout.m_residueColumn + al.columnCount + 1) * cx, y, QString::number(al.endNumber));
        }
    }
}

void CAlignView::paintEvent(QPaintEvent* event) {
    const QRect area = event->rect();
    fw::PainterDC screen(viewport());
    const AlignLayout* layout = Layout();
    if (!layout) {
        screen.FillSolidRect(area, m_backgroundColor);
        return;
    }
    // The top line is whole: the picture starts at the first line the scroll position reaches.
    const int cy = layout->m_lineHeight;
    const int firstVisible = verticalScrollBar()->value() / cy;
    const int firstRow = std::max(0, area.top() / cy);
    const int lastRow = std::max(firstRow, area.bottom() / cy);
    const int bandHeight = (lastRow - firstRow + 1) * cy;
    CMemoryDC band(&screen, area.width(), bandHeight);
    band.FillSolidRect(QRect(0, 0, area.width(), bandHeight), m_backgroundColor);
    DrawAlignment(band, firstVisible + firstRow, firstVisible + lastRow, -horizontalScrollBar()->value() - area.left(),
                  0);
    screen.BitBlt(area.left(), firstRow * cy, area.width(), bandHeight, band, 0, 0);
    m_largestBand = m_largestBand.expandedTo(band.GetBitmap().size());
}

std::string CAlignView::GetAlignmentText() {
    const AlignLayout* layout = Layout();
    const CAlignDoc* doc = GetDocument();
    if (!layout || !doc)
        return {};
    return ::GetAlignmentText(*layout, doc->GetEngine().m_output);
}

std::string CAlignView::GetAlignmentRtf() {
    const AlignLayout* layout = Layout();
    const CAlignDoc* doc = GetDocument();
    if (!layout || !doc)
        return {};
    CAppState& state = AppState();
    const FontSettings print = state.m_pPrintFont ? *state.m_pPrintFont : DefaultPrintFont();
    // The stored face, not the local substitute, so each reader maps it to its own fixed-pitch font.
    const QString face = state.m_strPrintFace.isEmpty()
                             ? QFontInfo(fw::CreateFixedFont(state.m_strPrintFace, print.height, print.weight)).family()
                             : state.m_strPrintFace;
    const AlignOptions& options = state.GetAlignOptions();
    AlignRtfColors colors;
    colors.identicalForeground = QColorToStored(StoredColorToQColor(options.identicalForeground, Qt::black));
    colors.conservedForeground = QColorToStored(StoredColorToQColor(options.conservedForeground, Qt::black));
    colors.identicalBackground = QColorToStored(StoredColorToQColor(options.identicalBackground, Qt::white));
    colors.conservedBackground = QColorToStored(StoredColorToQColor(options.conservedBackground, Qt::white));
    return ::GetAlignmentRtf(*layout, doc->GetEngine().m_output, doc->GetMarks(), colors, face, std::abs(print.height));
}

void CAlignView::OnEditCopy() {
    const std::string rtf = GetAlignmentRtf();
    fw::Clipboard::SetRichTextOnly(QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
}

void CAlignView::OnFilePrint() {
    if (!Layout())
        return;
    const CAlignDoc* doc = GetDocument();
    fw::Printout::PrintWithDialog(*this, this, doc ? doc->GetTitle() : QString());
}

bool CAlignView::Print(QPrinter& printer) {
    if (!Layout())
        return false;
    return fw::Printout(printer).Print(*this);
}

void CAlignView::OnBeginPrinting(fw::DC& dc, fw::PrintInfo& info) {
    const AlignLayout* layout = Layout();
    m_printLayout = layout ? *layout : AlignLayout();
    // The screen's lines in hundredths of an inch, narrowed to fit a printable width below 8 inches.
    const double unitsWide = info.m_rectDraw.width() * 100.0 / std::max(1, info.m_nDpiX);
    m_printScale = std::min(1.0, unitsWide / std::max(1, m_printableWidth));
    const double pixelsPerUnitY = m_printScale * info.m_nDpiY / 100.0;

    const int saved = dc.SaveDC();
    QFont header = QApplication::font();
    header.setPointSize(kHeaderPoints);
    dc.SelectFont(header);
    const int headerBottom = kHeaderY * info.m_nDpiY / 100 + dc.GetTextMetrics().height;
    dc.RestoreDC(saved);
    const long long pageHeightTwips =
        static_cast<long long>(info.m_rectDraw.height()) * kTwipsPerInch / std::max(1, info.m_nDpiY);
    const int footerTop = TwipsToPixels(pageHeightTwips - kFooterFromBottom, info.m_nDpiY);
    const int gap = info.m_nDpiY / 10;
    m_printBodyTop = headerBottom + gap;
    const int bodyPixels = std::max(0, footerTop - gap - m_printBodyTop);
    m_printLayout.ComputePageBreaks(static_cast<int>(bodyPixels / pixelsPerUnitY));
    info.m_nMaxPage = std::max(1, m_printLayout.PageCount());
}

void CAlignView::OnPrint(fw::DC& dc, fw::PrintInfo& info) {
    const int page = info.m_nCurPage - 1;
    const int pages = std::max(1, m_printLayout.PageCount());
    // Header: the program's name in the application font, near the top-left corner.
    int saved = dc.SaveDC();
    QFont header = QApplication::font();
    header.setPointSize(kHeaderPoints);
    dc.SelectFont(header);
    dc.SetBkMode(fw::BkMode::Transparent);
    dc.SetTextColor(Qt::black);
    dc.TextOut(kHeaderX * info.m_nDpiX / 100, kHeaderY * info.m_nDpiY / 100, QStringLiteral("Tarvelle"));
    dc.RestoreDC(saved);

    if (page < m_printLayout.PageCount() && m_printLayout.m_rowCount > 0) {
        saved = dc.SaveDC();
        const double sx = m_printScale * info.m_nDpiX / 100.0;
        const double sy = m_printScale * info.m_nDpiY / 100.0;
        dc.SetScale(sx, sy);
        const int linesPerBlock = m_printLayout.m_rowCount + 1;
        const int first = m_printLayout.PageFirstBlock(page) * linesPerBlock;
        const int last = (m_printLayout.PageLastBlock(page) + 1) * linesPerBlock - 1;
        DrawAlignment(dc, first, last, 0, static_cast<int>(m_printBodyTop / sy));
        dc.RestoreDC(saved);
    }

    // Footer "n of m" in the print face, ending a little right of the page's middle, near the bottom.
    saved = dc.SaveDC();
    dc.SelectFont(fw::CreateFixedFont(AppState().m_strPrintFace, -(kFooterPoints * info.m_nDpiY / 72), 400));
    dc.SetBkMode(fw::BkMode::Transparent);
    dc.SetTextColor(Qt::black);
    const QString text = QStringLiteral("%1 of %2").arg(info.m_nCurPage).arg(pages);
    const long long pageWidthTwips =
        static_cast<long long>(info.m_rectDraw.width()) * kTwipsPerInch / std::max(1, info.m_nDpiX);
    const long long pageHeightTwips =
        static_cast<long long>(info.m_rectDraw.height()) * kTwipsPerInch / std::max(1, info.m_nDpiY);
    const int x = TwipsToPixels(static_cast<long long>(kFooterRight * pageWidthTwips), info.m_nDpiX) -
                  dc.GetTextExtent(text).width();
    const int y = TwipsToPixels(pageHeightTwips - kFooterFromBottom, info.m_nDpiY);
    dc.TextOut(std::max(0, x), std::max(0, y), text);
    dc.RestoreDC(saved);
    if (info.m_nCurPage >= pages)
        info.m_bContinuePrinting = false;
}
