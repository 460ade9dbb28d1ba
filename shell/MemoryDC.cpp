#include "MemoryDC.h"

#include <cmath>

namespace {

QImage MakeBitmap(int width, int height, int dpiX, int dpiY) {
    if (width <= 0 || height <= 0)
        return {};
    // Refuse what no screen needs rather than let the allocation take the machine's memory.
    if (static_cast<long long>(width) * height > (1LL << 26))
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
    image.fill(Qt::white);
    return image;
}

} // namespace

CMemoryDC::CMemoryDC(const fw::DC* reference, int width, int height)
    : m_bitmap(MakeBitmap(width, height, reference ? reference->LogicalDpiX() : 96,
                          reference ? reference->LogicalDpiY() : 96)) {
    m_nSavedDC = SaveDC();
    if (!m_bitmap.isNull())
        Begin(&m_bitmap);
}

CMemoryDC::~CMemoryDC() {
    RestoreDC(m_nSavedDC);
    End();
}
