#include "EmfDC.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace fw {

namespace {

enum : std::uint32_t {
    EMR_HEADER = 1,
    EMR_POLYLINE = 4,
    EMR_POLYPOLYLINE = 7,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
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
    EMR_POLYLINE16 = 87,
    EMR_POLYPOLYLINE16 = 90,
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

namespace {

// Fields are written little-endian at a cursor into a record being built in place.
class Fields {
public:
    explicit Fields(char* at) : m_at(at) {}
    Fields& U32(std::uint32_t v) {
        qToLittleEndian(v, m_at);
        m_at += 4;
        return *this;
    }
    Fields& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    Fields& U16(std::uint16_t v) {
        qToLittleEndian(v, m_at);
        m_at += 2;
        return *this;
    }
    Fields& I16(int v) { return U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))); }
    Fields& U8(std::uint8_t v) {
        *m_at++ = static_cast<char>(v);
        return *this;
    }
    Fields& F32(float v) {
        std::uint32_t bits;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, sizeof bits);
        return U32(bits);
    }
    Fields& Rect(int left, int top, int right, int bottom) { return I32(left).I32(top).I32(right).I32(bottom); }
    Fields& Zeros(std::size_t n) {
        std::memset(m_at, 0, n);
        m_at += n;
        return *this;
    }
    char* At() const { return m_at; }

private:
    char* m_at;
};

// A sink is handed pieces of this size; a metafile in memory starts with this much room.
constexpr std::size_t kBlockSize = 4 << 20;
// An array this large has a mapping of its own (the allocator maps larger blocks apart from the heap).
constexpr std::size_t kLargeArray = 32 << 20;
// Kept objects beyond this many are deleted, the least recently used first.
constexpr std::size_t kMaxKept = 32;
// Runs further apart than this many spaces stay apart.
constexpr int kMaxJoinGap = 256;

// Where every first touch of a page traps on its own (a virtual machine), faulting in a large picture page by
// page costs more than drawing it. The array's memory is asked for in large pages, and each stretch is made
// resident in one call before it is written. Hints only: a failure changes nothing but the speed.
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
std::uintptr_t PageSize() {
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

// The whole of the array's mapping, its first and last page included, so that it stays one mapping the
// allocator can grow by remapping.
void AskLargePages(const char* from, const char* to) {
    const std::uintptr_t page = PageSize();
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(from) / page * page;
    const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(to) + page - 1) / page * page;
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void MakeResident(char* from, char* to) {
    const std::uintptr_t page = PageSize();
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(to) / page * page;
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}
#else
void AskLargePages(const char*, const char*) {}
void MakeResident(char*, char*) {}
#endif

bool Fits16(int v) {
    return v >= -32768 && v <= 32767;
}

std::string Key(const std::initializer_list<std::uint32_t>& fields) {
    std::string key(4 * fields.size(), '\0');
    char* at = key.data();
    for (std::uint32_t v : fields) {
        qToLittleEndian(v, at);
        at += 4;
    }
    return key;
}

} // namespace

EmfDC::EmfDC(QPaintDevice* reference, Sink sink) : m_reference(reference), m_sink(std::move(sink)) {
    std::memset(Reserve(kHeaderSize), 0, kHeaderSize); // filled in by Close
    m_nRecords = 1;
    m_selPen = m_wantPen = kBlackPen;
    m_selBrush = m_wantBrush = kWhiteBrush;
    m_selFont = m_wantFont = kSystemFont;
    Simple(EMR_SETMAPMODE, 8); // anisotropic: the scale below holds
    m_bkMode = 2;
    Simple(EMR_SETBKMODE, static_cast<std::int32_t>(m_bkMode));
    m_textColor = ColorRef(m_state.textColor);
    Simple(EMR_SETTEXTCOLOR, static_cast<std::int32_t>(m_textColor));
    m_bkColor = ColorRef(m_state.bkColor);
    Simple(EMR_SETBKCOLOR, static_cast<std::int32_t>(m_bkColor));
}

EmfDC::~EmfDC() = default;

