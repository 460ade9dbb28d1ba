// A device context that records an enhanced metafile in memory, written by us record by record so the
// picture opens in any metafile reader. Text is measured on a reference device (the view's screen), so a
// picture laid out for the screen measures the same here; each text carries its advances, so columns hold
// whatever font the reader substitutes.
#pragma once

#include "DC.h"

#include <QByteArray>
#include <QFontMetrics>
#include <QRect>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QPaintDevice;

namespace fw {

class EmfDC : public DC {
public:
    // reference: the device whose metrics the text is measured with; null measures as the screen does.
    explicit EmfDC(QPaintDevice* reference = nullptr);
    ~EmfDC() override;
    EmfDC(const EmfDC&) = delete;
    EmfDC& operator=(const EmfDC&) = delete;

    // Ends the recording and returns the metafile's bytes; later drawing is ignored.
    QByteArray Close();
    // What has been drawn so far, in device units (inclusive edges); empty when nothing was drawn.
    QRect Bounds() const;

    int SaveDC() override;
    bool RestoreDC(int saved) override;

    void SelectFont(const QFont& font) override;
    void SelectTurnedFont(const QFont& font, int escapement) override;
    QFont GetFont() const override { return m_state.font; }
    void SelectPen(const QPen& pen) override;
    void SelectBrush(const QBrush& brush) override;
    void SetTextColor(const QColor& color) override;
    void SetBkColor(const QColor& color) override;
    void SetBkMode(BkMode mode) override;

    void TextOut(int x, int y, const QString& text) override;
    QSize GetTextExtent(const QString& text) const override;
    TextMetrics GetTextMetrics() const override;

    void FillSolidRect(const QRect& rect, const QColor& color) override;
    void Rectangle(const QRect& rect) override;
    void Ellipse(const QRect& rect) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polyline(const QPoint* points, int count) override;
    void SetScale(double x, double y) override;

    // A metafile holds no pixels: copies from a bitmap are dropped.
    void BitBlt(int, int, int, int, const DC&, int, int) override {}

    int LogicalDpiX() const override;
    int LogicalDpiY() const override;

private:
    struct State {
        QFont font;
        int escapement = 0;
        QPen pen{Qt::black};
        QBrush brush{Qt::white};
        QColor textColor{Qt::black};
        QColor bkColor{Qt::white};
        BkMode bkMode = BkMode::Opaque;
        QPoint position;
    };

    class Record;
    void Emit(const Record& record);
    std::uint32_t NewHandle();
    void Select(std::uint32_t handle);
    void Delete(std::uint32_t& handle);
    void MakePen();
    void MakeBrush();
    void MakeFont();
    // Grows the bounds by a rectangle in layout units (inclusive edges), widened by a pen's half width.
    void Include(int left, int top, int right, int bottom, int margin = 0);
    QPoint Device(int x, int y) const;
    const QFontMetrics& Metrics() const;

    QPaintDevice* m_reference;
    QByteArray m_bytes;
    std::uint32_t m_nRecords = 0;
    std::vector<bool> m_handles{true}; // slot 0 belongs to the metafile itself
    std::uint32_t m_nHandleCount = 1;
    std::uint32_t m_pen = 0;
    std::uint32_t m_brush = 0;
    std::uint32_t m_font = 0;
    State m_state;
    std::vector<State> m_saved;
    double m_scaleX = 1;
    double m_scaleY = 1;
    bool m_bDrawn = false;
    bool m_bClosed = false;
    QRect m_bounds;                                // device units
    mutable std::optional<QFontMetrics> m_metrics; // of the selected font on the reference device
    // Advances of the Latin-1 characters in the selected font, -1 until measured: listings draw each
    // character on its own, millions of times.
    mutable std::array<int, 256> m_advance{};
    int Advance(QChar ch) const;
};

} // namespace fw
