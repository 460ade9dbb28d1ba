// Sequence files as other programs write them: FASTA titles holding "..", GenBank records with ORIGIN in
// their text, zero bytes, UTF-16, classic Mac line ends; the GCG form EMBOSS reads back; the length the
// editor can hold. Expected sequences read off the bytes by hand, checked against Biopython and EMBOSS
// where they read the same files.
#include "AtomicFile.h"
#include "RandomText.h"
#include "SequenceFile.h"
#include "ToolSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

const std::string kSamples = std::string(TARVELLE_DATA_DIR) + "/sequences/";

#define NEED_BIOPYTHON() TARVELLE_NEED_PYTHON_MODULE("Bio.SeqIO")
#define NEED_SEQRET() TARVELLE_NEED_PROGRAM("seqret", "emboss")

std::string WithoutBlanks(std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    AsciiUpperInPlace(text);
    return text;
}

// What the document gets: the sequence with the letters its type does not allow removed.
struct Opened {
    SequenceFileForm form = SequenceFileForm::Unknown;
    char type = 0;
    std::string sequence;
    char topology = kTopologyLinear;
};

Opened OpenBytes(const std::string& path, const std::string& bytes, bool take) {
    SequenceFileReader reader(path, bytes);
    Opened out;
    out.form = reader.ChooseForm(kSequenceFileHeaderWord);
    std::string comment;
    out.type = take ? reader.TakeSequence(out.sequence, out.topology, comment, kSequenceFileHeaderWord)
                    : reader.Read(out.sequence, out.topology, comment, kSequenceFileHeaderWord);
    if (out.type != 0)
        reader.alphabets.RemoveInvalid(out.sequence, out.type);
    return out;
}

class ToolFolder : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvelle-foreign-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Biopython's sequence of the first record, upper-cased.
    static std::string Biopython(const std::string& path, const std::string& format) {
        return WithoutBlanks(testtools::RunTool("/usr/bin/python3 -c \"import sys; from Bio import SeqIO; "
                                                "print(next(SeqIO.parse(sys.argv[1], sys.argv[2])).seq)\" '" +
                                                path + "' " + format));
    }
    // EMBOSS seqret's sequence, read in the given form.
    static std::string Seqret(const std::string& path, const std::string& format) {
        return WithoutBlanks(
            testtools::RunTool("seqret -sequence '" + format + "::" + path + "' -osformat raw -stdout -auto"));
    }
    fs::path dir;
};

// ---------------------------------------------------------------------------------------------------------
// Files other programs write, read both ways (the bytes copied, and the file's buffer taken over)

struct ForeignCase {
    const char* name;
    std::string path;
    std::string bytes;
    SequenceFileForm form;
    char type;
    std::string sequence;
    char topology;
};

class ForeignFileTest : public testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignFileTest, ReadsTheRecordsSequence) {
    const ForeignCase& c = GetParam();
    for (bool take : {false, true}) {
        SCOPED_TRACE(take ? "buffer taken over" : "bytes copied");
        const Opened got = OpenBytes(c.path, c.bytes, take);
        EXPECT_EQ(got.form, c.form);
        EXPECT_EQ(got.type, c.type);
        EXPECT_EQ(got.sequence, c.sequence);
        EXPECT_EQ(got.topology, c.topology);
    }
}

const std::string kCdsFasta = ">lcl|NC_005816.1_cds_1 [locus_tag=YP_pPCP01] [location=87..104] [gbkey=CDS]\n"
                              "ATGGTGACCTTTGAAACC\n"
                              ">lcl|NC_005816.1_cds_2 [locus_tag=YP_pPCP02] [location=complement(200..211)]\n"
                              "ATGAAAGGGTAA\n";
