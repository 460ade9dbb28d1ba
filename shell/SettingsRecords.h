// The settings stored whole as binary values, with their byte layouts (little-endian, field by field), and
// the enzyme filter mask the restriction scan derives from EnzymeOptions.
#pragma once

#include <QByteArray>

#include <cstdint>

// A colour as stored: red in the lowest byte, then green, then blue, top byte 0.
using ColorRef = std::uint32_t;
constexpr ColorRef Rgb(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

// Records are zero-filled when made; the Default... functions give the first-run values.
struct AlignOptions {
    static constexpr int kSize = 64;
    std::int32_t gapOpening = 0;             // "Gap opening penalty (0-100)"
    std::int32_t delayDivergent = 0;         // "Delay divergent sequences (0-100)", percent
    std::int32_t proteinMatrix = 0;          // index in the Protein page's matrix list
    std::int32_t dnaMatrix = 0;              // index in the DNA page's matrix list
    std::int32_t residueSpecificPenalty = 0; // switch, 1 on
    std::int32_t hydrophilicPenalty = 0;     // switch
    std::int32_t endGapSeparation = 0;       // switch
    std::int32_t gapSeparationDistance = 0;  // "Gap separation distance (0-100)"
    std::int32_t conservedThreshold = 0;     // "% is conserved"
    std::int32_t identicalThreshold = 0;     // "% is identical"
    float dnaTransitionWeight = 0;           // "DNA transition weight (0-1)"
    float gapExtension = 0;                  // "Gap extension penalty (0-10)"
    ColorRef identicalForeground = 0;
    ColorRef identicalBackground = 0;
    ColorRef conservedForeground = 0;
    ColorRef conservedBackground = 0;

    QByteArray Encode() const;
    // False (record untouched) unless the bytes are exactly one record.
    bool Decode(const QByteArray& bytes);
    bool operator==(const AlignOptions&) const = default;
};

struct EnzymeOptions {
    static constexpr int kSize = 24;
    std::uint8_t allEnzymes = 0; // radio group with selectedOnly
    std::uint8_t selectedOnly = 0;
    std::uint8_t wholeSet = 0; // the check boxes
    std::uint8_t overhang5 = 0;
    std::uint8_t overhang3 = 0;
    std::uint8_t bluntEnded = 0;
    std::uint8_t sites4bp = 0;
    std::uint8_t sites6bp = 0;
    std::uint8_t sites8bp = 0;
    std::uint8_t palindromic = 0;
    std::uint8_t cleavesOutside = 0;
    // byte 11 is reserved and written as 0
    std::int32_t showUnique = 0; // radio group of the three display choices
    std::int32_t showUniqueAndSelected = 0;
    std::int32_t showSelected = 0;

    QByteArray Encode() const;
    bool Decode(const QByteArray& bytes);
    bool operator==(const EnzymeOptions&) const = default;
};

struct FontSettings {
    static constexpr int kSize = 8;
    std::int32_t weight = 0; // 400 normal, 700 bold
    std::int32_t height = 0; // logical-font height: positive the cell, negative the character height

    QByteArray Encode() const;
    bool Decode(const QByteArray& bytes);
    bool operator==(const FontSettings&) const = default;
};

struct PrintFormat {
    static constexpr int kSize = 32;
    std::int32_t watsonOnly = 0; // strands radio group
    std::int32_t watsonAndCrick = 0;
    std::int32_t continuous = 0; // layout radio group
    std::int32_t blocks = 0;
    std::int32_t numberAbove = 0; // numbering radio group
    std::int32_t numberBelow = 0;
    std::int32_t numberRight = 0;
    std::uint16_t blockSize = 0; // letters per block
    std::uint16_t blockGap = 0;  // letters between blocks

    QByteArray Encode() const;
    bool Decode(const QByteArray& bytes);
    bool operator==(const PrintFormat&) const = default;
};

struct TransFacFormat {
    static constexpr int kSize = 4;
    std::uint8_t allFormats = 0;
    std::uint8_t sequenceList = 0;
    std::uint8_t graphicMap = 0;
    std::uint8_t table = 0;

    QByteArray Encode() const;
    bool Decode(const QByteArray& bytes);
    bool operator==(const TransFacFormat&) const = default;
};

AlignOptions DefaultAlignOptions();
EnzymeOptions DefaultEnzymeOptions();
FontSettings DefaultEditorFont();
FontSettings DefaultPrintFont();
PrintFormat DefaultPrintFormat();
TransFacFormat DefaultTransFacFormat();

// Bits of the enzyme filter mask; 0x2 to 0x800 are also the enzyme-class bits of a site's flag word.
enum EnzymeFilterBit : int {
    kFilter5Overhang = 0x2,
    kFilter3Overhang = 0x4,
    kFilterBlunt = 0x8,
    kFilterCleavesOutside = 0x40,
    kFilter8bp = 0x80,
    kFilter4bp = 0x200,
    kFilter6bp = 0x400,
    kFilterPalindromic = 0x800,
    kFilterAllEnzymes = 0x1000,
    kFilterSelectedOnly = 0x2000,
    kFilterShowUnique = 0x4000,
    kFilterShowUniqueAndSelected = 0x8000,
    kFilterShowSelected = 0x10000,
};

// Each bit is set when its field is non-zero; "The whole set" gives no bit.
int GetEnzymeFilterMask(const EnzymeOptions& options);
// The mask of the application's current EnzymeOptions.
int GetEnzymeFilterMask();
