/*
 * Shows a CResultDoc's result in a scroll area and forwards most queries and exports to the
 * document's ResultRenderer. Painting lays out on demand, then draws a band of the picture that
 * starts on a whole line into a cached memory bitmap. That bitmap is reused until the band's top
 * or height changes, and OnUpdate drops it. Copy first checks that there is room, then puts a
 * metafile with a bitmap, or RTF with plain text, on the clipboard. Printing counts pages in
 * OnBeginPrinting, and OnPrint then scales each page from the layout's resolution to the
 * printer's.
 */
#include "ResultView.h"

#include "Clipboard.h"
#include "CommandIds.h"
#include "ContextMenu.h"
#include "MemoryDC.h"
#include "MemoryMessages.h"
#include "PageFrame.h"
#include "ResourceIds.h"
#include "ResultDoc.h"
#include "StatusPanes.h"
#include "WindowTemplates.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The most pixels the copied bitmap may hold (2^26); its height is cut to fit this at the
// picture's width.
constexpr long long kMaxPngPixels = 1LL << 26;

} // namespace

CResultView::CResultView() {
    m_clrBackground = palette().color(QPalette::Button);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole viewport itself, so Qt's background fill is off and the viewport
    // is declared opaque.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    OnCommand(fw::ID_EDIT_COPY, [this] { OnEditCopy(); });
    // Cut and paste are always disabled; only copy acts in this view.
    OnUpdateCommand(fw::ID_EDIT_CUT, [](fw::CmdUI& ui) { ui.Enable(false); });
    OnUpdateCommand(fw::ID_EDIT_PASTE, [](fw::CmdUI& ui) { ui.Enable(false); });
    // Both print commands go through the print dialog.
    OnCommand(fw::ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(fw::ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(); });
}

CResultView::~CResultView() = default;

CResultDoc* CResultView::GetDocument() const {
    // Null when the attached document is not a CResultDoc.
    return dynamic_cast<CResultDoc*>(fw::View::GetDocument());
}

void CResultView::OnInitialUpdate() {
    // No scrolling until LayOut has sized the picture.
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    fw::View::OnInitialUpdate();
}

void CResultView::OnUpdate(fw::View*, long) {
    // Drops the cached band so the next paint redraws it from the renderer.
    m_pMemDC.reset();
    viewport()->update();
}

// The first CResultView among the document's views; null for a null document or when there is
// none.
CResultView* CResultView::Of(const fw::Document* doc) {
    if (doc)
        for (fw::View* v : doc->GetViews())
            if (auto* view = dynamic_cast<CResultView*>(v))
                return view;
    return nullptr;
}

ResultRenderer* CResultView::GetRenderer() const {
    CResultDoc* doc = GetDocument();
    return doc ? &doc->Renderer() : nullptr;
}

bool CResultView::ShowsMap() const {
    const ResultRenderer* layout = GetRenderer();
    return layout && layout->ShowsMap();
}

bool CResultView::ShowsText() const {
    const ResultRenderer* layout = GetRenderer();
    return layout && layout->ShowsText();
}

bool CResultView::IsLaidOut() const {
    const ResultRenderer* layout = GetRenderer();
    return layout && layout->IsLaidOut();
}

// These forwards dereference the renderer unchecked, so they need a CResultDoc behind the view;
// the checked ones answer false or a default instead.
int CResultView::RowsTop() const {
    return GetRenderer()->RowsTop();
}

const MapRowStore& CResultView::Rows() const {
    return GetRenderer()->Rows();
}

const std::vector<std::int32_t>& CResultView::PageBreaks() const {
    return GetRenderer()->PageBreaks();
}

const GraphicMapGeometry& CResultView::Map() const {
    return GetRenderer()->Map();
}

QSize CResultView::TotalSize() const {
    const ResultRenderer* layout = GetRenderer();
    // 100 x 100 matches the renderer's initial size.
    return layout ? layout->TotalSize() : QSize(100, 100);
}

int CResultView::CharWidth() const {
    return GetRenderer()->CharWidth();
}

int CResultView::LineHeight() const {
    return GetRenderer()->LineHeight();
}

int CResultView::MarginX() const {
    return GetRenderer()->MarginX();
}

const QFont& CResultView::PrintFont() const {
    return GetRenderer()->PrintFont();
}

bool CResultView::LayOut() {
    ResultRenderer* layout = GetRenderer();
    if (!layout || !layout->LayOut(viewport()))
        return false;
    // The layout may have been made for a save before this view first looked.
    if (!m_bScrollSized) {
        m_bScrollSized = true;
        m_pMemDC.reset();
        UpdateScrollBars();
    }
    return true;
}