const std::string kTwentyBases = "        1 acgtacgtac gtacgtacgt\n//\n";

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignFileTest,
    testing::Values(
        // A '>' first makes it FASTA whatever ".." the titles hold; the first record is read.
        ForeignCase{"NcbiCdsFasta", "cds.fna", kCdsFasta, SequenceFileForm::Fasta, 'D', "ATGGTGACCTTTGAAACC", 'L'},
        ForeignCase{"GapDotsInFasta", "aln1.fa", ">aln1\nACGT..ACGT\n", SequenceFileForm::Fasta, 'D', "ACGTACGT", 'L'},
        ForeignCase{"ProteinGapsAfterBlankLine", "protgap.fasta", "\n>protgap\nMKV--LLE..W\n", SequenceFileForm::Fasta,
                    'P', "MKVLLEW", 'L'},
        // One N: protein and degenerate DNA tally alike, which is degenerate DNA.
        ForeignCase{"DnaWithOneN", "n.fas", ">n\nGCTAGCGGAGNGTATACTGG\n", SequenceFileForm::Fasta, 'G',
                    "GCTAGCGGAGNGTATACTGG", 'L'},
        // The rest of the ORIGIN line is no sequence.
        ForeignCase{"OriginLineText", "o.gbk",
                    "LOCUS       o  20 bp    DNA     linear   UNA 01-JAN-2024\n"
                    "ORIGIN      15 bp upstream of XbaI site.\n" +
                        kTwentyBases,
                    SequenceFileForm::GenBank, 'D', "ACGTACGTACGTACGTACGT", 'L'},
        // ORIGIN counts only at the start of a line, "//" ends the record only there.
        ForeignCase{"DefinitionHoldsOriginAndUrl", "ori",
                    "LOCUS       ori  20 bp    DNA     linear   UNA 01-JAN-2024\n"
                    "DEFINITION  ORIGIN of replication, see https://example.org/ori.\n"
                    "ORIGIN\n" +
                        kTwentyBases,
                    SequenceFileForm::GenBank, 'D', "ACGTACGTACGTACGTACGT", 'L'},
        ForeignCase{"CircularLocus", "c.gb",
                    "LOCUS       c  8 bp    DNA     circular UNA 01-JAN-2024\nORIGIN\n        1 acgtacgt\n//\n",
                    SequenceFileForm::GenBank, 'D', "ACGTACGT", 'C'},
        ForeignCase{"OlderGenBankForm", "old.gbk", "ORIGINACGTACGT//", SequenceFileForm::GenBank, 'D', "ACGTACGT", 'L'},
        // Zero bytes are no letters: they neither decide the type nor end the sequence.
        ForeignCase{"ZeroByteEarly", "z.txt", "ACG\0MKVLWWEEFF"s, SequenceFileForm::Text, 'P', "ACGMKVLWWEEFF", 'L'},
        ForeignCase{"Utf16LittleEndianText", "u.txt",
                    "\xFF\xFE"
                    "A\0C\0G\0T\0\r\0\n\0G\0G\0"s,
                    SequenceFileForm::Text, 'D', "ACGTGG", 'L'},
        ForeignCase{"Utf16BigEndianFasta", "u.fa", "\xFE\xFF\0>\0t\0\n\0A\0C\0G\0T\0\n"s, SequenceFileForm::Fasta, 'D',
                    "ACGT", 'L'},
        // Classic Mac line ends.
        ForeignCase{"LoneCrFasta", "mac.fas", ">t\rACGT\rGGCC\r>u\rTTTT\r", SequenceFileForm::Fasta, 'D', "ACGTGGCC",
                    'L'},
        ForeignCase{"LoneCrGenBank", "mac", "LOCUS       m  4 bp\rORIGIN\r        1 acgt\r//\r",
                    SequenceFileForm::GenBank, 'D', "ACGT", 'L'}),
    [](const testing::TestParamInfo<ForeignCase>& info) { return std::string(info.param.name); });

// The same GenBank cases as Biopython and EMBOSS read them, and a lone-CR FASTA file as Biopython does.
TEST_F(ToolFolder, GenBankOriginCasesAndMacLineEndsAgreeWithBiopythonAndSeqret) {
    NEED_BIOPYTHON();
    NEED_SEQRET();
    const std::string thousand = testtools::RandomText(1000, 18, "ACGT");
    std::string mac = ">mac\r";
    for (std::size_t at = 0; at < thousand.size(); at += 60)
        mac += thousand.substr(at, 60) + "\r";
    const std::vector<std::tuple<std::string, std::string, std::string>> files = {
        {"o.gbk",
         "LOCUS       o                         20 bp    DNA     linear   UNA 01-JAN-2024\n"
         "ORIGIN      15 bp upstream of XbaI site.\n" +
             kTwentyBases,
         "genbank"},
        {"ori.gbk",
         "LOCUS       ori                       20 bp    DNA     linear   UNA 01-JAN-2024\n"
         "DEFINITION  ORIGIN of replication, see https://example.org/ori.\n"
         "ORIGIN\n" +
             kTwentyBases,
         "genbank"},
        {"mac.fas", mac, "fasta"},
    };
    for (const auto& [name, bytes, format] : files) {
        SCOPED_TRACE(name);
        const std::string path = Write(name, bytes);
        const SequenceFileContent ours = ReadSequenceFile(path);
        EXPECT_EQ(ours.sequence, Biopython(path, format));
        // seqret reads no lone-CR file at all.
        if (name != "mac.fas") {
            EXPECT_EQ(ours.sequence, Seqret(path, format));
        }
    }
    EXPECT_EQ(ReadSequenceFile((dir / "mac.fas").string()).sequence, thousand);
}

