/*
 * The alignment window's view draws the renderer's layout on screen, copies it to the clipboard
 * and prints it. Every path asks Layout() first. The document's renderer builds that layout on
 * this widget's metrics on first use, and it stays null until the run ends. Until then the scroll
 * bars have no range, Copy and Print are disabled, and painting shows background only. A repaint
 * draws just the repainted band of whole lines into a memory bitmap and blits it. Printing copies
 * the layout in OnBeginPrinting and breaks it into pages for the printer's body height. OnPrint
 * then scales layout pixels to printer pixels one page at a time.
 */
#include "AlignView.h"

#include "AlignDoc.h"
#include "AppState.h"
#include "Clipboard.h"
#include "CommandIds.h"
#include "ContextMenu.h"
#include "Font.h"
#include "MemoryDC.h"
#include "MemoryMessages.h"
#include "PageFrame.h"
#include "PainterDC.h"
#include "RenderedBytes.h"
#include "ResourceIds.h"
#include "StatusPanes.h"
#include "StoredColor.h"
#include "WindowTemplates.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPalette>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int kPaperWidthInches = 8;
constexpr int kPaperHeightInches = 11;
// Header and footer as the sequence editor prints them.
constexpr int kTwipsPerInch = 1440;
// Hundredths of an inch: 20 puts the header 0.2 inch from the left, i.e. 120 pixels at 600 DPI.
constexpr int kHeaderX = 20; // hundredths of an inch
constexpr int kHeaderY = 18;
constexpr int kHeaderPoints = 10;
constexpr int kFooterPoints = 14;
// Twips, 1440 to the inch, measured up from the bottom of the printable area.
constexpr int kFooterFromBottom = 638; // twips
// The fraction of the page width at which the footer text ends.
constexpr double kFooterRight = 0.544;

// Truncating integer conversion: 720 twips at 600 DPI gives 300 pixels. The product is formed in
// long long.
int TwipsToPixels(long long twips, int dpi) {
    return static_cast<int>(twips * dpi / kTwipsPerInch);
}

} // namespace

CAlignView::CAlignView() {
    // Background and text follow the application palette. Mark colours come from the stored
    // options, with these palette colours passed as the fallbacks.
    const QPalette palette = QApplication::palette();
    m_backgroundColor = palette.color(QPalette::Button);
    m_textColor = palette.color(QPalette::WindowText);
    const AlignOptions& options = AppState().GetAlignOptions();
    m_identicalForeground = StoredColorToQColor(options.identicalForeground, m_textColor);
    m_conservedForeground = StoredColorToQColor(options.conservedForeground, m_textColor);
    m_identicalBackground = StoredColorToQColor(options.identicalBackground, m_backgroundColor);
    m_conservedBackground = StoredColorToQColor(options.conservedBackground, m_backgroundColor);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers its whole rect with either background or the band, so Qt need not clear
    // the viewport first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Copy and Print are enabled only once a layout exists.
    OnCommand(
        fw::ID_EDIT_COPY, [this] { OnEditCopy(); }, [this](fw::CmdUI& ui) { ui.Enable(Layout() != nullptr); });
    OnCommand(
        fw::ID_FILE_PRINT, [this] { OnFilePrint(); }, [this](fw::CmdUI& ui) { ui.Enable(Layout() != nullptr); });
}

CAlignView::~CAlignView() = default;

CAlignDoc* CAlignView::GetDocument() const {
    // Null when the document is not an alignment document; callers treat that as having no
    // renderer.
    return dynamic_cast<CAlignDoc*>(fw::View::GetDocument());
}

void CAlignView::OnInitialUpdate() {
    fw::View::OnInitialUpdate();
    UpdateScrollSizes();
}

void CAlignView::OnUpdate(fw::View*, long) {
    // Reached when the run finishes and the layout first appears: the ranges are recomputed and
    // the whole viewport is repainted.
    UpdateScrollSizes();
    viewport()->update();
}

AlignRenderer* CAlignView::Renderer() const {
    CAlignDoc* doc = GetDocument();
    return doc ? &doc->Renderer() : nullptr;
}

AlignPaint CAlignView::Paint() const {
    AlignPaint paint;
    paint.text = m_textColor;
    paint.identicalForeground = m_identicalForeground;
    paint.identicalBackground = m_identicalBackground;
    paint.conservedForeground = m_conservedForeground;
    paint.conservedBackground = m_conservedBackground;
    return paint;
}

const AlignLayout* CAlignView::Layout() {
    AlignRenderer* renderer = Renderer();
    // Passing this widget makes the first layout use the window's DPI.
    return renderer ? renderer->Layout(this) : nullptr;
}

