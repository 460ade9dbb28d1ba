// The settings stored whole as binary values, with their byte layouts (little-endian, field by field), and
// the enzyme filter mask the restriction scan derives from EnzymeOptions.
#pragma once

#include <QByteArray>

#include <cfloat>
#include <cstdint>
#include <type_traits>

// A colour as stored: red in the lowest byte, then green, then blue, top byte 0.
using ColorRef = std::uint32_t;
constexpr ColorRef Rgb(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
// The colour button's "automatic" colour: whoever draws with it decides what it stands for.
inline constexpr ColorRef kAutomaticColor = 0xFF000000u;

// The values a record field's options page stores; the loader gives a stored field outside them its default.
// A NaN is outside every range.
struct FieldRange {
    double lower;
    double upper;
    bool orAutomaticColor = false; // a colour field also holds the colour button's "automatic"
    template <class T> bool Holds(T v) const {
        const auto value = static_cast<double>(v);
        return (value >= lower && value <= upper) || (orAutomaticColor && value == double{kAutomaticColor});
    }
};
inline constexpr FieldRange kSwitchRange{0, 1};
inline constexpr FieldRange kPercentRange{0, 100};
inline constexpr FieldRange kColorRange{0, 0xFFFFFF, true};
// What an edit that takes any number stores: every finite float, every int from 0 (digits only).
inline constexpr FieldRange kAnyFiniteRange{-FLT_MAX, FLT_MAX};
inline constexpr FieldRange kAnyCountRange{0, INT32_MAX};

// A byte of a record that holds nothing: written as 0, skipped when read.
struct ReservedByte {};
template <class T> ReservedByte Reserved(const T&) {
    return {};
}

// Records are zero-filled when made; the Default... functions give the first-run values. Each record lists
// its fields once, in stored order, in Fields: f(range, field of each record given...); Encode, Decode and
// the loader's bounds all walk that one list.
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

    template <class F, class... R> static void Fields(F&& f, R&... r) {
        f(kPercentRange, r.gapOpening...);
        f(kPercentRange, r.delayDivergent...);
        f(FieldRange{0, 3}, r.proteinMatrix...); // "Blosum", "PAM", "Gonnet", "Identity"
        f(FieldRange{0, 1}, r.dnaMatrix...);     // "IUB", "SIMPLE"
        f(kSwitchRange, r.residueSpecificPenalty...);
        f(kSwitchRange, r.hydrophilicPenalty...);
        f(kSwitchRange, r.endGapSeparation...);
        f(kAnyCountRange, r.gapSeparationDistance...); // digits only
        f(kPercentRange, r.conservedThreshold...);
        f(kPercentRange, r.identicalThreshold...);
        f(FieldRange{0, 1}, r.dnaTransitionWeight...);
        f(kAnyFiniteRange, r.gapExtension...); // free text
        f(kColorRange, r.identicalForeground...);
        f(kColorRange, r.identicalBackground...);
        f(kColorRange, r.conservedForeground...);
        f(kColorRange, r.conservedBackground...);
    }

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

    template <class F, class... R> static void Fields(F&& f, R&... r) {
        for (auto field : {&EnzymeOptions::allEnzymes, &EnzymeOptions::selectedOnly, &EnzymeOptions::wholeSet,
                           &EnzymeOptions::overhang5, &EnzymeOptions::overhang3, &EnzymeOptions::bluntEnded,
                           &EnzymeOptions::sites4bp, &EnzymeOptions::sites6bp, &EnzymeOptions::sites8bp,
                           &EnzymeOptions::palindromic, &EnzymeOptions::cleavesOutside})
            f(kSwitchRange, (r.*field)...);
        f(kSwitchRange, Reserved(r)...);
        for (auto field :
             {&EnzymeOptions::showUnique, &EnzymeOptions::showUniqueAndSelected, &EnzymeOptions::showSelected})
            f(kSwitchRange, (r.*field)...);
    }

    QByteArray Encode() const;
    bool Decode(const QByteArray& bytes);
    bool operator==(const EnzymeOptions&) const = default;
};

struct FontSettings {
    static constexpr int kSize = 8;
    static constexpr std::int32_t kMaxHeight = 256;
    std::int32_t weight = 0; // 400 normal, 700 bold
    std::int32_t height = 0; // logical-font height: positive the cell, negative the character height

    template <class F, class... R> static void Fields(F&& f, R&... r) {
        f(FieldRange{0, 700}, r.weight...); // the font page writes 400 or 700
        // 48 points, the page's largest size, on screens of up to 384 dots per inch.
        f(FieldRange{-kMaxHeight, kMaxHeight}, r.height...);
    }

    QByteArray Encode() const;
    bool Decode(const QByteArray& bytes);
    bool operator==(const FontSettings&) const = default;

    // The size in points the font pages show for this height, read on a screen of dpi dots per inch: a
    // character height (negative) counts points, a cell height (positive) that screen's pixels, rounded to whole
    // points; 0 for 0, the font's own default size. Rich text, the printed page and the screen all take it.
    std::int32_t Points(std::int32_t dpi) const;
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

    template <class F, class... R> static void Fields(F&& f, R&... r) {
        for (auto field :
             {&PrintFormat::watsonOnly, &PrintFormat::watsonAndCrick, &PrintFormat::continuous, &PrintFormat::blocks,
              &PrintFormat::numberAbove, &PrintFormat::numberBelow, &PrintFormat::numberRight})
            f(kSwitchRange, (r.*field)...);
        f(FieldRange{1, 50}, r.blockSize...); // "5" to "50"; blocks of no letters would never end a line
        f(FieldRange{0, 5}, r.blockGap...);   // "1" to "5"
    }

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

    template <class F, class... R> static void Fields(F&& f, R&... r) {
        for (auto field : {&TransFacFormat::allFormats, &TransFacFormat::sequenceList, &TransFacFormat::graphicMap,
                           &TransFacFormat::table})
            f(kSwitchRange, (r.*field)...);
    }

    QByteArray Encode() const;
    bool Decode(const QByteArray& bytes);
    bool operator==(const TransFacFormat&) const = default;
};

// Every field outside the range its options page offers takes its value in fallback.
template <class Record> void KeepOfferedValues(Record& record, const Record& fallback) {
    Record::Fields(
        [](FieldRange range, auto&& field, const auto& other) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(field)>, ReservedByte>) {
                if (!range.Holds(field))
                    field = other;
            }
        },
        record, fallback);
}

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
