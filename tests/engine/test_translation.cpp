// Translation, reverse translation and DNA/RNA/protein conversion with the standard code.
// Reference values: the frames come from Biopython 1.80 (Bio.Seq.translate of each frame), the reverse
// translations from EMBOSS 6.6 backtranambig; both are kept as constants and re-run live when installed.
#include "CodonTable.h"
#include "Complement.h"
#include "RandomText.h"
#include "Translation.h"

#include "ToolSupport.h"

#include <gtest/gtest.h>

#include <random>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// Each of the 64 letters is the residue of one codon. The test below places ATA at index 25, and a
// 63-letter code is refused.
constexpr std::string_view kStandardCode = "GGGGEEDDVVVVAAAARRSSKKNNMIIITTTTW*CC**YYLLFFSSSSRRRRQQHHLLLLPPPP";

// Each row holds the input bases, whether to cut at the first stop, the expected return value and
// the expected protein.
struct TranslateCase {
    const char* name;
    std::string bases;
    bool stopAtStop;
    bool result;
    std::string protein;
};

class TranslateCodonsTable : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(TranslateCodonsTable, ProteinAndCutFlag) {
    const auto& c = GetParam();
    // The output is filled beforehand, so rows whose input gives no codon can show that the output
    // is left as it was.
    std::string protein = "previous";
    EXPECT_EQ(TranslateCodons(c.bases, protein, kStandardCode, c.stopAtStop), c.result);
    EXPECT_EQ(protein, c.protein);
}

