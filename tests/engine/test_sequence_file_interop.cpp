// Sequence files as a user meets them: files other programs wrote, the real records shipped as samples,
// and Biopython reading back the FASTA and GenBank files this program writes.
#include "SequenceFile.h"
#include "ToolSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Both folders come from build-time macros; the trailing slash lets each test append a bare file
// name, as every reader call here does.
const std::string kFixtures = std::string(TARVELLE_TEST_DATA) + "/files/";
const std::string kSamples = std::string(TARVELLE_DATA_DIR) + "/sequences/";
// BiopythonRead starts this interpreter through a shell command line with its full path, so no
// search of PATH is involved.
constexpr const char* kPython = "/usr/bin/python3";

// Uses each parameter's own name field as the test's name; gtest needs these to be unique and made
// only of letters, digits and underscores, which every name in the tables below is.
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// Takes its argument by value, so the caller's text stays as it was; used to compare Biopython's
// sequence with the upper-cased text this reader gives.
std::string Upper(std::string text) {
    AsciiUpperInPlace(text);
    return text;
}

using testtools::RunCommand;

#define SKIP_WITHOUT_BIOPYTHON() TARVELLE_NEED_PYTHON_MODULE("Bio.SeqIO")

// Biopython's reading of files, one line each: length, sequence, molecule type, topology, name. Any parser
// warning (a malformed LOCUS line, say) is turned into an error, so a file it merely tolerates fails.
std::vector<std::vector<std::string>> BiopythonRead(const std::vector<std::pair<std::string, std::string>>& files,
                                                    const fs::path& folder) {
    // The script is rewritten into the given folder on every call, so the caller must create that
    // folder first and remove it afterwards.
    const fs::path script = folder / "read.py";
    // Arguments come as path-and-format pairs; next() takes only the first record, matching this
    // program's reading of the first record of a multi-record file. XDNA is binary, so it alone is
    // opened with 'rb'. A missing annotation or name prints as '-', so every row has five fields.
    std::ofstream(script) << "import sys, warnings\n"
                             "from Bio import SeqIO, BiopythonWarning\n"
                             "warnings.simplefilter('error', BiopythonWarning)\n"
                             "args = sys.argv[1:]\n"
                             "for path, form in zip(args[::2], args[1::2]):\n"
                             "    with open(path, 'rb' if form == 'xdna' else 'r') as handle:\n"
                             "        r = next(SeqIO.parse(handle, form))\n"
                             "    a = r.annotations\n"
                             "    print(len(r.seq), str(r.seq), a.get('molecule_type', '-'), a.get('topology', '-'),"
                             " r.name or '-', sep='\\t')\n";
    // Each path is put in single quotes so that a blank inside it does not split the shell
    // argument.
    std::string command = std::string(kPython) + " '" + script.string() + "'";
    for (const auto& [path, form] : files)
        command += " '" + path + "' " + form;
    int status = 0;
    // Standard error is merged into the output, so a traceback or a warning raised as an error
    // shows in the failure message and also adds rows, which the callers' row counts then catch.
    const std::string output = RunCommand(command + " 2>&1", &status);
    // EXPECT rather than ASSERT, so the rows are still parsed and returned; a failed run then also
    // fails the caller's size checks.
    EXPECT_EQ(status, 0) << output;
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(output);
    // One row per output line, split on tabs; since the script prints one line per file, row i
    // belongs to the i-th pair in files.
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        rows.push_back(fields);
    }
    return rows;
}

class TempFolder : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs that happen at the same time in separate folders;
        // TearDown removes the whole tree, whatever a test left in it.
        dir = fs::temp_directory_path() / ("tarvelle-interop-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// ---------------------------------------------------------------------------------------------------------
// Files written by other programs (hand-made fixtures; expected values read off the files)

struct FixtureCase {
    const char* name;
    std::string file;
    SequenceFileForm form;
    char type;
    std::string sequence;
    char topology;
};

class FixtureTest : public testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, ReadsTheRecordsSequence) {
    // The ASSERT on fileRead ends the case before the other fields of content that was never read
    // are compared.
    const SequenceFileContent got = ReadSequenceFile(kFixtures + GetParam().file);
    ASSERT_TRUE(got.fileRead) << GetParam().file;
    EXPECT_EQ(got.form, GetParam().form);
    EXPECT_EQ(got.type, GetParam().type);
    EXPECT_EQ(got.sequence, GetParam().sequence);
    EXPECT_EQ(got.topology, GetParam().topology);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FixtureTest,
    testing::Values(
        // Title line, then lines of 60: the title's letters are not part of the sequence.
        FixtureCase{"FastaTitleAndSixtyLetterLines", "title-60.fas", SequenceFileForm::Fasta, 'D',
                    "ACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGT"
                    "TTGGCCAATTGGCCAATTGGCCAATTGGCCAATTGGCCAATTGGCCAATTGGCCAATTGG"
                    "GATTACACCC",
                    'L'},
        // ".fasta" names none of the forms: the content says FASTA, and the first record is read.
        FixtureCase{"MultiRecordFasta", "multi.fasta", SequenceFileForm::Fasta, 'P', "MKVLAAGIVGLLSAQ", 'L'},
        FixtureCase{"OlderFastaForm", "old-form.fas", SequenceFileForm::Fasta, 'D', "ACGTACGTGG", 'L'},
        // The line number and the header's words before ".." are gone.
        FixtureCase{"Gcg", "sample.gcg", SequenceFileForm::Gcg, 'D', "GATCCTCCATATACAACGGTATCTCCACCTCAGGTTTAGA", 'L'},
        FixtureCase{"Native", "record.seq", SequenceFileForm::Native, 'R', "GAUC", 'C'}),
    CaseName<FixtureCase>);

