#include "ResultView.h"

#include "AppState.h"
#include "AtomicFile.h"
#include "Clipboard.h"
#include "CommandIds.h"
#include "ContextMenu.h"
#include "EmfDC.h"
#include "Font.h"
#include "MapRowText.h"
#include "MemoryDC.h"
#include "PageFrame.h"
#include "ResourceIds.h"
#include "ResultDoc.h"
#include "ResultTables.h"
#include "StatusPanes.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kReferenceDpi = 96.0; // the metafile's device pixels
constexpr long long kMaxPngPixels = 1LL << 26;

FontSettings PrintFontSettings() {
    const CAppState& state = AppState();
    return state.m_pPrintFont ? *state.m_pPrintFont : DefaultPrintFont();
}

QString PrintFace() {
    const QString face = AppState().m_strPrintFace;
    return face.isEmpty() ? QStringLiteral("Courier New") : face;
}

QString Latin1(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QRect EllipseBox(const QRect& inclusive, int dy) {
    return QRect(inclusive.left(), inclusive.top() + dy, inclusive.right() - inclusive.left(),
                 inclusive.bottom() - inclusive.top());
}

} // namespace

CResultView::CResultView() {
    m_clrBackground = palette().color(QPalette::Button);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    OnCommand(fw::ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnUpdateCommand(fw::ID_EDIT_CUT, [](fw::CmdUI& ui) { ui.Enable(false); });
    OnUpdateCommand(fw::ID_EDIT_PASTE, [](fw::CmdUI& ui) { ui.Enable(false); });
    OnCommand(fw::ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(fw::ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(); });
}

CResultView::~CResultView() = default;

CResultDoc* CResultView::GetDocument() const {
    return dynamic_cast<CResultDoc*>(fw::View::GetDocument());
}

void CResultView::OnInitialUpdate() {
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    fw::View::OnInitialUpdate();
}

void CResultView::OnUpdate(fw::View*, long) {
    m_pMemDC.reset();
    viewport()->update();
}

bool CResultView::ShowsMap() const {
    const CResultDoc* doc = GetDocument();
    return doc && (doc->GetDisplayFlags() & kShowGraphicMap);
}

bool CResultView::ShowsText() const {
    const CResultDoc* doc = GetDocument();
    return doc && (doc->GetDisplayFlags() & kShowText);
}

void CResultView::CreatePrintFont() {
    const FontSettings settings = PrintFontSettings();
    const int height = static_cast<int>(settings.height * AppState().GetScreenScale());
    QFont font = FontInLayoutPixels(fw::CreateFixedFont(PrintFace(), height, settings.weight), m_nDpiY);
    const QFontMetrics metrics(font, viewport());
    // The cell as the design measures it; every character is then advanced by exactly one cell.
    m_nCharWidth = std::max(1, (metrics.maxWidth() + metrics.averageCharWidth()) / 2);
    m_nLineHeight = std::max(1, metrics.height() + metrics.leading());
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const qreal advance = QFontMetricsF(font, viewport()).horizontalAdvance(QLatin1Char('M'));
    font.setLetterSpacing(QFont::AbsoluteSpacing, m_nCharWidth - advance);
    m_font = font;
    m_underlineFont = font;
    m_underlineFont.setUnderline(true);
    m_boldFont = font;
    m_boldFont.setWeight(QFont::Bold);
    m_interfaceBold = FontInLayoutPixels(QApplication::font(), m_nDpiY);
    m_interfaceBold.setWeight(QFont::Bold);
}

int CResultView::RowsTop() const {
    const int t = (m_nDpiY * m_nTopMargin) / 2;
    if (ShowsMap())
        return t + m_nPrintableHeight / m_nLineHeight * m_nLineHeight;
    return t;
}

bool CResultView::LayOut() {
    if (IsLaidOut())
        return true;
    if (m_bNoLayout)
        return false;
    CResultDoc* doc = GetDocument();
    if (!doc || !doc->IsFilled())
        return false;
    if (doc->GetHitSet() && doc->GetHitSet()->hits.empty()) {
        m_bNoLayout = true;
        return false;
    }
    m_nPaperWidth = 8;
    m_nPaperHeight = 11;
    m_nDpiX = std::max(1, viewport()->logicalDpiX());
    m_nDpiY = std::max(1, viewport()->logicalDpiY());
    m_nPrintableWidth = (m_nPaperWidth - m_nLeftMargin - m_nRightMargin) * m_nDpiX;
    m_nPrintableHeight = (m_nPaperHeight - m_nTopMargin - m_nBottomMargin) * m_nDpiY;
    m_nMarginX = m_nLeftMargin * m_nDpiX / 2;
    CreatePrintFont();
    m_nCharsPerLine = m_nPrintableWidth / m_nCharWidth;
    m_nLinesPerPage = std::max(1, m_nPrintableHeight / m_nLineHeight);
    const int t = (m_nDpiY * m_nTopMargin) / 2;
    m_rows.clear();
    m_pageBreaks.clear();
    int width = 0;
    int height = 0;
    auto textSize = [&](int margins) {
        width = m_rows.WidestRow() * m_nCharWidth + margins * m_nMarginX;
        height = static_cast<int>(
            std::min<long long>(INT_MAX / 2, static_cast<long long>(m_rows.size()) * m_nLineHeight + 2 * t));
    };
    const std::uint16_t flags = doc->GetDisplayFlags();
    if (flags & kShowTranslation) {
        if (TextMapModel* model =
                doc->BuildMapModels(m_nCharWidth, m_nLineHeight, m_nCharsPerLine, m_nLinesPerPage, m_pageBreaks))
            model->BuildTranslationMap(m_rows, doc->GetFrames());
        textSize(2);
    } else {
        if (flags & kShowSequenceList) {
            if (TextMapModel* model =
                    doc->BuildMapModels(m_nCharWidth, m_nLineHeight, m_nCharsPerLine, m_nLinesPerPage, m_pageBreaks))
                model->BuildSiteMap(m_rows);
            if (!(flags & kShowTables)) // else measured once with the tables
                textSize(1);
        }
        if (flags & kShowTables) {
            AppendResultTables(doc->GetHitSet().get(), doc->GetHitOrder(), doc->GetTopology(),
                               {m_nPrintableWidth, m_nCharWidth, m_nLinesPerPage}, m_rows, m_pageBreaks);
            textSize(1);
        }
        if (flags & kShowGraphicMap) {
            const int areaWidth = m_nDpiX * m_nPaperWidth;
            const int areaHeight = m_nDpiY * m_nPaperHeight;
            m_map = LayOutGraphicMap(
                doc->GetTopology(), doc->GetLength(), areaWidth, areaHeight, {m_nCharWidth, m_nLineHeight, m_nMarginX},
                CollectMapLabels(doc->GetHitSet().get(), doc->GetHitOrder(), doc->GetMapOptions()));
            LayOutMapTitle();
            const int textBottom =
                (flags & kShowText) ? RowsTop() + static_cast<int>(m_rows.size()) * m_nLineHeight + t : 0;
            width = std::max(width, m_map.width);
            height = std::max(m_map.height, textBottom);
        }
    }
    m_sizeTotal = QSize(std::max(width, 1), std::max(height, 1));
    m_pMemDC.reset();
    UpdateScrollBars();
    return true;
}

void CResultView::LayOutMapTitle() {
    const CResultDoc* doc = GetDocument();
    const QByteArray title = doc ? doc->GetTitle().toLatin1() : QByteArray();
    const std::string cut = MapTitleText(title.toStdString(), m_map.circular, m_map.inner.right(), m_nCharWidth);
    m_strMapTitle = Latin1(cut);
    m_strMapLength = QStringLiteral("%1bp").arg(doc ? doc->GetLength() : 0);
    const QFontMetrics bold(m_interfaceBold, viewport());
    const int lh = bold.height() + bold.leading();
    const QPoint c = m_map.center;
    m_ptTitle = QPoint(c.x() - bold.horizontalAdvance(m_strMapTitle) / 2, m_map.circular ? c.y() - lh : c.y() + 2 * lh);
    m_ptLength =
        QPoint(c.x() - bold.horizontalAdvance(m_strMapLength) / 2, m_map.circular ? c.y() + lh : c.y() + 3 * lh);
}

void CResultView::UpdateScrollBars() {
    const QSize page = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, m_sizeTotal.width() - page.width()));
    horizontalScrollBar()->setPageStep(std::max(1, page.width()));
    horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 10));
    verticalScrollBar()->setRange(0, std::max(0, m_sizeTotal.height() - page.height()));
    verticalScrollBar()->setPageStep(std::max(1, page.height()));
    verticalScrollBar()->setSingleStep(std::max(1, page.height() / 10));
}

