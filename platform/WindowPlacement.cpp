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

} // namespace fw
