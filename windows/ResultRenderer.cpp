/*
 * Lays a result document out for a fixed 8 by 11 inch page at one device's resolution, then
 * paints, prints and exports it. LayOut runs once. It sets the page metrics, builds fixed-pitch
 * fonts, fills the rows from the document's text map and tables, lays out the graphic map with its
 * title and records the total size. Every drawing and writing method reads that state. DrawResults
 * paints a band of the view, and DrawPage paints one printed page through PageRows and the page
 * breaks, with the map alone on page 1 when it is shown. The text and RTF methods stream or size
 * the same rows.
 */
#include "ResultRenderer.h"

#include "AppState.h"
#include "DC.h"
#include "Font.h"
#include "MapRowText.h"
#include "PageFrame.h"
#include "RenderedBytes.h"
#include "ResultDoc.h"
#include "ResultTables.h"
#include "SettingsTable.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kReferenceDpi = 96.0; // the metafile's device pixels

FontSettings PrintFontSettings() {
    return AppState().m_printFont;
}

QString PrintFace() {
    return settings::kPrintFace.GetOrDefault(AppState());
}

QString Latin1(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// Turns QRect's inclusive corners into a width of right minus left, so QRect(10, 20, 5, 5) becomes
// a 4 by 4 box, then moves it down by dy.
QRect EllipseBox(const QRect& inclusive, int dy) {
    return QRect(inclusive.left(), inclusive.top() + dy, inclusive.right() - inclusive.left(),
                 inclusive.bottom() - inclusive.top());
}

} // namespace

ResultRenderer::ResultRenderer(CResultDoc& doc) : m_doc(doc) {
    m_ink = QApplication::palette().color(QPalette::WindowText);
}

bool ResultRenderer::ShowsMap() const {
    return m_doc.GetDisplayFlags() & kShowGraphicMap;
}

bool ResultRenderer::ShowsText() const {
    return m_doc.GetDisplayFlags() & kShowText;
}

void ResultRenderer::CreatePrintFont(const QPaintDevice* device) {
    // The size its font page shows, at the layout device's scale; the printout keeps that scale.
    QFont font = StoredFixedFont(PrintFace(), PrintFontSettings(), m_nDpiY);
    const QFontMetrics metrics(font, device);
    // The cell as the design measures it; every character is then advanced by exactly one cell.
    m_nCharWidth = std::max(1, (metrics.maxWidth() + metrics.averageCharWidth()) / 2);
    m_nLineHeight = std::max(1, metrics.height() + metrics.leading());
    // The spacing is reset to measure the plain advance of 'M', then set to the cell minus that
    // advance: an advance of 7.6 in a 9-pixel cell gets 1.4 more per character.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const qreal advance = QFontMetricsF(font, device).horizontalAdvance(QLatin1Char('M'));
    font.setLetterSpacing(QFont::AbsoluteSpacing, m_nCharWidth - advance);
    m_font = font;
    m_underlineFont = font;
    m_underlineFont.setUnderline(true);
    m_boldFont = font;
    m_boldFont.setWeight(QFont::Bold);
    m_interfaceBold = FontInLayoutPixels(QApplication::font(), m_nDpiY);
    m_interfaceBold.setWeight(QFont::Bold);
}

// With a map, the rows start below as many whole lines as fill the printable height, 860 for a
// height of 864 and lines of 20, which leaves the map its own page.
int ResultRenderer::RowsTop() const {
    const int t = TopIndent();
    if (ShowsMap())
        return t + m_nPrintableHeight / m_nLineHeight * m_nLineHeight;
    return t;
}