// ---------------------------------------------------------------------------------------------------------
// The real records shipped as samples. Lengths, ends and letter case as Biopython 1.80 reads the same
// files (kept here so the test holds without it).

struct RecordCase {
    const char* name;
    std::string file;
    // Handed to SeqIO as the format name; "xdna" also makes the script open the file in binary
    // mode.
    const char* biopythonFormat;
    SequenceFileForm form;
    char type;
    std::size_t length;
    std::string first;
    std::string last;
};

class RealRecordTest : public testing::TestWithParam<RecordCase> {};

TEST_P(RealRecordTest, ReadsLengthAndEnds) {
    const RecordCase& c = GetParam();
    const SequenceFileContent got = ReadSequenceFile(kSamples + c.file);
    ASSERT_TRUE(got.fileRead) << kSamples + c.file;
    EXPECT_EQ(got.form, c.form);
    EXPECT_EQ(got.type, c.type);
    // The length is asserted first: if the sequence were shorter than expected, the substr below
    // could start past its end and throw std::out_of_range.
    ASSERT_EQ(got.sequence.size(), c.length);
    EXPECT_EQ(got.sequence.substr(0, c.first.size()), c.first);
    EXPECT_EQ(got.sequence.substr(c.length - c.last.size()), c.last);
}

TEST_P(RealRecordTest, WholeSequenceAgreesWithBiopython) {
    const RecordCase& c = GetParam();
    SKIP_WITHOUT_BIOPYTHON();
    // RealRecordTest has no fixture folder, so it makes its own; it is removed right after the
    // Python run, before any assertion can end the test and leave it behind.
    const fs::path folder = fs::temp_directory_path() / ("tarvelle-bio-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto rows = BiopythonRead({{kSamples + c.file, c.biopythonFormat}}, folder);
    fs::remove_all(folder);
    // One file in, so exactly one row; anything more is extra text on standard error, such as a
    // warning turned into an error.
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_GE(rows[0].size(), 2u);
    const SequenceFileContent got = ReadSequenceFile(kSamples + c.file);
    // Strider files keep their case; the text forms are read upper-cased.
    EXPECT_EQ(got.sequence, c.form == SequenceFileForm::Strider ? rows[0][1] : Upper(rows[0][1]));
}

INSTANTIATE_TEST_SUITE_P(Samples, RealRecordTest,
                         testing::Values(RecordCase{"pBAD30", "pBAD30.gb", "genbank", SequenceFileForm::GenBank, 'D',
                                                    4923, "GCTAGCGGAGTG", "TATTTGCCCATG"},
                                         RecordCase{"pPCP1", "NC_005816_pPCP1.gb", "genbank", SequenceFileForm::GenBank,
                                                    'D', 9609, "TGTAACGAACGG", "CCCCGACCCCTG"},
                                         // Multi-record FASTA: the first protein, NP_995567.1.
                                         RecordCase{"pPCP1Proteins", "NC_005816_proteins.faa", "fasta",
                                                    SequenceFileForm::Fasta, 'P', 340, "MVTFETVMEIKI", "LSIYDSFCRGVA"},
                                         RecordCase{"StriderA", "sample-a.xdna", "xdna", SequenceFileForm::Strider, 'D',
                                                    1000, "acttgctatacc", "accgtagcagat"},
                                         RecordCase{"StriderB", "sample-b.xdna", "xdna", SequenceFileForm::Strider, 'D',
                                                    1000, "aattcttaggct", "catcctcaagaa"}),
                         CaseName<RecordCase>);

// The sample's comment and sequence must come back exactly. The parts in the comment below add up
// to 3 + 14 + 4 + 14 + 19 = 54 bases, and the second stem CGUGCUAGCUCGAG is the first,
// CUCGAGCUAGCACG, reversed and complemented.
TEST(SampleSequences, HairpinRnaInNativeForm) {
    const SequenceFileContent got = ReadSequenceFile(kSamples + "hairpin-rna.seq");
    EXPECT_EQ(got.form, SequenceFileForm::Native);
    EXPECT_EQ(got.type, 'R');
    EXPECT_EQ(got.topology, 'L');
    EXPECT_EQ(got.comment, "Designed hairpin RNA with a UUCG loop");
    // GGA, a 14-base stem, the UUCG loop, the stem's complement, a 19-base tail.
    EXPECT_EQ(got.sequence, "GGA"
                            "CUCGAGCUAGCACG"
                            "UUCG"
                            "CGUGCUAGCUCGAG"
                            "AAUCGAUCCAUGGUACUAA");
}

// Three ways to fail: a name no file has, a path that is a folder, and the reader class used
// directly on a folder; each must report fileRead false.
TEST(UnreadableFiles, MissingFileOrFolderIsNotRead) {
    EXPECT_FALSE(ReadSequenceFile(kFixtures + "no-such-file.fas").fileRead);
    EXPECT_FALSE(ReadSequenceFile(kFixtures).fileRead);
    EXPECT_FALSE(SequenceFileReader(kFixtures).fileRead);
}

// ---------------------------------------------------------------------------------------------------------
// Biopython reads back what we write

struct WrittenCase {
    // The title becomes the file name and, as the name column checks, the record name Biopython
    // reports for both forms.
    std::string title;
    std::string sequence;
    char type;
    char topology;
    std::string molecule; // Biopython's molecule_type
};

using BiopythonReadBack = TempFolder;

// Each case is written twice, as .fas and as .gbk, with the form left Unknown; the test expects
// the extension to choose the form, since Biopython is told to read the first as FASTA and the
// second as GenBank.
TEST_F(BiopythonReadBack, FastaAndGenBankGiveTheSameSequence) {
    SKIP_WITHOUT_BIOPYTHON();
    const SequenceFileContent plasmid = ReadSequenceFile(kSamples + "pBAD30.gb");
    const SequenceFileContent protein = ReadSequenceFile(kSamples + "NC_005816_proteins.faa");
    const SequenceFileContent rna = ReadSequenceFile(kSamples + "hairpin-rna.seq");
    // Checks that the sample was read whole before it is written out again; a short read would
    // make every later comparison test the wrong sequence.
    ASSERT_EQ(plasmid.sequence.size(), 4923u);
    // Besides the three samples, a one-letter record tests the smallest sequence and a 60-letter
    // one the line width of the first fixture's file.
    const std::vector<WrittenCase> cases = {
        {"pBAD30", plasmid.sequence, 'D', 'C', "DNA"},    {"NP_995567", protein.sequence, 'P', 'L', "protein"},
        {"hairpin", rna.sequence, 'R', 'L', "RNA"},       {"one", "A", 'D', 'L', "DNA"},
        {"sixty", std::string(60, 'G'), 'D', 'L', "DNA"},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (const WrittenCase& c : cases) {
        // The inner order is .fas then .gbk, so files[i] belongs to cases[i / 2]; the check loop
        // below depends on this.
        for (const auto& [extension, format] : {std::pair{"fas", "fasta"}, std::pair{"gbk", "genbank"}}) {
            const std::string path = (dir / (c.title + "." + extension)).string();
            // ASSERT, so a failed write stops the test before the Python run, which would
            // otherwise fail on a missing file.
            ASSERT_TRUE(WriteSequenceFile(path, SequenceFileForm::Unknown, c.sequence, c.type, c.topology));
            files.emplace_back(path, format);
        }
    }
    const auto rows = BiopythonRead(files, dir);
    // One row per file written; a different count means a file failed to parse or extra text was
    // printed.
    ASSERT_EQ(rows.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const WrittenCase& c = cases[i / 2];
        const bool genBank = files[i].second == "genbank";
        SCOPED_TRACE(files[i].first);
        ASSERT_EQ(rows[i].size(), 5u);
        EXPECT_EQ(rows[i][0], std::to_string(c.sequence.size()));
        // Biopython's text is upper-cased before comparing, so only the letters count, not their
        // case.
        EXPECT_EQ(Upper(rows[i][1]), c.sequence);
        // Column 4 is r.name: for FASTA the first word of the title line, for GenBank the LOCUS
        // name, so the title must reach both forms.
        EXPECT_EQ(rows[i][4], c.title);
        // Only GenBank carries molecule type and topology; the FASTA rows print '-' in those
        // columns.
        if (genBank) {
            EXPECT_EQ(rows[i][2], c.molecule);
            EXPECT_EQ(rows[i][3], c.topology == 'C' ? "circular" : "linear");
        }
        // And this program reads its own file back unchanged.
        EXPECT_EQ(ReadSequenceFile(files[i].first).sequence, c.sequence);
    }
}

} // namespace
