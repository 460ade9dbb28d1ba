// Text map layout: hand-worked line and block arithmetic, stacking, page counting and a crowded random property.
#include "MapTestSupport.h"

#include "CodonTable.h"
#include "RandomText.h"
#include "TextMapModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

using namespace maptest;

namespace {

struct LineCase {
    const char* name;
    bool blocks;
    int blockSize;
    int gap;
    int numbering;
    int width;
    int start;
    int length;
    int residues;   // expected letters per line
    int firstBlock; // expected first-block length
    bool blocksKept;
};

class LineLayout : public testing::TestWithParam<LineCase> {};

TEST_P(LineLayout, LettersPerLineAndFirstBlock) {
    const LineCase& c = GetParam();
    const PrintFormat format = Format(c.blocks, c.blockSize, c.gap, c.numbering);
    std::vector<std::int32_t> pages;
    TextMapModel model(std::string(static_cast<std::size_t>(c.length), 'A'), c.start, c.length, nullptr, format, 8, 16,
                       c.width, 60, pages, 'D', nullptr);
    MapRows rows;
    model.BuildSiteMap(rows);
    EXPECT_EQ(model.residuesPerLine, c.residues);
    EXPECT_EQ(model.layout.firstBlock, c.firstBlock);
    EXPECT_EQ(model.useBlocks, c.blocksKept);
}

// Worked by hand: R = B x (W / (B + G)); numbers right take digits + 2; f = B - ((S - 1) mod B), at most R.
INSTANTIATE_TEST_SUITE_P(Cases, LineLayout,
                         testing::Values(LineCase{"Start1", true, 10, 2, 0, 82, 1, 100, 60, 10, true},
                                         LineCase{"Start5", true, 10, 2, 0, 82, 5, 100, 60, 6, true},
                                         LineCase{"Start10", true, 10, 2, 0, 82, 10, 100, 60, 1, true},
                                         LineCase{"Start11", true, 10, 2, 0, 82, 11, 100, 60, 10, true},
                                         LineCase{"Continuous75", false, 10, 2, 0, 75, 1, 100, 70, 10, false},
                                         LineCase{"RightOf9999", false, 10, 2, 2, 75, 1, 9999, 60, 10, false},
                                         LineCase{"RightOf9999995", false, 10, 0, 2, 21, 9999990, 6, 10, 1, false},
                                         LineCase{"WideBlocksGoContinuous", true, 50, 5, 0, 41, 1, 100, 40, 10, false},
                                         LineCase{"WideBlocksRightGoContinuous", true, 50, 5, 2, 50, 1, 100, 40, 10,
                                                  false},
                                         LineCase{"BlockSizeZeroIsTen", true, 0, 2, 1, 82, 5, 100, 60, 6, true},
                                         LineCase{"HugeFontRight", true, 10, 2, 2, 3, 1, 100, 1, 1, false},
                                         LineCase{"NarrowContinuous", false, 10, 0, 0, 7, 1, 100, 1, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextMap, DefaultLayoutRows) {
    // 25 letters from position 10, blocks of 10 + 2, numbers above: first block is the single letter 10, so the
    // first number "10" stands at column -1; the short last line shows only the last position.
    const PrintFormat format = Format(true, 10, 2, 0, false);
    std::vector<std::int32_t> pages;
    const std::string text = "ACGTACGTACGTACGTACGTACGTA";
    TextMapModel model(text, 10, 25, nullptr, format, 8, 16, 30, 60, pages, 'D', nullptr);
    MapRows rows;
    model.BuildSiteMap(rows);
    EXPECT_EQ(model.residuesPerLine, 20);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (MapRow{{"10", -1, 0}, {"20", 11, 0}, {"29", 22, 0}}));
    EXPECT_EQ(RowText(rows[1]), "A  CGTACGTACG  TACGTACGT");
    EXPECT_EQ(rows[3], (MapRow{{"30", -1, 0}, {"34", 5, 0}}));
    EXPECT_EQ(RowText(rows[4]), "A  CGTA");
    EXPECT_EQ(rows[5], EmptyMapRow());
    EXPECT_EQ(WidestRow(rows), 24);

    // From position 1 the last line (21 to 25) is shorter than its first block: only "25" over its letter.
    std::vector<std::int32_t> morePages;
    TextMapModel whole(text, 1, 25, nullptr, format, 8, 16, 30, 60, morePages, 'D', nullptr);
    MapRows wholeRows;
    whole.BuildSiteMap(wholeRows);
    ASSERT_EQ(wholeRows.size(), 6u);
    EXPECT_EQ(wholeRows[0], (MapRow{{"10", 8, 0}, {"20", 20, 0}}));
    EXPECT_EQ(wholeRows[3], (MapRow{{"25", 3, 0}}));
}

TEST(TextMap, StackedNamesFourColumnsApart) {
    const PrintFormat format = Format(false, 10, 0, 1, false);
    const SiteHitSet set = MakeHitSet({{"EcoRI", {3}}, {"BamHI", {7, 12}}}, 20);
    std::vector<std::int32_t> pages;
    TextMapModel model(std::string(20, 'A'), 1, 20, &set, format, 8, 16, 80, 60, pages, 'D', nullptr);
    MapRows rows;
    model.BuildSiteMap(rows);
    // Row 1 above row 0; both names get a mark; positions stack the same way below.
    ASSERT_GE(rows.size(), 8u);
    EXPECT_EQ(rows[0], (MapRow{{"BamHI", 6, 0}}));
    EXPECT_EQ(rows[1], (MapRow{{"EcoRI", 2, 1}, {"BamHI", 11, 0}}));
    EXPECT_EQ(rows[2], (MapRow{{"|", 2, 0}, {"|", 6, 0}, {"|", 11, 0}}));
    EXPECT_EQ(RowText(rows[3]), std::string(20, 'A'));
    EXPECT_EQ(rows[4], (MapRow{{"10", 8, 0}, {"20", 18, 0}}));
    EXPECT_EQ(rows[5], (MapRow{{"|", 2, 0}, {"|", 6, 0}, {"|", 11, 0}}));
    EXPECT_EQ(rows[6], (MapRow{{"3", 2, 1}, {"7", 6, 0}, {"12", 11, 0}}));
    EXPECT_EQ(rows[7], EmptyMapRow());
}

TEST(TextMap, ComplementOnlyForDna) {
    const PrintFormat format = Format(true, 10, 2, 0, true);
    for (char type : {'D', 'G', 'R', 'P'}) {
        std::vector<std::int32_t> pages;
        TextMapModel model("GATTACA", 1, 7, nullptr, format, 8, 16, 80, 60, pages, type, nullptr);
        MapRows rows;
        model.BuildSiteMap(rows);
        const bool dna = type == 'D' || type == 'G';
        ASSERT_EQ(rows.size(), dna ? 4u : 3u) << type;
        if (dna) {
            EXPECT_EQ(RowText(rows[2]), "CTAATGT");
        }
    }
}

TEST(TextMap, PageCountingNeverSplitsALine) {
    // Each line of this layout appends 3 rows (number, sequence, empty); 10 lines on pages of 10 rows.
    // By hand, counting only the rows drawn: three lines make 9 rows, a fourth would make 12, which is not below
    // 10, so a page ends after 9 rows and the fourth line opens the next; pages end at rows 9, 18 and 27, and the
    // tenth line ends the map at row 30. A site map without sites and a translation map without frames lay out
    // the same rows, so they count the same pages.
    const PrintFormat format = Format(true, 10, 2, 0, false);
    std::vector<std::int32_t> sitePages, framePages;
    CodonTable codons;
    const std::string text(100, 'A');
    TextMapModel site(text, 1, 100, nullptr, format, 8, 16, 12, 10, sitePages, 'D', nullptr);
    MapRows rows;
    site.BuildSiteMap(rows);
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_EQ(sitePages, (std::vector<std::int32_t>{9, 18, 27, 30}));
    TextMapModel frames(text, 1, 100, nullptr, format, 8, 16, 12, 10, framePages, 'D', &codons);
    MapRows frameRows;
    frames.BuildTranslationMap(frameRows, 0);
    EXPECT_EQ(framePages, (std::vector<std::int32_t>{9, 18, 27, 30}));
}

TEST(TextMap, ALineTallerThanAPageHasAPageOfItsOwn) {
    // Twelve sites at position 3 stack twelve names and twelve positions: the first line holds 12 name rows, a
    // mark row, the number row, the sequence, a mark row, 12 position rows and the empty row, 29 rows; the second
    // line 3. On pages of 10 rows the first line fills page 1 alone (no empty page before it), the second page 2.
    std::vector<HitSpec> specs;
    for (int h = 0; h < 12; ++h)
        specs.push_back({"E" + std::to_string(10 + h), {3}});
    const SiteHitSet set = MakeHitSet(specs, 20);
    std::vector<std::int32_t> pages;
    const PrintFormat format = Format(true, 10, 2, 0, false); // the model keeps a reference to it
    TextMapModel model(std::string(20, 'A'), 1, 20, &set, format, 8, 16, 12, 10, pages, 'D', nullptr);
    MapRows rows;
    model.BuildSiteMap(rows);
    ASSERT_EQ(rows.size(), 32u);
    EXPECT_EQ(pages, (std::vector<std::int32_t>{29, 32}));
}

TEST(TextMap, BadInput) {
    const PrintFormat format = Format(true, 10, 2, 0, true);
    std::vector<std::int32_t> pages;
    TextMapModel empty("", 1, 0, nullptr, format, 8, 16, 80, 60, pages, 'D', nullptr);
    MapRows rows;
    empty.BuildSiteMap(rows);
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(pages.empty()); // no row drawn, no page counted
    // No codon table: nothing; a length beyond the text is cut to the text.
    TextMapModel noCode("ACGT", 1, 400, nullptr, format, 8, 16, 80, 0, pages, 'D', nullptr);
    noCode.BuildTranslationMap(rows, 6);
    EXPECT_TRUE(rows.empty());
    noCode.BuildSiteMap(rows);
    EXPECT_EQ(RowText(rows[1]), "ACGT");
    EXPECT_EQ(noCode.length, 4);
    EXPECT_EQ(SpreadTranslation("", 10, 4), "");
    EXPECT_EQ(SpreadTranslation("MK", 8, 4), " M  K   ");
    EXPECT_EQ(WidestRow({}), 0);
    EXPECT_EQ(WidestRow({EmptyMapRow()}), -1);
}

struct CrowdedCase {
    const char* name;
    bool blocks;
    int blockSize;
    int gap;
    int numbering;
    int start;
};

bool AllOf(const std::string& text, const char* letters) {
    return !text.empty() && text.find_first_not_of(letters) == std::string::npos;
}

void ExpectSpaced(const MapRow& row) {
    for (std::size_t i = 1; i < row.size(); ++i)
        EXPECT_GE(row[i].column, row[i - 1].column + static_cast<std::int32_t>(row[i - 1].text.size()) + 1);
}

using Placed = std::multiset<std::tuple<std::int32_t, std::int32_t, std::string>>; // line, column, text

class CrowdedSites : public testing::TestWithParam<CrowdedCase> {};

// Many sites a few columns apart, on every numbering and block setting.
TEST_P(CrowdedSites, NamesPositionsMarksNumbersAndLetters) {
    const CrowdedCase& c = GetParam();
    std::mt19937 random(1234 + c.start);
    const std::int32_t length = 900;
    const std::string text = testtools::RandomText(random, length, "GATC");
    std::vector<HitSpec> specs;
    for (int h = 0; h < 40; ++h) {
        std::vector<std::int32_t> positions;
        const int count = 1 + static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k)
            positions.push_back(1 + static_cast<std::int32_t>(random() % (h < 20 ? 60 : length)));
        std::sort(positions.begin(), positions.end());
        specs.push_back({"Hit" + std::string(random() % 5, 'x') + std::to_string(h), positions});
    }
    const SiteHitSet set = MakeHitSet(specs, length);
    const PrintFormat format = Format(c.blocks, c.blockSize, c.gap, c.numbering, true);
    std::vector<std::int32_t> pages;
    TextMapModel model(text, c.start, length, &set, format, 8, 16, 77, 23, pages, 'D', nullptr);
    MapRows rows;
    model.BuildSiteMap(rows);
    const std::int32_t r = model.residuesPerLine;
    const MapBlock ruler(model.layout, r);

    Placed expectedNames, expectedPositions, names, positions;
    for (std::size_t o = 0; o < set.sitePositions.size(); ++o) {
        const std::int32_t p = set.sitePositions[o];
        const std::int32_t line = (p - 1) / r;
        const std::int32_t column = ruler.ColumnOf(p + c.start - 1, static_cast<std::int64_t>(r) * line + c.start);
        expectedNames.emplace(line, column, set.SiteName(o));
        expectedPositions.emplace(line, column, std::to_string(p + c.start - 1));
    }

    std::string letters;
    std::vector<std::int32_t> lineEnds{0};
    std::int32_t line = 0;
    for (std::size_t row = 0; row < rows.size(); ++line) {
        const std::int64_t lineStart = static_cast<std::int64_t>(r) * line + c.start;
        std::size_t end = row;
        while (end < rows.size() && !(rows[end] == EmptyMapRow()))
            ++end;
        ASSERT_LT(end, rows.size());
        std::size_t seq = row;
        while (seq < end && !AllOf(rows[seq][0].text, "GATC"))
            ++seq;
        ASSERT_LT(seq + 1, end) << "no sequence and complement rows";
        const std::string shown = RowText(rows[seq]);
        for (const MapRun& run : rows[seq])
            if (AllOf(run.text, "GATC"))
                letters += run.text;
        std::vector<std::int32_t> nameColumns, positionColumns, nameMarks, positionMarks;
        bool afterMarks = false;
        for (std::size_t k = row; k < end; ++k) {
            if (k == seq || k == seq + 1)
                continue;
            const MapRow& current = rows[k];
            if (current[0].text != "|")
                ExpectSpaced(current);
            for (const MapRun& run : current) {
                if (run.text == "|") {
                    (k < seq ? nameMarks : positionMarks).push_back(run.column);
                    afterMarks = afterMarks || k > seq;
                } else if (run.text.rfind("Hit", 0) == 0) {
                    EXPECT_LT(k, seq);
                    names.emplace(line, run.column, run.text);
                    nameColumns.push_back(run.column);
                } else if (k > seq && afterMarks) {
                    positions.emplace(line, run.column, run.text);
                    positionColumns.push_back(run.column);
                } else {
                    // A block number: its last digit over the letter of that position.
                    ASSERT_TRUE(AllOf(run.text, "0123456789")) << run.text;
                    const std::int64_t number = std::stoll(run.text);
                    const std::int64_t lastColumn = run.column + static_cast<std::int64_t>(run.text.size()) - 1;
                    EXPECT_EQ(lastColumn, ruler.ColumnOf(number, lineStart));
                    ASSERT_LT(lastColumn, static_cast<std::int64_t>(shown.size()));
                    EXPECT_EQ(shown[static_cast<std::size_t>(lastColumn)],
                              text[static_cast<std::size_t>(number - c.start)]);
                }
            }
        }
        auto uniqueSorted = [](std::vector<std::int32_t> v) {
            std::sort(v.begin(), v.end());
            v.erase(std::unique(v.begin(), v.end()), v.end());
            return v;
        };
        EXPECT_EQ(uniqueSorted(nameColumns), nameMarks);
        EXPECT_EQ(uniqueSorted(positionColumns), positionMarks);
        row = end + 1;
        lineEnds.push_back(static_cast<std::int32_t>(row));
    }
    EXPECT_EQ(letters, text);
    EXPECT_EQ(line, model.lineCount);
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(positions, expectedPositions);
    // Page ends fall after whole lines, the last at the map's end; a page holds fewer rows than fit, unless a
    // single line is taller than a page.
    ASSERT_FALSE(pages.empty());
    std::int32_t pageStart = 0;
    for (std::int32_t p : pages) {
        EXPECT_NE(std::find(lineEnds.begin(), lineEnds.end(), p), lineEnds.end()) << p;
        EXPECT_GT(p, pageStart);
        const bool oneLine = std::find(lineEnds.begin(), lineEnds.end(), pageStart) + 1 ==
                             std::find(lineEnds.begin(), lineEnds.end(), p);
        EXPECT_TRUE(p - pageStart < model.linesPerPage || oneLine) << p;
        pageStart = p;
    }
    EXPECT_EQ(pages.back(), static_cast<std::int32_t>(rows.size()));
}

INSTANTIATE_TEST_SUITE_P(Settings, CrowdedSites,
                         testing::Values(CrowdedCase{"AboveBlocks", true, 10, 2, 0, 1},
                                         CrowdedCase{"BelowBlocks", true, 5, 1, 1, 7},
                                         CrowdedCase{"RightBlocks", true, 25, 3, 2, 13},
                                         CrowdedCase{"AboveContinuous", false, 10, 0, 0, 10},
                                         CrowdedCase{"RightContinuous", false, 10, 0, 2, 101}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