bool ResultRenderer::LayOut(const QPaintDevice* device) {
    if (IsLaidOut())
        return true;
    // Set once a hit set without hits has been found, so every later call refuses at once.
    if (m_bNoLayout)
        return false;
    CResultDoc& doc = m_doc;
    if (!doc.IsFilled())
        return false;
    if (doc.GetHitSet() && doc.GetHitSet()->hits.empty()) {
        m_bNoLayout = true;
        return false;
    }
    if (!device)
        device = ScreenMetricsDevice();
    m_nPaperWidth = 8;
    m_nPaperHeight = 11;
    m_nDpiX = std::max(1, device->logicalDpiX());
    m_nDpiY = std::max(1, device->logicalDpiY());
    // Printable sizes are in device pixels: paper inches less the margins, times the resolution.
    m_nPrintableWidth = (m_nPaperWidth - m_nLeftMargin - m_nRightMargin) * m_nDpiX;
    m_nPrintableHeight = (m_nPaperHeight - m_nTopMargin - m_nBottomMargin) * m_nDpiY;
    m_nMarginX = m_nLeftMargin * m_nDpiX / 2;
    CreatePrintFont(device);
    m_nCharsPerLine = m_nPrintableWidth / m_nCharWidth;
    m_nLinesPerPage = std::max(1, m_nPrintableHeight / m_nLineHeight);
    const int t = TopIndent();
    m_rows.clear();
    m_pageBreaks.clear();
    int width = 0;
    int height = 0;
    // Width is the widest row in cells plus the given number of margins; height counts every row
    // plus a top indent above and below, held to INT_MAX / 2.
    auto textSize = [&](int margins) {
        width = m_rows.WidestRow() * m_nCharWidth + margins * m_nMarginX;
        height = static_cast<int>(
            std::min<long long>(INT_MAX / 2, static_cast<long long>(m_rows.size()) * m_nLineHeight + 2 * t));
    };
    const std::uint16_t flags = doc.GetDisplayFlags();
    // A translation window shows only the translation; the other flags are not looked at.
    if (flags & kShowTranslation) {
        if (TextMapModel* model =
                doc.BuildMapModels(m_nCharWidth, m_nLineHeight, m_nCharsPerLine, m_nLinesPerPage, m_pageBreaks))
            model->BuildTranslationMap(m_rows, doc.GetFrames());
        textSize(2);
    } else {
        if (flags & kShowSequenceList) {
            if (TextMapModel* model =
                    doc.BuildMapModels(m_nCharWidth, m_nLineHeight, m_nCharsPerLine, m_nLinesPerPage, m_pageBreaks))
                model->BuildSiteMap(m_rows);
            if (!(flags & kShowTables)) // else measured once with the tables
                textSize(1);
        }
        if (flags & kShowTables) {
            AppendResultTables(doc.GetHitSet().get(), doc.GetHitOrder(), doc.GetTopology(),
                               {m_nPrintableWidth, m_nCharWidth, m_nLinesPerPage}, m_rows, m_pageBreaks);
            textSize(1);
        }
        if (flags & kShowGraphicMap) {
            // The map gets the whole paper, not just its printable part.
            const int areaWidth = m_nDpiX * m_nPaperWidth;
            const int areaHeight = m_nDpiY * m_nPaperHeight;
            m_map = LayOutGraphicMap(doc.GetTopology(), doc.GetLength(), areaWidth, areaHeight,
                                     {m_nCharWidth, m_nLineHeight, m_nMarginX},
                                     CollectMapLabels(doc.GetHitSet().get(), doc.GetHitOrder(), doc.GetMapOptions()));
            LayOutMapTitle(device);
            // With text, the height reaches the end of the rows below the map page, and the width
            // is the wider of text and map.
            const int textBottom =
                (flags & kShowText) ? RowsTop() + static_cast<int>(m_rows.size()) * m_nLineHeight + t : 0;
            width = std::max(width, m_map.width);
            height = std::max(m_map.height, textBottom);
        }
    }
    m_sizeTotal = QSize(std::max(width, 1), std::max(height, 1));
    return true;
}

// A circular map centres the title one line above its centre and the length one line below; a
// linear map puts them two and three lines below. The bounds gather the ring or bar, each label
// with text, the title and the length, and they are page 1's content.
void ResultRenderer::LayOutMapTitle(const QPaintDevice* device) {
    const QByteArray title = m_doc.GetTitle().toLatin1();
    const std::string cut = MapTitleText(title.toStdString(), m_map.circular, m_map.inner.right(), m_nCharWidth);
    m_strMapTitle = Latin1(cut);
    m_strMapLength = QStringLiteral("%1bp").arg(m_doc.GetLength());
    const QFontMetrics bold(m_interfaceBold, device);
    const int lh = bold.height() + bold.leading();
    const QPoint c = m_map.center;
    m_ptTitle = QPoint(c.x() - bold.horizontalAdvance(m_strMapTitle) / 2, m_map.circular ? c.y() - lh : c.y() + 2 * lh);
    m_ptLength =
        QPoint(c.x() - bold.horizontalAdvance(m_strMapLength) / 2, m_map.circular ? c.y() + lh : c.y() + 3 * lh);
    QRect bounds = m_map.circular ? m_map.outer : m_map.bar;
    const MapCell cell{m_nCharWidth, m_nLineHeight, m_nMarginX};
    for (std::size_t i = 0; i < m_map.labelTexts.size(); ++i)
        if (!m_map.labelTexts[i].empty())
            bounds |= LabelBox(m_map, i, cell);
    if (!m_strMapTitle.isEmpty()) {
        const QFontMetrics titleFont(m_boldFont, device);
        bounds |= QRect(m_ptTitle, QSize(titleFont.horizontalAdvance(m_strMapTitle), titleFont.height()));
    }
    bounds |= QRect(m_ptLength, QSize(bold.horizontalAdvance(m_strMapLength), bold.height()));
    m_mapBounds = bounds;
}

