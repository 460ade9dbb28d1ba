// Built on its own by the settings fuzz target as well: keep to Qt Core and header-only helpers.
#include "SettingsRecords.h"

#include "Bytes.h"

using fw::ByteReader;
using fw::ByteWriter;

QByteArray AlignOptions::Encode() const {
    ByteWriter w;
    for (std::int32_t v :
         {gapOpening, delayDivergent, proteinMatrix, dnaMatrix, residueSpecificPenalty, hydrophilicPenalty,
          endGapSeparation, gapSeparationDistance, conservedThreshold, identicalThreshold})
        w.Int32(v);
    w.Float32(dnaTransitionWeight);
    w.Float32(gapExtension);
    for (ColorRef c : {identicalForeground, identicalBackground, conservedForeground, conservedBackground})
        w.UInt32(c);
    return w.Bytes();
}

bool AlignOptions::Decode(const QByteArray& bytes) {
    if (bytes.size() != kSize)
        return false;
    ByteReader r(bytes);
    for (std::int32_t* v :
         {&gapOpening, &delayDivergent, &proteinMatrix, &dnaMatrix, &residueSpecificPenalty, &hydrophilicPenalty,
          &endGapSeparation, &gapSeparationDistance, &conservedThreshold, &identicalThreshold})
        *v = r.Int32();
    dnaTransitionWeight = r.Float32();
    gapExtension = r.Float32();
    for (ColorRef* c : {&identicalForeground, &identicalBackground, &conservedForeground, &conservedBackground})
        *c = r.UInt32();
    return true;
}

QByteArray EnzymeOptions::Encode() const {
    ByteWriter w;
    for (std::uint8_t v : {allEnzymes, selectedOnly, wholeSet, overhang5, overhang3, bluntEnded, sites4bp, sites6bp,
                           sites8bp, palindromic, cleavesOutside})
        w.UInt8(v);
    w.UInt8(0);
    for (std::int32_t v : {showUnique, showUniqueAndSelected, showSelected})
        w.Int32(v);
    return w.Bytes();
}

bool EnzymeOptions::Decode(const QByteArray& bytes) {
    if (bytes.size() != kSize)
        return false;
    ByteReader r(bytes);
    for (std::uint8_t* v : {&allEnzymes, &selectedOnly, &wholeSet, &overhang5, &overhang3, &bluntEnded, &sites4bp,
                            &sites6bp, &sites8bp, &palindromic, &cleavesOutside})
        *v = r.UInt8();
    r.Skip(1);
    for (std::int32_t* v : {&showUnique, &showUniqueAndSelected, &showSelected})
        *v = r.Int32();
    return true;
}

QByteArray FontSettings::Encode() const {
    ByteWriter w;
    w.Int32(weight);
    w.Int32(height);
    return w.Bytes();
}

bool FontSettings::Decode(const QByteArray& bytes) {
    if (bytes.size() != kSize)
        return false;
    ByteReader r(bytes);
    weight = r.Int32();
    height = r.Int32();
    return true;
}

QByteArray PrintFormat::Encode() const {
    ByteWriter w;
    for (std::int32_t v : {watsonOnly, watsonAndCrick, continuous, blocks, numberAbove, numberBelow, numberRight})
        w.Int32(v);
    w.UInt16(blockSize);
    w.UInt16(blockGap);
    return w.Bytes();
}

bool PrintFormat::Decode(const QByteArray& bytes) {
    if (bytes.size() != kSize)
        return false;
    ByteReader r(bytes);
    for (std::int32_t* v :
         {&watsonOnly, &watsonAndCrick, &continuous, &blocks, &numberAbove, &numberBelow, &numberRight})
        *v = r.Int32();
    blockSize = r.UInt16();
    blockGap = r.UInt16();
    return true;
}

QByteArray TransFacFormat::Encode() const {
    ByteWriter w;
    for (std::uint8_t v : {allFormats, sequenceList, graphicMap, table})
        w.UInt8(v);
    return w.Bytes();
}

bool TransFacFormat::Decode(const QByteArray& bytes) {
    if (bytes.size() != kSize)
        return false;
    ByteReader r(bytes);
    for (std::uint8_t* v : {&allFormats, &sequenceList, &graphicMap, &table})
        *v = r.UInt8();
    return true;
}

AlignOptions DefaultAlignOptions() {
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