void CResultView::UpdateScrollBars() {
    // The scroll ranges cover only what lies beyond the viewport, and a line step is a tenth of
    // it. Example: height 3000 in a viewport 600 high gives a range of 0..2400, a page of 600 and
    // a step of 60.
    const QSize total = TotalSize();
    const QSize page = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, total.width() - page.width()));
    horizontalScrollBar()->setPageStep(std::max(1, page.width()));
    horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 10));
    verticalScrollBar()->setRange(0, std::max(0, total.height() - page.height()));
    verticalScrollBar()->setPageStep(std::max(1, page.height()));
    verticalScrollBar()->setSingleStep(std::max(1, page.height() / 10));
}

void CResultView::DrawResults(fw::DC& dc, const fw::PrintInfo* info, int bandTop, int bandBottom) {
    if (ResultRenderer* layout = GetRenderer())
        layout->DrawResults(dc, info, bandTop, bandBottom);
}

void CResultView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // Laid out on each paint, so a freshly filled document shows without another update; without a
    // layout only the background is painted.
    LayOut();
    const QSize total = TotalSize();
    if (!IsLaidOut() || total.width() < 1 || total.height() < 1) {
        painter.fillRect(event->rect(), m_clrBackground);
        return;
    }
    const ResultRenderer& layout = *GetRenderer();
    const int lineHeight = layout.LineHeight();
    // On the first paint of a map, the view starts a quarter (circular) or an eighth (linear) of
    // the way down the picture.
    if (m_bFirstPaint) {
        m_bFirstPaint = false;
        if (ShowsMap())
            verticalScrollBar()->setValue(total.height() / (layout.Map().circular ? 4 : 8));
    }
    // The picture from the last whole line above the scroll position.
    const int top = verticalScrollBar()->value() / lineHeight * lineHeight;
    const int left = horizontalScrollBar()->value();
    const int bandHeight = std::min(viewport()->height() + lineHeight, std::max(0, total.height() - top));
    // The band is redrawn only when its top or height changes; a horizontal scroll reuses it,
    // shifted left by left.
    if (!m_pMemDC || m_nBandTop != top || m_pMemDC->GetBitmap().height() != bandHeight) {
        m_pMemDC.reset();
        m_nBandTop = top;
        if (bandHeight > 0) {
            m_pMemDC = std::make_unique<CMemoryDC>(nullptr, total.width(), bandHeight);
            m_pMemDC->FillSolidRect(QRect(0, 0, total.width(), bandHeight), m_clrBackground);
            m_pMemDC->SetBkColor(m_clrBackground);
            // The renderer shifts the picture up by top and draws only the rows reaching into the
            // band.
            layout.DrawResults(*m_pMemDC, nullptr, top, top + bandHeight);
        }
    }
    // Background first, since the band may be narrower or shorter than the viewport.
    painter.fillRect(viewport()->rect(), m_clrBackground);
    if (m_pMemDC && !m_pMemDC->GetBitmap().isNull())
        painter.drawImage(QPoint(-left, 0), m_pMemDC->GetBitmap());
}

void CResultView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges depend on the viewport's size.
    UpdateScrollBars();
}

void CResultView::scrollContentsBy(int, int) {
    viewport()->update(); // a scroll repaints the whole window
}

std::string CResultView::WriteText() {
    // Each export lays out first so it works before the view has ever painted; when the layout
    // fails, the renderer's writer is still called.
    LayOut();
    ResultRenderer* layout = GetRenderer();
    return layout ? layout->WriteText() : std::string();
}

std::string CResultView::WriteRtf() {
    LayOut();
    ResultRenderer* layout = GetRenderer();
    return layout ? layout->WriteRtf() : std::string();
}

bool CResultView::WriteText(const std::function<bool(std::string_view)>& sink) {
    LayOut();
    ResultRenderer* layout = GetRenderer();
    return layout && layout->WriteText(sink);
}

bool CResultView::WriteRtf(const std::function<bool(std::string_view)>& sink) {
    LayOut();
    ResultRenderer* layout = GetRenderer();
    return layout && layout->WriteRtf(sink);
}

QByteArray CResultView::RenderMetafile(double inchesPerUnit) {
    LayOut();
    ResultRenderer* layout = GetRenderer();
    // The viewport is the reference device, giving the metafile the window's resolution.
    return layout ? layout->RenderMetafile(inchesPerUnit, viewport()) : QByteArray();
}

bool CResultView::SaveMetafile(const std::string& path, double inchesPerUnit) {
    LayOut();
    ResultRenderer* layout = GetRenderer();
    return layout && layout->SaveMetafile(path, inchesPerUnit, viewport());
}