void CResultView::DrawMap(fw::DC& dc, int dy) {
    const QColor ink = palette().color(QPalette::WindowText);
    auto at = [dy](QPoint p) { return QPoint(p.x(), p.y() + dy); };
    dc.SelectPen(QPen(ink, 2));
    if (m_map.circular) {
        dc.SelectBrush(Qt::NoBrush);
        dc.Ellipse(EllipseBox(m_map.outer, dy));
        dc.Ellipse(EllipseBox(m_map.inner, dy));
    } else {
        dc.SelectBrush(QBrush(Qt::white));
        dc.Rectangle(EllipseBox(m_map.bar, dy));
    }
    dc.SelectPen(QPen(ink, 1));
    for (std::size_t i = 0; i < m_map.tickStarts.size(); ++i) {
        dc.MoveTo(at(m_map.tickStarts[i]).x(), at(m_map.tickStarts[i]).y());
        dc.LineTo(at(m_map.tickEnds[i]).x(), at(m_map.tickEnds[i]).y());
    }
    dc.SelectFont(m_font);
    for (std::size_t i = 0; i < m_map.labelTexts.size(); ++i) {
        if (m_map.labelTexts[i].empty())
            continue;
        dc.MoveTo(at(m_map.markStarts[i]).x(), at(m_map.markStarts[i]).y());
        dc.LineTo(at(m_map.markEnds[i]).x(), at(m_map.markEnds[i]).y());
        dc.TextOut(at(m_map.labelAnchors[i]).x(), at(m_map.labelAnchors[i]).y(), Latin1(m_map.labelTexts[i]));
    }
    if (!m_strMapTitle.isEmpty()) {
        dc.SelectFont(m_boldFont);
        dc.TextOut(m_ptTitle.x(), m_ptTitle.y() + dy, m_strMapTitle);
    }
    dc.SelectFont(m_interfaceBold);
    dc.TextOut(m_ptLength.x(), m_ptLength.y() + dy, m_strMapLength);
    dc.SelectFont(m_font);
}

