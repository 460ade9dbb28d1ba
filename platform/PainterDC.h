// A device context over a QPainter: the screen (a widget's paint event), a bitmap or a printer.
#pragma once

#include "DC.h"

#include <QPainter>
#include <QPoint>

#include <vector>

class QPaintDevice;

namespace fw {

class PainterDC : public DC {
public:
    // Paints on the device until destroyed; a device that cannot be painted leaves every call without effect.
    explicit PainterDC(QPaintDevice* device);
    ~PainterDC() override;
    PainterDC(const PainterDC&) = delete;
    PainterDC& operator=(const PainterDC&) = delete;

    int SaveDC() override;
    bool RestoreDC(int saved) override;

    void SelectFont(const QFont& font) override;
    void SelectTurnedFont(const QFont& font, int escapement) override;
    QFont GetFont() const override { return m_state.font; }
    void SelectPen(const QPen& pen) override;
    void SelectBrush(const QBrush& brush) override;
    void SetTextColor(const QColor& color) override { m_state.textColor = color; }
    void SetBkColor(const QColor& color) override { m_state.bkColor = color; }
    void SetBkMode(BkMode mode) override { m_state.bkMode = mode; }

    void TextOut(int x, int y, const QString& text) override;
    QSize GetTextExtent(const QString& text) const override;
    TextMetrics GetTextMetrics() const override;

    void FillSolidRect(const QRect& rect, const QColor& color) override;
    void Rectangle(const QRect& rect) override;
    void Ellipse(const QRect& rect) override;
    void MoveTo(int x, int y) override { m_state.position = QPoint(x, y); }
    void LineTo(int x, int y) override;
    void Polyline(const QPoint* points, int count) override;
    void SetScale(double x, double y) override;

    void BitBlt(int x, int y, int width, int height, const DC& source, int sourceX, int sourceY) override;

    int LogicalDpiX() const override;
    int LogicalDpiY() const override;

    bool IsActive() const { return m_painter.isActive(); }
    QPainter& Painter() { return m_painter; }

protected:
    // For devices made by a subclass after this base: call Begin once the device exists.
    PainterDC();
    void Begin(QPaintDevice* device);
    void End();

private:
    struct State {
        QFont font;
        // Set when this device would size the font's absolute letter spacing anew: the letters are then placed
        // here, each by its own advance plus this spacing, and the painter draws them without spacing.
        bool placesLetters = false;
        qreal letterSpacing = 0;
        int escapement = 0;
        double scaleX = 1;
        double scaleY = 1;
        QPen pen{Qt::black};
        QBrush brush{Qt::white};
        QColor textColor{Qt::black};
        QColor bkColor{Qt::white};
        BkMode bkMode = BkMode::Opaque;
        QPoint position;
    };
    void ApplyState();
    // The font as the painter gets it.
    QFont PainterFont() const;
    // The width of the text as TextOut places it.
    qreal Advance(const QString& text) const;

    QPaintDevice* m_device = nullptr;
    QFont m_spacingMeasured; // the last spaced font measured on the device, and what it does with a spacing of 1
    qreal m_spacingPerUnit = 1;
    QPainter m_painter;
    State m_state;
    std::vector<State> m_saved;
};

} // namespace fw