// Worked out by hand from the standard code; Biopython's translate gives the same for the plain ones.
INSTANTIATE_TEST_SUITE_P(Examples, TranslateCodonsTable,
                         ::testing::Values(TranslateCase{"StopsKept", "ATGGCCTAAGGG", false, false, "MA*G"},
                                           TranslateCase{"CutAtStop", "ATGGCCTAAGGG", true, true, "MA"},
                                           TranslateCase{"NoStopToCut", "ATGGCC", true, false, "MA"},
                                           TranslateCase{"LeftoverBasesIgnored", "ATGG", false, false, "M"},
                                           TranslateCase{"AmbiguousCodonIsX", "ANG", false, false, "X"},
                                           // Biopython would read GCN as A; an ambiguity letter always gives X here.
                                           TranslateCase{"DegenerateSynonymsStillX", "GCN", false, false, "X"},
                                           TranslateCase{"LowerCase", "atggcc", false, false, "MA"},
                                           TranslateCase{"Rna", "AUGuuuUGA", false, false, "MF*"},
                                           TranslateCase{"StopFirst", "TAAATG", true, true, ""},
                                           TranslateCase{"TooShortLeavesOutput", "AT", false, false, "previous"},
                                           TranslateCase{"EmptyLeavesOutput", "", true, false, "previous"},
                                           TranslateCase{"ZeroByteIsX", "AT\0GGG"s, false, false, "XG"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty code and a code one letter short are both refused. Each returns false and leaves the
// output unchanged.
TEST(TranslateCodons, NoCodeLeavesOutput) {
    std::string protein = "previous";
    EXPECT_FALSE(TranslateCodons("ATGGCC", protein, "", false));
    EXPECT_FALSE(TranslateCodons("ATGGCC", protein, kStandardCode.substr(0, 63), false));
    EXPECT_EQ(protein, "previous");
}

TEST(TranslateCodons, UnnamedCodonsShowTheirZero) {
    std::string code(kStandardCode);
    // Replacing ATA's letter shows that the code's letters are copied into the protein as they
    // are: ATG ATA gives "M0".
    code[25] = '0'; // ATA
    std::string protein;
    TranslateCodons("ATGATA", protein, code, false);
    EXPECT_EQ(protein, "M0");
}

// 85 bases with an N placed so that every codon holding it is ambiguous to Biopython too (it reads
// CCN as P, where any ambiguity letter gives X here); frames 0-2 from offsets 0-2, frames 3-5 the same on the reverse
// complement.
constexpr std::string_view kFrameInput =
    "ATGGCCATTGTAATGGGCCGCTGAAAGGGTGCCCGATAGCTTAAACGTTCCAGTACCTGAATCTTGCAGGTTACANTGGCCCTAG";
// The first three strings are offsets 0, 1 and 2 of the input, and the last three the same offsets
// on its reverse complement. Only whole codons are translated.
constexpr std::string_view kBiopythonFrames[6] = {
    "MAIVMGR*KGAR*LKRSST*ILQVTXAL", "WPL*WAAERVPDSLNVPVPESCRLXWP*", "GHCNGPLKGCPIA*TFQYLNLAGYXGP",
    "LGPX*PARFRYWNV*AIGHPFSGPLQWP", "*GXCNLQDSGTGTFKLSGTLSAAHYNGH", "RAXVTCKIQVLERLSYRAPFQRPITMA",
};

TEST(TranslateReadingFrames, SixFramesMatchBiopython) {
    const auto frames = TranslateReadingFrames(kFrameInput, 6, kStandardCode, 'D');
    ASSERT_EQ(frames.size(), 6u);
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(frames[j], kBiopythonFrames[j]) << "frame " << j;

    // The constants are checked first. If Bio.Seq cannot be imported, the guard ends the test
    // here, after that check.
    TARVELLE_NEED_PYTHON_MODULE("Bio.Seq");
    // Each frame is cut to whole codons (len//3*3) before translate and printed one per line, to
    // match the `ours` text built below.
    const std::string script = "from Bio.Seq import translate, reverse_complement\n"
                               "s='" +
                               std::string(kFrameInput) +
                               "'\n"
                               "r=reverse_complement(s)\n"
                               "for t in (s, s[1:], s[2:], r, r[1:], r[2:]): print(translate(t[:len(t)//3*3]))\n";
    // The script uses only single quotes, so wrapping it in double quotes keeps it one shell
    // argument.
    const std::string live = testtools::RunTool("/usr/bin/python3 -c \"" + script + "\"");
    std::string ours;
    for (const auto& f : frames)
        ours += f + "\n";
    EXPECT_EQ(ours, live);
}

// The six frames of one pass equal the three forward frames and the three frames of the reverse complement
// translated on their own, on random bytes (bases of both cases, ambiguity letters, others), at lengths
// around the codon boundaries and at a length that is cut into chunks across threads.
TEST(TranslateReadingFrames, SixFramesInOnePassEqualFramesOneByOne) {
    // The fixed seed makes a failing length and type repeat on every run.
    std::mt19937 random(11);
    // The explicit length keeps the trailing zero byte, which a plain literal would drop.
    const std::string letters("GATCgatcUuNRYX-\0", 16);
    for (char type : {'D', 'R', 'G'}) {
        // Lengths 3 to 8 cross the codon boundaries; the last length is the one cut into chunks
        // across threads.
        for (std::size_t length : {3u, 4u, 5u, 6u, 7u, 8u, 100u, 1001u, (1u << 20) + 5u}) {
            const std::string bases = testtools::RandomText(random, length, letters);
            const auto six = TranslateReadingFrames(bases, 6, kStandardCode, type);
            const auto forward = TranslateReadingFrames(bases, 3, kStandardCode, type);
            const auto reverse = TranslateReadingFrames(ReverseComplement(bases, type), 3, kStandardCode, type);
            ASSERT_EQ(six.size(), 6u);
            for (std::size_t j = 0; j < 3; ++j) {
                ASSERT_EQ(six[j], forward[j]) << type << " " << length << " frame " << j;
                ASSERT_EQ(six[3 + j], reverse[j]) << type << " " << length << " frame " << 3 + j;
            }
        }
    }
}

TEST(TranslateReadingFrames, CountsShortInputAndRna) {
    // For frame 0, ATG AAA gives MK. For frame 1, TGA gives * and the AA left over is dropped. For
    // frame 2, GAA gives E.
    EXPECT_EQ(TranslateReadingFrames("ATGAAA", 3, kStandardCode, 'D'), (std::vector<std::string>{"MK", "*", "E"}));
    // The RNA reverse complement is UUUCAU. From it, UUU CAU gives FH, UUC gives F, and UCA gives
    // S.
    EXPECT_EQ(TranslateReadingFrames("AUGAAA", 6, kStandardCode, 'R'),
              (std::vector<std::string>{"MK", "*", "E", "FH", "F", "S"}));
    // Input shorter than one codon still gives all six frames, each one empty.
    EXPECT_EQ(TranslateReadingFrames("AT", 6, kStandardCode, 'D'), std::vector<std::string>(6));
    EXPECT_EQ(TranslateReadingFrames("ATGAAA", 1, kStandardCode, 'D'), (std::vector<std::string>{"MK"}));
    // A count above six gives six frames.
    EXPECT_EQ(TranslateReadingFrames("ATGAAA", 9, kStandardCode, 'D').size(), 6u);
    // With an empty code, each asked-for frame is an empty string.
    EXPECT_EQ(TranslateReadingFrames("ATGAAA", 3, "", 'D'), std::vector<std::string>(3));
}

// The reverse frames are read backwards off the given strand; they must equal translating the reverse
// complement itself, for every type's complement rules and on the parallel path for large input.
TEST(TranslateReadingFrames, ReverseFramesEqualTranslatedReverseComplement) {
    std::string mixed = "AUGtaNcrYggTTuACGUtgcaWSacgtTGAcc";
    // The large text passes the parallel path; the fixed generator below makes it the same on
    // every run.
    std::string large(3'000'001, 'A');
    std::uint32_t x = 7;
    for (char& c : large) {
        x = x * 1664525u + 1013904223u;
        c = "GATCgatcN"[(x >> 24) % 9];
    }
    for (const std::string* text : {&mixed, &large})
        for (char type : {'D', 'G', 'R', 'P'}) {
            const auto frames = TranslateReadingFrames(*text, 6, kStandardCode, type);
            const std::string reverse = ReverseComplement(*text, type);
            for (std::size_t j = 0; j < 3; ++j) {
                std::string forward, backward;
                // TranslateCodons from offset j, on each strand, is the reference that each frame
                // must equal.
                TranslateCodons(std::string_view(*text).substr(j), forward, kStandardCode, false);
                TranslateCodons(std::string_view(reverse).substr(j), backward, kStandardCode, false);
                EXPECT_EQ(frames[j], forward) << "type " << type << " frame " << j << " length " << text->size();
                EXPECT_EQ(frames[j + 3], backward) << "type " << type << " frame " << j + 3;
            }
        }
}

// One row per residue: the degenerate codon from EMBOSS backtranambig with the standard table.
struct BackCase {
    char residue;
    const char* codon;
};

// The table has one row for each of the twenty residues and one for stop.
constexpr BackCase kBacktranambig[] = {
    {'A', "GCN"}, {'C', "TGY"}, {'D', "GAY"}, {'E', "GAR"}, {'F', "TTY"}, {'G', "GGN"}, {'H', "CAY"},
    {'I', "ATH"}, {'K', "AAR"}, {'L', "YTN"}, {'M', "ATG"}, {'N', "AAY"}, {'P', "CCN"}, {'Q', "CAR"},
    {'R', "MGN"}, {'S', "WSN"}, {'T', "ACN"}, {'V', "GTN"}, {'W', "TGG"}, {'Y', "TAY"}, {'*', "TRR"},
};

class ReverseTranslateResidue : public ::testing::TestWithParam<BackCase> {};

TEST_P(ReverseTranslateResidue, DegenerateCodon) {
    EXPECT_EQ(ReverseTranslate(std::string(1, GetParam().residue), kStandardCode), GetParam().codon);
}

INSTANTIATE_TEST_SUITE_P(Backtranambig, ReverseTranslateResidue, ::testing::ValuesIn(kBacktranambig),
                         [](const auto& info) {
                             // A '*' cannot stand in a test name, so its row is named Stop.
                             return info.param.residue == '*' ? std::string("Stop")
                                                              : std::string(1, info.param.residue);
                         });

TEST(ReverseTranslate, WholeProteinMatchesBacktranambig) {
    // The protein repeats M, S and L after the stop. The expected text joins each residue's row in
    // order.
    const std::string protein = "ACDEFGHIKLMNPQRSTVWY*MSL";
    std::string expected;
    for (char c : protein)
        for (const auto& row : kBacktranambig)
            if (row.residue == c)
                expected += row.codon;
    EXPECT_EQ(ReverseTranslate(protein, kStandardCode), expected);

    // mkdtemp fills in the trailing X characters in place, so the template has to be a writable
    // array.
    char folder[] = "/tmp/tarvelle_backtranXXXXXX";
    // When backtranambig is absent, the guard ends the test after the constant comparison above.
    TARVELLE_NEED_PROGRAM("backtranambig", "emboss");
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string in = std::string(folder) + "/in.fa", out = std::string(folder) + "/out.fa";
    std::ofstream(in) << ">p\n" << protein << "\n";
    testtools::RunTool("backtranambig -sequence " + in + " -outfile " + out + " -auto");
    std::ifstream file(out);
    std::string line, live;
    // Header lines are dropped and sequence lines joined, so line wrapping in the output file does
    // not matter.
    while (std::getline(file, line))
        if (!line.empty() && line[0] != '>')
            live += line;
    // Both files go first, because rmdir removes only an empty folder.
    std::remove(in.c_str());
    std::remove(out.c_str());
    rmdir(folder);
    EXPECT_EQ(ReverseTranslate(protein, kStandardCode), live);
}

TEST(ReverseTranslate, ResiduesWithoutCodonsAddNothing) {
    EXPECT_EQ(ReverseTranslate("", kStandardCode), "");
    EXPECT_EQ(ReverseTranslate("M", ""), "");
    // Letters with no entry in the code add nothing. Lower case is among them.
    EXPECT_EQ(ReverseTranslate("mXBZ-", kStandardCode), ""); // the code holds upper-case letters only
    // The lower-case x between M and W is dropped, which leaves ATG followed by TGG.
    EXPECT_EQ(ReverseTranslate("MxW", kStandardCode), "ATGTGG");
}

struct ConvertCase {
    const char* name;
    std::string text;
    char from;
    char to;
    bool stopAtStop;
    bool result;
    std::string out;
};

class ConvertSequenceTextTable : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertSequenceTextTable, OutputAndResult) {
    const auto& c = GetParam();
    // Unlike TranslateCodons with short input, refused conversions and short input to protein
    // replace this with an empty string.
    std::string out = "previous";
    EXPECT_EQ(ConvertSequenceText(c.text, out, c.from, c.to, kStandardCode, c.stopAtStop), c.result);
    EXPECT_EQ(out, c.out);
}

INSTANTIATE_TEST_SUITE_P(Pairs, ConvertSequenceTextTable,
                         ::testing::Values(ConvertCase{"DnaToRna", "GATCgatc", 'D', 'R', false, false, "GAUCgauc"},
                                           ConvertCase{"RnaToDna", "GAUCgauc", 'R', 'D', false, false, "GATCgatc"},
                                           ConvertCase{"DnaToRnaNonBases", "AUN", 'D', 'R', false, false, "A\0\0"s},
                                           ConvertCase{"RnaToDnaNonBases", "ATN", 'R', 'D', false, false, "A\0\0"s},
                                           ConvertCase{"DnaToProteinCut", "ATGGCCTAAGGG", 'D', 'P', true, true, "MA"},
                                           ConvertCase{"RnaToProtein", "AUGGCCUAAGGG", 'R', 'P', false, false, "MA*G"},
                                           ConvertCase{"ShortToProteinIsEmpty", "AT", 'D', 'P', true, false, ""},
                                           ConvertCase{"ProteinToDnaRefused", "MA", 'P', 'D', false, false, ""},
                                           ConvertCase{"DegenerateToProteinRefused", "ATG", 'G', 'P', false, false, ""},
                                           ConvertCase{"DnaToDnaRefused", "ATG", 'D', 'D', false, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same string may be both input and output, both for translation to protein and for conversion
// to RNA.
TEST(ConvertSequenceText, OutputMayBeTheInput) {
    std::string text = "ATGGCCTAA";
    ConvertSequenceText(text, text, 'D', 'P', kStandardCode, false);
    EXPECT_EQ(text, "MA*");
    text = "ATGT";
    ConvertSequenceText(text, text, 'D', 'R', kStandardCode, false);
    EXPECT_EQ(text, "AUGU");
}

} // namespace
