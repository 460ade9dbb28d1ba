// The off-screen drawing context every view paints into before copying the picture to the screen, so a
// repaint never flickers.
#pragma once

#include "PainterDC.h"

#include <QImage>

class CMemoryDC : public fw::PainterDC {
public:
    // A bitmap of the given size in pixels, with the reference device's resolution (96 per inch without one).
    // A size that cannot be allocated gives a context whose drawing has no effect.
    CMemoryDC(const fw::DC* reference, int width, int height);
    ~CMemoryDC() override;

    const QImage* Image() const override { return &m_bitmap; }
    const QImage& GetBitmap() const { return m_bitmap; }

    // The bitmaps made here that are still alive, kept alive also by a copy that shares one: a repaint that
    // leaves its bitmap behind makes the count grow.
    static int LiveBitmaps();

private:
    QImage m_bitmap;
    int m_nSavedDC = 0;
};