char* EmfDC::Reserve(std::size_t size) {
    if (!m_sink) {
        // In memory the records go straight into the array Close hands out, so the picture is never held twice.
        // It grows by a quarter at a time; the allocator grows a large array by remapping its pages, not by
        // copying them, and the room not yet written takes no memory.
        const auto used = static_cast<qsizetype>(m_nSize);
        const qsizetype needed = used + static_cast<qsizetype>(size);
        if (needed > m_bytes.size()) {
            const qsizetype room =
                std::max({needed, m_bytes.size() + m_bytes.size() / 4, static_cast<qsizetype>(kBlockSize)});
            m_bytes.reserve(room); // exactly this much: resize alone would round the room up to a power of two
            m_bytes.resize(room);  // uninitialised: every byte is written
            if (room >= static_cast<qsizetype>(kLargeArray))
                AskLargePages(m_bytes.constData(), m_bytes.constData() + room + 1);
        }
        if (static_cast<std::size_t>(needed) > m_nResident) {
            const std::size_t end = std::min(static_cast<std::size_t>(m_bytes.size()),
                                             std::max(static_cast<std::size_t>(needed), m_nResident + kBlockSize));
            MakeResident(m_bytes.data() + m_nResident, m_bytes.data() + end);
            m_nResident = end;
        }
        m_nSize += size;
        return m_bytes.data() + used;
    }
    // With a sink one block is used over and over, so the memory stays small and warm.
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < size) {
        if (!m_blocks.empty()) {
            Send(m_blocks.back());
            if (m_blocks.back().capacity < size) {
                m_blocks.back().bytes.reset(new char[size]);
                m_blocks.back().capacity = size;
            }
        } else {
            Block block;
            block.capacity = std::max(kBlockSize, size);
            block.bytes.reset(new char[block.capacity]); // uninitialised: every byte is written
            m_blocks.push_back(std::move(block));
        }
    }
    Block& block = m_blocks.back();
    char* at = block.bytes.get() + block.used;
    block.used += size;
    m_nSize += size;
    return at;
}

void EmfDC::Send(Block& block) {
    if (block.used && !m_bSinkFailed && !m_sink(m_nSent, block.bytes.get(), block.used))
        m_bSinkFailed = true;
    m_nSent += block.used;
    block.used = 0;
}

char* EmfDC::Begin(std::uint32_t type, std::size_t size) {
    if (!m_pathCounts.empty())
        FlushPath();
    if (!m_text.empty())
        FlushText();
    size = (size + 3) / 4 * 4;
    char* at;
    if (m_bClosed) {
        m_scratch.resize(size);
        at = m_scratch.data();
    } else {
        at = Reserve(size);
        ++m_nRecords;
    }
    // The padding is zero whatever the record writes.
    std::memset(at + size - 4, 0, 4);
    Fields(at).U32(type).U32(static_cast<std::uint32_t>(size));
    return at;
}

void EmfDC::Simple(std::uint32_t type, std::int32_t a) {
    Fields(Begin(type, 12) + 8).I32(a);
}

void EmfDC::Simple(std::uint32_t type, std::int32_t a, std::int32_t b) {
    Fields(Begin(type, 16) + 8).I32(a).I32(b);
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

void EmfDC::Select(std::uint32_t handle, std::uint32_t& selected) {
    if (handle == selected)
        return;
    Simple(EMR_SELECTOBJECT, static_cast<std::int32_t>(handle));
    selected = handle;
}

void EmfDC::DeleteObject(std::uint32_t handle) {
    Simple(EMR_DELETEOBJECT, static_cast<std::int32_t>(handle));
    m_handles[handle] = false;
}

std::uint32_t EmfDC::Obtain(std::uint32_t type, const std::string& key) {
    for (KeptObject& kept : m_objects) {
        if (kept.type == type && kept.key == key) {
            kept.used = ++m_nUses;
            return kept.handle;
        }
    }
    if (m_objects.size() >= kMaxKept) {
        // The least recently used object that is neither selected nor wanted makes room.
        auto victim = m_objects.end();
        for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
            const std::uint32_t h = it->handle;
            if (h == m_selPen || h == m_selBrush || h == m_selFont || h == m_wantPen || h == m_wantBrush ||
                h == m_wantFont)
                continue;
            if (victim == m_objects.end() || it->used < victim->used)
                victim = it;
        }
        if (victim != m_objects.end()) {
            DeleteObject(victim->handle);
            m_objects.erase(victim);
        }
    }
    const std::uint32_t handle = NewHandle();
    char* at = Begin(type, 12 + key.size());
    Fields(at + 8).U32(handle);
    std::memcpy(at + 12, key.data(), key.size());
    m_objects.push_back({type, key, handle, ++m_nUses});
    return handle;
}

