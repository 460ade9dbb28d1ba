#include "Font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStringList>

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

// The first installed family whose glyphs are fixed-pitch; empty when there is none.
QString FirstFixedPitchFamily() {
    const QStringList families = QFontDatabase::families();
    const auto found = std::find_if(families.begin(), families.end(), IsFixedPitchFamily);
    return found != families.end() ? *found : QString();
}

// A fixed-pitch font of the system: the platform's own when its glyphs are fixed-pitch, else the first such
// family. The choice is made once: the fonts do not change under a running program.
QFont FixedFallback() {
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    static const QString family = HasFixedPitchGlyphs(system) ? QString() : FirstFixedPitchFamily();
    if (family.isEmpty())
        return system;
    QFont font(family);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (system.pointSizeF() > 0)
        font.setPointSizeF(system.pointSizeF());
    return font;
}

} // namespace

bool HasFixedPitchGlyphs(const QFont& font) {
    // Measured large, so that no rounding of the advances makes a proportional face look fixed.
    QFont sized(font);
    sized.setPixelSize(40);
    const QFontMetricsF metrics(sized);
    const QString sample = QStringLiteral("ilWMA.0123456789");
    const qreal advance = metrics.horizontalAdvance(sample[0]);
    if (advance <= 0)
        return false;
    // A glyph the face lacks would be measured in another font.
    return std::all_of(sample.begin(), sample.end(),
                       [&](QChar c) { return metrics.inFont(c) && metrics.horizontalAdvance(c) == advance; });
}

bool IsFixedPitchFamily(const QString& family) {
    return HasFixedPitchGlyphs(QFont(family));
}

QFont CreateFixedFont(const QString& face, int height, int weight) {
    QFont font(face);
    font.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    font.setFixedPitch(true);
    // A metric-compatible substitute (Liberation Mono for a Windows face) is fine; a proportional one is not.
    if (!HasFixedPitchGlyphs(font))
        font = FixedFallback();
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight <= 0 ? 400 : weight, 100, 900)));
    ApplyHeight(font, height);
    return font;
}

} // namespace fw
