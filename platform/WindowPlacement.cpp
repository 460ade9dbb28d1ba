// Built on its own by the settings fuzz target as well: keep to Qt Core and header-only helpers.
#include "WindowPlacement.h"

#include "Bytes.h"

namespace fw {

QByteArray WindowPlacement::Encode() const {
    ByteWriter w;
    for (std::int32_t v : {length, flags, showCmd, minX, minY, maxX, maxY, left, top, right, bottom})
        w.Int32(v);
    return w.Bytes();
}

bool WindowPlacement::Decode(const QByteArray& bytes) {
    if (bytes.size() != kSize)
        return false;
    ByteReader r(bytes);
    for (std::int32_t* v : {&length, &flags, &showCmd, &minX, &minY, &maxX, &maxY, &left, &top, &right, &bottom})
        *v = r.Int32();
    return true;
}

bool PlacementFitsScreens(const WindowPlacement& p, const QList<QRect>& availableAreas) {
    // In 64 bits: stored corners may be anything.
    const long long width = static_cast<long long>(p.right) - p.left;
    const long long height = static_cast<long long>(p.bottom) - p.top;
    if (width <= 0 || height <= 0)
        return false;
    for (const QRect& area : availableAreas) {
        const bool meets = p.left < static_cast<long long>(area.x()) + area.width() && p.right > area.x() &&
                           p.top < static_cast<long long>(area.y()) + area.height() && p.bottom > area.y();
        if (meets && width <= area.width() && height <= area.height())
            return true;
    }
    return false;
}

} // namespace fw
