// A rendering that writes itself through a sink of pieces, counted or gathered into one buffer: Copy counts
// first, checks the need, then makes each text once, straight into the buffer the clipboard keeps.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <string_view>

using RenderedPieces = std::function<bool(std::string_view)>;

inline std::uint64_t CountedBytes(const std::function<bool(const RenderedPieces&)>& write) {
    std::uint64_t size = 0;
    write([&size](std::string_view piece) {
        size += piece.size();
        return true;
    });
    return size;
}

// Allocated once at the size given, which the rendering must not pass.
inline QByteArray GatheredBytes(std::uint64_t size, const std::function<bool(const RenderedPieces&)>& write) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(size));
    write([&bytes](std::string_view piece) {
        bytes.append(piece.data(), static_cast<qsizetype>(piece.size()));
        return true;
    });
    return bytes;
}
