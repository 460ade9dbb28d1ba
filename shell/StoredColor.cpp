/*
 * Converts stored 0x00BBGGRR colour references to and from Qt colours.
 */
#include "StoredColor.h"

QColor StoredColorToQColor(ColorRef stored, const QColor& automatic) {
    if (stored == kAutomaticColor)
        return automatic;
    // For example, 0x00336699 gives red 0x99, green 0x66, blue 0x33.
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

ColorRef QColorToStored(const QColor& color) {
    return Rgb(color.red(), color.green(), color.blue());
}
