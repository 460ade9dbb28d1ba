/*
 * Sets the printed pages and metafiles of the plot and result windows in hundredths of an inch.
 * PageBodyRect takes the page size from the print info and the header font's height to bound the
 * area between header and footer. PlaceOnPage fits a picture's content into that area with a scale
 * and a shift in unscaled units. The header and footer printers each restore the device state they
 * change, and the two metafile functions share one drawing setup, one returning the bytes and one
 * writing them to a file as they come.
 */
#include "PageFrame.h"

#include "AtomicFile.h"
#include "DC.h"
#include "EmfDC.h"
#include "Printout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHeaderX = 20; // hundredths of an inch
constexpr int kHeaderY = 18;
constexpr int kHeaderHeight = 14;      // 10 points
constexpr double kFooterRight = 0.544; // of the page width, where the footer ends
constexpr int kBodyGap = 10;           // between the picture and the header or the page numbers

} // namespace

QFont FontInLayoutPixels(QFont font, int dpiY) {
    // A pixel size of 0 or less means the font is sized in points; it is converted at dpiY, so 10
    // points at 96 dpi gives 13.33, rounded to 13, and never less than 1.
    if (font.pixelSize() <= 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pointSizeF() * dpiY / 72.0))));
    return font;
}

QPaintDevice* ScreenMetricsDevice() {
    // Built once on the first call; every later call returns the same image.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // A window reports the resolution of its screen rounded to whole dots per inch.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpiX = screen ? std::round(screen->logicalDotsPerInchX()) : 96.0;
        const double dpiY = screen ? std::round(screen->logicalDotsPerInchY()) : 96.0;
        // Dots per inch become dots per metre, so 96 dpi gives 3779.5, rounded to 3780.
        image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
        return image;
    }();
    return &device;
}

QFont PageFrameFont() {
    QFont font = QApplication::font();
    font.setPixelSize(kHeaderHeight);
    return font;
}

QRect PageBodyRect(const fw::PrintInfo& info) {
    // Device pixels become hundredths of an inch, so 4800 pixels at 600 dpi gives 800; the max
    // keeps a zero resolution from dividing by zero.
    const int pageWidth = info.m_rectDraw.width() * 100 / std::max(1, info.m_nDpiX);
    const int pageHeight = info.m_rectDraw.height() * 100 / std::max(1, info.m_nDpiY);
    const int top = kHeaderY + QFontMetrics(PageFrameFont()).height() + kBodyGap;
    const int bottom = pageHeight - kPageFooterFromBottom - kBodyGap;
    // The max calls keep right at least at left and bottom at least at top, so the body is never
    // inverted on a small page.
    return QRect(QPoint(kHeaderX, top), QPoint(std::max(kHeaderX, pageWidth - kHeaderX), std::max(top, bottom)));
}

PagePlacement PlaceOnPage(const QRect& content, const QRect& body, bool centre) {
    PagePlacement placement;
    // Empty content, or content already inside the body when not centring, keeps scale 1 and no
    // shift.
    if (content.isEmpty() || (!centre && body.contains(content)))
        return placement;
    // A unit short of the body, so that rounding the shift to whole units keeps the content inside.
    placement.scale = std::min({1.0, (body.width() - 1.0) / content.width(), (body.height() - 1.0) / content.height()});
    // Along one way: where the scaled content's first edge goes, in page units.
    auto place = [&](double first, double size, int bodyFirst, int bodySize, bool middle) {
        if (middle)
            return bodyFirst + (bodySize - size) / 2;
        if (first >= bodyFirst && first + size <= bodyFirst + bodySize)
            return first;
        if (centre)
            return bodyFirst + (bodySize - size) / 2;
        return std::clamp(first, static_cast<double>(bodyFirst), bodyFirst + bodySize - size);
    };
    // For example, content 1000 wide in a body 751 wide gives a scale of 750 / 1000 = 0.75.
    const double s = placement.scale;
    const double left = place(content.left() * s, content.width() * s, body.left(), body.width(), false);
    // Downwards the screen's place means nothing on paper: a short map would keep the top of its 11-inch page.
    const double top = place(content.top() * s, content.height() * s, body.top(), body.height(), centre);
    // The shift is in unscaled units: a page position of 20 at scale 0.75 gives 26.67, and
    // rounding up to 27 keeps the content from landing short of the body's edge.
    placement.shift = QPoint(static_cast<int>(std::ceil(left / s)) - content.left(),
                             static_cast<int>(std::ceil(top / s)) - content.top());
    return placement;
}

void PrintPageHeader(fw::DC& dc) {
    // The saved state brings back the caller's font, background mode and text colour.
    const int saved = dc.SaveDC();
    dc.SelectFont(PageFrameFont());
    dc.SetBkMode(fw::BkMode::Transparent);
    dc.SetTextColor(Qt::black);
    dc.TextOut(kHeaderX, kHeaderY, QStringLiteral("Tarvelle"));
    dc.RestoreDC(saved);
}

void PrintPageFooter(fw::DC& dc, const fw::PrintInfo& info, int pages, const QFont& font) {
    const int saved = dc.SaveDC();
    dc.SelectFont(font);
    dc.SetBkMode(fw::BkMode::Transparent);
    dc.SetTextColor(Qt::black);
    const QString text = QStringLiteral("%1 of %2").arg(info.m_nCurPage).arg(pages);
    const int pageWidth = info.m_rectDraw.width() * 100 / std::max(1, info.m_nDpiX);
    const int pageHeight = info.m_rectDraw.height() * 100 / std::max(1, info.m_nDpiY);
    // The text ends at 0.544 of the page width, so on a page 850 wide it ends at 462; a start left
    // of the page is clamped to 0.
    const int x = static_cast<int>(kFooterRight * pageWidth) - dc.GetTextExtent(text).width();
    dc.TextOut(std::max(0, x), std::max(0, pageHeight - kPageFooterFromBottom), text);
    dc.RestoreDC(saved);
}

namespace {

// Both metafile paths draw through this, so the file and the in-memory bytes are alike.
void DrawTransparent(fw::EmfDC& emf, double scale, const std::function<void(fw::DC&)>& draw) {
    emf.SetBkMode(fw::BkMode::Transparent);
    emf.SetScale(scale, scale);
    draw(emf);
}

} // namespace

QByteArray DrawMetafile(QPaintDevice* reference, double scale, const std::function<void(fw::DC&)>& draw) {
    // Without a reference device the screen's resolution measures the fonts.
    fw::EmfDC emf(reference ? reference : ScreenMetricsDevice());
    DrawTransparent(emf, scale, draw);
    return emf.Close();
}

bool WriteMetafileFile(const std::string& path, QPaintDevice* reference, double scale,
                       const std::function<void(fw::DC&)>& draw) {
    AtomicFileWriter file(path);
    if (!file.IsOpen())
        return false;
    fw::EmfDC emf(reference ? reference : ScreenMetricsDevice(),
                  [&file](std::uint64_t at, const char* bytes, std::size_t size) {
                      return file.WriteAt(at, std::string_view(bytes, size));
                  });
    DrawTransparent(emf, scale, draw);
    emf.Close();
    // Commit runs only when every write succeeded, so a failed drawing leaves the old file in
    // place.
    return emf.Written() && file.Commit();
}
