// Font files that scripts/deps.sh installs, loaded by the tests themselves so that their cases hold whatever
// the machine's default fonts are, and a measure of pitch that does not use the program's own.
#pragma once

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace fonttest {

// Monospaced, though fontconfig and so Qt's font database call it proportional.
inline constexpr const char* kNotoSansMonoFile = "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf";
inline constexpr const char* kLiberationMonoFile = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";
inline constexpr const char* kLiberationSerifFile = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
inline constexpr const char* kLiberationSansFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The family of the font file, added to the application's fonts; empty when the file cannot be loaded.
inline QString LoadFontFile(const char* path) {
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(path));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

// Liberation Mono, which has the metrics of Courier New, loaded once from its file.
inline QString LiberationMono() {
    static const QString family = LoadFontFile(kLiberationMonoFile);
    return family;
}

// Whether narrow, wide and digit glyphs are drawn with one advance at the font's own size.
inline bool DrawsFixedPitch(const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal wide = metrics.horizontalAdvance(QLatin1Char('W'));
    for (const QChar c : QStringLiteral("iMl.08"))
        if (metrics.horizontalAdvance(c) != wide)
            return false;
    return wide > 0;
}

} // namespace fonttest
