/*
 * Shows the document's plot through the document's PlotRenderer, which is laid out once for the
 * viewport width and then drawn only as a band of rows around the scroll position, into a memory
 * bitmap kept until the band's top or height changes. While the document's worker runs, or while
 * nothing is laid out, the window is filled with the caption colour. Copy, print and metafile
 * export each call EnsureLaidOutForExport first, so they work even before the first paint.
 * Printing makes its own layout at the page width in OnBeginPrinting, and OnPrint then draws the
 * rows between two page breaks.
 */
#include "DrewPlotView.h"

#include "Clipboard.h"
#include "CommandIds.h"
#include "ContextMenu.h"
#include "DrewPlotDoc.h"
#include "MemoryDC.h"
#include "MemoryMessages.h"
#include "PageFrame.h"
#include "PainterDC.h"
#include "ResourceIds.h"
#include "StatusPanes.h"
#include "WindowTemplates.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// A copied picture's PNG stays within what one bitmap may hold.
constexpr long long kMaxPngPixels = 1LL << 26;

QColor Caption() {
    return QColor::fromRgb(kPlotInactiveCaption);
}

} // namespace

// All three pens take the palette's text colour. The viewport is marked opaque without auto fill
// because paintEvent fills all of it on every paint. Cut and paste stay disabled, and both print
// commands go through the dialog.
CDrewPlotView::CDrewPlotView() {
    const QColor ink = palette().color(QPalette::WindowText);
    m_framePen = QPen(ink, 2, Qt::SolidLine);
    m_zeroPen = QPen(ink, 1, Qt::DotLine);
    m_curvePen = QPen(ink, 1, Qt::SolidLine);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    OnCommand(fw::ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnUpdateCommand(fw::ID_EDIT_CUT, [](fw::CmdUI& ui) { ui.Enable(false); });
    OnUpdateCommand(fw::ID_EDIT_PASTE, [](fw::CmdUI& ui) { ui.Enable(false); });
    OnCommand(fw::ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(fw::ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(); });
}

CDrewPlotView::~CDrewPlotView() = default;

// The cast yields null without a document or with one of another type, so every caller checks the
// result or goes through Renderer, which does.
CDrewPlotDoc* CDrewPlotView::GetDocument() const {
    return dynamic_cast<CDrewPlotDoc*>(fw::View::GetDocument());
}

PlotRenderer* CDrewPlotView::Renderer() const {
    CDrewPlotDoc* doc = GetDocument();
    return doc ? &doc->Renderer() : nullptr;
}

bool CDrewPlotView::IsLaidOut() const {
    const PlotRenderer* renderer = Renderer();
    return renderer && renderer->IsLaidOut();
}

// Without a renderer this returns a static empty layout, so the reference is always valid.
const PlotLayout& CDrewPlotView::Layout() const {
    static const PlotLayout kNone;
    const PlotRenderer* renderer = Renderer();
    return renderer ? renderer->Layout() : kNone;
}

const QFont& CDrewPlotView::LabelFont() const {
    static const QFont kNone;
    const PlotRenderer* renderer = Renderer();
    return renderer ? renderer->LabelFont() : kNone;
}

// The scroll ranges stay empty until the first layout sizes them in LayOut.
void CDrewPlotView::OnInitialUpdate() {
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    fw::View::OnInitialUpdate();
}

void CDrewPlotView::OnUpdate(fw::View*, long hint) {
    // A save first lays the plot out for this window's width, as a paint would.
    if (hint == kPlotHintLayOutForSave) {
        EnsureLaidOutForExport();
        return;
    }
    // Any other hint drops the cached band, so the next paint redraws it from the document.
    m_pCache.reset();
    viewport()->update();
}

// The scroll bars are sized and the band dropped only on the first successful layout;
// m_bScrollSized is never cleared here.
bool CDrewPlotView::LayOut(int clientWidth) {
    PlotRenderer* renderer = Renderer();
    if (!renderer || !renderer->LayOut(clientWidth, viewport()))
        return false;
    if (!m_bScrollSized) {
        m_bScrollSized = true;
        m_pCache.reset();
        UpdateScrollBars();
    }
    return true;
}

void CDrewPlotView::EnsureLaidOutForExport() {
    if (!IsLaidOut())
        LayOut(viewport()->width());
}

// For example, a picture 1000 wide in a viewport 400 wide gives a horizontal range of 0 to 600, a
// page step of 400 and a single step of 40. The vertical single step is one text line, or 16
// before a layout exists.
void CDrewPlotView::UpdateScrollBars() {
    const bool laidOut = IsLaidOut();
    const int width = laidOut ? Layout().width : 0;
    const int height = laidOut ? Layout().pictureHeight : 0;
    const QSize page = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, width - page.width()));
    horizontalScrollBar()->setPageStep(std::max(1, page.width()));
    horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 10));
    verticalScrollBar()->setRange(0, std::max(0, height - page.height()));
    verticalScrollBar()->setPageStep(std::max(1, page.height()));
    verticalScrollBar()->setSingleStep(laidOut ? Renderer()->TextHeight() : 16);
}

