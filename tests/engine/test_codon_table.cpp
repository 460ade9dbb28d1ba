// Codon-table files, amino-acid names and codon lists.
// The standard code below is NCBI translation table 1 written out in our codon-index order (G, A, T, C);
// Biopython's Bio.Data.CodonTable gives the same 64 letters (checked live when Biopython is present).
#include "CodonTable.h"
#include "ToolSupport.h"
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Letters are indexed as first base × 16 + second × 4 + third, with G=0, A=1, T=2, C=3. For
// example, TGA is 2×16 + 0×4 + 1 = 33, which holds '*', and ATG is 16 + 8 + 0 = 24, which holds
// 'M'.
constexpr std::string_view kStandardCode = "GGGGEEDDVVVVAAAARRSSKKNNMIIITTTTW*CC**YYLLFFSSSSRRRRQQHHLLLLPPPP";
// This is the code with no amino acid assigned: the tests expect it for a missing, refused or
// faulty file.
const std::string kNoCode(64, '0');

std::string TestFile(const char* name) {
    return std::string(TARVELLE_TEST_DATA) + "/codon/" + name;
}

// Fills fileText directly and calls Parse, so the parser is tested without any file being read;
// `result` receives Parse's return value when a pointer is given.
CodonTable ParsedFrom(std::string text, bool* result = nullptr) {
    CodonTable table;
    table.fileText = std::move(text);
    const bool ok = table.Parse();
    if (result)
        *result = ok;
    return table;
}

// The 64 pairs of the standard code, one per line, as a file body.
std::string StandardPairs() {
    std::string body;
    const char bases[] = "GATC";
    // Each index is split back into its bases. For example, i = 33 gives bases[2], bases[0] and
    // bases[1], so the line is "end TGA", using the three-letter name of '*'.
    for (int i = 0; i < 64; ++i) {
        body += ThreeLetterCode(kStandardCode[i]);
        body += ' ';
        body += {bases[i >> 4], bases[(i >> 2) & 3], bases[i & 3], '\n'};
    }
    return body;
}

TEST(CodonTableFile, DefaultTableIsTheStandardCode) {
    // Constructing with a path reads and parses the file. After that, fileText no longer contains
    // the header's closing " ..".
    const CodonTable table(std::string(TARVELLE_DATA_DIR) + "/" + std::string(kDefaultCodonTableFile));
    EXPECT_EQ(table.code, kStandardCode);
    EXPECT_TRUE(table.IsValidForConversion());
    EXPECT_EQ(table.fileText.find(" .."), std::string::npos) << "the header is erased";
}

TEST(CodonTableFile, DefaultTableAgreesWithBiopython) {
    TARVELLE_NEED_PYTHON_MODULE("Bio.Data.CodonTable");
    // The loops run over 'GATC' in the same nesting as the index order. Stop codons are absent
    // from forward_table, so get falls back to '*'.
    const std::string out = testtools::RunTool(
        "/usr/bin/python3 -c \"import Bio.Data.CodonTable as C; t=C.unambiguous_dna_by_id[1]; "
        "o='GATC'; print(''.join(t.forward_table.get(a+b+c,'*') for a in o for b in o for c in o))\"");
    const CodonTable table(std::string(TARVELLE_DATA_DIR) + "/" + std::string(kDefaultCodonTableFile));
    // print ends its output with a line break, hence the appended "\n".
    EXPECT_EQ(table.code + "\n", out);
}

TEST(CodonTableFile, UsageTableWithHeaderNumbersAndCrLf) {
    // Header ending in " ..", then "Gly GGG 332.00 8.97 0.95" and so on, Windows line ends.
    CodonTable table(TestFile("usage_table.txt"));
    EXPECT_EQ(table.code, kStandardCode);
    EXPECT_EQ(table.code[0], 'G');  // GGG
    EXPECT_EQ(table.code[33], '*'); // TGA
    // Calling ReadFile again on the same path succeeds; trailing blanks after the last pair are
    // accepted.
    EXPECT_TRUE(table.ReadFile()) << "trailing line ends after the last pair are not an error";
}

TEST(CodonTableFile, MissingFileGivesNoAminoAcids) {
    CodonTable table(TestFile("no_such_file.txt"));
    EXPECT_EQ(table.code, kNoCode);
    EXPECT_TRUE(table.fileText.empty());
    EXPECT_FALSE(table.ReadFile());
    EXPECT_FALSE(table.IsValidForConversion());
}

TEST(CodonTableFile, TruncatedFileLeavesNoPartialCode) {
    CodonTable table(TestFile("truncated.txt")); // cut inside the last codon
    EXPECT_EQ(table.code, kNoCode);
    EXPECT_FALSE(table.ReadFile());
}

// The first read from the constructor succeeds. After the path is pointed at a missing file, the
// failed reread must clear the code rather than keep the old letters.
TEST(CodonTableFile, RereadingStartsFromAnEmptyCode) {
    CodonTable table(TestFile("usage_table.txt"));
    table.path = TestFile("no_such_file.txt");
    EXPECT_FALSE(table.ReadFile());
    EXPECT_EQ(table.code, kNoCode);
}