// The x shift moves each shape, and the y shift enters through EllipseBox's dy.
void ResultRenderer::DrawMap(fw::DC& dc, QPoint shift) const {
    auto at = [shift](QPoint p) { return p + shift; };
    const int dy = shift.y();
    dc.SelectPen(QPen(m_ink, 2));
    if (m_map.circular) {
        dc.SelectBrush(Qt::NoBrush);
        dc.Ellipse(EllipseBox(m_map.outer.translated(shift.x(), 0), dy));
        dc.Ellipse(EllipseBox(m_map.inner.translated(shift.x(), 0), dy));
    } else {
        dc.SelectBrush(QBrush(Qt::white));
        dc.Rectangle(EllipseBox(m_map.bar.translated(shift.x(), 0), dy));
    }
    dc.SelectPen(QPen(m_ink, 1));
    for (std::size_t i = 0; i < m_map.tickStarts.size(); ++i) {
        dc.MoveTo(at(m_map.tickStarts[i]).x(), at(m_map.tickStarts[i]).y());
        dc.LineTo(at(m_map.tickEnds[i]).x(), at(m_map.tickEnds[i]).y());
    }
    dc.SelectFont(m_font);
    for (std::size_t i = 0; i < m_map.labelTexts.size(); ++i) {
        // Labels with empty text are skipped, as they are in the bounds.
        if (m_map.labelTexts[i].empty())
            continue;
        dc.MoveTo(at(m_map.markStarts[i]).x(), at(m_map.markStarts[i]).y());
        dc.LineTo(at(m_map.markEnds[i]).x(), at(m_map.markEnds[i]).y());
        dc.TextOut(at(m_map.labelAnchors[i]).x(), at(m_map.labelAnchors[i]).y(), Latin1(m_map.labelTexts[i]));
    }
    if (!m_strMapTitle.isEmpty()) {
        dc.SelectFont(m_boldFont);
        dc.TextOut(at(m_ptTitle).x(), at(m_ptTitle).y(), m_strMapTitle);
    }
    dc.SelectFont(m_interfaceBold);
    dc.TextOut(at(m_ptLength).x(), at(m_ptLength).y(), m_strMapLength);
    dc.SelectFont(m_font);
}

void ResultRenderer::DrawRows(fw::DC& dc, std::size_t first, std::size_t end, int left, int top, int bandTop,
                              int bandBottom) const {
    // Only rows reaching into the band are drawn. With top 100, bandTop 500 and lines of 20,
    // drawing starts at row 20; a bandBottom of 900 stops before row 42, the 2 leaving room for a
    // partly shown row. INT_MAX means no bottom.
    end = std::min(end, m_rows.size());
    // Only the rows reaching into the band.
    if (bandTop > top)
        first = std::max<std::size_t>(first, static_cast<std::size_t>((bandTop - top) / m_nLineHeight));
    if (bandBottom < INT_MAX && bandBottom > top)
        end = std::min<std::size_t>(end, static_cast<std::size_t>((bandBottom - top) / m_nLineHeight) + 2);
    // A metafile records every font selection, so the font changes only with the style.
    int selected = -1;
    for (std::size_t k = first; k < end; ++k) {
        // Row y is measured from the band's top.
        const int y = top + static_cast<int>(k) * m_nLineHeight - bandTop;
        for (const MapRunView run : m_rows[k]) {
            if (run.text.empty())
                continue;
            // Style 1 is underlined; every other style is plain.
            const int style = run.style == 1 ? 1 : 0;
            if (style != selected) {
                dc.SelectFont(style ? m_underlineFont : m_font);
                selected = style;
            }
            dc.TextOut(left + m_nMarginX + run.column * m_nCharWidth, y, Latin1(run.text));
        }
    }
    dc.SelectFont(m_font);
}

void ResultRenderer::DrawResults(fw::DC& dc, const fw::PrintInfo* info, int bandTop, int bandBottom) const {
    if (info) {
        DrawPage(dc, *info, QPoint());
        return;
    }
    if (!IsLaidOut())
        return;
    dc.SetBkMode(fw::BkMode::Transparent);
    dc.SetTextColor(m_ink);
    dc.SelectFont(m_font);
    // The map moves up with the band, like the rows.
    if (ShowsMap())
        DrawMap(dc, QPoint(0, -bandTop));
    if (ShowsText())
        DrawRows(dc, 0, m_rows.size(), 0, RowsTop(), bandTop, bandBottom);
}