// Ranges are in pixels. The width is the layout's page width; the height is all lines times the
// line height. Before the layout both are 0, so the bars have no range. One arrow step is a
// character horizontally and a line vertically.
void CAlignView::UpdateScrollSizes() {
    const AlignLayout* layout = Layout();
    const int width = layout ? Renderer()->PrintableWidth() : 0;
    const long long height = layout ? static_cast<long long>(layout->TotalLines()) * layout->m_lineHeight : 0;
    const int lineHeight = layout ? layout->m_lineHeight : 1;
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    horizontalScrollBar()->setSingleStep(layout ? layout->m_charWidth : 1);
    // The height is kept in long long and clamped: 50,000,000 lines of 50 pixels would exceed
    // INT_MAX and are cut to it.
    verticalScrollBar()->setRange(0, static_cast<int>(std::clamp<long long>(height - view.height(), 0, INT_MAX)));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
    verticalScrollBar()->setSingleStep(lineHeight);
}

void CAlignView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
}

void CAlignView::scrollContentsBy(int, int) {
    // Only a repaint: paintEvent reads the scroll bars' values itself, so nothing is moved in
    // place.
    viewport()->update();
}

void CAlignView::DrawAlignment(fw::DC& dc, int firstLine, int lastLine, int x0, int y0) {
    if (const AlignLayout* layout = Layout())
        Renderer()->DrawAlignment(dc, *layout, Paint(), firstLine, lastLine, x0, y0);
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
    // Whole rows covering the area: top 45 and bottom 104 with 20-pixel lines give rows 2 to 5, an
    // 80-pixel band blitted at y 40.
    const int firstRow = std::max(0, area.top() / cy);
    const int lastRow = std::max(firstRow, area.bottom() / cy);
    const int bandHeight = (lastRow - firstRow + 1) * cy;
    CMemoryDC band(&screen, area.width(), bandHeight);
    band.FillSolidRect(QRect(0, 0, area.width(), bandHeight), m_backgroundColor);
    // x0 shifts by the scroll and the area's left edge, so band x 0 lands on area.left. y0 is 0
    // because the band starts at a row's top.
    DrawAlignment(band, firstVisible + firstRow, firstVisible + lastRow, -horizontalScrollBar()->value() - area.left(),
                  0);
    screen.BitBlt(area.left(), firstRow * cy, area.width(), bandHeight, band, 0, 0);
    // Grows only, as the largest width and height seen over all paints.
    m_largestBand = m_largestBand.expandedTo(band.GetBitmap().size());
}

std::string CAlignView::GetAlignmentText() {
    AlignRenderer* renderer = Renderer();
    return renderer ? renderer->GetAlignmentText() : std::string();
}

std::string CAlignView::GetAlignmentRtf() {
    AlignRenderer* renderer = Renderer();
    return renderer ? renderer->GetAlignmentRtf() : std::string();
}

// The text export beside the RTF, for the programs that read no RTF. Both are counted first and checked against
// the memory there is as opening a window is, then made once, straight into the buffers the clipboard keeps.
void CAlignView::OnEditCopy() {
    // Calling Layout() first ensures the renderer's layout is built on this window's metrics
    // before the writers run.
    AlignRenderer* renderer = Layout() ? Renderer() : nullptr;
    if (!renderer)
        return;
    const auto rtfWriter = [renderer](const AlignmentSink& sink) { return renderer->WriteAlignmentRtf(sink); };
    const auto textWriter = [renderer](const AlignmentSink& sink) { return renderer->WriteAlignmentText(sink); };
    // Each writer runs twice, once for the count and again for the bytes, so the layout must not
    // change between the passes.
    const std::uint64_t rtfBytes = CountedBytes(rtfWriter);
    const std::uint64_t textBytes = CountedBytes(textWriter);
    // When there is not enough memory nothing is copied, and the clipboard is left untouched.
    if (!RoomForResult(TextCopyNeed(rtfBytes, textBytes)))
        return;
    const QByteArray rtf = GatheredBytes(rtfBytes, rtfWriter);
    const QByteArray text = GatheredBytes(textBytes, textWriter);
    fw::Clipboard::SetRichText(rtf, text);
}

void CAlignView::OnFilePrint() {
    if (!Layout())
        return;
    const CAlignDoc* doc = GetDocument();
    // Without a document the job gets an empty title.
    fw::Printout::PrintWithDialog(*this, this, doc ? doc->GetTitle() : QString());
}

QFont CAlignView::DisplayFont() const {
    const AlignRenderer* renderer = Renderer();
    return renderer ? renderer->Font() : QFont();
}

bool CAlignView::Print(QPrinter& printer) {
    if (!Layout())
        return false;
    // False without a layout; otherwise whatever the printout reports.
    return fw::Printout(printer).Print(*this);
}