// A stored path may name anything: a pipe must not hang start-up, a device or a huge file must not exhaust
// memory. Each is refused at once and gives the table of no amino acids.
TEST(CodonTableFile, OnlyRegularFilesOfCodonTableSizeAreRead) {
    namespace fs = std::filesystem;
    // The process id keeps concurrent test runs from sharing the folder.
    const fs::path dir = fs::temp_directory_path() / ("tarvelle-codon-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Well-formed pairs, repeated past the limit.
    const std::string big = (dir / "big.txt").string();
    {
        std::ofstream out(big, std::ios::binary);
        const std::string pairs = StandardPairs();
        // The loop stops only once the size passes the limit, so the file is strictly larger than
        // kMaxCodonTableFileBytes.
        while (static_cast<std::uint64_t>(out.tellp()) <= kMaxCodonTableFileBytes)
            out << pairs;
    }
    const std::string exact = (dir / "exact.txt").string();
    {
        std::string text = StandardPairs();
        // The body is padded with blanks up to exactly the limit, which checks that the bound is
        // inclusive; the blanks are trailing whitespace to the parser.
        text.resize(kMaxCodonTableFileBytes, ' ');
        std::ofstream(exact, std::ios::binary) << text;
    }
    // The four paths cover a FIFO, a character device, an oversized regular file and a folder.
    for (const std::string& path : {fifo, std::string("/dev/zero"), big, dir.string()}) {
        // A reader that blocks on the FIFO or reads /dev/zero for ever ends the program here, with the path.
        const testtools::Watchdog guard(std::chrono::seconds(120), "reading " + path + " hangs");
        const CodonTable table(path);
        EXPECT_EQ(table.code, kNoCode) << path;
        EXPECT_TRUE(table.fileText.empty()) << path;
    }
    EXPECT_EQ(CodonTable(exact).code, kStandardCode) << "a file of exactly the limit is read";
    fs::remove_all(dir);
}

struct ParseCase {
    const char* name;
    std::string text;
    bool result;
    std::string code; // expected 64 letters
};

class CodonTableParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CodonTableParse, ResultAndCode) {
    bool ok = false;
    const CodonTable table = ParsedFrom(GetParam().text, &ok);
    EXPECT_EQ(ok, GetParam().result);
    EXPECT_EQ(table.code, GetParam().code);
}

// Returns a copy of `code` with one letter replaced, to build expected codes such as kNoCode with
// only index 2 ('GGU' read as GGT) set to 'G'.
std::string With(std::string code, std::size_t index, char letter) {
    code[index] = letter;
    return code;
}

// A rejected file gives kNoCode as a whole, never the pairs read before the fault. In CodonTwice,
// TGA already holds '*' from the standard pairs, so a second naming conflicts. In
// SameCodonTwiceSameLetter, ATG and AUG both map to index 24, and even the same letter is refused.
INSTANTIATE_TEST_SUITE_P(
    Files, CodonTableParse,
    ::testing::Values(ParseCase{"LowerCaseAndU", "gly ggu", true, With(kNoCode, 2, 'G')},
                      ParseCase{"EndInCapitals", "Header ..\nEND tga\n", true, With(kNoCode, 33, '*')},
                      ParseCase{"NoHeader", "Met ATG 1.0 2.0\t\n", true, With(kNoCode, 24, 'M')},
                      ParseCase{"HeaderOnly", "only a header ..", false, kNoCode},
                      ParseCase{"Empty", "", false, kNoCode}, ParseCase{"BlanksOnly", " \r\n\t ", false, kNoCode},
                      ParseCase{"Complete", StandardPairs(), true, std::string(kStandardCode)},
                      // Each fault below comes after a complete code, so only throwing the pairs away keeps it from
                      // passing for a usable table.
                      ParseCase{"UnknownName", StandardPairs() + "Xaa GGG\n", false, kNoCode},
                      ParseCase{"OneLetterName", "M ATG\n", false, kNoCode},
                      ParseCase{"AmbiguousCodon", StandardPairs() + "Gly GGN\n", false, kNoCode},
                      ParseCase{"NameWithoutCodon", StandardPairs() + "Gly\n", false, kNoCode},
                      ParseCase{"ShortCodon", StandardPairs() + "Gly GG", false, kNoCode},
                      ParseCase{"CodonTwice", StandardPairs() + "Trp TGA\n", false, kNoCode},
                      ParseCase{"SameCodonTwiceSameLetter", "Met ATG\nMet AUG\n", false, kNoCode}),
    [](const auto& info) { return std::string(info.param.name); });

