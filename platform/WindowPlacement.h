// The main window's stored placement: 44 bytes, eleven little-endian 32-bit integers.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>

#include <cstdint>

namespace fw {

struct WindowPlacement {
    static constexpr int kSize = 44;
    // Show commands as stored.
    static constexpr std::int32_t kShowNormal = 1;
    static constexpr std::int32_t kShowMinimized = 2;
    static constexpr std::int32_t kShowMaximized = 3;

    std::int32_t length = kSize;
    std::int32_t flags = 0;
    std::int32_t showCmd = kShowNormal;
    std::int32_t minX = -1, minY = -1;
    std::int32_t maxX = -1, maxY = -1;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0; // the normal (restored) rectangle

    QByteArray Encode() const;
    // False (record untouched) unless the bytes are exactly one record.
    bool Decode(const QByteArray& bytes);
};

// Whether the normal rectangle meets one of the screens' available areas and fits within it, as a
// restored window must to be seen and painted (a placement off every screen, or larger than any, is not).
bool PlacementFitsScreens(const WindowPlacement& placement, const QList<QRect>& availableAreas);

} // namespace fw
