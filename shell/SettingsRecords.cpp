// Built on its own by the settings fuzz target as well: keep to Qt Core and header-only helpers.
#include "SettingsRecords.h"

#include "Bytes.h"

using fw::ByteReader;
using fw::ByteWriter;

namespace {

// EncodeFields picks a Put by each field's type, so every type a Fields list passes needs an
// overload here. Each writes exactly its field's width, and a ReservedByte writes a lone 0.
void Put(ByteWriter& w, std::uint8_t v) {
    w.UInt8(v);
}
void Put(ByteWriter& w, std::uint16_t v) {
    w.UInt16(v);
}
void Put(ByteWriter& w, std::int32_t v) {
    w.Int32(v);
}
void Put(ByteWriter& w, std::uint32_t v) {
    w.UInt32(v);
}
void Put(ByteWriter& w, float v) {
    w.Float32(v);
}
void Put(ByteWriter& w, ReservedByte) {
    w.UInt8(0);
}

// Mirrors Put width for width. The reserved byte is skipped, so whatever it held is neither
// checked nor kept.
void Get(ByteReader& r, std::uint8_t& v) {
    v = r.UInt8();
}
void Get(ByteReader& r, std::uint16_t& v) {
    v = r.UInt16();
}
void Get(ByteReader& r, std::int32_t& v) {
    v = r.Int32();
}
void Get(ByteReader& r, std::uint32_t& v) {
    v = r.UInt32();
}
void Get(ByteReader& r, float& v) {
    v = r.Float32();
}
void Get(ByteReader& r, ReservedByte) {
    r.Skip(1);
}

// The range each Fields entry carries is ignored here. It matters only to KeepOfferedValues, which
// walks the same list.
template <class Record> QByteArray EncodeFields(const Record& record) {
    ByteWriter w;
    Record::Fields([&w](FieldRange, const auto& field) { Put(w, field); }, record);
    return w.Bytes();
}

// The size is checked before anything is read, so a value of the wrong length leaves the record as
// it was. With the right length the reads consume exactly kSize bytes.
template <class Record> bool DecodeFields(Record& record, const QByteArray& bytes) {
    if (bytes.size() != Record::kSize)
        return false;
    ByteReader r(bytes);
    Record::Fields([&r](FieldRange, auto&& field) { Get(r, field); }, record);
    return true;
}

} // namespace

QByteArray AlignOptions::Encode() const {
    return EncodeFields(*this);
}
bool AlignOptions::Decode(const QByteArray& bytes) {
    return DecodeFields(*this, bytes);
}

QByteArray EnzymeOptions::Encode() const {
    return EncodeFields(*this);
}
bool EnzymeOptions::Decode(const QByteArray& bytes) {
    return DecodeFields(*this, bytes);
}

QByteArray FontSettings::Encode() const {
    return EncodeFields(*this);
}
bool FontSettings::Decode(const QByteArray& bytes) {
    return DecodeFields(*this, bytes);
}
std::int32_t FontSettings::Points(std::int32_t dpi) const {
    // A zero or negative height already counts points: -12 gives 12, and 0 gives 0.
    if (height <= 0)
        return -height;
    // The page wrote points x dpi / 72 rounded; halves go up, as the page rounds them when it reads.
    const std::int64_t scaled = 72 * static_cast<std::int64_t>(height);
    // A dpi of 0 or less counts as 96. Example: height 14 on 96 dpi gives scaled 1008 and (2016 +
    // 96) / 192 = 11, where 1008 / 96 is exactly 10.5; adding d before dividing by 2d is what
    // turns halves up. The 64-bit product keeps 72 times any int32 from overflowing.
    const std::int64_t d = dpi > 0 ? dpi : 96;
    return static_cast<std::int32_t>((2 * scaled + d) / (2 * d));
}

QByteArray PrintFormat::Encode() const {
    return EncodeFields(*this);
}
bool PrintFormat::Decode(const QByteArray& bytes) {
    return DecodeFields(*this, bytes);
}

QByteArray TransFacFormat::Encode() const {
    return EncodeFields(*this);
}
bool TransFacFormat::Decode(const QByteArray& bytes) {
    return DecodeFields(*this, bytes);
}

AlignOptions DefaultAlignOptions() {
    // Fields not set here stay 0: the first protein and DNA matrix in their lists, and all three
    // penalty switches off.
    AlignOptions o;
    o.gapOpening = 10;
    o.delayDivergent = 40;
    o.gapSeparationDistance = 8;
    o.conservedThreshold = 100;
    o.identicalThreshold = 100;
    o.dnaTransitionWeight = 0.5f;
    o.gapExtension = 0.1f;
    o.identicalForeground = Rgb(0, 0, 0);
    o.identicalBackground = Rgb(255, 0, 255);
    o.conservedForeground = Rgb(0, 0, 0);
    o.conservedBackground = Rgb(0, 128, 192);
    return o;
}

EnzymeOptions DefaultEnzymeOptions() {
    EnzymeOptions o;
    o.allEnzymes = 1;
    o.wholeSet = 1;
    o.overhang5 = o.overhang3 = o.bluntEnded = 1;
    o.sites4bp = o.sites6bp = o.sites8bp = 1;
    o.palindromic = o.cleavesOutside = 1;
    o.showUnique = 1;
    return o;
}

FontSettings DefaultEditorFont() {
    return FontSettings{400, 14};
}
FontSettings DefaultPrintFont() {
    // Negative, so a 12-point character height. The editor's positive 14 is a cell height in
    // pixels, which Points reads as 11 points at 96 dpi.
    return FontSettings{400, -12};
}

PrintFormat DefaultPrintFormat() {
    PrintFormat f;
    f.watsonAndCrick = 1;
    f.blocks = 1;
    f.numberAbove = 1;
    f.blockSize = 10;
    f.blockGap = 2;
    return f;
}

TransFacFormat DefaultTransFacFormat() {
    return TransFacFormat{1, 1, 1, 1};
}

int GetEnzymeFilterMask(const EnzymeOptions& o) {
    // Tests for non-zero rather than equal to 1, so any stored non-zero byte sets its bit;
    // wholeSet has none. The defaults give 0x5ECE.
    int mask = 0;
    auto bit = [&mask](bool on, int b) {
        if (on)
            mask |= b;
    };
    bit(o.overhang5 != 0, kFilter5Overhang);
    bit(o.overhang3 != 0, kFilter3Overhang);
    bit(o.bluntEnded != 0, kFilterBlunt);
    bit(o.cleavesOutside != 0, kFilterCleavesOutside);
    bit(o.sites8bp != 0, kFilter8bp);
    bit(o.sites4bp != 0, kFilter4bp);
    bit(o.sites6bp != 0, kFilter6bp);
    bit(o.palindromic != 0, kFilterPalindromic);
    bit(o.allEnzymes != 0, kFilterAllEnzymes);
    bit(o.selectedOnly != 0, kFilterSelectedOnly);
    bit(o.showUnique != 0, kFilterShowUnique);
    bit(o.showUniqueAndSelected != 0, kFilterShowUniqueAndSelected);
    bit(o.showSelected != 0, kFilterShowSelected);
    return mask;
}
