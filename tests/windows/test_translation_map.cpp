// Six-frame translation map of pPCP1's first 601 bases, read back row by row and checked against Biopython.
#include "CodonTable.h"
#include "MapTestSupport.h"
#include "SequenceFile.h"
#include "TextMapModel.h"
#include "engine/ToolSupport.h"

#include <gtest/gtest.h>

using namespace maptest;

namespace {

// A row counts as a row of numbers only when every run is a non-empty string of digits; a row with
// no runs also passes.
bool AllDigits(const MapRow& row) {
    for (const MapRun& run : row)
        if (run.text.empty() || run.text.find_first_not_of("0123456789") != std::string::npos)
            return false;
    return true;
}

// Concatenates run texts without the blanks between columns, so character i of a sequence row's
// result is base i of that line; the residue checks below rely on frame rows lining up the same
// way.
std::string Joined(const MapRow& row) {
    std::string out;
    for (const MapRun& run : row)
        out += run.text;
    return out;
}

TEST(TranslationMap, SixFramesOfPPCP1AgreeWithBiopython) {
    // The expected frames come from Biopython below, so the Bio.Seq requirement is checked before
    // any work.
    TARVELLE_NEED_PYTHON_MODULE("Bio.Seq");
    const SequenceFileContent file = ReadSequenceFile(TARVELLE_DATA_DIR "/sequences/NC_005816_pPCP1.gb");
    ASSERT_TRUE(file.fileRead);
    // 601 bases at 60 a line make 11 lines, the last holding only base 601.
    const std::string s = file.sequence.substr(0, 601);
    const CodonTable codons(TARVELLE_DATA_DIR "/Codon/default.txt");

    const PrintFormat format = Format(true, 10, 2, 0, true);
    std::vector<std::int32_t> pages;
    // Blocks of 10 with gap 2 on width 82 give 10 x (82 / 12) = 60 letters a line, checked below.
    TextMapModel model(s, 1, 601, nullptr, format, 8, 16, 82, 60, pages, 'D', &codons);
    MapRows rows;
    model.BuildTranslationMap(rows, 6);
    ASSERT_EQ(model.residuesPerLine, 60);

    // Frame texts rebuilt from the rows: above the numbers frames 2, 1, 0; below the complement 3, 4, 5.
    std::vector<std::string> frames(6);
    std::size_t row = 0;
    // Each line reads as frame rows, then digit rows, the sequence and complement rows, further
    // frame rows, and the empty row that closes it. The loop indexes rows without bounds checks,
    // so this shape must hold.
    for (std::int32_t line = 0; line < model.lineCount; ++line) {
        std::vector<const MapRow*> above;
        while (!AllDigits(rows[row]))
            above.push_back(&rows[row++]);
        while (AllDigits(rows[row]))
            ++row;
        const MapRow& sequenceRow = rows[row];
        const MapRow& complementRow = rows[row + 1];
        EXPECT_EQ(Joined(sequenceRow), s.substr(static_cast<std::size_t>(line) * 60, 60));
        EXPECT_EQ(Joined(complementRow).size(), Joined(sequenceRow).size());
        row += 2;
        std::vector<const MapRow*> below;
        while (!(rows[row] == EmptyMapRow()))
            below.push_back(&rows[row++]);
        ++row;
        // Above the numbers, the last line may have no frame rows, since its single base holds no
        // whole forward codon; below, it must still have three.
        ASSERT_TRUE(above.size() == 3 || (above.empty() && line == model.lineCount - 1)) << line;
        ASSERT_EQ(below.size(), 3u) << line;
        // Frame rows share the sequence row's block columns.
        for (const MapRow* frameRow : above)
            for (std::size_t k = 0; k < frameRow->size(); ++k)
                EXPECT_EQ((*frameRow)[k].column, sequenceRow[k].column);
        // Rows above run top to bottom as frames 2, 1, 0, hence 2 - k; rows below run as frames 3,
        // 4, 5.
        for (std::size_t k = 0; k < above.size(); ++k)
            frames[2 - k] += Joined(*above[k]);
        for (std::size_t k = 0; k < 3; ++k)
            frames[3 + k] += Joined(*below[k]);
    }
    // Every row must belong to some line, with nothing left after the last empty row.
    EXPECT_EQ(row, rows.size());

    // Biopython prints the three forward frames of s, then the three frames of its reverse
    // complement, one line each; warnings about trailing partial codons are silenced.
    const std::string script = "from Bio.Seq import Seq\n"
                               "import warnings\nwarnings.simplefilter('ignore')\n"
                               "s = Seq('" +
                               s +
                               "')\n"
                               "for j in range(3): print(s[j:].translate())\n"
                               "for j in range(3): print(s.reverse_complement()[j:].translate())\n";
    const std::vector<std::string> expected = testtools::ToolLines("/usr/bin/python3 -c \"" + script + "\"");
    ASSERT_EQ(expected.size(), 6u);
    for (int j = 0; j < 6; ++j) {
        const std::string& spread = frames[static_cast<std::size_t>(j)];
        std::string read;
        // Reverse frames are read from the right, so their residues come out in the reverse
        // complement's order, as Biopython prints them.
        for (std::size_t i = 0; i < spread.size(); ++i) {
            const std::size_t at = j < 3 ? i : spread.size() - 1 - i; // reverse frames read right to left
            if (spread[at] == ' ')
                continue;
            read += spread[at];
            // A forward residue under its codon's first base, a reverse one under the codon's rightmost base.
            const std::size_t k = read.size() - 1;
            // Forward frame j puts residue k at base j + 3k; reverse frame j counts (j - 3) + 3k
            // back from the last base, so in frame 4 residue 1 sits at 600 - 4 = 596.
            const std::size_t base = j < 3 ? j + 3 * k : s.size() - 1 - ((j - 3) + 3 * k);
            EXPECT_EQ(at, base) << "frame " << j << " residue " << k;
        }
        EXPECT_EQ(read, expected[static_cast<std::size_t>(j)]) << "frame " << j;
    }
}

// ATGAAATAG reads ATG AAA TAG in frame 0, so M, K and * stand under bases 0, 3 and 6.
TEST(TranslationMap, OneAndThreeFrames) {
    const CodonTable codons(TARVELLE_DATA_DIR "/Codon/default.txt");
    // Continuous sequence with numbers below and no complement row.
    const PrintFormat format = Format(false, 10, 0, 1, false);
    std::vector<std::int32_t> pages;
    TextMapModel model("ATGAAATAG", 1, 9, nullptr, format, 8, 16, 80, 60, pages, 'D', &codons);
    MapRows one, three;
    model.BuildTranslationMap(one, 1);
    ASSERT_EQ(one.size(), 4u); // frame 0, sequence, numbers below, empty
    EXPECT_EQ(RowText(one[0]), "M  K  *  ");
    EXPECT_EQ(one[2], (MapRow{{"9", 8, 0}}));
    // The same model builds again into a fresh row list; three frames put frames 2 and 1 above
    // frame 0.
    model.BuildTranslationMap(three, 3);
    ASSERT_EQ(three.size(), 6u);
    EXPECT_EQ(RowText(three[0]), "  E  I"); // GAA ATA from offset 2
    EXPECT_EQ(RowText(three[1]), " *  N "); // TGA AAT from offset 1
    EXPECT_EQ(RowText(three[2]), "M  K  *  ");
}

} // namespace
