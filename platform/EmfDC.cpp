#include "EmfDC.h"

#include <QFontMetrics>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fw {

namespace {

enum : std::uint32_t {
    EMR_HEADER = 1,
    EMR_POLYLINE = 4,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_EOF = 14,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_LINETO = 54,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
};

constexpr std::uint32_t kStock = 0x80000000u;
constexpr std::uint32_t kNullBrush = kStock | 5;
constexpr std::uint32_t kBlackPen = kStock | 7;
constexpr std::uint32_t kNullPen = kStock | 8;
constexpr std::uint32_t kSystemFont = kStock | 13;
constexpr std::uint32_t kWhiteBrush = kStock | 0;
constexpr int kHeaderSize = 108;
// The reference device: a 96-dpi screen of 1920 by 1080 pixels.
constexpr int kDevicePixelsX = 1920;
constexpr int kDevicePixelsY = 1080;
constexpr int kDeviceMicronsX = 508000;
constexpr int kDeviceMicronsY = 285750;
// Extents are written as whole numbers: the window extent is this, the viewport the scaled value.
constexpr int kScaleUnits = 1000;

std::uint32_t ColorRef(const QColor& color) {
    const QColor c = color.toRgb();
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

int FontPixelHeight(const QFont& font) {
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
}

} // namespace

// One record, written straight into its metafile's bytes; Emit pads it and sets its size.
class EmfDC::Record {
public:
    Record(QByteArray& out, std::uint32_t type) : m_out(out), m_start(out.size()) { U32(type), U32(0); }
    Record& U32(std::uint32_t v) {
        const char bytes[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                               static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
        m_out.append(bytes, 4);
        return *this;
    }
    Record& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    Record& U16(std::uint16_t v) {
        const char bytes[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
        m_out.append(bytes, 2);
        return *this;
    }
    Record& U8(std::uint8_t v) {
        m_out.append(static_cast<char>(v));
        return *this;
    }
    Record& F32(float v) {
        std::uint32_t bits;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, sizeof bits);
        return U32(bits);
    }
    Record& Rect(int left, int top, int right, int bottom) { return I32(left).I32(top).I32(right).I32(bottom); }
    Record& Zeros(int n) {
        m_out.append(n, '\0');
        return *this;
    }
    qsizetype Start() const { return m_start; }
    // Pads to whole 32-bit words and writes the size into the record.
    void Finish() const {
        while ((m_out.size() - m_start) % 4)
            m_out.append('\0');
        const auto size = static_cast<std::uint32_t>(m_out.size() - m_start);
        char* at = m_out.data() + m_start + 4;
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<char>((size >> (8 * i)) & 0xff);
    }

private:
    QByteArray& m_out;
    qsizetype m_start;
};

EmfDC::EmfDC(QPaintDevice* reference) : m_reference(reference) {
    m_bytes.append(kHeaderSize, '\0'); // filled in by Close
    m_nRecords = 1;
    Emit(Record(m_bytes, EMR_SETMAPMODE).U32(8)); // anisotropic: the scale below holds
    Emit(Record(m_bytes, EMR_SETBKMODE).U32(2));
    Emit(Record(m_bytes, EMR_SETTEXTCOLOR).U32(ColorRef(m_state.textColor)));
    Emit(Record(m_bytes, EMR_SETBKCOLOR).U32(ColorRef(m_state.bkColor)));
}

EmfDC::~EmfDC() = default;

void EmfDC::Emit(const Record& record) {
    if (m_bClosed) {
        m_bytes.truncate(record.Start());
        return;
    }
    record.Finish();
    ++m_nRecords;
}

std::uint32_t EmfDC::NewHandle() {
    for (std::size_t i = 1; i < m_handles.size(); ++i) {
        if (!m_handles[i]) {
            m_handles[i] = true;
            return static_cast<std::uint32_t>(i);
        }
    }
    m_handles.push_back(true);
    m_nHandleCount = std::max<std::uint32_t>(m_nHandleCount, static_cast<std::uint32_t>(m_handles.size()));
    return static_cast<std::uint32_t>(m_handles.size() - 1);
}

void EmfDC::Select(std::uint32_t handle) {
    Emit(Record(m_bytes, EMR_SELECTOBJECT).U32(handle));
}

void EmfDC::Delete(std::uint32_t& handle) {
    if (handle != 0 && !(handle & kStock)) {
        Emit(Record(m_bytes, EMR_DELETEOBJECT).U32(handle));
        m_handles[handle] = false;
    }
    handle = 0;
}

QPoint EmfDC::Device(int x, int y) const {
    return QPoint(static_cast<int>(std::lround(x * m_scaleX)), static_cast<int>(std::lround(y * m_scaleY)));
}

void EmfDC::Include(int left, int top, int right, int bottom, int margin) {
    if (m_bClosed)
        return;
    const QPoint a = Device(std::min(left, right) - margin, std::min(top, bottom) - margin);
    const QPoint b = Device(std::max(left, right) + margin, std::max(top, bottom) + margin);
    const QRect r(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    m_bounds = m_bDrawn ? m_bounds.united(r) : r;
    m_bDrawn = true;
}

QRect EmfDC::Bounds() const {
    return m_bDrawn ? m_bounds : QRect();
}

QByteArray EmfDC::Close() {
    if (m_bClosed)
        return m_bytes;
    // Every object we made is deleted before the end, stock objects selected back first.
    Select(kBlackPen);
    Select(kWhiteBrush);
    Select(kSystemFont);
    Delete(m_pen);
    Delete(m_brush);
    Delete(m_font);
    Emit(Record(m_bytes, EMR_EOF).U32(0).U32(16).U32(20));
    m_bClosed = true;

    // The bounds in device pixels, the frame in hundredths of a millimetre on the reference device.
    const QRect b = m_bDrawn ? m_bounds : QRect();
    const int left = m_bDrawn ? b.left() : 0;
    const int top = m_bDrawn ? b.top() : 0;
    const int right = m_bDrawn ? b.right() : -1;
    const int bottom = m_bDrawn ? b.bottom() : -1;
    auto frameX = [](int v) { return static_cast<int>(std::lround(v * (kDeviceMicronsX / 10.0) / kDevicePixelsX)); };
    auto frameY = [](int v) { return static_cast<int>(std::lround(v * (kDeviceMicronsY / 10.0) / kDevicePixelsY)); };
    QByteArray headerBytes;
    Record header(headerBytes, EMR_HEADER);
    header.Rect(left, top, right, bottom);
    header.Rect(frameX(left), frameY(top), frameX(right + 1), frameY(bottom + 1));
    header.U32(0x464D4520); // " EMF"
    header.U32(0x00010000);
    header.U32(static_cast<std::uint32_t>(m_bytes.size()));
    header.U32(m_nRecords);
    header.U16(static_cast<std::uint16_t>(m_nHandleCount)).U16(0);
    header.U32(0).U32(0); // no description
    header.U32(0);        // no palette
    header.I32(kDevicePixelsX).I32(kDevicePixelsY);
    header.I32(kDeviceMicronsX / 1000).I32(kDeviceMicronsY / 1000);
    header.U32(0).U32(0).U32(0); // no pixel format, no OpenGL
    header.I32(kDeviceMicronsX).I32(kDeviceMicronsY);
    header.Finish();
    std::copy(headerBytes.cbegin(), headerBytes.cend(), m_bytes.begin());
    return m_bytes;
}

int EmfDC::SaveDC() {
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool EmfDC::RestoreDC(int saved) {
    if (saved <= 0 || saved > static_cast<int>(m_saved.size()))
        return false;
    const State state = m_saved[static_cast<std::size_t>(saved - 1)];
    m_saved.resize(static_cast<std::size_t>(saved - 1));
    if (state.escapement)
        SelectTurnedFont(state.font, state.escapement);
    else
        SelectFont(state.font);
    SelectPen(state.pen);
    SelectBrush(state.brush);
    SetTextColor(state.textColor);
    SetBkColor(state.bkColor);
    SetBkMode(state.bkMode);
    m_state.position = state.position;
    return true;
}

void EmfDC::SelectFont(const QFont& font) {
    SelectTurnedFont(font, 0);
}

void EmfDC::SelectTurnedFont(const QFont& font, int escapement) {
    m_state.font = font;
    m_metrics.reset();
    m_state.escapement = escapement;
    MakeFont();
}

void EmfDC::MakeFont() {
    const QFont& font = m_state.font;
    const std::uint32_t handle = NewHandle();
    Record r(m_bytes, EMR_EXTCREATEFONTINDIRECTW);
    r.U32(handle);
    r.I32(-FontPixelHeight(font)).I32(0).I32(m_state.escapement).I32(m_state.escapement);
    r.I32(static_cast<int>(font.weight()));
    r.U8(font.italic() ? 1 : 0).U8(font.underline() ? 1 : 0).U8(font.strikeOut() ? 1 : 0);
    r.U8(1); // default character set
    r.U8(4); // TrueType output precision
    r.U8(0); // default clipping
    r.U8(0); // default quality
    r.U8(0); // default pitch and family
    const QString face = font.family().left(31);
    for (QChar c : face)
        r.U16(c.unicode());
    r.Zeros(2 * (32 - static_cast<int>(face.size())));
    // The rest of the extended form (full name, style, script, version, vendor, culture, panose) is empty.
    r.Zeros(320 - 92);
    Emit(r);
    Select(handle);
    Delete(m_font);
    m_font = handle;
}

void EmfDC::SelectPen(const QPen& pen) {
    m_state.pen = pen;
    MakePen();
}

void EmfDC::MakePen() {
    const QPen& pen = m_state.pen;
    if (pen.style() == Qt::NoPen) {
        Select(kNullPen);
        Delete(m_pen);
        return;
    }
    const std::uint32_t handle = NewHandle();
    const std::uint32_t style = pen.style() == Qt::DotLine ? 2 : pen.style() == Qt::DashLine ? 1 : 0;
    Emit(Record(m_bytes, EMR_CREATEPEN).U32(handle).U32(style).I32(pen.width()).I32(0).U32(ColorRef(pen.color())));
    Select(handle);
    Delete(m_pen);
    m_pen = handle;
}

void EmfDC::SelectBrush(const QBrush& brush) {
    m_state.brush = brush;
    MakeBrush();
}

void EmfDC::MakeBrush() {
    const QBrush& brush = m_state.brush;
    if (brush.style() == Qt::NoBrush) {
        Select(kNullBrush);
        Delete(m_brush);
        return;
    }
    const std::uint32_t handle = NewHandle();
    Emit(Record(m_bytes, EMR_CREATEBRUSHINDIRECT).U32(handle).U32(0).U32(ColorRef(brush.color())).U32(0));
    Select(handle);
    Delete(m_brush);
    m_brush = handle;
}

void EmfDC::SetTextColor(const QColor& color) {
    m_state.textColor = color;
    Emit(Record(m_bytes, EMR_SETTEXTCOLOR).U32(ColorRef(color)));
}

void EmfDC::SetBkColor(const QColor& color) {
    m_state.bkColor = color;
    Emit(Record(m_bytes, EMR_SETBKCOLOR).U32(ColorRef(color)));
}

void EmfDC::SetBkMode(BkMode mode) {
    m_state.bkMode = mode;
    Emit(Record(m_bytes, EMR_SETBKMODE).U32(mode == BkMode::Transparent ? 1 : 2));
}

void EmfDC::SetScale(double x, double y) {
    m_scaleX = x;
    m_scaleY = y;
    Emit(Record(m_bytes, EMR_SETWINDOWEXTEX).I32(kScaleUnits).I32(kScaleUnits));
    Emit(Record(m_bytes, EMR_SETVIEWPORTEXTEX)
             .I32(static_cast<int>(std::lround(x * kScaleUnits)))
             .I32(static_cast<int>(std::lround(y * kScaleUnits))));
}

const QFontMetrics& EmfDC::Metrics() const {
    if (!m_metrics) {
        m_metrics.emplace(m_state.font, m_reference);
        m_advance.fill(-1);
    }
    return *m_metrics;
}

int EmfDC::Advance(QChar ch) const {
    const QFontMetrics& fm = Metrics();
    if (ch.unicode() > 0xFF)
        return fm.horizontalAdvance(ch);
    int& advance = m_advance[ch.unicode()];
    if (advance < 0)
        advance = fm.horizontalAdvance(ch);
    return advance;
}

void EmfDC::TextOut(int x, int y, const QString& text) {
    if (text.isEmpty() || m_bClosed)
        return;
    const QFontMetrics& fm = Metrics();
    // Each character's advance from the reference metrics, so columns hold in any reader whatever font it
    // substitutes; measured once per character and font, as a listing draws millions of runs.
    std::vector<int> dx(static_cast<std::size_t>(text.size()));
    int total = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        dx[static_cast<std::size_t>(i)] = Advance(text[i]);
        total += dx[static_cast<std::size_t>(i)];
    }
    // The cell's box, turned with the text about its top-left corner.
    const double angle = m_state.escapement / 10.0 * M_PI / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    auto corner = [&](double u, double v) { return QPointF(x + u * c + v * s, y - u * s + v * c); };
    const QPointF corners[] = {corner(0, 0), corner(total, 0), corner(0, fm.height()), corner(total, fm.height())};
    double l = corners[0].x(), t = corners[0].y(), rgt = l, btm = t;
    for (const QPointF& p : corners) {
        l = std::min(l, p.x()), rgt = std::max(rgt, p.x());
        t = std::min(t, p.y()), btm = std::max(btm, p.y());
    }
    Include(static_cast<int>(std::floor(l)), static_cast<int>(std::floor(t)), static_cast<int>(std::ceil(rgt)),
            static_cast<int>(std::ceil(btm)));
    const QRect device(Device(static_cast<int>(std::floor(l)), static_cast<int>(std::floor(t))),
                       Device(static_cast<int>(std::ceil(rgt)), static_cast<int>(std::ceil(btm))));

    const int nChars = static_cast<int>(text.size());
    const int stringOffset = 76;
    const int stringBytes = ((2 * nChars + 3) / 4) * 4;
    Record r(m_bytes, EMR_EXTTEXTOUTW);
    r.Rect(device.left(), device.top(), device.right(), device.bottom());
    r.U32(1);        // compatible graphics mode
    r.F32(0).F32(0); // scales unused in that mode
    r.I32(x).I32(y); // reference point: the cell's top-left, the default alignment
    r.U32(static_cast<std::uint32_t>(nChars));
    r.U32(stringOffset);
    r.U32(0); // no options
    r.Rect(0, 0, -1, -1);
    r.U32(static_cast<std::uint32_t>(stringOffset + stringBytes));
    for (QChar ch : text)
        r.U16(ch.unicode());
    r.Zeros(stringBytes - 2 * nChars);
    for (int d : dx)
        r.I32(d);
    Emit(r);
}

QSize EmfDC::GetTextExtent(const QString& text) const {
    const QFontMetrics& fm = Metrics();
    return QSize(fm.horizontalAdvance(text), fm.height());
}

TextMetrics EmfDC::GetTextMetrics() const {
    const QFontMetrics& fm = Metrics();
    TextMetrics tm;
    tm.height = fm.height();
    tm.ascent = fm.ascent();
    tm.descent = fm.descent();
    tm.averageCharWidth = fm.averageCharWidth();
    tm.maxCharWidth = fm.maxWidth();
    tm.externalLeading = fm.leading();
    return tm;
}

void EmfDC::FillSolidRect(const QRect& rect, const QColor& color) {
    SetBkColor(color); // as the platform call does
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const std::uint32_t handle = NewHandle();
    Emit(Record(m_bytes, EMR_CREATEBRUSHINDIRECT).U32(handle).U32(0).U32(ColorRef(color)).U32(0));
    Select(handle);
    Select(kNullPen);
    // A rectangle without a pen covers one unit less each way: widen it by one.
    Emit(Record(m_bytes, EMR_RECTANGLE)
             .Rect(rect.left(), rect.top(), rect.left() + rect.width() + 1, rect.top() + rect.height() + 1));
    Include(rect.left(), rect.top(), rect.right(), rect.bottom());
    Select(m_pen ? m_pen : (m_state.pen.style() == Qt::NoPen ? kNullPen : kBlackPen));
    Select(m_brush ? m_brush : (m_state.brush.style() == Qt::NoBrush ? kNullBrush : kWhiteBrush));
    std::uint32_t made = handle;
    Delete(made);
}

void EmfDC::Rectangle(const QRect& rect) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    Emit(Record(m_bytes, EMR_RECTANGLE)
             .Rect(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()));
    Include(rect.left(), rect.top(), rect.right(), rect.bottom());
}

void EmfDC::Ellipse(const QRect& rect) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    Emit(Record(m_bytes, EMR_ELLIPSE)
             .Rect(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()));
    Include(rect.left(), rect.top(), rect.right(), rect.bottom());
}

void EmfDC::MoveTo(int x, int y) {
    m_state.position = QPoint(x, y);
    Emit(Record(m_bytes, EMR_MOVETOEX).I32(x).I32(y));
}

void EmfDC::LineTo(int x, int y) {
    const int margin = m_state.pen.style() == Qt::NoPen ? 0 : m_state.pen.width() / 2;
    Include(m_state.position.x(), m_state.position.y(), x, y, margin);
    m_state.position = QPoint(x, y);
    Emit(Record(m_bytes, EMR_LINETO).I32(x).I32(y));
}

void EmfDC::Polyline(const QPoint* points, int count) {
    if (!points || count < 2 || m_bClosed)
        return;
    int l = points[0].x(), t = points[0].y(), rgt = l, btm = t;
    for (int i = 1; i < count; ++i) {
        l = std::min(l, points[i].x()), rgt = std::max(rgt, points[i].x());
        t = std::min(t, points[i].y()), btm = std::max(btm, points[i].y());
    }
    const int margin = m_state.pen.style() == Qt::NoPen ? 0 : m_state.pen.width() / 2;
    Include(l, t, rgt, btm, margin);
    const QPoint a = Device(l, t), b = Device(rgt, btm);
    Record r(m_bytes, EMR_POLYLINE);
    r.Rect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y()));
    r.U32(static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i)
        r.I32(points[i].x()).I32(points[i].y());
    Emit(r);
}

int EmfDC::LogicalDpiX() const {
    return m_reference ? m_reference->logicalDpiX() : 96;
}

int EmfDC::LogicalDpiY() const {
    return m_reference ? m_reference->logicalDpiY() : 96;
}

} // namespace fw
