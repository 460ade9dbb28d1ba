/*
 * Keeps one layout of a plot document and draws the whole plot. LayOut computes the layout once,
 * and later calls return true without changing it. DrawPlot draws every row with Style's pointers
 * into the document. The metafile exports first lay out for an 8-inch page when nothing has been
 * laid out yet.
 */
#include "PlotRenderer.h"

#include "AppState.h"
#include "DrewPlotDoc.h"
#include "PageFrame.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>

#include <algorithm>

namespace {

constexpr double kMetafileScale = 1.5;
constexpr int kPageWidthInches = 8;

} // namespace

PlotRenderer::PlotRenderer(const CDrewPlotDoc& doc) : m_doc(doc) {
    m_labelFont = QApplication::font();
    m_labelFont.setWeight(QFont::Bold);
    m_labelFont.setStyleStrategy(QFont::PreferOutline);
    m_labelFont.setPixelSize(std::max(1, static_cast<int>(12 * AppState().GetScreenScale())));
    // Only the RGB bits are kept, as PlotStyle expects.
    m_ink = QApplication::palette().color(QPalette::WindowText).rgb() & 0xFFFFFF;
}

bool PlotRenderer::LayOut(int clientWidth, const QPaintDevice* device) {
    if (m_bLaidOut)
        return true;
    // Returns false without marking the layout done, so a later call tries again.
    if (m_doc.IsWorkerRunning() || m_doc.PointCount() <= 0)
        return false;
    // A client width of 10 becomes 27 - 20 = 7, a plot width of 5 and room for one point a row.
    const int width = std::max(clientWidth, kPlotMinClientWidth) - 20;
    m_layout = LayOutPlot(width, m_doc.GetValues().data(), m_doc.PointCount(), m_doc.GetFirstX());
    m_nTextHeight = std::max(1, QFontMetrics(m_labelFont, device ? device : ScreenMetricsDevice()).height());
    m_bLaidOut = true;
    return true;
}

void PlotRenderer::LayOutForExport() {
    if (!m_bLaidOut)
        LayOut(kPageWidthInches * ScreenMetricsDevice()->logicalDpiX());
}

PlotStyle PlotRenderer::Style() const {
    PlotStyle style;
    style.values = m_doc.GetValues().data();
    style.labelFont = &m_labelFont;
    style.xTitle = &m_doc.GetXTitle();
    style.yTitle = &m_doc.GetYTitle();
    style.textColor = m_ink;
    return style;
}

void PlotRenderer::DrawPlot(fw::DC& dc) const {
    if (!m_bLaidOut)
        return;
    DrawPlotRows(dc, m_layout, Style(), 0, m_layout.rows, 0, true);
}

QByteArray PlotRenderer::RenderMetafile(QPaintDevice* reference) {
    LayOutForExport();
    return DrawMetafile(reference, kMetafileScale, [this](fw::DC& dc) { DrawPlot(dc); });
}

bool PlotRenderer::SaveMetafile(const std::string& path, QPaintDevice* reference) {
    LayOutForExport();
    return WriteMetafileFile(path, reference, kMetafileScale, [this](fw::DC& dc) { DrawPlot(dc); });
}
