// Stored colour references (0x00BBGGRR, or 0xFF000000 for "automatic") to and from Qt colours, in one
// place: a QRgb is 0xAARRGGBB.
#pragma once

#include "SettingsRecords.h"

#include <QColor>

// The colour a stored reference stands for; automatic gives the caller's default.
QColor StoredColorToQColor(ColorRef stored, const QColor& automatic);
// The stored reference of an opaque colour (alpha ignored).
ColorRef QColorToStored(const QColor& color);