// CodonAt takes the three characters at an offset and returns them only if all three are letters.
// Offset 4 meets "G1G", and offset 8 has only "ab" left.
TEST(CodonTableParse, CodonAtNeedsThreeLetters) {
    CodonTable table;
    table.fileText = "Gly G1G ab";
    EXPECT_EQ(table.CodonAt(0), "Gly");
    EXPECT_EQ(table.CodonAt(4), "");  // digit inside
    EXPECT_EQ(table.CodonAt(8), "");  // two letters left
    EXPECT_EQ(table.CodonAt(99), ""); // past the end
}

TEST(AminoAcidNames, BothDirections) {
    const std::string letters = "ACDEFGHIKLMNPQRSTVWY*";
    // Each of the twenty amino acids and '*' must round-trip through its three-letter name.
    for (char c : letters) {
        const std::string name = ThreeLetterCode(c);
        ASSERT_EQ(name.size(), 3u) << c;
        EXPECT_EQ(OneLetterCode(name), c);
    }
    // The name keeps the case of the letter given, while OneLetterCode ignores case ("TrP" gives
    // 'W'). A name must be exactly three letters long, so "lysine" and "ly" give '\0'.
    EXPECT_EQ(ThreeLetterCode('k'), "lys");
    EXPECT_EQ(ThreeLetterCode('*'), "end");
    EXPECT_EQ(ThreeLetterCode('0'), "");
    EXPECT_EQ(ThreeLetterCode('B'), "");
    EXPECT_EQ(OneLetterCode("END"), '*');
    EXPECT_EQ(OneLetterCode("lys"), 'K');
    EXPECT_EQ(OneLetterCode("TrP"), 'W');
    EXPECT_EQ(OneLetterCode("Xaa"), '\0');
    EXPECT_EQ(OneLetterCode("lysine"), '\0');
    EXPECT_EQ(OneLetterCode("ly"), '\0');
}

TEST(Codons, BaseIndicesAndPlainCodons) {
    // U is read as T and N gives -1 for its position. Any length other than three gives -1 in all
    // three places.
    EXPECT_EQ(CodonToBaseIndices("GAT"), (std::array<int, 3>{0, 1, 2}));
    EXPECT_EQ(CodonToBaseIndices("cuN"), (std::array<int, 3>{3, 2, -1}));
    EXPECT_EQ(CodonToBaseIndices("GATC"), (std::array<int, 3>{-1, -1, -1}));
    EXPECT_EQ(CodonToBaseIndices("GA"), (std::array<int, 3>{-1, -1, -1}));
    // IsPlainCodon accepts lower case but rejects U, N and lengths other than three.
    EXPECT_TRUE(IsPlainCodon("gaT"));
    EXPECT_FALSE(IsPlainCodon("GAU"));
    EXPECT_FALSE(IsPlainCodon("GAN"));
    EXPECT_FALSE(IsPlainCodon("GATC"));
}

TEST(Codons, StopCodonsSpelledForTheType) {
    // The function appends, so "kept" stays in front. The order follows the codon index: TGA 33,
    // TAG 36, TAA 37. The type letter picks the spelling: 'R' gives U, 'D' gives T, and 'P' gives
    // X in the first place.
    std::vector<std::string> list{"kept"};
    ListStopCodons(kStandardCode, list, 'R');
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "UGA", "UAG", "UAA"}));
    list.clear();
    ListStopCodons(kStandardCode, list, 'D');
    EXPECT_EQ(list, (std::vector<std::string>{"TGA", "TAG", "TAA"}));
    list.clear();
    ListStopCodons(kStandardCode, list, 'P');
    EXPECT_EQ(list, (std::vector<std::string>{"XGA", "XAG", "XAA"}));
    list.clear();
    // A code shorter than 64 letters yields no codons.
    ListStopCodons("too short", list, 'D');
    EXPECT_TRUE(list.empty());
}

TEST(Codons, CodonsOfOneLetter) {
    std::vector<std::string> list;
    // The six leucine codons come in index order, from TTG (index 40) upward.
    ListCodonsOf(kStandardCode, list, 'L');
    EXPECT_EQ(list, (std::vector<std::string>{"TTG", "TTA", "CTG", "CTA", "CTT", "CTC"}));
    // The list is not cleared here, so TGG is appended after the six leucine codons, making seven
    // entries.
    ListCodonsOf(kStandardCode, list, 'W');
    EXPECT_EQ(list.back(), "TGG");
    EXPECT_EQ(list.size(), 7u);
    list.clear();
    ListCodonsOf(kStandardCode, list, 'l'); // exact match: lower case names no codon
    EXPECT_TRUE(list.empty());
}

TEST(Codons, ValidForConversionNeedsEveryCodonNamed) {
    // Conversion needs all 64 letters present and none of them '0'. Clearing index 63 fails, and
    // so does a 63-letter code.
    EXPECT_TRUE(IsValidForConversion(kStandardCode));
    EXPECT_FALSE(IsValidForConversion(With(std::string(kStandardCode), 63, '0')));
    EXPECT_FALSE(IsValidForConversion(kStandardCode.substr(1)));
}

} // namespace
