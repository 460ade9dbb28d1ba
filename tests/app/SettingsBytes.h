// The first-run bytes of the binary settings records, worked out by hand from their layouts
// (little-endian; 0.5f is 0x3F000000, 0.1f is 0x3DCCCCCD; 400 is 0x190; -12 is 0xFFFFFFF4).
#pragma once

#include <QByteArray>

namespace apptest {

inline QByteArray Bytes(std::initializer_list<unsigned char> b) {
    return QByteArray(reinterpret_cast<const char*>(b.begin()), static_cast<qsizetype>(b.size()));
}

inline QByteArray DefaultAlignBytes() {
    return Bytes({0x0A, 0, 0, 0,  0x28, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,       // gap 10, delay 40, matrices
                  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0x08, 0, 0, 0,          // three switches, distance 8
                  0x64, 0, 0, 0,  0x64, 0, 0, 0,                                 // conserved, identical 100
                  0, 0, 0, 0x3F,  0xCD, 0xCC, 0xCC, 0x3D,                        // 0.5, 0.1
                  0, 0, 0, 0,  0xFF, 0, 0xFF, 0,  0, 0, 0, 0,  0, 0x80, 0xC0, 0}); // colours
}

inline QByteArray DefaultEnzymeBytes() {
    return Bytes({1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0,  1, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0});
}

inline QByteArray DefaultEditorFontBytes() { return Bytes({0x90, 0x01, 0, 0, 0x0E, 0, 0, 0}); }
inline QByteArray DefaultPrintFontBytes() { return Bytes({0x90, 0x01, 0, 0, 0xF4, 0xFF, 0xFF, 0xFF}); }

inline QByteArray DefaultPrintFormatBytes() {
    return Bytes({0, 0, 0, 0,  1, 0, 0, 0,  0, 0, 0, 0,  1, 0, 0, 0,  1, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
                  0x0A, 0,  0x02, 0});
}

inline QByteArray DefaultTransFacBytes() { return Bytes({1, 1, 1, 1}); }

} // namespace apptest