std::uint32_t EmfDC::PenHandle(const QPen& pen) {
    if (pen.style() == Qt::NoPen)
        return kNullPen;
    const std::uint32_t style = pen.style() == Qt::DotLine ? 2 : pen.style() == Qt::DashLine ? 1 : 0;
    return Obtain(EMR_CREATEPEN, Key({style, static_cast<std::uint32_t>(pen.width()), 0u, ColorRef(pen.color())}));
}

std::uint32_t EmfDC::BrushHandle(const QBrush& brush) {
    if (brush.style() == Qt::NoBrush)
        return kNullBrush;
    return Obtain(EMR_CREATEBRUSHINDIRECT, Key({0u, ColorRef(brush.color()), 0u}));
}

std::uint32_t EmfDC::FontHandle() {
    const QFont& font = m_state.font;
    std::string key(320, '\0');
    Fields f(key.data());
    f.I32(-FontPixelHeight(font)).I32(0).I32(m_state.escapement).I32(m_state.escapement);
    f.I32(static_cast<int>(font.weight()));
    f.U8(font.italic() ? 1 : 0).U8(font.underline() ? 1 : 0).U8(font.strikeOut() ? 1 : 0);
    f.U8(1); // default character set
    f.U8(4); // TrueType output precision
    f.U8(0); // default clipping
    f.U8(0); // default quality
    f.U8(0); // default pitch and family
    const QString face = font.family().left(31);
    for (QChar c : face)
        f.U16(c.unicode());
    // The rest of the face and of the extended form (full name, style, script, version, vendor, culture,
    // panose) is empty.
    return Obtain(EMR_EXTCREATEFONTINDIRECTW, key);
}

void EmfDC::Realize(bool pen, bool brush, bool font) {
    if (pen)
        Select(m_wantPen, m_selPen);
    if (brush)
        Select(m_wantBrush, m_selBrush);
    if (font)
        Select(m_wantFont, m_selFont);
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
    FlushPath();
    FlushText();
    // Every object we made is deleted before the end, stock objects selected back first.
    Select(kBlackPen, m_selPen);
    Select(kWhiteBrush, m_selBrush);
    Select(kSystemFont, m_selFont);
    for (const KeptObject& kept : m_objects)
        DeleteObject(kept.handle);
    m_objects.clear();
    Fields(Begin(EMR_EOF, 20) + 8).U32(0).U32(16).U32(20);
    m_bClosed = true;

    // The bounds in device pixels, the frame in hundredths of a millimetre on the reference device.
    const QRect b = m_bDrawn ? m_bounds : QRect();
    const int left = m_bDrawn ? b.left() : 0;
    const int top = m_bDrawn ? b.top() : 0;
    const int right = m_bDrawn ? b.right() : -1;
    const int bottom = m_bDrawn ? b.bottom() : -1;
    auto frameX = [](int v) { return static_cast<int>(std::lround(v * (kDeviceMicronsX / 10.0) / kDevicePixelsX)); };
    auto frameY = [](int v) { return static_cast<int>(std::lround(v * (kDeviceMicronsY / 10.0) / kDevicePixelsY)); };
    char headerBytes[kHeaderSize];
    Fields header(headerBytes);
    header.U32(EMR_HEADER).U32(kHeaderSize);
    header.Rect(left, top, right, bottom);
    header.Rect(frameX(left), frameY(top), frameX(right + 1), frameY(bottom + 1));
    header.U32(0x464D4520); // " EMF"
    header.U32(0x00010000);
    header.U32(static_cast<std::uint32_t>(m_nSize));
    header.U32(m_nRecords);
    header.U16(static_cast<std::uint16_t>(m_nHandleCount)).U16(0);
    header.U32(0).U32(0); // no description
    header.U32(0);        // no palette
    header.I32(kDevicePixelsX).I32(kDevicePixelsY);
    header.I32(kDeviceMicronsX / 1000).I32(kDeviceMicronsY / 1000);
    header.U32(0).U32(0).U32(0); // no pixel format, no OpenGL
    header.I32(kDeviceMicronsX).I32(kDeviceMicronsY);
    if (m_sink) {
        const bool first = m_nSent == 0;
        if (first)
            std::memcpy(m_blocks.front().bytes.get(), headerBytes, kHeaderSize);
        Send(m_blocks.back());
        if (!first && !m_bSinkFailed && !m_sink(0, headerBytes, kHeaderSize))
            m_bSinkFailed = true;
        m_blocks.clear();
        return m_bytes;
    }
    std::memcpy(m_bytes.data(), headerBytes, kHeaderSize);
    m_bytes.resize(static_cast<qsizetype>(m_nSize));
    m_bytes.squeeze(); // gives back the room never written, without moving the bytes written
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
    if (m_wantFont != kSystemFont && escapement == m_state.escapement && font == m_state.font &&
        font.family() == m_state.font.family())
        return;
    m_state.font = font;
    m_metrics.reset();
    m_state.escapement = escapement;
    const std::uint32_t handle = FontHandle();
    if (handle != m_wantFont)
        FlushText();
    m_wantFont = handle;
}