void CAlignView::OnBeginPrinting(fw::DC& dc, fw::PrintInfo& info) {
    const AlignLayout* layout = Layout();
    // A copy, so the printer's page breaks never touch the layout the screen draws.
    m_printLayout = layout ? *layout : AlignLayout();
    // The screen's lines at their size on the screen, a layout pixel 1/dpi of an inch on paper, inside the
    // header's margin on both sides, narrowed to fit where the paper is narrower than that.
    m_printDpiX = layout ? Renderer()->DpiX() : 96;
    m_printDpiY = layout ? Renderer()->DpiY() : 96;
    const double inchesWide =
        info.m_rectDraw.width() / static_cast<double>(std::max(1, info.m_nDpiX)) - 2 * kHeaderX / 100.0;
    const double linesInches = (layout ? Renderer()->PrintableWidth() : 100) / static_cast<double>(m_printDpiX);
    // A 768-pixel layout at 96 DPI is 8 inches. Printable paper 4800 pixels wide at 600 DPI leaves
    // 7.6 inches inside both header margins, so the scale is 0.95. The scale is never above 1.
    m_printScale = std::min(1.0, inchesWide / linesInches);
    const double pixelsPerUnitY = m_printScale * info.m_nDpiY / m_printDpiY;

    const int saved = dc.SaveDC();
    QFont header = QApplication::font();
    header.setPointSize(kHeaderPoints);
    dc.SelectFont(header);
    // The header's top, 0.18 inch in printer pixels, plus the header font's height.
    const int headerBottom = kHeaderY * info.m_nDpiY / 100 + dc.GetTextMetrics().height;
    dc.RestoreDC(saved);
    const long long pageHeightTwips =
        static_cast<long long>(info.m_rectDraw.height()) * kTwipsPerInch / std::max(1, info.m_nDpiY);
    const int footerTop = TwipsToPixels(pageHeightTwips - kFooterFromBottom, info.m_nDpiY);
    // A tenth of an inch separates the body from both the header and the footer.
    const int gap = info.m_nDpiY / 10;
    m_printBodyTop = headerBottom + gap;
    const int bodyPixels = std::max(0, footerTop - gap - m_printBodyTop);
    // Page breaks are in layout pixels. At scale 0.95 from 96 to 600 DPI, one layout pixel is
    // 5.9375 printer pixels, so a 5000-pixel body holds 842 layout pixels.
    m_printLayout.ComputePageBreaks(static_cast<int>(bodyPixels / pixelsPerUnitY));
    // At least one page, so an empty alignment still prints a header and a footer.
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

    // Pages past the layout's count get only header and footer; an empty layout has no pages.
    if (page < m_printLayout.PageCount() && m_printLayout.m_rowCount > 0) {
        saved = dc.SaveDC();
        const double sx = m_printScale * info.m_nDpiX / m_printDpiX;
        const double sy = m_printScale * info.m_nDpiY / m_printDpiY;
        // After this every coordinate given to DrawAlignment is in layout pixels.
        dc.SetScale(sx, sy);
        const int linesPerBlock = m_printLayout.m_rowCount + 1;
        const int first = m_printLayout.PageFirstBlock(page) * linesPerBlock;
        const int last = (m_printLayout.PageLastBlock(page) + 1) * linesPerBlock - 1;
        // The left margin is rounded up in layout units so lines never start left of the header.
        // The body top is converted back from printer pixels.
        DrawAlignment(dc, first, last, static_cast<int>(std::ceil(kHeaderX * info.m_nDpiX / 100.0 / sx)),
                      static_cast<int>(m_printBodyTop / sy));
        dc.RestoreDC(saved);
    }

    // Footer "n of m" in the print face, ending a little right of the page's middle, near the bottom.
    saved = dc.SaveDC();
    // 14 points in printer pixels: 14 x 600 / 72 gives 116 at 600 DPI.
    dc.SelectFont(fw::CreateFixedFont(AppState().m_strPrintFace, -(kFooterPoints * info.m_nDpiY / 72), 400));
    dc.SetBkMode(fw::BkMode::Transparent);
    dc.SetTextColor(Qt::black);
    const QString text = QStringLiteral("%1 of %2").arg(info.m_nCurPage).arg(pages);
    const long long pageWidthTwips =
        static_cast<long long>(info.m_rectDraw.width()) * kTwipsPerInch / std::max(1, info.m_nDpiX);
    const long long pageHeightTwips =
        static_cast<long long>(info.m_rectDraw.height()) * kTwipsPerInch / std::max(1, info.m_nDpiY);
    // Right-aligned so the text ends at the fraction of the page width; a negative x is clamped to
    // 0 below.
    const int x = TwipsToPixels(static_cast<long long>(kFooterRight * pageWidthTwips), info.m_nDpiX) -
                  dc.GetTextExtent(text).width();
    const int y = TwipsToPixels(pageHeightTwips - kFooterFromBottom, info.m_nDpiY);
    dc.TextOut(std::max(0, x), std::max(0, y), text);
    dc.RestoreDC(saved);
    // Printing stops after the last page, or after the first when there are none.
    if (info.m_nCurPage >= pages)
        info.m_bContinuePrinting = false;
}
