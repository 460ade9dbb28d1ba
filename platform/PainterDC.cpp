/*
 * Implements the DC drawing interface on a QPainter, keeping font, pen, brush, colours, scale,
 * escapement and current position in a State value that SaveDC pushes and RestoreDC pops. Each
 * Select or Set call updates State and, when the painter is active, the painter as well;
 * ApplyState copies the whole State onto the painter after Begin and after RestoreDC. A font with
 * absolute letter spacing is measured on the device once per font. Where the device does not add
 * one unit per unit of spacing, TextOut places the letters itself, and Advance and GetTextExtent
 * measure the same way. Calls made while the painter is inactive change only the State.
 */
#include "PainterDC.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTransform>

#include <cmath>

namespace fw {

namespace {

// Qt takes an absolute letter spacing in pixels of the screen and sizes it anew for a device of another resolution
// (a printer), although the font's pixel size and the painter's scale already give the letters their size there.
// The spacing a device really adds to each letter for a spacing of 1.
qreal SpacingPerUnit(const QFont& font, const QPaintDevice* device) {
    // The width difference divided by the probe's ten letters gives the spacing added per letter:
    // widths of 230 and 200 give 3, so the device triples the spacing.
    static const QString probe = QStringLiteral("MMMMMMMMMM");
    QFont plain = font;
    plain.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    QFont unit = font;
    unit.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    auto* d = const_cast<QPaintDevice*>(device);
    return (QFontMetricsF(unit, d).horizontalAdvance(probe) - QFontMetricsF(plain, d).horizontalAdvance(probe)) /
           probe.size();
}

} // namespace

PainterDC::PainterDC() = default;

PainterDC::PainterDC(QPaintDevice* device) {
    Begin(device);
}

PainterDC::~PainterDC() {
    End();
}

void PainterDC::Begin(QPaintDevice* device) {
    m_device = device;
    // Clears the measured font so the next spaced SelectFont measures again on this device, whose
    // resolution may differ from the last one.
    m_spacingMeasured = QFont();
    // A device with zero width or height, or one the painter cannot begin on, leaves the painter
    // inactive, so every drawing call returns early.
    if (device && device->width() > 0 && device->height() > 0 && m_painter.begin(device))
        ApplyState();
}

void PainterDC::End() {
    if (m_painter.isActive())
        m_painter.end();
}

// When TextOut places the letters, the painter gets the font with zero spacing, so the device adds
// no resized spacing of its own on top.
QFont PainterDC::PainterFont() const {
    if (!m_state.placesLetters)
        return m_state.font;
    QFont font = m_state.font;
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return font;
}

void PainterDC::ApplyState() {
    if (!m_painter.isActive())
        return;
    m_painter.setFont(PainterFont());
    m_painter.setPen(m_state.pen);
    m_painter.setBrush(m_state.brush);
    m_painter.setTransform(QTransform::fromScale(m_state.scaleX, m_state.scaleY));
}

int PainterDC::SaveDC() {
    // Returns the new depth, 1 for the first save; RestoreDC takes that number.
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool PainterDC::RestoreDC(int saved) {
    if (saved <= 0 || saved > static_cast<int>(m_saved.size()))
        return false;
    // Restores the state saved at that depth and drops it along with every later save. For
    // example, saves returning 1, 2 and 3 followed by RestoreDC(2) leave one save.
    m_state = m_saved[static_cast<std::size_t>(saved - 1)];
    m_saved.resize(static_cast<std::size_t>(saved - 1));
    ApplyState();
    return true;
}

void PainterDC::SelectFont(const QFont& font) {
    m_state.font = font;
    // Selecting a plain font clears any turn; SelectTurnedFont sets the turn again after this
    // call.
    m_state.escapement = 0;
    const bool spaced = font.letterSpacingType() == QFont::AbsoluteSpacing && font.letterSpacing() != 0;
    // Measures only when the spaced font differs from the last one measured. Without a device
    // nothing is measured and placesLetters stays false.
    if (spaced && m_device && !(font == m_spacingMeasured)) {
        m_spacingMeasured = font;
        m_spacingPerUnit = SpacingPerUnit(font, m_device);
    }
    // Letters are placed here only when the device changes a spacing of 1 by more than a
    // thousandth: a per-unit result of 1.0 keeps Qt's own spacing, and 3.0 switches to placing.
    m_state.placesLetters = spaced && m_device && std::abs(m_spacingPerUnit - 1) > 1e-3;
    m_state.letterSpacing = m_state.placesLetters ? font.letterSpacing() : 0;
    if (m_painter.isActive())
        m_painter.setFont(PainterFont());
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

qreal PainterDC::Advance(const QString& text) const {
    const QFontMetricsF fm(PainterFont(), m_device);
    if (!m_state.placesLetters)
        return fm.horizontalAdvance(text);
    // Adds the spacing once per UTF-16 unit, matching TextOut, which adds it n times for a letter
    // of n units.
    return fm.horizontalAdvance(text) + m_state.letterSpacing * static_cast<qreal>(text.size());
}

void PainterDC::TextOut(int x, int y, const QString& text) {
    if (!m_painter.isActive() || text.isEmpty())
        return;
    const QFontMetrics fm(PainterFont(), m_device);
    const bool turned = m_state.escapement != 0;
    if (turned) {
        m_painter.save();
        m_painter.translate(x, y);
        // Escapement is in tenths of a degree and the sign is flipped for Qt's clockwise rotation,
        // so 900 turns the text 90 degrees counter-clockwise.
        m_painter.rotate(-m_state.escapement / 10.0);
        x = 0;
        y = 0;
    }
    // The background spans the placed width and the font height from y, the text's top; the
    // baseline sits at y plus the ascent.
    if (m_state.bkMode == BkMode::Opaque)
        m_painter.fillRect(QRect(x, y, static_cast<int>(std::lround(Advance(text))), fm.height()), m_state.bkColor);
    m_painter.setPen(m_state.textColor);
    if (m_state.placesLetters) {
        const QFontMetricsF letters(PainterFont(), m_device);
        qreal at = x;
        for (qsizetype i = 0; i < text.size();) {
            // A surrogate pair is drawn as one letter, and a high surrogate at the very end is
            // drawn alone.
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString letter = text.mid(i, n);
            m_painter.drawText(QPointF(at, y + fm.ascent()), letter);
            at += letters.horizontalAdvance(letter) + m_state.letterSpacing * static_cast<qreal>(n);
            i += n;
        }
    } else {
        m_painter.drawText(QPoint(x, y + fm.ascent()), text);
    }
    // The pen holds the text colour only while drawing text; the selected pen is put back for
    // shapes.
    m_painter.setPen(m_state.pen);
    if (turned)
        m_painter.restore();
}

QSize PainterDC::GetTextExtent(const QString& text) const {
    const QFontMetrics fm(PainterFont(), m_device);
    if (!m_state.placesLetters)
        return QSize(fm.horizontalAdvance(text), fm.height());
    return QSize(static_cast<int>(std::lround(Advance(text))), fm.height());
}

TextMetrics PainterDC::GetTextMetrics() const {
    return TextMetricsOf(QFontMetrics(m_state.font, m_device));
}

void PainterDC::FillSolidRect(const QRect& rect, const QColor& color) {
    if (m_painter.isActive())
        m_painter.fillRect(rect, color);
    // The fill colour also becomes the background colour for later opaque text.
    m_state.bkColor = color; // as the platform call does
}

void PainterDC::Rectangle(const QRect& rect) {
    if (!m_painter.isActive() || rect.width() <= 0 || rect.height() <= 0)
        return;
    // With a one-pixel pen, Qt's outline of a w by h rect covers w+1 by h+1 pixels, so one is
    // taken off to stay inside rect.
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
    // Without a device, 96 dots per inch is assumed.
    return m_device ? m_device->logicalDpiX() : 96;
}
int PainterDC::LogicalDpiY() const {
    return m_device ? m_device->logicalDpiY() : 96;
}

} // namespace fw
