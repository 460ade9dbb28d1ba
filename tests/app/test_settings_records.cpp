// The binary settings records byte for byte, the enzyme filter mask, the title counters and the screen scale.
#include "AppTestSupport.h"
#include "SettingsBytes.h"
#include "SettingsRecords.h"
#include "TarvelleApp.h"
#include "WindowPlacement.h"

#include <gtest/gtest.h>

#include <climits>

using apptest::Bytes;

namespace {

// Checks the binary settings records. Each Encode writes fixed-size little-endian fields at fixed
// offsets, and Decode accepts only bytes of exactly that size, leaving the object untouched
// otherwise. The file also checks the bit that each enzyme option field adds to
// GetEnzymeFilterMask, how NextCountedTitle numbers titles per counter, and how the screen scale
// comes from logical DPI or from theApp's override. Only the screen scale test touches theApp; no
// test here starts the application.
TEST(SettingsRecords, DefaultsEncodeToTheHandWorkedBytes) {
    EXPECT_EQ(DefaultAlignOptions().Encode(), apptest::DefaultAlignBytes());
    EXPECT_EQ(DefaultEnzymeOptions().Encode(), apptest::DefaultEnzymeBytes());
    EXPECT_EQ(DefaultEditorFont().Encode(), apptest::DefaultEditorFontBytes());
    EXPECT_EQ(DefaultPrintFont().Encode(), apptest::DefaultPrintFontBytes());
    EXPECT_EQ(DefaultPrintFormat().Encode(), apptest::DefaultPrintFormatBytes());
    EXPECT_EQ(DefaultTransFacFormat().Encode(), apptest::DefaultTransFacBytes());
    EXPECT_EQ(apptest::DefaultAlignBytes().size(), 64);
    EXPECT_EQ(apptest::DefaultEnzymeBytes().size(), 24);
    EXPECT_EQ(apptest::DefaultPrintFormatBytes().size(), 32);
}

// Each field gets a distinct value, so a field at the wrong offset shows up. Rgb(0x11,0x22,0x33)
// encodes as 11 22 33 00, red in the low byte. 0x00445566 is plain little-endian 66 55 44 00.
TEST(SettingsRecords, EveryFieldSitsAtItsOffset) {
    AlignOptions a;
    a.gapOpening = 1;
    a.delayDivergent = 2;
    a.proteinMatrix = 3;
    a.dnaMatrix = 4;
    a.residueSpecificPenalty = 5;
    a.hydrophilicPenalty = 6;
    a.endGapSeparation = 7;
    a.gapSeparationDistance = 8;
    a.conservedThreshold = 9;
    // Stored as two's complement, FE FF FF FF.
    a.identicalThreshold = -2;
    a.dnaTransitionWeight = 1.0f; // 0x3F800000
    a.gapExtension = -2.0f;       // 0xC0000000
    a.identicalForeground = Rgb(0x11, 0x22, 0x33);
    a.identicalBackground = 0x00445566;
    a.conservedForeground = 0x01020304;
    a.conservedBackground = 0xFFFFFFFF;
    const QByteArray expected = Bytes(
        {1, 0, 0, 0,    2,    0,    0,    0, 3,    0,    0,    0, 4, 0, 0,    0,    5,    0,    0,    0,   6,    0,
         0, 0, 7, 0,    0,    0,    8,    0, 0,    0,    9,    0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0,    0,   0x80, 0x3F,
         0, 0, 0, 0xC0, 0x11, 0x22, 0x33, 0, 0x66, 0x55, 0x44, 0, 4, 3, 2,    1,    0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(a.Encode(), expected);
    AlignOptions back;
    ASSERT_TRUE(back.Decode(expected));
    EXPECT_EQ(back, a);

    EnzymeOptions e;
    // Eleven one-byte fields sit at offsets 0 to 10, followed by a reserved byte at 11 and three
    // 32-bit fields at 12, 16 and 20. That makes 0x01020304 encode as 04 03 02 01 and 0x100 as 00
    // 01 00 00.
    e.allEnzymes = 1, e.selectedOnly = 2, e.wholeSet = 3, e.overhang5 = 4, e.overhang3 = 5, e.bluntEnded = 6;
    e.sites4bp = 7, e.sites6bp = 8, e.sites8bp = 9, e.palindromic = 10, e.cleavesOutside = 11;
    e.showUnique = 0x01020304, e.showUniqueAndSelected = -1, e.showSelected = 0x100;
    const QByteArray enzymeBytes =
        Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0});
    EXPECT_EQ(e.Encode(), enzymeBytes);
    EnzymeOptions eb;
    // The reserved byte is ignored on reading.
    QByteArray withReserved = enzymeBytes;
    // A non-zero reserved byte still decodes to the same options.
    withReserved[11] = 'x';
    ASSERT_TRUE(eb.Decode(withReserved));
    EXPECT_EQ(eb, e);

    // Seven 32-bit fields, then two 16-bit ones: 0x1234 is written 34 12 and 0xFFFF is written FF
    // FF, 32 bytes in all.
    PrintFormat p{1, 2, 3, 4, 5, 6, 7, 0x1234, 0xFFFF};
    const QByteArray printBytes = Bytes(
        {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 0x34, 0x12, 0xFF, 0xFF});
    EXPECT_EQ(p.Encode(), printBytes);
    PrintFormat pb;
    ASSERT_TRUE(pb.Decode(printBytes));
    EXPECT_EQ(pb, p);

    // Weight then height, four bytes each: 700 is BC 02 00 00 and -1 is four FF bytes.
    FontSettings f{700, -1};
    EXPECT_EQ(f.Encode(), Bytes({0xBC, 0x02, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    TransFacFormat t{1, 0, 1, 0};
    EXPECT_EQ(t.Encode(), Bytes({1, 0, 1, 0}));
}

TEST(SettingsRecords, WrongSizedBytesLeaveTheRecordAlone) {
    // No size in the list equals a record size (4, 8, 24, 32 or 64), so every Decode must return
    // false and leave its object at the default.
    for (int size : {0, 3, 4 - 1, 7, 9, 23, 25, 31, 33, 63, 65}) {
        const QByteArray bytes(size, '\x07');
        AlignOptions a = DefaultAlignOptions();
        EnzymeOptions e = DefaultEnzymeOptions();
        FontSettings f = DefaultEditorFont();
        PrintFormat p = DefaultPrintFormat();
        TransFacFormat t = DefaultTransFacFormat();
        EXPECT_EQ(a.Decode(bytes), size == 64);
        EXPECT_EQ(e.Decode(bytes), size == 24);
        EXPECT_EQ(f.Decode(bytes), size == 8);
        EXPECT_EQ(p.Decode(bytes), size == 32);
        EXPECT_EQ(t.Decode(bytes), size == 4);
        if (size != 64) {
            EXPECT_EQ(a, DefaultAlignOptions()) << size;
        }
        if (size != 24) {
            EXPECT_EQ(e, DefaultEnzymeOptions()) << size;
        }
        if (size != 32) {
            EXPECT_EQ(p, DefaultPrintFormat()) << size;
        }
    }
}

// The length 44 sits at bytes 0 to 3 and showCmd at bytes 8 to 11, with the edges at 28 to 43.
// 0x0102 is written 02 01 and 800 is written 20 03; 43 bytes are refused.
TEST(SettingsRecords, WindowPlacementIsElevenLittleEndianInts) {
    fw::WindowPlacement p;
    p.showCmd = fw::WindowPlacement::kShowMaximized;
    p.left = 100, p.top = 0x0102, p.right = -1, p.bottom = 800;
    const QByteArray bytes = p.Encode();
    ASSERT_EQ(bytes.size(), 44);
    EXPECT_EQ(bytes.left(12), Bytes({44, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(bytes.mid(28), Bytes({100, 0, 0, 0, 2, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x20, 0x03, 0, 0}));
    fw::WindowPlacement back;
    ASSERT_TRUE(back.Decode(bytes));
    EXPECT_EQ(back.top, 0x0102);
    EXPECT_EQ(back.right, -1);
    EXPECT_FALSE(back.Decode(bytes.left(43)));
}

// One field set alone gives its bit alone.
struct MaskRow {
    const char* name;
    // Sets one field on default-built options.
    void (*set)(EnzymeOptions&);
    // The only bit expected in the mask.
    int bit;
};

class EnzymeFilterMask : public testing::TestWithParam<MaskRow> {};

TEST_P(EnzymeFilterMask, FieldGivesItsBit) {
    EnzymeOptions o;
    // Any non-zero value counts: selectedOnly 7 and showUnique -1 each add just their own bit.
    GetParam().set(o);
    EXPECT_EQ(GetEnzymeFilterMask(o), GetParam().bit);
}

// wholeSet adds no bit, and default-built options give 0.
INSTANTIATE_TEST_SUITE_P(
    Fields, EnzymeFilterMask,
    testing::Values(MaskRow{"Overhang5", [](EnzymeOptions& o) { o.overhang5 = 1; }, 0x2},
                    MaskRow{"Overhang3", [](EnzymeOptions& o) { o.overhang3 = 1; }, 0x4},
                    MaskRow{"Blunt", [](EnzymeOptions& o) { o.bluntEnded = 1; }, 0x8},
                    MaskRow{"CleavesOutside", [](EnzymeOptions& o) { o.cleavesOutside = 1; }, 0x40},
                    MaskRow{"Sites8", [](EnzymeOptions& o) { o.sites8bp = 1; }, 0x80},
                    MaskRow{"Sites4", [](EnzymeOptions& o) { o.sites4bp = 1; }, 0x200},
                    MaskRow{"Sites6", [](EnzymeOptions& o) { o.sites6bp = 1; }, 0x400},
                    MaskRow{"Palindromic", [](EnzymeOptions& o) { o.palindromic = 1; }, 0x800},
                    MaskRow{"AllEnzymes", [](EnzymeOptions& o) { o.allEnzymes = 1; }, 0x1000},
                    MaskRow{"SelectedOnly", [](EnzymeOptions& o) { o.selectedOnly = 7; }, 0x2000},
                    MaskRow{"ShowUnique", [](EnzymeOptions& o) { o.showUnique = -1; }, 0x4000},
                    MaskRow{"ShowBoth", [](EnzymeOptions& o) { o.showUniqueAndSelected = 1; }, 0x8000},
                    MaskRow{"ShowSelected", [](EnzymeOptions& o) { o.showSelected = 1; }, 0x10000},
                    MaskRow{"WholeSetGivesNone", [](EnzymeOptions& o) { o.wholeSet = 1; }, 0},
                    MaskRow{"Nothing", [](EnzymeOptions&) {}, 0}),
    [](const testing::TestParamInfo<MaskRow>& info) { return std::string(info.param.name); });

TEST(EnzymeFilterMaskDefaults, DefaultOptionsGive0x5ECE) {
    // 0x2|0x4|0x8|0x40|0x80|0x200|0x400|0x800 (all classes) | 0x1000 (all enzymes) | 0x4000 (only unique)
    EXPECT_EQ(GetEnzymeFilterMask(DefaultEnzymeOptions()), 0x5ECE);
}

TEST(WindowTitleCounter, FirstBareThenNumberedForTheWholeRun) {
    // A counter of -1 means no title has been given yet. The first title comes back bare, later
    // ones are numbered [1], [2], and a separate counter starts bare again. A counter already at
    // INT_MAX gives the bare title instead of numbering past the int range.
    int counter = -1;
    EXPECT_EQ(NextCountedTitle(counter, "Translation - x"), "Translation - x");
    EXPECT_EQ(NextCountedTitle(counter, "Translation - y"), "Translation - y [1]");
    int other = -1;
    EXPECT_EQ(NextCountedTitle(other, "Alignment"), "Alignment");
    EXPECT_EQ(NextCountedTitle(counter, "Translation - z"), "Translation - z [2]");
    int last = INT_MAX;
    EXPECT_EQ(NextCountedTitle(last, "T"), "T");
}

TEST(ScreenScale, FromLogicalDpi) {
    // Scale is DPI divided by 96 but never below 1, so 72 gives 1.0 and 144 gives 1.5.
    EXPECT_DOUBLE_EQ(ScreenScaleFromDpi(96), 1.0);
    EXPECT_DOUBLE_EQ(ScreenScaleFromDpi(72), 1.0);
    EXPECT_DOUBLE_EQ(ScreenScaleFromDpi(144), 1.5);
    EXPECT_DOUBLE_EQ(ScreenScaleFromDpi(192), 2.0);
    // Qt's own high-DPI scaling is already out of the logical DPI: the offscreen screen is a normal one.
    theApp.m_dScreenScale = 0;
    EXPECT_DOUBLE_EQ(theApp.GetScreenScale(), 1.0);
    theApp.m_dScreenScale = 1.25;
    EXPECT_DOUBLE_EQ(theApp.GetScreenScale(), 1.25);
    theApp.m_dScreenScale = 0;
}

} // namespace