void ResultRenderer::DrawPage(fw::DC& dc, const fw::PrintInfo& info, QPoint shift) const {
    if (!IsLaidOut())
        return;
    dc.SetBkMode(fw::BkMode::Transparent);
    dc.SetTextColor(m_ink);
    dc.SelectFont(m_font);
    const int page = info.m_nCurPage;
    // When the map is shown, page 1 holds it alone.
    if (ShowsMap() && page == 1) {
        DrawMap(dc, shift);
        return;
    }
    if (!ShowsText())
        return;
    const auto [first, end] = PageRows(page);
    // The top is set so that row first lands at TopIndent on the page; the band from 0 to INT_MAX
    // clips nothing.
    if (first < end)
        DrawRows(dc, first, end, shift.x(), TopIndent() - static_cast<int>(first) * m_nLineHeight + shift.y(), 0,
                 INT_MAX);
}

QRect ResultRenderer::PageContent(int page) const {
    if (!IsLaidOut())
        return {};
    if (ShowsMap() && page == 1)
        return m_mapBounds;
    if (!ShowsText())
        return {};
    const auto [first, end] = PageRows(page);
    if (first >= end)
        return {};
    // A text page spans from the margin at TopIndent, one line per row.
    return QRect(m_nMarginX, TopIndent(), std::max(1, m_sizeTotal.width() - m_nMarginX),
                 static_cast<int>(end - first) * m_nLineHeight);
}

// Finds the page's index among the text pages, which start at page 2 when the map takes page 1. A
// page ends at its own break and starts at the one before: breaks {40, 80} without a map give page
// 1 rows 0 to 40, page 2 rows 40 to 80, and page 3 rows 80 to the last.
std::pair<std::size_t, std::size_t> ResultRenderer::PageRows(int page) const {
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
    // Keeps first ≤ end ≤ the row count.
    first = std::min(first, end);
    return {first, end};
}

// Lays out on the screen's metrics when that is not yet done, then renders the rows.
std::string ResultRenderer::WriteText() {
    LayOut();
    return RowsToText(m_rows);
}

RtfBuilder ResultRenderer::RtfForPrintFont() const {
    const FontSettings settings = PrintFontSettings();
    RtfBuilder rtf;
    rtf.face = PrintFace(); // the face asked for, not the substitute the font system picks
    rtf.pointSize = FontPoints(settings);
    return rtf;
}

std::string ResultRenderer::WriteRtf() {
    LayOut();
    RtfBuilder rtf = RtfForPrintFont();
    return RowsToRtf(m_rows, rtf);
}

bool ResultRenderer::WriteText(const std::function<bool(std::string_view)>& sink) {
    LayOut();
    return WriteRowsText(m_rows, sink);
}

bool ResultRenderer::WriteRtf(const std::function<bool(std::string_view)>& sink) {
    LayOut();
    RtfBuilder rtf = RtfForPrintFont();
    return WriteRowsRtf(m_rows, rtf, sink);
}

std::uint64_t ResultRenderer::TextSize() {
    LayOut();
    return RowsTextSize(m_rows);
}

std::uint64_t ResultRenderer::RtfSize() {
    LayOut();
    return RowsRtfSize(m_rows, RtfForPrintFont());
}

// Two passes: the rows are sized first, then written into a buffer reserved at that size.
QByteArray ResultRenderer::TextBytes() {
    return GatheredBytes(TextSize(), [this](const TextSink& sink) { return WriteText(sink); });
}

QByteArray ResultRenderer::RtfBytes() {
    return GatheredBytes(RtfSize(), [this](const TextSink& sink) { return WriteRtf(sink); });
}

QByteArray ResultRenderer::RenderMetafile(double inchesPerUnit, QPaintDevice* reference) {
    LayOut(reference);
    // Metafile units per layout unit: inches per unit times the 96-pixel reference.
    return DrawMetafile(reference, inchesPerUnit * kReferenceDpi, [this](fw::DC& dc) { DrawResults(dc, nullptr); });
}

// The same drawing, written to the file as it is drawn.
bool ResultRenderer::SaveMetafile(const std::string& path, double inchesPerUnit, QPaintDevice* reference) {
    LayOut(reference);
    return WriteMetafileFile(path, reference, inchesPerUnit * kReferenceDpi,
                             [this](fw::DC& dc) { DrawResults(dc, nullptr); });
}