void CResultView::DrawRows(fw::DC& dc, std::size_t first, std::size_t end, int top, int bandTop, int bandBottom) {
    end = std::min(end, m_rows.size());
    // Only the rows reaching into the band.
    if (bandTop > top)
        first = std::max<std::size_t>(first, static_cast<std::size_t>((bandTop - top) / m_nLineHeight));
    if (bandBottom < INT_MAX && bandBottom > top)
        end = std::min<std::size_t>(end, static_cast<std::size_t>((bandBottom - top) / m_nLineHeight) + 2);
    // A metafile records every font selection, so the font changes only with the style.
    int selected = -1;
    for (std::size_t k = first; k < end; ++k) {
        const int y = top + static_cast<int>(k) * m_nLineHeight - bandTop;
        for (const MapRunView run : m_rows[k]) {
            if (run.text.empty())
                continue;
            const int style = run.style == 1 ? 1 : 0;
            if (style != selected) {
                dc.SelectFont(style ? m_underlineFont : m_font);
                selected = style;
            }
            dc.TextOut(m_nMarginX + run.column * m_nCharWidth, y, Latin1(run.text));
        }
    }
    dc.SelectFont(m_font);
}

void CResultView::DrawResults(fw::DC& dc, const fw::PrintInfo* info, int bandTop, int bandBottom) {
    if (!IsLaidOut())
        return;
    const int page = info ? info->m_nCurPage : 1;
    const bool map = ShowsMap();
    const int t = (m_nDpiY * m_nTopMargin) / 2;
    dc.SetBkMode(fw::BkMode::Transparent);
    dc.SetTextColor(palette().color(QPalette::WindowText));
    dc.SelectFont(m_font);
    if (map && page == 1)
        DrawMap(dc, -bandTop);
    if (!ShowsText())
        return;
    if (info) {
        if (map && page == 1)
            return;
        const auto [first, end] = PageRows(page);
        if (first < end)
            DrawRows(dc, first, end, t - static_cast<int>(first) * m_nLineHeight, 0, INT_MAX);
        return;
    }
    DrawRows(dc, 0, m_rows.size(), RowsTop(), bandTop, bandBottom);
}