void CDrewPlotView::DrawPlot(fw::DC& dc) {
    if (const PlotRenderer* renderer = Renderer())
        renderer->DrawPlot(dc);
}

void CDrewPlotView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    CDrewPlotDoc* doc = GetDocument();
    // While the worker runs, the values are not drawn, only the caption colour.
    if (!doc || doc->IsWorkerRunning()) {
        painter.fillRect(event->rect(), Caption());
        return;
    }
    // The layout may have been made for a save before this view first painted.
    if ((!IsLaidOut() && viewport()->width() >= kPlotMinClientWidth) || (IsLaidOut() && !m_bScrollSized))
        LayOut(viewport()->width());
    if (!IsLaidOut()) {
        painter.fillRect(event->rect(), Caption());
        return;
    }
    const PlotRenderer& renderer = *Renderer();
    const PlotLayout& layout = renderer.Layout();
    const int textHeight = renderer.TextHeight();
    // The band in sight starts at a whole number of text lines.
    const int top = verticalScrollBar()->value() / textHeight * textHeight;
    const int left = horizontalScrollBar()->value();
    // The band runs one text line past the viewport because top was rounded down, and it is cut at
    // the picture's end. For example, text height 20, scroll 45, viewport 300 and picture 1000
    // give top 40 and band 320.
    const int bandHeight = std::min(viewport()->height() + textHeight, std::max(0, layout.pictureHeight - top));
    // The bitmap is redrawn only when the band's top or height changes; horizontal scrolling
    // reuses it.
    if (!m_pCache || m_nCacheTop != top || m_pCache->GetBitmap().height() != bandHeight) {
        m_pCache.reset();
        m_nCacheTop = top;
        if (bandHeight > 0) {
            m_pCache = std::make_unique<CMemoryDC>(nullptr, layout.width, bandHeight);
            // Rows reaching into the band, with one row's labels spilling over on each side.
            const int firstRow = std::max(0, top / layout.rowHeight - 1);
            // With row height 100, top 40 and band 320, the rows drawn are 0 up to min(rows, 5).
            const int endRow = std::min(layout.rows, (top + bandHeight) / layout.rowHeight + 2);
            DrawPlotRows(*m_pCache, layout, renderer.Style(), firstRow, endRow, top, true);
        }
    }
    // The whole viewport is filled first, so space right of or below the picture shows the caption
    // colour.
    painter.fillRect(viewport()->rect(), Caption());
    if (m_pCache && !m_pCache->GetBitmap().isNull())
        painter.drawImage(QPoint(-left, 0), m_pCache->GetBitmap());
}

void CDrewPlotView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// Scrolling only repaints, because paintEvent reads both scroll bar values itself.
void CDrewPlotView::scrollContentsBy(int, int) {
    viewport()->update();
}

QByteArray CDrewPlotView::RenderMetafile() {
    EnsureLaidOutForExport();
    PlotRenderer* renderer = Renderer();
    return renderer ? renderer->RenderMetafile(viewport()) : QByteArray();
}

bool CDrewPlotView::SaveMetafile(const std::string& path) {
    EnsureLaidOutForExport();
    PlotRenderer* renderer = Renderer();
    return renderer && renderer->SaveMetafile(path, viewport());
}