void EmfDC::SelectPen(const QPen& pen) {
    if (pen == m_state.pen && m_wantPen != kBlackPen)
        return;
    m_state.pen = pen;
    const std::uint32_t handle = PenHandle(pen);
    if (handle != m_wantPen && !m_pathCounts.empty())
        FlushPath();
    m_wantPen = handle;
}

void EmfDC::SelectBrush(const QBrush& brush) {
    if (brush == m_state.brush && m_wantBrush != kWhiteBrush)
        return;
    m_state.brush = brush;
    m_wantBrush = BrushHandle(brush);
}

void EmfDC::SetTextColor(const QColor& color) {
    m_state.textColor = color;
    const std::uint32_t ref = ColorRef(color);
    if (ref != m_textColor)
        Simple(EMR_SETTEXTCOLOR, static_cast<std::int32_t>(m_textColor = ref));
}

void EmfDC::SetBkColor(const QColor& color) {
    m_state.bkColor = color;
    const std::uint32_t ref = ColorRef(color);
    if (ref != m_bkColor)
        Simple(EMR_SETBKCOLOR, static_cast<std::int32_t>(m_bkColor = ref));
}

void EmfDC::SetBkMode(BkMode mode) {
    m_state.bkMode = mode;
    const std::uint32_t value = mode == BkMode::Transparent ? 1 : 2;
    if (value != m_bkMode)
        Simple(EMR_SETBKMODE, static_cast<std::int32_t>(m_bkMode = value));
}

void EmfDC::SetScale(double x, double y) {
    m_scaleX = x;
    m_scaleY = y;
    Simple(EMR_SETWINDOWEXTEX, kScaleUnits, kScaleUnits);
    Simple(EMR_SETVIEWPORTEXTEX, static_cast<int>(std::lround(x * kScaleUnits)),
           static_cast<int>(std::lround(y * kScaleUnits)));
}