std::pair<std::size_t, std::size_t> CResultView::PageRows(int page) const {
    if (ShowsMap() && page == 1)
        return {0, 0};
    const int index = ShowsMap() ? page - 2 : page - 1; // the page's entry
    std::size_t first = index >= 1 && static_cast<std::size_t>(index - 1) < m_pageBreaks.size()
                            ? static_cast<std::size_t>(m_pageBreaks[static_cast<std::size_t>(index - 1)])
                            : 0;
    std::size_t end = index >= 0 && static_cast<std::size_t>(index) < m_pageBreaks.size()
                          ? static_cast<std::size_t>(m_pageBreaks[static_cast<std::size_t>(index)])
                          : m_rows.size();
    end = std::min(end, m_rows.size());
    first = std::min(first, end);
    return {first, end};
}

void CResultView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    LayOut();
    if (!IsLaidOut() || m_sizeTotal.width() < 1 || m_sizeTotal.height() < 1) {
        painter.fillRect(event->rect(), m_clrBackground);
        return;
    }
    if (m_bFirstPaint) {
        m_bFirstPaint = false;
        if (ShowsMap())
            verticalScrollBar()->setValue(m_sizeTotal.height() / (m_map.circular ? 4 : 8));
    }
    // The picture from the last whole line above the scroll position.
    const int top = verticalScrollBar()->value() / m_nLineHeight * m_nLineHeight;
    const int left = horizontalScrollBar()->value();
    const int bandHeight = std::min(viewport()->height() + m_nLineHeight, std::max(0, m_sizeTotal.height() - top));
    if (!m_pMemDC || m_nBandTop != top || m_pMemDC->GetBitmap().height() != bandHeight) {
        m_pMemDC.reset();
        m_nBandTop = top;
        if (bandHeight > 0) {
            m_pMemDC = std::make_unique<CMemoryDC>(nullptr, m_sizeTotal.width(), bandHeight);
            m_pMemDC->FillSolidRect(QRect(0, 0, m_sizeTotal.width(), bandHeight), m_clrBackground);
            m_pMemDC->SetBkColor(m_clrBackground);
            DrawResults(*m_pMemDC, nullptr, top, top + bandHeight);
        }
    }
    painter.fillRect(viewport()->rect(), m_clrBackground);
    if (m_pMemDC && !m_pMemDC->GetBitmap().isNull())
        painter.drawImage(QPoint(-left, 0), m_pMemDC->GetBitmap());
}

void CResultView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CResultView::scrollContentsBy(int, int) {
    viewport()->update(); // a scroll repaints the whole window
}

std::string CResultView::WriteText() {
    LayOut();
    return RowsToText(m_rows);
}

RtfBuilder CResultView::RtfForPrintFont() const {
    const FontSettings settings = PrintFontSettings();
    RtfBuilder rtf;
    rtf.face = PrintFace(); // the face asked for, not the substitute the font system picks
    rtf.pointSize = std::abs(settings.height);
    return rtf;
}

std::string CResultView::WriteRtf() {
    LayOut();
    RtfBuilder rtf = RtfForPrintFont();
    return RowsToRtf(m_rows, rtf);
}

bool CResultView::WriteText(const std::function<bool(std::string_view)>& sink) {
    LayOut();
    return WriteRowsText(m_rows, sink);
}

bool CResultView::WriteRtf(const std::function<bool(std::string_view)>& sink) {
    LayOut();
    RtfBuilder rtf = RtfForPrintFont();
    return WriteRowsRtf(m_rows, rtf, sink);
}

