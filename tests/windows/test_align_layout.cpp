// The block layout and the text and RTF renderings of alignment windows, worked out by hand.
#include "AlignLayout.h"

#include <gtest/gtest.h>

namespace {

// Line height 10 on a printable height of 1000 gives 100 lines a page; the page-break cases count
// on that.
AlignLayoutMetrics Metrics(int chars, int printableHeight = 1000, int lineHeight = 10) {
    AlignLayoutMetrics m;
    m.charsPerLine = chars;
    m.charWidth = 8;
    m.lineHeight = lineHeight;
    m.printableHeight = printableHeight;
    return m;
}

// The count sequence rows are followed by one conservation row of '*', so Build gets count + 1
// rows.
std::vector<std::string> Rows(int count, int length) {
    std::vector<std::string> rows(count, std::string(length, 'A'));
    rows.emplace_back(length, '*');
    return rows;
}

// 450 columns take 3 digits. 96 - (2·3 + 9 + 4) = 77 residues a line, and 450 / 77 rounds up to 6
// blocks. Each block has two rows, the conservation line and a blank, so 4 lines.
TEST(AlignLayout, NinetySixCharactersNineCharacterNames450Columns) {
    AlignLayout layout;
    layout.Build(Rows(2, 450), {"ninechars", "short"}, Metrics(96));
    EXPECT_EQ(layout.m_digits, 3);
    EXPECT_EQ(layout.m_residuesPerLine, 77); // 96 - (6 + 9 + 4)
    EXPECT_EQ(layout.m_blockCount, 6);
    EXPECT_EQ(layout.m_startColumn, 11);
    EXPECT_EQ(layout.m_residueColumn, 15);
    EXPECT_EQ(layout.TotalLines(), 6 * 4);
}

// Names are cut to half the line, "..." included: 45 + 3 = 48 of 96. With width 4 only "..." is
// left. The layout measures the shortened name.
TEST(AlignLayout, LongNamesAreShortenedToHalfTheLine) {
    const QString sixty(60, QChar('n'));
    const std::vector<QString> names = TruncateNames({sixty, "abc"}, 96);
    EXPECT_EQ(names[0], QString(45, QChar('n')) + "...");
    EXPECT_EQ(names[1], "abc");
    EXPECT_EQ(TruncateNames({"abcdef"}, 4)[0], "...");
    AlignLayout layout;
    layout.Build(Rows(2, 100), {sixty, "abc"}, Metrics(96));
    EXPECT_EQ(layout.m_longestName, 48);
    EXPECT_EQ(layout.m_residuesPerLine, 96 - (6 + 48 + 4));
}

TEST(AlignLayout, DigitsAndResiduesPerLineLimits) {
    EXPECT_EQ(AlignDigits(0), 1);
    EXPECT_EQ(AlignDigits(9), 1);
    EXPECT_EQ(AlignDigits(10), 2);
    EXPECT_EQ(AlignDigits(1000), 4);
    EXPECT_EQ(ResiduesPerLine(5, 3, 20), 1);
}

// 39 - (2·2 + 1 + 4) = 30 residues a line. Row 0 has 3 leading blanks, so block 0 numbers 1 to 20,
// and the 7 gaps add nothing. Row 1 ends block 0 at 30 and then has only blanks.
TEST(AlignLayout, NumbersCountResiduesNotGapsOrBlanks) {
    // Names of one character, 2 digits: 39 characters give blocks of 30 columns.
    std::vector<std::string> rows{"   " + std::string(20, 'A') + std::string(7, '-') + std::string(30, 'C'),
                                  std::string(30, 'G') + std::string(30, ' '), std::string(60, ' ')};
    AlignLayout layout;
    layout.Build(rows, {"a", "b"}, Metrics(39));
    ASSERT_EQ(layout.m_residuesPerLine, 30);
    ASSERT_EQ(layout.m_blockCount, 2);
    EXPECT_EQ(layout.Line(0, 0).startNumber, 1);
    EXPECT_EQ(layout.Line(0, 0).endNumber, 20);
    EXPECT_EQ(layout.Line(1, 0).startNumber, 21);
    EXPECT_EQ(layout.Line(1, 0).endNumber, 50);
    // A block of gaps only: previous end + 1, then the previous end.
    EXPECT_EQ(layout.Line(1, 1).startNumber, 31);
    EXPECT_EQ(layout.Line(1, 1).endNumber, 30);
    EXPECT_TRUE(layout.Line(1, 2).conservation);
}

struct PageCase {
    const char* name;
    int rows;
    int length;
    int printableHeight;
    std::vector<int> breaks;
};

class PageBreakTable : public testing::TestWithParam<PageCase> {};

// The second Build on the same input must give the same breaks, so Build starts over rather than
// adding to earlier state.
TEST_P(PageBreakTable, BreaksAndRepeatedLayout) {
    const PageCase& c = GetParam();
    std::vector<QString> names(c.rows, "s");
    AlignLayout layout;
    // Names of one character: 4 residues a line.
    const int chars = 4 + 2 * AlignDigits(c.length) + 1 + 4;
    layout.Build(Rows(c.rows, c.length), names, Metrics(chars, c.printableHeight));
    EXPECT_EQ(layout.m_pageBreaks, c.breaks);
    layout.Build(Rows(c.rows, c.length), names, Metrics(chars, c.printableHeight));
    EXPECT_EQ(layout.m_pageBreaks, c.breaks);
}

// Each entry is the last block on a page. With 5 rows a block is 7 lines, or 70 units, which is
// more than 30, so every block fills a page alone. 50 blocks at 25 a page end at 24 and 49, and a
// 51st adds 50. An empty alignment gives only -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageBreakTable,
    testing::Values(PageCase{"MoreRowsThanLinesOneBlockAPage", 5, 12, 30, {0, 1, 2}},
                    // 4 lines a block (two rows, the conservation line, a blank), 100 lines: 25 blocks a page.
                    PageCase{"LastPageFull", 2, 4 * 50, 1000, {24, 49}},
                    PageCase{"LastPageShort", 2, 4 * 51, 1000, {24, 49, 50}},
                    PageCase{"EmptyAlignmentOnePage", 0, 0, 1000, {-1}}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// A length of 4 takes 1 digit: 10 - (2 + 2 + 4) = 2. A line that starts on a gap begins at the
// previous end + 1, so s1 shows 3 3. Every line ends in CRLF, and every block ends with an empty
// line.
TEST(AlignLayout, PlainTextLinesBlocksAndConservationLine) {
    const std::vector<std::string> rows{"AC-G", "A  G", "*  *"};
    AlignLayout layout;
    layout.Build(rows, {"s1", "s2"}, Metrics(10)); // 2 residues a line
    ASSERT_EQ(layout.m_residuesPerLine, 2);
    EXPECT_EQ(GetAlignmentText(layout, rows), "s1  1 AC 2\r\n"
                                              "s2  1 A  1\r\n"
                                              "      * \r\n"
                                              "\r\n"
                                              "s1  3 -G 3\r\n"
                                              "s2  2  G 2\r\n"
                                              "       *\r\n"
                                              "\r\n");
}

// é comes out as the single byte E9 in text and \'e9 in RTF, while Ω becomes "?". Braces and
// backslashes are escaped in RTF.
TEST(AlignLayout, NamesBeyondAsciiStayOneCharacterInTextAndAreEscapedInRtf) {
    const std::vector<std::string> rows{"A", "A", "*"};
    AlignLayout layout;
    layout.Build(rows, {QString::fromUtf8("\u00e9\u03a9"), "{b}\\"}, Metrics(40));
    const std::string text = GetAlignmentText(layout, rows);
    EXPECT_EQ(text.substr(0, 9), "\xe9?    1 A");
    const std::string rtf = GetAlignmentRtf(layout, rows, ComputeMarks(rows, 'P', 100, 100), {}, "Courier New", 10);
    EXPECT_NE(rtf.find("\\'e9?    1 "), std::string::npos);
    EXPECT_NE(rtf.find("\\{b\\}\\\\  1 "), std::string::npos);
}

// Black and white are entries 1 and 2, and the four given colours follow as 3 to 6. Mark 1 uses
// cf3 with highlight5, mark 2 uses cf4 with highlight6, and mark 0 goes back to 1 and 2. A switch
// is written only where the mark changes, so "AA" shares one. Size 10 is written as \fs20.
TEST(AlignLayout, RtfColourTableAndSwitchesWhereTheMarksChange) {
    const std::vector<std::string> rows{"AACD", "    "};
    AlignMarkRows marks{{1, 1, 0, 2}, {0, 0, 0, 0}};
    AlignLayout layout;
    layout.Build(rows, {"x"}, Metrics(40));
    AlignRtfColors colors{Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(7, 8, 9), Rgb(10, 11, 12)};
    const std::string rtf = GetAlignmentRtf(layout, rows, marks, colors, "Courier New", 10);
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil Courier New;}}\\plain \\f0 \\fs20 ", 0), 0u);
    EXPECT_NE(rtf.find("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red1\\green2\\blue3;"
                       "\\red4\\green5\\blue6;\\red7\\green8\\blue9;\\red10\\green11\\blue12;}"),
              std::string::npos);
    EXPECT_NE(rtf.find("x  1 \\cf3 \\highlight5 AA\\cf1 \\highlight2 C\\cf4 \\highlight6 D\\cf1 \\highlight2  4\\par "),
              std::string::npos);
    EXPECT_EQ(rtf.substr(rtf.size() - 11), "\\par \\par }");
}

} // namespace
