// Fonts as the program stores them: a face name, a weight (400 normal, 700 bold) and a logical-font height in
// pixels (positive: the character cell's height; negative: the character height without internal leading).
#pragma once

#include <QFont>
#include <QString>

namespace fw {

// The stored face is asked for first; when it is missing, or not fixed-pitch, a fixed-pitch font of the system
// is used at the same size. A height of 0 gives the default size.
QFont CreateFixedFont(const QString& face, int height, int weight);

// Whether the font's own glyphs for "i", "l", "W", "M", "A", "." and the digits all have one advance. This, not
// the font database's fixed-pitch flag, decides: fontconfig leaves that flag off for monospaced families such
// as Noto Sans Mono, whose few double-width glyphs take away their "mono" spacing.
bool HasFixedPitchGlyphs(const QFont& font);
// The same for an installed family in its regular style.
bool IsFixedPitchFamily(const QString& family);

} // namespace fw
