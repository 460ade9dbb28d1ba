#include "DrewPlotView.h"

#include "AppState.h"
#include "AtomicFile.h"
#include "Clipboard.h"
#include "CommandIds.h"
#include "ContextMenu.h"
#include "DrewPlotDoc.h"
#include "EmfDC.h"
#include "MemoryDC.h"
#include "PageFrame.h"
#include "PainterDC.h"
#include "ResourceIds.h"
#include "StatusPanes.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr double kMetafileScale = 1.5;
// A copied picture's PNG stays within what one bitmap may hold.
constexpr long long kMaxPngPixels = 1LL << 26;

QColor Caption() {
    return QColor::fromRgb(kPlotInactiveCaption);
}

} // namespace

CDrewPlotView::CDrewPlotView() {
    const QColor ink = palette().color(QPalette::WindowText);
    m_framePen = QPen(ink, 2, Qt::SolidLine);
    m_zeroPen = QPen(ink, 1, Qt::DotLine);
    m_curvePen = QPen(ink, 1, Qt::SolidLine);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    CreateLabelFont();

    OnCommand(fw::ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnUpdateCommand(fw::ID_EDIT_CUT, [](fw::CmdUI& ui) { ui.Enable(false); });
    OnUpdateCommand(fw::ID_EDIT_PASTE, [](fw::CmdUI& ui) { ui.Enable(false); });
    OnCommand(fw::ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(fw::ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(); });
}

CDrewPlotView::~CDrewPlotView() = default;

CDrewPlotDoc* CDrewPlotView::GetDocument() const {
    return dynamic_cast<CDrewPlotDoc*>(fw::View::GetDocument());
}

void CDrewPlotView::CreateLabelFont() {
    m_labelFont = QApplication::font();
    m_labelFont.setWeight(QFont::Bold);
    m_labelFont.setStyleStrategy(QFont::PreferOutline);
    m_labelFont.setPixelSize(std::max(1, static_cast<int>(12 * AppState().GetScreenScale())));
}

void CDrewPlotView::OnInitialUpdate() {
    CreateLabelFont();
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    fw::View::OnInitialUpdate();
}

void CDrewPlotView::OnUpdate(fw::View*, long) {
    m_pCache.reset();
    viewport()->update();
}

bool CDrewPlotView::LayOut(int clientWidth) {
    if (m_bLaidOut)
        return true;
    CDrewPlotDoc* doc = GetDocument();
    if (!doc || doc->IsWorkerRunning() || doc->PointCount() <= 0)
        return false;
    const int width = std::max(clientWidth, kPlotMinClientWidth) - 20;
    m_layout = LayOutPlot(width, doc->GetValues().data(), doc->PointCount(), doc->GetFirstX());
    m_nTextHeight = std::max(1, QFontMetrics(m_labelFont, viewport()).height());
    m_bLaidOut = true;
    m_pCache.reset();
    UpdateScrollBars();
    return true;
}

void CDrewPlotView::EnsureLaidOutForExport() {
    if (!m_bLaidOut)
        LayOut(viewport()->width());
}

void CDrewPlotView::UpdateScrollBars() {
    const int width = m_bLaidOut ? m_layout.width : 0;
    const int height = m_bLaidOut ? m_layout.pictureHeight : 0;
    const QSize page = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, width - page.width()));
    horizontalScrollBar()->setPageStep(std::max(1, page.width()));
    horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 10));
    verticalScrollBar()->setRange(0, std::max(0, height - page.height()));
    verticalScrollBar()->setPageStep(std::max(1, page.height()));
    verticalScrollBar()->setSingleStep(m_nTextHeight);
}

PlotStyle CDrewPlotView::Style(const PlotLayout&) const {
    PlotStyle style;
    const CDrewPlotDoc* doc = GetDocument();
    style.values = doc ? doc->GetValues().data() : nullptr;
    style.labelFont = &m_labelFont;
    style.xTitle = doc ? &doc->GetXTitle() : nullptr;
    style.yTitle = doc ? &doc->GetYTitle() : nullptr;
    style.textColor = m_curvePen.color().rgb() & 0xFFFFFF;
    return style;
}

void CDrewPlotView::DrawPlot(fw::DC& dc) {
    if (!m_bLaidOut)
        return;
    DrawPlotRows(dc, m_layout, Style(m_layout), 0, m_layout.rows, 0, true);
}

