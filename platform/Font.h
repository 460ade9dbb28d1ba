// Fonts as the program stores them: a face name, a weight (400 normal, 700 bold) and a logical-font height in
// pixels (positive: the character cell's height; negative: the character height without internal leading).
#pragma once

#include <QFont>
#include <QString>

namespace fw {

// The stored face is asked for first; when it is missing, or not fixed-pitch, the system's fixed-pitch font
// is used at the same size. A height of 0 gives the default size.
QFont CreateFixedFont(const QString& face, int height, int weight);

} // namespace fw