// Checked first as opening a window is, the need named when there is not room.
void CDrewPlotView::OnEditCopy() {
    EnsureLaidOutForExport();
    int height = 0;
    // The need counted starts at 64 items and adds one for each point to draw.
    std::uint64_t items = 64;
    if (IsLaidOut()) {
        const PlotLayout& layout = Layout();
        // The bitmap height is capped so that width times height stays within 2^26 pixels; a width
        // of 2048 allows at most 32768 rows.
        height = static_cast<int>(std::min<long long>(layout.pictureHeight, kMaxPngPixels / std::max(1, layout.width)));
        const CDrewPlotDoc* doc = GetDocument();
        items += doc ? static_cast<std::uint64_t>(std::max(0, doc->PointCount())) : 0;
        // When RoomForResult refuses, nothing is put on the clipboard.
        if (!RoomForResult(PictureCopyNeed(items, static_cast<std::uint64_t>(layout.width) * std::max(0, height))))
            return;
    }
    const QByteArray emf = RenderMetafile();
    QImage picture;
    // Without a layout, the clipboard gets the metafile with an empty image.
    if (IsLaidOut()) {
        const PlotLayout& layout = Layout();
        CMemoryDC bitmap(nullptr, layout.width, height);
        DrawPlotRows(bitmap, layout, Renderer()->Style(), 0, layout.rows, 0, true);
        picture = bitmap.GetBitmap();
    }
    fw::Clipboard::SetMetafile(emf, picture);
}

void CDrewPlotView::OnFilePrint() {
    EnsureLaidOutForExport();
    CDrewPlotDoc* doc = GetDocument();
    fw::Printout::PrintWithDialog(*this, this, doc ? doc->GetTitle() : QString());
}

// Pages are laid out in hundredths of an inch, y growing downwards, from the printable area's corner.
void CDrewPlotView::OnBeginPrinting(fw::DC& dc, fw::PrintInfo& info) {
    EnsureLaidOutForExport();
    // One unit becomes a hundredth of an inch; at 600 dpi that is 6 device pixels.
    dc.SetScale(info.m_nDpiX / 100.0, info.m_nDpiY / 100.0);
    // A 4800-pixel printable width at 600 dpi gives 800 hundredths.
    const int pageWidth = info.m_rectDraw.width() * 100 / std::max(1, info.m_nDpiX);
    CDrewPlotDoc* doc = GetDocument();
    const bool values = doc && !doc->IsWorkerRunning() && doc->PointCount() > 0;
    // While the worker runs, or without points, the print layout is empty and only the header and
    // footer print.
    m_printLayout = values ? LayOutPlot(pageWidth - 20, doc->GetValues().data(), doc->PointCount(), doc->GetFirstX())
                           : PlotLayout{};
    // The rows stand between the header and the page numbers.
    const int bodyHeight = PageBodyRect(info).height();
    // At least one row goes on each page; a body 900 high with rows 200 high takes 4 rows.
    const int rowsPerPage = m_printLayout.rowHeight > 0 ? std::max(1, bodyHeight / m_printLayout.rowHeight) : 1;
    m_pageBreaks = PlotPageBreaks(m_printLayout.rows, rowsPerPage);
    // m_pageBreaks holds one more entry than there are pages, so the count is its size minus one,
    // never below 1.
    m_nPrintPages = std::max(1, static_cast<int>(m_pageBreaks.size()) - 1);
    info.m_nMaxPage = m_nPrintPages;
}

void CDrewPlotView::OnPrint(fw::DC& dc, fw::PrintInfo& info) {
    dc.SetScale(info.m_nDpiX / 100.0, info.m_nDpiY / 100.0);
    PrintHeader(dc, info);
    // Page k draws rows breaks[k-1] up to breaks[k], shifted so the first row meets the body's
    // top. A page past the breaks gets only its header and footer.
    const std::size_t page = static_cast<std::size_t>(std::max(1, info.m_nCurPage));
    if (page < m_pageBreaks.size()) {
        const int first = m_pageBreaks[page - 1];
        const int end = m_pageBreaks[page];
        DrawPlotRows(dc, m_printLayout, Renderer()->Style(), first, end,
                     first * m_printLayout.rowHeight - PageBodyRect(info).top(), false);
    }
    PrintFooter(dc, info);
}

void CDrewPlotView::PrintHeader(fw::DC& dc, fw::PrintInfo&) {
    PrintPageHeader(dc);
}

void CDrewPlotView::PrintFooter(fw::DC& dc, fw::PrintInfo& info) {
    // The page total comes from OnBeginPrinting.
    PrintPageFooter(dc, info, m_nPrintPages, LabelFont());
}
