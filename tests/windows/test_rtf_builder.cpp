// The RTF builder's exact output, worked out by hand from the RTF syntax.
#include "MapRowText.h"
#include "RtfBuilder.h"

#include <gtest/gtest.h>

TEST(RtfBuilder, DefaultHeaderAndPlainSwitch) {
    RtfBuilder rtf;
    rtf.text = "left over";
    rtf.BeginDocument();
    EXPECT_EQ(rtf.text, "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil Courier New;}}\\plain \\f0 \\fs24 ");
}

TEST(RtfBuilder, SizeValuesAreHalfPoints) {
    RtfBuilder rtf;
    rtf.pointSize = 10;
    rtf.SetPlainFont();
    rtf.pointSize = -12;
    rtf.SetPlainFont();
    EXPECT_EQ(rtf.text, "\\plain \\f0 \\fs20 \\plain \\f0 \\fs-24 ");
}

TEST(RtfBuilder, ColorTableAndSwitches) {
    RtfBuilder rtf;
    rtf.WriteColorTable(0x0000FF, 0x00FF00, 0xFF0000, 0x808080);
    rtf.SetForeColor(3);
    rtf.SetHighlight(6);
    EXPECT_EQ(rtf.text, "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;"
                        "\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red0\\green0\\blue255;"
                        "\\red128\\green128\\blue128;}\\cf3 \\highlight6 ");
}

TEST(RtfBuilder, TextIsEscaped) {
    RtfBuilder rtf;
    rtf.AppendText("Eco{R}I\\x caf\xe9\tA");
    EXPECT_EQ(rtf.text, "Eco\\{R\\}I\\\\x caf\\'e9\\'09A");
    EXPECT_EQ(RtfEscape("GAATTC 123"), "GAATTC 123");
}

TEST(RtfBuilder, FaceIsEscapedLikeText) {
    RtfBuilder rtf;
    rtf.face = QString::fromUtf8("A{b}\\ \xc3\xa9\xe2\x82\xac");
    rtf.pointSize = 9;
    rtf.BeginDocument();
    EXPECT_EQ(rtf.text, "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil A\\{b\\}\\\\ \\'e9\\u8364?;}}\\plain \\f0 \\fs18 ");
}

TEST(RowRenderings, BlanksUpToEachColumnAndUnderlinedRuns) {
    const MapRows rows{{{"GATCA", 0, 0}, {"EcoRI", 12, 1}, {"x", 14, 0}}, {{"", 0, 0}}, {{"12", 3, 0}}};
    // 7 blanks after 5 letters at 0 for column 12; an overlapping run gets none.
    EXPECT_EQ(RowsToText(rows), "GATCA       EcoRIx\r\n\r\n   12\r\n");
    RtfBuilder rtf;
    rtf.pointSize = 10;
    rtf.paper = RtfPaper::A4;
    const std::string plain = "\\plain \\f0 \\fs20 ";
    // The longest row has 18 characters: an upright A4 page with inch margins.
    const std::string page = "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440 ";
    EXPECT_EQ(RowsToRtf(rows, rtf), "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil Courier New;}}" + plain + page + "GATCA" +
                                        plain + "       \\ul EcoRI" + plain + "x" + plain + "\\par " + plain +
                                        "\\par    12" + plain + "\\par }");
}

// The page of a line of n cells, worked out by hand in twips (1440 an inch; A4 11906 x 16838, Letter
// 12240 x 15840): a cell of 12-point Courier is 0.6 x 12 x 20 = 144 twips; the line needs n cells, one per cent
// (rounded up) and one spare cell; a page holds it with at least a quarter inch (360) each side; the margins
// are at most an inch.
struct PageCase {
    const char* name;
    int64_t columns;
    int32_t pointSize;
    RtfPaper paper;
    RtfPage page;
    std::string words;
};

class RtfPages : public testing::TestWithParam<PageCase> {};