QByteArray CResultView::RenderMetafile(double inchesPerUnit) {
    LayOut();
    fw::EmfDC emf(viewport());
    emf.SetBkMode(fw::BkMode::Transparent);
    const double scale = inchesPerUnit * kReferenceDpi;
    emf.SetScale(scale, scale);
    DrawResults(emf, nullptr);
    return emf.Close();
}

bool CResultView::SaveMetafile(const std::string& path, double inchesPerUnit) {
    LayOut();
    AtomicFileWriter file(path);
    if (!file.IsOpen())
        return false;
    fw::EmfDC emf(viewport(), [&file](std::uint64_t at, const char* bytes, std::size_t size) {
        return file.WriteAt(at, std::string_view(bytes, size));
    });
    emf.SetBkMode(fw::BkMode::Transparent);
    const double scale = inchesPerUnit * kReferenceDpi;
    emf.SetScale(scale, scale);
    DrawResults(emf, nullptr);
    emf.Close();
    return emf.Written() && file.Commit();
}

void CResultView::OnEditCopy() {
    LayOut();
    if (ShowsMap()) {
        const QByteArray emf = RenderMetafile(kResultCopyInchesPerUnit);
        QImage picture;
        if (IsLaidOut()) {
            const int height = static_cast<int>(
                std::min<long long>(m_sizeTotal.height(), kMaxPngPixels / std::max(1, m_sizeTotal.width())));
            CMemoryDC bitmap(nullptr, m_sizeTotal.width(), height);
            bitmap.FillSolidRect(QRect(0, 0, m_sizeTotal.width(), height), Qt::white);
            DrawResults(bitmap, nullptr, 0, height);
            picture = bitmap.GetBitmap();
        }
        fw::Clipboard::SetMetafile(emf, picture);
        return;
    }
    if (ShowsText()) {
        const std::string rtf = WriteRtf();
        fw::Clipboard::SetRichTextOnly(QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
    }
}

void CResultView::OnFilePrint() {
    LayOut();
    CResultDoc* doc = GetDocument();
    fw::Printout::PrintWithDialog(*this, this, doc ? doc->GetTitle() : QString());
}

void CResultView::OnBeginPrinting(fw::DC&, fw::PrintInfo& info) {
    LayOut();
    const int entries = static_cast<int>(m_pageBreaks.size());
    m_nPrintPages = std::max(1, entries + (ShowsMap() ? 1 : 0));
    if (!ShowsText())
        m_nPrintPages = 1;
    info.m_nMaxPage = m_nPrintPages;
}

// One layout unit is a hundredth of an inch on paper, y down from the printable area's corner.
void CResultView::OnPrint(fw::DC& dc, fw::PrintInfo& info) {
    const double sx = info.m_nDpiX / 100.0;
    const double sy = info.m_nDpiY / 100.0;
    dc.SetScale(sx, sy);
    PrintHeader(dc, info);
    // A page whose content is taller than the room above the footer (a map with its labels, or a line of many
    // stacked names) is scaled down to fit, so nothing runs over the footer or off the paper.
    const double pageWidth = info.m_rectDraw.width() * 100.0 / std::max(1, info.m_nDpiX);
    const double room = info.m_rectDraw.height() * 100.0 / std::max(1, info.m_nDpiY) - kPageFooterFromBottom - 2;
    double width = 0;
    double height = 0;
    if (ShowsMap() && info.m_nCurPage == 1) {
        width = m_sizeTotal.width();
        height = m_map.height;
    } else {
        const auto [first, end] = PageRows(info.m_nCurPage);
        width = m_sizeTotal.width();
        height = (m_nDpiY * m_nTopMargin) / 2 + static_cast<double>(end - first) * m_nLineHeight;
    }
    const double fit = std::min({1.0, pageWidth / std::max(1.0, width), room / std::max(1.0, height)});
    dc.SetScale(sx * fit, sy * fit);
    DrawResults(dc, &info);
    dc.SetScale(sx, sy);
    PrintFooter(dc, info);
}

void CResultView::PrintHeader(fw::DC& dc, fw::PrintInfo&) {
    PrintPageHeader(dc);
}

void CResultView::PrintFooter(fw::DC& dc, fw::PrintInfo& info) {
    PrintPageFooter(dc, info, m_nPrintPages);
}
