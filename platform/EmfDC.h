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
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPaintDevice;

namespace fw {

class EmfDC : public DC {
public:
    // Takes a finished piece of the metafile and the offset it goes at; false when it could not be written.
    using Sink = std::function<bool(std::uint64_t offset, const char* bytes, std::size_t size)>;

    // reference: the device whose metrics the text is measured with; null measures as the screen does.
    // sink: where the metafile goes as it is recorded, its header last at offset 0; none keeps it in memory.
    explicit EmfDC(QPaintDevice* reference = nullptr, Sink sink = {});
    ~EmfDC() override;
    EmfDC(const EmfDC&) = delete;
    EmfDC& operator=(const EmfDC&) = delete;

    // Ends the recording and returns the metafile's bytes (none with a sink); later drawing is ignored.
    QByteArray Close();
    // Whether every piece reached the sink.
    bool Written() const { return !m_bSinkFailed; }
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
    // A pen, brush or font made in the metafile, kept while drawing goes on: views switch between a few of
    // each thousands of times, and a selection is much smaller than a new object.
    struct KeptObject {
        std::uint32_t type = 0;
        std::string key; // the record's fields after its handle
        std::uint32_t handle = 0;
        std::uint64_t used = 0;
    };

    // Starts a record of the given size (padded to whole words) in the output and returns its first byte,
    // type and size filled in; any lines waiting to be joined are written first.
    char* Begin(std::uint32_t type, std::size_t size);
    void Simple(std::uint32_t type, std::int32_t a);
    void Simple(std::uint32_t type, std::int32_t a, std::int32_t b);
    std::uint32_t NewHandle();
    void Select(std::uint32_t handle, std::uint32_t& selected);
    void DeleteObject(std::uint32_t handle);
    // The handle of an object made from these fields, made now when no kept one matches.
    std::uint32_t Obtain(std::uint32_t type, const std::string& key);
    std::uint32_t PenHandle(const QPen& pen);
    std::uint32_t BrushHandle(const QBrush& brush);
    std::uint32_t FontHandle();
    // Selects the wanted pen, brush or font in the reader before a primitive that uses it.
    void Realize(bool pen, bool brush, bool font);
    // Writes the lines gathered from MoveTo and LineTo as one polyline or poly-polyline record.
    void FlushPath();
    void FlushText();
    void WritePolyline(const QPoint* points, const std::uint32_t* counts, std::size_t nCounts, std::size_t nPoints);
    // Moves the window origin so that coordinates from first to last (layout units) fit 16 bits; false when
    // their span is too wide.
    bool Fit16(int left, int top, int right, int bottom);
    // Grows the bounds by a rectangle in layout units (inclusive edges), widened by a pen's half width.
    void Include(int left, int top, int right, int bottom, int margin = 0);
    QPoint Device(int x, int y) const;
    const QFontMetrics& Metrics() const;

    QPaintDevice* m_reference;
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    // Room for a record at the end of the output.
    char* Reserve(std::size_t size);
    std::vector<Block> m_blocks; // with a sink: the one block being filled
    std::size_t m_nSize = 0;
    std::size_t m_nResident = 0; // without a sink: the bytes of m_bytes made resident ahead of the writing
    Sink m_sink;
    std::uint64_t m_nSent = 0; // bytes given to the sink
    bool m_bSinkFailed = false;
    void Send(Block& block);
    QByteArray m_bytes;          // without a sink: the metafile as it is recorded, then the whole of it
    std::vector<char> m_scratch; // where records go once the metafile is closed
    std::uint32_t m_nRecords = 0;
    std::vector<bool> m_handles{true}; // slot 0 belongs to the metafile itself
    std::uint32_t m_nHandleCount = 1;
    std::vector<KeptObject> m_objects;
    std::uint64_t m_nUses = 0;
    // What the reader has selected, and what the next primitive wants.
    std::uint32_t m_selPen = 0;
    std::uint32_t m_selBrush = 0;
    std::uint32_t m_selFont = 0;
    std::uint32_t m_wantPen = 0;
    std::uint32_t m_wantBrush = 0;
    std::uint32_t m_wantFont = 0;
    // The reader's text settings, so unchanged ones are not written again.
    std::uint32_t m_textColor = 0;
    std::uint32_t m_bkColor = 0;
    std::uint32_t m_bkMode = 0;
    State m_state;
    std::vector<State> m_saved;
    double m_scaleX = 1;
    double m_scaleY = 1;
    // Layout coordinates are written less the window origin, so that most fit the 16-bit records.
    QPoint m_origin;
    bool m_bDrawn = false;
    bool m_bClosed = false;
    QRect m_bounds;                                // device units
    mutable std::optional<QFontMetrics> m_metrics; // of the selected font on the reference device
    // Text waiting to be written with the runs that continue it on its line: its characters and advances,
    // reference point, end and box in layout units, and the one advance of all its characters.
    std::u16string m_text;
    std::vector<int> m_textDx;
    QPoint m_textPos;
    QRect m_textBox;
    int m_textEnd = 0;
    int m_textAdvance = -1;
    // Lines from MoveTo and LineTo waiting to be written together: their points and each one's count.
    std::vector<QPoint> m_pathPoints;
    std::vector<std::uint32_t> m_pathCounts;
    bool m_bPathPen = false;
    // Advances of the Latin-1 characters in the selected font, -1 until measured: listings draw each
    // character on its own, millions of times.
    mutable std::array<int, 256> m_advance{};
    int Advance(QChar ch) const;
    // The one advance of every character in a fixed-pitch font, -1 in any other, -2 until judged.
    mutable int m_fixedAdvance = -2;
    int FixedAdvance() const;
};

} // namespace fw
