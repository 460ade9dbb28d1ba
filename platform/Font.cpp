#include "Font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>

namespace fw {

namespace {

void ApplyHeight(QFont& font, int height) {
    if (height < 0) {
        font.setPixelSize(-height);
    } else if (height > 0) {
        // The cell height is ascent + descent: take the largest pixel size whose cell still fits.
        int size = height;
        font.setPixelSize(size);
        while (size > 1 && QFontMetrics(font).height() > height) {
            --size;
            font.setPixelSize(size);
        }
    }
}

} // namespace

QFont CreateFixedFont(const QString& face, int height, int weight) {
    QFont font(face);
    font.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    font.setFixedPitch(true);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight <= 0 ? 400 : weight, 100, 900)));
    const QFontInfo info(font);
    // A metric-compatible substitute (Liberation Mono for a Windows face) is fine; a proportional one is not.
    if (!info.fixedPitch()) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setWeight(font.weight());
        font = fixed;
    }
    ApplyHeight(font, height);
    return font;
}

} // namespace fw