TEST_F(ToolFolder, SampleGenBankTopologyAsBiopythonReadsIt) {
    const char* const names[] = {"pBAD30.gb", "NC_005816_pPCP1.gb"};
    for (const char* name : names)
        EXPECT_EQ(ReadSequenceFile(kSamples + name).topology, kTopologyCircular) << name;
    NEED_BIOPYTHON();
    for (const char* name : names)
        EXPECT_EQ(testtools::RunTool("/usr/bin/python3 -c \"import sys; from Bio import SeqIO; "
                                     "print(SeqIO.read(sys.argv[1], 'genbank').annotations['topology'])\" '" +
                                     kSamples + name + "'"),
                  "circular\n")
            << name;
}

// pBAD30 with one N is degenerate DNA, and its GenBank file says "bp".
TEST_F(ToolFolder, PlasmidWithOneNStaysDna) {
    SequenceFileContent plasmid = ReadSequenceFile(kSamples + "pBAD30.gb");
    ASSERT_EQ(plasmid.sequence.size(), 4923u);
    plasmid.sequence[2000] = 'N';
    const std::string path = Write("n.txt", plasmid.sequence);
    const SequenceFileContent back = ReadSequenceFile(path);
    EXPECT_EQ(back.type, kTypeDegenerateDna);
    EXPECT_EQ(back.sequence, plasmid.sequence);
    const std::string genBank =
        FormatSequenceFile(SequenceFileForm::GenBank, "pBAD30", back.sequence, back.type, kTopologyCircular, "");
    EXPECT_NE(genBank.find(" 4923 bp "), std::string::npos);
}

// ---------------------------------------------------------------------------------------------------------
// GCG files: EMBOSS reads back what we write, and writes the same checksum for the same letters

