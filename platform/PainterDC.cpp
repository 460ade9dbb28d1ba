#include "PainterDC.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QTransform>

namespace fw {

PainterDC::PainterDC() = default;

PainterDC::PainterDC(QPaintDevice* device) {
    Begin(device);
}

PainterDC::~PainterDC() {
    End();
}

void PainterDC::Begin(QPaintDevice* device) {
    m_device = device;
    if (device && device->width() > 0 && device->height() > 0 && m_painter.begin(device))
        ApplyState();
}

void PainterDC::End() {
    if (m_painter.isActive())
        m_painter.end();
}

void PainterDC::ApplyState() {
    if (!m_painter.isActive())
        return;
    m_painter.setFont(m_state.font);
    m_painter.setPen(m_state.pen);
    m_painter.setBrush(m_state.brush);
    m_painter.setTransform(QTransform::fromScale(m_state.scaleX, m_state.scaleY));
}

int PainterDC::SaveDC() {
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool PainterDC::RestoreDC(int saved) {
    if (saved <= 0 || saved > static_cast<int>(m_saved.size()))
        return false;
    m_state = m_saved[static_cast<std::size_t>(saved - 1)];
    m_saved.resize(static_cast<std::size_t>(saved - 1));
    ApplyState();
    return true;
}

void PainterDC::SelectFont(const QFont& font) {
    m_state.font = font;
    m_state.escapement = 0;
    if (m_painter.isActive())
        m_painter.setFont(font);
}

void PainterDC::SelectTurnedFont(const QFont& font, int escapement) {
    SelectFont(font);
    m_state.escapement = escapement;
}

void PainterDC::SetScale(double x, double y) {
    m_state.scaleX = x;
    m_state.scaleY = y;
    if (m_painter.isActive())
        m_painter.setTransform(QTransform::fromScale(x, y));
}

void PainterDC::SelectPen(const QPen& pen) {
    m_state.pen = pen;
    if (m_painter.isActive())
        m_painter.setPen(pen);
}

void PainterDC::SelectBrush(const QBrush& brush) {
    m_state.brush = brush;
    if (m_painter.isActive())
        m_painter.setBrush(brush);
}

void PainterDC::TextOut(int x, int y, const QString& text) {
    if (!m_painter.isActive() || text.isEmpty())
        return;
    const QFontMetrics fm(m_state.font, m_device);
    const bool turned = m_state.escapement != 0;
    if (turned) {
        m_painter.save();
        m_painter.translate(x, y);
        m_painter.rotate(-m_state.escapement / 10.0);
        x = 0;
        y = 0;
    }
    if (m_state.bkMode == BkMode::Opaque)
        m_painter.fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), m_state.bkColor);
    m_painter.setPen(m_state.textColor);
    m_painter.drawText(QPoint(x, y + fm.ascent()), text);
    m_painter.setPen(m_state.pen);
    if (turned)
        m_painter.restore();
}

QSize PainterDC::GetTextExtent(const QString& text) const {
    const QFontMetrics fm(m_state.font, m_device);
    return QSize(fm.horizontalAdvance(text), fm.height());
}

TextMetrics PainterDC::GetTextMetrics() const {
    const QFontMetrics fm(m_state.font, m_device);
    TextMetrics tm;
    tm.height = fm.height();
    tm.ascent = fm.ascent();
    tm.descent = fm.descent();
    tm.averageCharWidth = fm.averageCharWidth();
    tm.maxCharWidth = fm.maxWidth();
    tm.externalLeading = fm.leading();
    return tm;
}

void PainterDC::FillSolidRect(const QRect& rect, const QColor& color) {
    if (m_painter.isActive())
        m_painter.fillRect(rect, color);
    m_state.bkColor = color; // as the platform call does
}

void PainterDC::Rectangle(const QRect& rect) {
    if (!m_painter.isActive() || rect.width() <= 0 || rect.height() <= 0)
        return;
    m_painter.drawRect(QRect(rect.x(), rect.y(), rect.width() - 1, rect.height() - 1));
}

void PainterDC::Ellipse(const QRect& rect) {
    if (!m_painter.isActive() || rect.width() <= 0 || rect.height() <= 0)
        return;
    m_painter.drawEllipse(QRect(rect.x(), rect.y(), rect.width() - 1, rect.height() - 1));
}

void PainterDC::LineTo(int x, int y) {
    if (m_painter.isActive())
        m_painter.drawLine(m_state.position, QPoint(x, y));
    m_state.position = QPoint(x, y);
}

void PainterDC::Polyline(const QPoint* points, int count) {
    if (!m_painter.isActive() || !points || count < 2)
        return;
    m_painter.drawPolyline(points, count);
}

void PainterDC::BitBlt(int x, int y, int width, int height, const DC& source, int sourceX, int sourceY) {
    const QImage* image = source.Image();
    if (!m_painter.isActive() || !image || image->isNull() || width <= 0 || height <= 0)
        return;
    m_painter.drawImage(QRect(x, y, width, height), *image, QRect(sourceX, sourceY, width, height));
}

int PainterDC::LogicalDpiX() const {
    return m_device ? m_device->logicalDpiX() : 96;
}
int PainterDC::LogicalDpiY() const {
    return m_device ? m_device->logicalDpiY() : 96;
}

} // namespace fw