// Checked first as opening a window is (the need named when there is not room), then made once: each rendering
// straight into the buffer the clipboard keeps.
void CResultView::OnEditCopy() {
    LayOut();
    ResultRenderer* renderer = GetRenderer();
    if (!renderer)
        return;
    if (ShowsMap()) {
        const QSize total = TotalSize();
        // Height is cut to kMaxPngPixels / width, so 4000 wide allows at most 16777 rows; it is
        // zero without a layout, so the room check counts no bitmap.
        const int height =
            IsLaidOut()
                ? static_cast<int>(std::min<long long>(total.height(), kMaxPngPixels / std::max(1, total.width())))
                : 0;
        const GraphicMapGeometry& map = renderer->Map();
        // A count of drawn items for the room check, with 64 added for the fixed parts.
        const std::uint64_t items = map.labelTexts.size() + map.tickStarts.size() + map.markStarts.size() + 64;
        // When there is no room, nothing goes to the clipboard.
        if (!RoomForResult(PictureCopyNeed(items, static_cast<std::uint64_t>(total.width()) * std::max(0, height))))
            return;
        const QByteArray emf = RenderMetafile(kResultCopyInchesPerUnit);
        QImage picture;
        if (IsLaidOut()) {
            CMemoryDC bitmap(nullptr, total.width(), height);
            // The bitmap is white rather than the window's background, and holds only the top
            // height rows.
            bitmap.FillSolidRect(QRect(0, 0, total.width(), height), Qt::white);
            DrawResults(bitmap, nullptr, 0, height);
            picture = bitmap.GetBitmap();
        }
        fw::Clipboard::SetMetafile(emf, picture);
        return;
    }
    // The text export beside the RTF, for the programs that read no RTF.
    if (ShowsText()) {
        // Both sizes are known without making the renderings, so the check comes before either
        // buffer is built.
        if (!RoomForResult(TextCopyNeed(renderer->RtfSize(), renderer->TextSize())))
            return;
        QByteArray rtf = renderer->RtfBytes();
        QByteArray text = renderer->TextBytes();
        fw::Clipboard::SetRichText(std::move(rtf), std::move(text));
    }
}

void CResultView::OnFilePrint() {
    LayOut();
    CResultDoc* doc = GetDocument();
    fw::Printout::PrintWithDialog(*this, this, doc ? doc->GetTitle() : QString());
}

void CResultView::OnBeginPrinting(fw::DC&, fw::PrintInfo& info) {
    LayOut();
    // One page per page break, plus page 1 for the map; a map without text prints on a single
    // page. Example: 3 breaks under a map give 4 pages.
    const int entries = IsLaidOut() ? static_cast<int>(PageBreaks().size()) : 0;
    m_nPrintPages = std::max(1, entries + (ShowsMap() ? 1 : 0));
    if (!ShowsText())
        m_nPrintPages = 1;
    info.m_nMaxPage = m_nPrintPages;
}

// One layout unit is a pixel of the screen the layout was made on, as long on paper as on that screen, so that the
// fonts print at the size their page shows; y down from the printable area's corner. A page whose picture leaves
// the room between the header and the page numbers (a linear map's stacked labels, a line of many stacked names)
// is moved into it, and scaled down where it is larger. The map, whatever its height, stands in the middle of
// that room from top to bottom.
void CResultView::OnPrint(fw::DC& dc, fw::PrintInfo& info) {
    // The header and footer draw in hundredths of an inch: at 600 dpi, one hundredth is 6 device
    // units.
    const double sx = info.m_nDpiX / 100.0;
    const double sy = info.m_nDpiY / 100.0;
    dc.SetScale(sx, sy);
    PrintHeader(dc, info);
    const ResultRenderer& layout = *GetRenderer();
    // Only page 1 of a map view holds the map.
    const bool mapPage = ShowsMap() && info.m_nCurPage == 1;
    // The body, in hundredths of an inch, as whole layout units inside it.
    const QRect body = PageBodyRect(info);
    const double ux = layout.DpiX() / 100.0;
    const double uy = layout.DpiY() / 100.0;
    // The body is converted to layout units, rounding the near edges up and the far ones down so
    // the units stay inside it. Example at 96 dpi: left 75 becomes 72, and right 774 becomes
    // floor(775 × 0.96) − 1 = 743.
    const QRect bodyUnits(
        QPoint(static_cast<int>(std::ceil(body.left() * ux)), static_cast<int>(std::ceil(body.top() * uy))),
        QPoint(static_cast<int>(std::floor((body.right() + 1) * ux)) - 1,
               static_cast<int>(std::floor((body.bottom() + 1) * uy)) - 1));
    const PagePlacement placed = PlaceOnPage(layout.PageContent(info.m_nCurPage), bodyUnits, mapPage);
    // A layout unit is 1/ux hundredths, each worth sx device units, times the placement's scale.
    dc.SetScale(sx / ux * placed.scale, sy / uy * placed.scale);
    layout.DrawPage(dc, info, placed.shift);
    // Back to hundredths for the footer.
    dc.SetScale(sx, sy);
    PrintFooter(dc, info);
}

void CResultView::PrintHeader(fw::DC& dc, fw::PrintInfo&) {
    PrintPageHeader(dc);
}

void CResultView::PrintFooter(fw::DC& dc, fw::PrintInfo& info) {
    // m_nPrintPages is set by OnBeginPrinting, which must run first for the footer's page total to
    // be right.
    PrintPageFooter(dc, info, m_nPrintPages);
}