TEST_F(ToolFolder, GcgFilesReadBackBySeqretWithItsChecksum) {
    NEED_SEQRET();
    const SequenceFileContent plasmid = ReadSequenceFile(kSamples + "pBAD30.gb");
    const SequenceFileContent protein = ReadSequenceFile(kSamples + "NC_005816_proteins.faa");
    const SequenceFileContent rna = ReadSequenceFile(kSamples + "hairpin-rna.seq");
    for (const SequenceFileContent* c : {&plasmid, &protein, &rna}) {
        for (std::size_t length : {c->sequence.size(), std::size_t{1}, std::size_t{50}, std::size_t{51}}) {
            const std::string sequence = c->sequence.substr(0, length);
            SCOPED_TRACE(std::to_string(length) + " of " + c->sequence.substr(0, 10));
            const std::string path = (dir / "ours.gcg").string();
            ASSERT_TRUE(WriteSequenceFile(path, SequenceFileForm::Unknown, sequence, c->type, c->topology));
            EXPECT_EQ(Seqret(path, "gcg"), sequence);
            EXPECT_EQ(ReadSequenceFile(path).sequence, sequence);
            // seqret's own GCG file of the same letters carries the same Check.
            const std::string fasta = Write("letters.fa", ">ours\n" + sequence + "\n");
            const std::string theirs =
                testtools::RunTool("seqret -sequence '" + fasta + "' -osformat gcg -stdout -auto");
            const std::size_t check = theirs.find("Check: ");
            ASSERT_NE(check, std::string::npos) << theirs;
            const std::string value = "Check: " + std::to_string(std::stoi(theirs.substr(check + 7)));
            std::string ours;
            ASSERT_TRUE(ReadRegularFile(path, ours));
            EXPECT_NE(ours.find(value + "  .."), std::string::npos) << value << "\n" << ours.substr(0, 80);
            EXPECT_NE(ours.find(c->type == kTypeProtein ? "Type: P" : "Type: N"), std::string::npos);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Opening in place gives what the copying reader gives, on random files of every form's markers

TEST(TakeSequence, AgreesWithTheCopyingReaderOnRandomFiles) {
    const std::vector<std::string> pieces = {
        ">",    "ORIGIN", "..",       "//",       "\r", "\n",        "\r\n", "\0"s, "LOCUS", " ",    "acgt",
        "MKVL", "N",      "circular", "\xFF\xFE", "1",  "Tarvelle;", ";",    "D;",  "C;",    "\x9B", "version beta 2;"};
    std::mt19937 random(19);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int count = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i)
            bytes += pieces[random() % pieces.size()];
        for (const char* path : {"a.txt", "a.fas", "a.gcg", "a.gbk", "a.seq", "noextension"}) {
            SequenceFileReader copying(path, bytes), taking(path, bytes);
            Opened copied, taken;
            std::string copiedComment = "-", takenComment = "-";
            copied.type = copying.Read(copied.sequence, copied.topology, copiedComment, kSequenceFileHeaderWord);
            taken.type = taking.TakeSequence(taken.sequence, taken.topology, takenComment, kSequenceFileHeaderWord);
            const std::string shown = std::string(path) + " " + testing::PrintToString(bytes);
            ASSERT_EQ(copied.type, taken.type) << shown;
            ASSERT_EQ(copied.sequence, taken.sequence) << shown;
            ASSERT_EQ(copied.topology, taken.topology) << shown;
            ASSERT_EQ(copiedComment, takenComment) << shown;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// What saving over a file would lose

TEST(SaveOver, SamplesNameWhatTheProgramDoesNotKeep) {
    const SaveOverCheck plasmid = CheckSaveOverFile(kSamples + "pBAD30.gb");
    EXPECT_TRUE(plasmid.writable);
    EXPECT_EQ(plasmid.lost, (std::vector<std::string>{"SOURCE", "COMMENT", "FEATURES"}));
    EXPECT_EQ(CheckSaveOverFile(kSamples + "NC_005816_pPCP1.gb").lost,
              (std::vector<std::string>{"DEFINITION", "ACCESSION", "VERSION", "DBLINK", "KEYWORDS", "SOURCE",
                                        "REFERENCE", "COMMENT", "FEATURES"}));
    const SaveOverCheck strider = CheckSaveOverFile(kSamples + "sample-a.xdna");
    EXPECT_FALSE(strider.writable);
    EXPECT_FALSE(strider.LosesNothing());
    EXPECT_EQ(CheckSaveOverFile(kSamples + "NC_005816_proteins.faa").lost,
              (std::vector<std::string>{"the title line", "further records"}));
    EXPECT_TRUE(CheckSaveOverFile(kSamples + "hairpin-rna.seq").LosesNothing());
    EXPECT_TRUE(CheckSaveOverFile(kSamples + "no-such-file.gb").LosesNothing());
}

struct SaveOverCase {
    const char* name;
    std::string path;
    std::string bytes;
    std::vector<std::string> lost;
};

class SaveOverTest : public testing::TestWithParam<SaveOverCase> {};

TEST_P(SaveOverTest, ListsWhatWouldBeLost) {
    const SaveOverCase& c = GetParam();
    const SequenceFileReader reader(c.path, c.bytes);
    const SaveOverCheck check = CheckSaveOver(reader.ChooseForm(kSequenceFileHeaderWord), c.bytes, c.path);
    EXPECT_TRUE(check.writable);
    EXPECT_EQ(check.lost, c.lost);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveOverTest,
    testing::Values(
        SaveOverCase{"LocusOnly", "/d/x.gbk", "LOCUS       x 4 bp\nORIGIN\n        1 acgt\n//\n", {}},
        SaveOverCase{"FeaturesAndSecondRecord",
                     "/d/x.gb",
                     "LOCUS       x\nFEATURES             Location/Qualifiers\n     gene            1..4\nBASE "
                     "COUNT        1 a\nORIGIN\n        1 acgt\n//\nLOCUS       y\nORIGIN\n        1 gg\n//\n",
                     {"FEATURES", "further records"}},
        SaveOverCase{"FastaTitleIsTheFileName", "/d/plasmid.fas", ">plasmid\r\nACGT\r\n", {}},
        SaveOverCase{"FastaOtherTitle", "/d/plasmid.fas", ">pBAD30 arabinose vector\nACGT\n", {"the title line"}},
        SaveOverCase{"FastaOlderForm", "/d/plasmid.fas", ">ACGT\n", {}},
        SaveOverCase{"GcgDescription",
                     "/d/x.gcg",
                     "A plasmid from the lab\n\nx  Length: 4  Check: 1  ..\n 1 acgt\n",
                     {"the header text"}},
        SaveOverCase{"GcgTypeLineOnly", "/d/x.gcg", "!!NA_SEQUENCE 1.0\n\nx  Length: 4  Check: 1  ..\n 1 acgt\n", {}},
        SaveOverCase{"PlainText", "/d/x.txt", "ACGT 12\n", {}}),
    [](const testing::TestParamInfo<SaveOverCase>& info) { return std::string(info.param.name); });

// Every file this program writes is written back whole.
TEST(SaveOver, OwnFilesLoseNothing) {
    for (SequenceFileForm form : {SequenceFileForm::Native, SequenceFileForm::Text, SequenceFileForm::Fasta,
                                  SequenceFileForm::Gcg, SequenceFileForm::GenBank}) {
        const std::string path = "/d/own." + std::string(SequenceFileFormExtension(form));
        const std::string bytes =
            FormatSequenceFile(form, SequenceFileBaseName(path), "ACGTACGT", 'D', kTopologyCircular, "note");
        EXPECT_TRUE(CheckSaveOver(form, bytes, path).LosesNothing()) << path;
    }
}

// ---------------------------------------------------------------------------------------------------------
// A file that shrinks while it is read (another program cuts it): the reader's buffer has the size the file
// had when it was asked, and the sequence must not keep that room.

struct ShrinkCase {
    const char* name;
    std::string file; // the file's name in the folder
    std::string head; // the bytes before the letters
    std::string tail; // after them
    std::size_t kept; // letters left when the file is cut
    char type;
};

void PrintTo(const ShrinkCase& c, std::ostream* os) {
    *os << c.name;
}

class ShrinkWhileReadTest : public ToolFolder, public testing::WithParamInterface<ShrinkCase> {};

TEST_P(ShrinkWhileReadTest, TheSequenceHoldsOnlyTheRoomOfItsLetters) {
    const ShrinkCase& c = GetParam();
    constexpr std::size_t kLetters = 4u << 20;
    const std::string letters = testtools::RandomText(kLetters, 7, "GATC");
    const std::string path = Write(c.file, c.head + letters + c.tail);
    // Cut after the size is known, before a byte is read: what a truncation by another program meanwhile does.
    int cuts = 0;
    SetReadRegularFileHook([&](const std::string& read) {
        if (read == path && ++cuts == 1)
            fs::resize_file(path, c.head.size() + c.kept);
    });
    const SequenceFileContent content = ReadSequenceFile(path);
    SetReadRegularFileHook({});
    ASSERT_EQ(cuts, 1);
    ASSERT_TRUE(content.fileRead);
    EXPECT_EQ(content.type, c.type);
    std::string expected = letters.substr(0, c.kept);
    AsciiUpperInPlace(expected);
    EXPECT_EQ(content.sequence, expected);
    // Twice the letters at most (a short text stays in the string itself, 15 bytes); the file's first size
    // would be 4 MB.
    EXPECT_LE(content.sequence.capacity(), std::max<std::size_t>(2 * content.sequence.size(), 15))
        << "a buffer of " << content.sequence.capacity() << " bytes for " << content.sequence.size() << " letters";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ShrinkWhileReadTest,
    testing::Values(ShrinkCase{"Text", "cut.txt", "", "\n", 1000, 'D'},
                    ShrinkCase{"TextCutToNothing", "cut.txt", "", "\n", 0, 0},
                    ShrinkCase{"Fasta", "cut.fas", ">cut\n", "\n", 1000, 'D'},
                    ShrinkCase{"GenBank", "cut.gbk", "LOCUS       cut\nORIGIN\n", "\n//\n", 1000, 'D'},
                    ShrinkCase{"Native", "cut.seq", "Tarvelle;Version 3.09;D;L;;", "", 1000, 'D'},
                    ShrinkCase{"ByContent", "cut", ">cut\n", "\n", 1000, 'D'}),
    [](const testing::TestParamInfo<ShrinkCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// The longest sequence the editor can hold

TEST(SequenceLength, TooLongToEditAtTwoToTheThirtyFirst) {
    EXPECT_EQ(SequenceTooLongMessage(0), "");
    EXPECT_EQ(SequenceTooLongMessage(2147483647), "");
    EXPECT_EQ(SequenceTooLongMessage(2147483648ull),
              "The sequence is too long to edit: 2147483648 letters; at most 2147483647.");
    EXPECT_EQ(SequenceTooLongMessage(5000000000ull),
              "The sequence is too long to edit: 5000000000 letters; at most 2147483647.");
}

} // namespace