TEST_P(RtfPages, ThePaperUprightThenTurnedThenWidened) {
    const PageCase& c = GetParam();
    const RtfPage page = RtfPageFor(c.columns, c.pointSize, c.paper);
    EXPECT_EQ(page.width, c.page.width);
    EXPECT_EQ(page.height, c.page.height);
    EXPECT_EQ(page.margin, c.page.margin);
    EXPECT_EQ(page.landscape, c.page.landscape);
    RtfBuilder rtf;
    rtf.pointSize = c.pointSize;
    rtf.paper = c.paper;
    rtf.SetPage(c.columns);
    EXPECT_EQ(rtf.text, c.words);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfPages,
    testing::Values(
        // 144 needed: the whole inch each side.
        PageCase{"Empty",
                 0,
                 12,
                 RtfPaper::A4,
                 {11906, 16838, 1440, false},
                 "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440 "},
        // 10080 + 101 + 144 = 10325; (11906 - 10325) / 2 = 790 each side.
        PageCase{"UprightNarrowerMargins",
                 70,
                 12,
                 RtfPaper::A4,
                 {11906, 16838, 790, false},
                 "\\paperw11906\\paperh16838\\margl790\\margr790\\margt790\\margb790 "},
        PageCase{"NegativeSizeAsItsMagnitude",
                 70,
                 -12,
                 RtfPaper::A4,
                 {11906, 16838, 790, false},
                 "\\paperw11906\\paperh16838\\margl790\\margr790\\margt790\\margb790 "},
        // 11088 + 111 + 144 = 11343 > 11906 - 720: turned, an inch each side.
        PageCase{"TurnedPastUprightRoom",
                 77,
                 12,
                 RtfPaper::A4,
                 {16838, 11906, 1440, true},
                 "\\paperw16838\\paperh11906\\margl1440\\margr1440\\margt1440\\margb1440\\landscape "},
        // An 8-inch alignment line: 15696 + 157 + 144 = 15997; (16838 - 15997) / 2 = 420.
        PageCase{"AlignmentLineOnTurnedA4",
                 109,
                 12,
                 RtfPaper::A4,
                 {16838, 11906, 420, true},
                 "\\paperw16838\\paperh11906\\margl420\\margr420\\margt420\\margb420\\landscape "},
        // 15840 + 159 + 144 = 16143 > 16838 - 720: widened by half an inch each side.
        PageCase{"WidenedPastTurnedRoom",
                 110,
                 12,
                 RtfPaper::A4,
                 {17583, 11906, 720, true},
                 "\\paperw17583\\paperh11906\\margl720\\margr720\\margt720\\margb720\\landscape "},
        // A 6-inch result line on Letter: 11808 + 119 + 144 = 12071 > 12240 - 720.
        PageCase{"ResultLineOnTurnedLetter",
                 82,
                 12,
                 RtfPaper::Letter,
                 {15840, 12240, 1440, true},
                 "\\paperw15840\\paperh12240\\margl1440\\margr1440\\margt1440\\margb1440\\landscape "},
        PageCase{"AlignmentLineWidensLetter",
                 109,
                 12,
                 RtfPaper::Letter,
                 {17437, 12240, 720, true},
                 "\\paperw17437\\paperh12240\\margl720\\margr720\\margt720\\margb720\\landscape "},
        // 10 points: 120 a cell; 12000 + 120 + 120 = 12240.
        PageCase{"TenPointCells",
                 100,
                 10,
                 RtfPaper::A4,
                 {16838, 11906, 1440, true},
                 "\\paperw16838\\paperh11906\\margl1440\\margr1440\\margt1440\\margb1440\\landscape "}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// Over every line length: the text room holds the line and one per cent, the paper stays real while the turned
// paper can hold the line, and the page is upright whenever the upright paper can.
TEST(RtfPageFor, EveryLineFitsOnTheSmallestRealPaperThatHoldsIt) {
    for (const RtfPaper paper : {RtfPaper::A4, RtfPaper::Letter}) {
        const int32_t shortSide = paper == RtfPaper::A4 ? 11906 : 12240;
        const int32_t longSide = paper == RtfPaper::A4 ? 16838 : 15840;
        for (const int32_t size : {8, 12, 24}) {
            for (int64_t n = 0; n <= 600; ++n) {
                const RtfPage page = RtfPageFor(n, size, paper);
                const double line = n * 0.6 * size * 20;
                SCOPED_TRACE(testing::Message() << "size " << size << ", " << n << " cells");
                ASSERT_GE(page.width - 2 * page.margin, line * 1.01);
                ASSERT_GE(page.margin, 360);
                ASSERT_LE(page.margin, 1440);
                ASSERT_EQ(page.landscape, page.width > page.height);
                // Bounds of what the line needs: its one per cent (rounded up) and a spare cell.
                const double tight = line * 1.01 + 0.6 * size * 20, generous = line * 1.02 + 0.6 * size * 20 + 1;
                if (generous <= shortSide - 720) {
                    ASSERT_EQ(page.width, shortSide);
                }
                if (tight > shortSide - 720 && generous <= longSide - 720) {
                    ASSERT_EQ(page.width, longSide);
                }
                if (tight > longSide - 720) {
                    ASSERT_EQ(page.height, shortSide);
                    ASSERT_EQ(page.margin, 720);
                }
            }
        }
    }
}