const QFontMetrics& EmfDC::Metrics() const {
    if (!m_metrics) {
        m_metrics.emplace(m_state.font, m_reference);
        m_advance.fill(-1);
        m_fixedAdvance = -2;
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

int EmfDC::FixedAdvance() const {
    Metrics();
    if (m_fixedAdvance == -2) {
        // Judged by the advances the text is laid out with, not by what the font claims.
        const int w = Advance(QLatin1Char(' '));
        bool fixed = w > 0;
        for (char c : {'i', 'l', 'W', 'M', 'm', '.', '0', 'A', '|'})
            fixed = fixed && Advance(QLatin1Char(c)) == w;
        m_fixedAdvance = fixed ? w : -1;
    }
    return m_fixedAdvance;
}

void EmfDC::TextOut(int x, int y, const QString& text) {
    if (text.isEmpty() || m_bClosed)
        return;
    const QFontMetrics& fm = Metrics();
    // Each character's advance from the reference metrics, so columns hold in any reader whatever font it
    // substitutes; measured once per character and font, as a listing draws millions of runs.
    const std::size_t n = static_cast<std::size_t>(text.size());
    const QChar* chars = text.constData();
    int total = 0;
    bool even = true;
    const int first = Advance(chars[0]);
    for (std::size_t i = 0; i < n; ++i) {
        const int advance = Advance(chars[i]);
        total += advance;
        even = even && advance == first;
    }
    if (m_state.escapement != 0) {
        FlushText();
        const double angle = m_state.escapement / 10.0 * M_PI / 180.0;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        // The cell's box, turned with the text about its top-left corner.
        auto corner = [&](double u, double v) { return QPointF(x + u * c + v * s, y - u * s + v * c); };
        const QPointF corners[] = {corner(0, 0), corner(total, 0), corner(0, fm.height()), corner(total, fm.height())};
        double l = corners[0].x(), t = corners[0].y(), rgt = l, btm = t;
        for (const QPointF& p : corners) {
            l = std::min(l, p.x()), rgt = std::max(rgt, p.x());
            t = std::min(t, p.y()), btm = std::max(btm, p.y());
        }
        const int left = static_cast<int>(std::floor(l)), top = static_cast<int>(std::floor(t));
        const int right = static_cast<int>(std::ceil(rgt)), bottom = static_cast<int>(std::ceil(btm));
        Include(left, top, right, bottom);
        m_text.assign(reinterpret_cast<const char16_t*>(text.utf16()), n);
        m_textDx.clear();
        for (std::size_t i = 0; i < n; ++i)
            m_textDx.push_back(Advance(chars[i]));
        m_textPos = QPoint(x, y);
        m_textBox = QRect(QPoint(left, top), QPoint(right, bottom));
        FlushText();
        return;
    }
    Include(x, y, x + total, y + fm.height());
    // A run continuing the waiting one on its line, in the same fixed-pitch font, joins it with spaces
    // across the gap: a listing draws a line as many short runs, each costing a whole record. Spaces draw
    // nothing on a transparent background in a font that neither underlines nor strikes through, and every
    // reader lays fixed-pitch spaces at the columns the advances give.
    const int gap = x - m_textEnd;
    const bool joins = !m_text.empty() && y == m_textPos.y() && gap >= 0 && even && first == m_textAdvance &&
                       first == FixedAdvance() &&
                       (gap == 0 || (m_state.bkMode == BkMode::Transparent && !m_state.font.underline() &&
                                     !m_state.font.strikeOut() && gap % first == 0 && gap / first <= kMaxJoinGap));
    if (!joins) {
        FlushText();
        m_textPos = QPoint(x, y);
        m_textBox = QRect(QPoint(x, y), QPoint(x + total, y + fm.height()));
        m_textAdvance = even && first == FixedAdvance() ? first : -1;
    } else {
        for (int k = gap / std::max(1, first); k > 0; --k) {
            m_text.push_back(u' ');
            m_textDx.push_back(first);
        }
        m_textBox.setRight(x + total);
    }
    for (std::size_t i = 0; i < n; ++i) {
        m_text.push_back(chars[i].unicode());
        m_textDx.push_back(even ? first : Advance(chars[i]));
    }
    m_textEnd = x + total;
    if (m_textAdvance < 0)
        FlushText();
}

void EmfDC::FlushText() {
    if (m_text.empty())
        return;
    std::u16string text;
    text.swap(m_text); // Begin below writes waiting text first: there is none now
    Realize(false, false, true);
    const QRect device(Device(m_textBox.left(), m_textBox.top()), Device(m_textBox.right(), m_textBox.bottom()));
    const std::size_t n = text.size();
    const int stringOffset = 76;
    const std::size_t stringBytes = (2 * n + 3) / 4 * 4;
    char* at = Begin(EMR_EXTTEXTOUTW, stringOffset + stringBytes + 4 * n);
    Fields r(at + 8);
    r.Rect(device.left(), device.top(), device.right(), device.bottom());
    r.U32(1);        // compatible graphics mode
    r.F32(0).F32(0); // scales unused in that mode
    // The reference point: the cell's top-left, the default alignment.
    r.I32(m_textPos.x() - m_origin.x()).I32(m_textPos.y() - m_origin.y());
    r.U32(static_cast<std::uint32_t>(n));
    r.U32(stringOffset);
    r.U32(0); // no options
    r.Rect(0, 0, -1, -1);
    r.U32(static_cast<std::uint32_t>(stringOffset + stringBytes));
    for (char16_t c : text)
        r.U16(c);
    r.Zeros(stringBytes - 2 * n);
    for (int d : m_textDx)
        r.I32(d);
    text.clear();
    m_text.swap(text); // keeps the capacity
    m_textDx.clear();
}

QSize EmfDC::GetTextExtent(const QString& text) const {
    const QFontMetrics& fm = Metrics();
    return QSize(fm.horizontalAdvance(text), fm.height());
}

TextMetrics EmfDC::GetTextMetrics() const {
    return TextMetricsOf(Metrics());
}

void EmfDC::FillSolidRect(const QRect& rect, const QColor& color) {
    SetBkColor(color); // as the platform call does
    if (rect.width() <= 0 || rect.height() <= 0 || m_bClosed)
        return;
    Select(BrushHandle(QBrush(color)), m_selBrush);
    Select(kNullPen, m_selPen);
    // A rectangle without a pen covers one unit less each way: widen it by one.
    const int left = rect.left() - m_origin.x(), top = rect.top() - m_origin.y();
    Fields(Begin(EMR_RECTANGLE, 24) + 8).Rect(left, top, left + rect.width() + 1, top + rect.height() + 1);
    Include(rect.left(), rect.top(), rect.right(), rect.bottom());
}

void EmfDC::Rectangle(const QRect& rect) {
    if (rect.width() <= 0 || rect.height() <= 0 || m_bClosed)
        return;
    Realize(true, true, false);
    const int left = rect.left() - m_origin.x(), top = rect.top() - m_origin.y();
    Fields(Begin(EMR_RECTANGLE, 24) + 8).Rect(left, top, left + rect.width(), top + rect.height());
    Include(rect.left(), rect.top(), rect.right(), rect.bottom());
}

void EmfDC::Ellipse(const QRect& rect) {
    if (rect.width() <= 0 || rect.height() <= 0 || m_bClosed)
        return;
    Realize(true, true, false);
    const int left = rect.left() - m_origin.x(), top = rect.top() - m_origin.y();
    Fields(Begin(EMR_ELLIPSE, 24) + 8).Rect(left, top, left + rect.width(), top + rect.height());
    Include(rect.left(), rect.top(), rect.right(), rect.bottom());
}

// Lines drawn by MoveTo and LineTo wait and are written as one record: a plot's ticks are millions of
// short strokes. Only lines read the current position, and they never reach the reader as such, so the
// position is ours alone.
void EmfDC::MoveTo(int x, int y) {
    m_state.position = QPoint(x, y);
    if (!m_pathCounts.empty() && m_pathCounts.back() < 2) {
        m_pathPoints.back() = m_state.position;
        return;
    }
    if (m_bClosed)
        return;
    m_pathPoints.push_back(m_state.position);
    m_pathCounts.push_back(1);
}

void EmfDC::LineTo(int x, int y) {
    const int margin = m_state.pen.style() == Qt::NoPen ? 0 : m_state.pen.width() / 2;
    Include(m_state.position.x(), m_state.position.y(), x, y, margin);
    if (m_pathCounts.empty() && !m_bClosed) {
        m_pathPoints.push_back(m_state.position);
        m_pathCounts.push_back(1);
    }
    m_state.position = QPoint(x, y);
    if (m_bClosed)
        return;
    m_pathPoints.push_back(m_state.position);
    ++m_pathCounts.back();
}

void EmfDC::FlushPath() {
    if (m_pathCounts.empty())
        return;
    std::vector<QPoint> points;
    std::vector<std::uint32_t> counts;
    points.swap(m_pathPoints);
    counts.swap(m_pathCounts);
    // A trailing MoveTo starts nothing.
    if (counts.back() < 2) {
        points.resize(points.size() - counts.back());
        counts.pop_back();
    }
    if (!counts.empty()) {
        Realize(true, false, false);
        WritePolyline(points.data(), counts.data(), counts.size(), points.size());
    }
    points.clear();
    counts.clear();
    m_pathPoints.swap(points); // keeps the capacity for the next lines
    m_pathCounts.swap(counts);
}

bool EmfDC::Fit16(int left, int top, int right, int bottom) {
    if (static_cast<long long>(right) - left > 65535 || static_cast<long long>(bottom) - top > 65535)
        return false;
    // Origins on a coarse grid, so that neighbouring rows share one.
    auto place = [](int low, int high, int current) {
        if (Fits16(low - current) && Fits16(high - current))
            return current;
        constexpr int kGrid = 16384;
        const int o = static_cast<int>(std::floor(static_cast<double>(low) / kGrid)) * kGrid;
        return Fits16(high - o) ? o : low + 32768;
    };
    const QPoint origin(place(left, right, m_origin.x()), place(top, bottom, m_origin.y()));
    if (!Fits16(left - origin.x()) || !Fits16(right - origin.x()) || !Fits16(top - origin.y()) ||
        !Fits16(bottom - origin.y()))
        return false;
    if (origin != m_origin) {
        m_origin = origin;
        // Written coordinates are the layout's less this origin; the window origin puts them back.
        Simple(EMR_SETWINDOWORGEX, -origin.x(), -origin.y());
    }
    return true;
}

void EmfDC::WritePolyline(const QPoint* points, const std::uint32_t* counts, std::size_t nCounts, std::size_t nPoints) {
    if (m_bClosed || nPoints == 0)
        return;
    int l = points[0].x(), t = points[0].y(), rgt = l, btm = t;
    for (std::size_t i = 1; i < nPoints; ++i) {
        l = std::min(l, points[i].x()), rgt = std::max(rgt, points[i].x());
        t = std::min(t, points[i].y()), btm = std::max(btm, points[i].y());
    }
    const int margin = m_state.pen.style() == Qt::NoPen ? 0 : m_state.pen.width() / 2;
    const QPoint a = Device(l - margin, t - margin), b = Device(rgt + margin, btm + margin);
    const bool small = Fit16(l, t, rgt, btm);
    const bool one = nCounts == 1;
    const std::size_t pointBytes = small ? 4 : 8;
    const std::size_t size = 8 + 16 + (one ? 4 : 8 + 4 * nCounts) + pointBytes * nPoints;
    const std::uint32_t type =
        one ? (small ? EMR_POLYLINE16 : EMR_POLYLINE) : (small ? EMR_POLYPOLYLINE16 : EMR_POLYPOLYLINE);
    Fields r(Begin(type, size) + 8);
    r.Rect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y()));
    if (!one) {
        r.U32(static_cast<std::uint32_t>(nCounts));
        r.U32(static_cast<std::uint32_t>(nPoints));
        for (std::size_t i = 0; i < nCounts; ++i)
            r.U32(counts[i]);
    } else {
        r.U32(static_cast<std::uint32_t>(nPoints));
    }
    const int ox = m_origin.x(), oy = m_origin.y();
    if (small) {
        for (std::size_t i = 0; i < nPoints; ++i)
            r.I16(points[i].x() - ox).I16(points[i].y() - oy);
    } else {
        for (std::size_t i = 0; i < nPoints; ++i)
            r.I32(points[i].x() - ox).I32(points[i].y() - oy);
    }
}

void EmfDC::Polyline(const QPoint* points, int count) {
    if (!points || count < 2 || m_bClosed)
        return;
    FlushPath();
    int l = points[0].x(), t = points[0].y(), rgt = l, btm = t;
    for (int i = 1; i < count; ++i) {
        l = std::min(l, points[i].x()), rgt = std::max(rgt, points[i].x());
        t = std::min(t, points[i].y()), btm = std::max(btm, points[i].y());
    }
    const int margin = m_state.pen.style() == Qt::NoPen ? 0 : m_state.pen.width() / 2;
    Include(l, t, rgt, btm, margin);
    Realize(true, false, false);
    const std::uint32_t n = static_cast<std::uint32_t>(count);
    WritePolyline(points, &n, 1, n);
}

int EmfDC::LogicalDpiX() const {
    return m_reference ? m_reference->logicalDpiX() : 96;
}

int EmfDC::LogicalDpiY() const {
    return m_reference ? m_reference->logicalDpiY() : 96;
}

} // namespace fw