void CDrewPlotView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    CDrewPlotDoc* doc = GetDocument();
    if (!doc || doc->IsWorkerRunning()) {
        painter.fillRect(event->rect(), Caption());
        return;
    }
    if (!m_bLaidOut && viewport()->width() >= kPlotMinClientWidth)
        LayOut(viewport()->width());
    if (!m_bLaidOut) {
        painter.fillRect(event->rect(), Caption());
        return;
    }
    // The band in sight starts at a whole number of text lines.
    const int top = verticalScrollBar()->value() / m_nTextHeight * m_nTextHeight;
    const int left = horizontalScrollBar()->value();
    const int bandHeight = std::min(viewport()->height() + m_nTextHeight, std::max(0, m_layout.pictureHeight - top));
    if (!m_pCache || m_nCacheTop != top || m_pCache->GetBitmap().height() != bandHeight) {
        m_pCache.reset();
        m_nCacheTop = top;
        if (bandHeight > 0) {
            m_pCache = std::make_unique<CMemoryDC>(nullptr, m_layout.width, bandHeight);
            // Rows reaching into the band, with one row's labels spilling over on each side.
            const int firstRow = std::max(0, top / m_layout.rowHeight - 1);
            const int endRow = std::min(m_layout.rows, (top + bandHeight) / m_layout.rowHeight + 2);
            DrawPlotRows(*m_pCache, m_layout, Style(m_layout), firstRow, endRow, top, true);
        }
    }
    painter.fillRect(viewport()->rect(), Caption());
    if (m_pCache && !m_pCache->GetBitmap().isNull())
        painter.drawImage(QPoint(-left, 0), m_pCache->GetBitmap());
}

void CDrewPlotView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CDrewPlotView::scrollContentsBy(int, int) {
    viewport()->update();
}

void CDrewPlotView::RecordMetafile(fw::EmfDC& emf) {
    EnsureLaidOutForExport();
    emf.SetBkMode(fw::BkMode::Transparent);
    emf.SetScale(kMetafileScale, kMetafileScale);
    DrawPlot(emf);
}

QByteArray CDrewPlotView::RenderMetafile() {
    fw::EmfDC emf(viewport());
    RecordMetafile(emf);
    return emf.Close();
}

bool CDrewPlotView::SaveMetafile(const std::string& path) {
    AtomicFileWriter file(path);
    if (!file.IsOpen())
        return false;
    fw::EmfDC emf(viewport(), [&file](std::uint64_t at, const char* bytes, std::size_t size) {
        return file.WriteAt(at, std::string_view(bytes, size));
    });
    RecordMetafile(emf);
    emf.Close();
    return emf.Written() && file.Commit();
}

void CDrewPlotView::OnEditCopy() {
    const QByteArray emf = RenderMetafile();
    QImage picture;
    if (m_bLaidOut) {
        const int height =
            static_cast<int>(std::min<long long>(m_layout.pictureHeight, kMaxPngPixels / std::max(1, m_layout.width)));
        CMemoryDC bitmap(nullptr, m_layout.width, height);
        DrawPlotRows(bitmap, m_layout, Style(m_layout), 0, m_layout.rows, 0, true);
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
    dc.SetScale(info.m_nDpiX / 100.0, info.m_nDpiY / 100.0);
    const int pageWidth = info.m_rectDraw.width() * 100 / std::max(1, info.m_nDpiX);
    const int pageHeight = info.m_rectDraw.height() * 100 / std::max(1, info.m_nDpiY);
    CDrewPlotDoc* doc = GetDocument();
    const bool values = doc && !doc->IsWorkerRunning() && doc->PointCount() > 0;
    m_printLayout = values ? LayOutPlot(pageWidth - 20, doc->GetValues().data(), doc->PointCount(), doc->GetFirstX())
                           : PlotLayout{};
    const int rowsPerPage = m_printLayout.rowHeight > 0 ? std::max(1, pageHeight / m_printLayout.rowHeight) : 1;
    m_pageBreaks = PlotPageBreaks(m_printLayout.rows, rowsPerPage);
    m_nPrintPages = std::max(1, static_cast<int>(m_pageBreaks.size()) - 1);
    info.m_nMaxPage = m_nPrintPages;
}

void CDrewPlotView::OnPrint(fw::DC& dc, fw::PrintInfo& info) {
    dc.SetScale(info.m_nDpiX / 100.0, info.m_nDpiY / 100.0);
    PrintHeader(dc, info);
    const std::size_t page = static_cast<std::size_t>(std::max(1, info.m_nCurPage));
    if (page < m_pageBreaks.size()) {
        const int first = m_pageBreaks[page - 1];
        const int end = m_pageBreaks[page];
        DrawPlotRows(dc, m_printLayout, Style(m_printLayout), first, end, first * m_printLayout.rowHeight, false);
    }
    PrintFooter(dc, info);
}

void CDrewPlotView::PrintHeader(fw::DC& dc, fw::PrintInfo&) {
    PrintPageHeader(dc);
}

void CDrewPlotView::PrintFooter(fw::DC& dc, fw::PrintInfo& info) {
    PrintPageFooter(dc, info, m_nPrintPages, m_labelFont);
}
