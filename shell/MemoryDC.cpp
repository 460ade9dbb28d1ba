/*
 * Builds a white 32-bit bitmap for an off-screen context and counts the bitmaps whose pixels are
 * still allocated. MakeBitmap mallocs the pixels itself and gives QImage FreeBitmap as their
 * cleanup, so the count falls only when the last image sharing that block goes. The constructor
 * calls Begin only when the bitmap was made, and the destructor restores the saved state before
 * End.
 */
#include "MemoryDC.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

namespace {

std::atomic<int> g_liveBitmaps{0};

// Runs when the last copy of a bitmap goes.
void FreeBitmap(void* pixels) {
    std::free(pixels);
    --g_liveBitmaps;
}

QImage MakeBitmap(int width, int height, int dpiX, int dpiY) {
    if (width <= 0 || height <= 0)
        return {};
    // Refuse what no screen needs rather than let the allocation take the machine's memory.
    if (static_cast<long long>(width) * height > (1LL << 26))
        return {};
    const qsizetype bytesPerLine = static_cast<qsizetype>(width) * 4;
    void* pixels = std::malloc(static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(height));
    if (pixels == nullptr)
        return {};
    // Counted before the QImage exists, so the FreeBitmap on the failure path below leaves the
    // count balanced.
    ++g_liveBitmaps;
    QImage image(static_cast<uchar*>(pixels), width, height, bytesPerLine, QImage::Format_RGB32, FreeBitmap, pixels);
    if (image.isNull()) {
        FreeBitmap(pixels);
        return {};
    }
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

int CMemoryDC::LiveBitmaps() {
    return g_liveBitmaps.load();
}

CMemoryDC::~CMemoryDC() {
    RestoreDC(m_nSavedDC);
    End();
}
