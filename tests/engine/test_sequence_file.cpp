// Sequence file forms read from bytes in memory and written to bytes; expected values worked out by hand
// from the byte layouts (the reasoning is in the comments next to them).
#include "AtomicFile.h"
#include "SequenceFile.h"

#include <gtest/gtest.h>

#include <regex.h>

namespace {

using namespace std::string_literals;

// The whole of text matches the extended regular expression. POSIX's matcher rather than <regex>: std::regex's
// templates made this file one of the slowest of the build, the more so under the sanitizers.
bool FullMatch(const std::string& text, const std::string& pattern) {
    regex_t re;
    if (regcomp(&re, ("^(" + pattern + ")$").c_str(), REG_EXTENDED | REG_NOSUB) != 0)
        return false;
    const bool matched = regexec(&re, text.c_str(), 0, nullptr, 0) == 0;
    regfree(&re);
    return matched;
}

struct Readout {
    char type = 0;
    std::string sequence = "untouched";
    char topology = '?';
    std::string comment = "untouched";
};

Readout ReadBytes(const std::string& path, std::string bytes, std::string_view header = kSequenceFileHeaderWord) {
    const SequenceFileReader reader(path, std::move(bytes));
    Readout out;
    out.type = reader.Read(out.sequence, out.topology, out.comment, header);
    return out;
}

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// ---------------------------------------------------------------------------------------------------------
// Extensions and the choice of form

struct ExtensionCase {
    const char* name;
    std::string path;
    std::string extension;
};

class ExtensionTest : public testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionTest, TakenFromFileNameOnly) {
    EXPECT_EQ(SequenceFileExtension(GetParam().path), GetParam().extension) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Paths, ExtensionTest,
                         testing::Values(ExtensionCase{"Plain", "/data/x.fas", "fas"},
                                         ExtensionCase{"UpperCase", "/data/X.GbK", "gbk"},
                                         ExtensionCase{"DotInFolderOnly", "/home/u/.config/tarvelle/plasmid", ""},
                                         ExtensionCase{"DotInFolderAndName", "/tmp/my.seqs/p.seq", "seq"},
                                         ExtensionCase{"LastDotCounts", "genome.tar.gz", "gz"},
                                         ExtensionCase{"LongExtension", "/a/b.fasta", "fasta"},
                                         ExtensionCase{"NoDot", "plasmid", ""},
                                         ExtensionCase{"TrailingDot", "/a/b.", ""}),
                         CaseName<ExtensionCase>);

// The forms as the dialogs list them, written out by hand: the lists the document manager is made from
// and what each form's row says of itself.
struct FormRowCase {
    const char* name;
    SequenceFileForm form;
    std::string extension;
    std::string label;
    bool written;
};

class FormRowTest : public testing::TestWithParam<FormRowCase> {};

TEST_P(FormRowTest, ExtensionLabelAndWritingBelongToTheForm) {
    const FormRowCase& c = GetParam();
    EXPECT_EQ(SequenceFileFormOfExtension(c.extension), c.form);
    EXPECT_EQ(SequenceFileFormExtension(c.form), c.extension);
    // Any case of the extension on disk names the same form.
    std::string upper = c.extension;
    for (char& ch : upper)
        ch = static_cast<char>(ch - 'a' + 'A');
    EXPECT_EQ(SequenceFileFormOfExtension(SequenceFileExtension("/d/X." + upper)), c.form);
    const SequenceFileFormRow* row = SequenceFileFormRowOf(c.form);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->filterLabel, c.label);
    EXPECT_EQ(IsWritableSequenceFileForm(c.form), c.written);
    EXPECT_EQ(IsReadOnlySequenceFileName("/d/x." + upper), !c.written);
    // A written form is written as itself; a read-only one falls back to the plain sequence.
    EXPECT_EQ(SequenceFileWriter("/d/x." + c.extension).form, c.written ? c.form : SequenceFileForm::Text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormRowTest,
    testing::Values(FormRowCase{"Native", SequenceFileForm::Native, "seq", "Tarvelle files (*.seq)", true},
                    FormRowCase{"Text", SequenceFileForm::Text, "txt", "Text files (*.txt)", true},
                    FormRowCase{"Fasta", SequenceFileForm::Fasta, "fas", "Fasta files (*.fas)", true},
                    FormRowCase{"Gcg", SequenceFileForm::Gcg, "gcg", "GCG files (*.gcg)", true},
                    FormRowCase{"GenBank", SequenceFileForm::GenBank, "gbk", "GenBank files (*.gbk)", true},
                    FormRowCase{"Strider", SequenceFileForm::Strider, "str", "Strider files (*.str)", false}),
    CaseName<FormRowCase>);

TEST(FormTable, DialogListsInTheirOrderWithTheWrittenFormsFirst) {
    EXPECT_EQ(SequenceFileDialogExtensions(), ".seq;.txt;.fas;.gcg;.gbk;.str");
    EXPECT_EQ(SequenceFileDialogLabels(), "Tarvelle files (*.seq);Text files (*.txt);Fasta files (*.fas);"
                                          "GCG files (*.gcg);GenBank files (*.gbk);Strider files (*.str)");
    EXPECT_EQ(WrittenSequenceFileFormCount(), 5u);
    EXPECT_EQ(SequenceFileFormRowOf(SequenceFileForm::Unknown), nullptr);
    EXPECT_EQ(SequenceFileFormOfExtension("fasta"), SequenceFileForm::Unknown);
    EXPECT_EQ(SequenceFileFormOfExtension("SEQ"), SequenceFileForm::Unknown); // extensions come lowered
    EXPECT_FALSE(IsReadOnlySequenceFileName("/d.str/x"));
    EXPECT_FALSE(IsReadOnlySequenceFileName("/d/x.fasta"));
}

TEST(SequenceFileNames, BaseNameDropsFolderAndExtension) {
    EXPECT_EQ(SequenceFileBaseName("/tmp/my.seqs/pBAD30.gb"), "pBAD30");
    EXPECT_EQ(SequenceFileBaseName("/tmp/my.seqs/plasmid"), "plasmid");
    EXPECT_EQ(SequenceFileBaseName("a.b.fas"), "a.b");
}

struct ChoiceCase {
    const char* name;
    std::string path;
    std::string bytes;
    SequenceFileForm form;
};

class FormChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(FormChoiceTest, ExtensionFirstThenContent) {
    const SequenceFileReader reader(GetParam().path, GetParam().bytes);
    EXPECT_EQ(reader.ChooseForm(kSequenceFileHeaderWord), GetParam().form);
}

INSTANTIATE_TEST_SUITE_P(Files, FormChoiceTest,
                         testing::Values(
                             // A known extension wins over what the content looks like.
                             ChoiceCase{"TxtHoldingFasta", "a.txt", ">t\nACGT\n", SequenceFileForm::Text},
                             ChoiceCase{"FasHoldingGenBank", "a.FAS", "ORIGIN acgt //", SequenceFileForm::Fasta},
                             // The folder's dot names no form: the content decides.
                             ChoiceCase{"DotFolder", "/home/u/.local/seqs/plasmid", "LOCUS x\nORIGIN\n 1 acgt\n//\n",
                                        SequenceFileForm::GenBank},
                             // Extensions other programs use are read by content, not as nothing.
                             ChoiceCase{"FastaExtension", "p.fasta", ">t\nMKV\n", SequenceFileForm::Fasta},
                             ChoiceCase{"FaExtension", "p.fa", ">t\nACGT\n", SequenceFileForm::Fasta},
                             ChoiceCase{"GbExtension", "p.gb", "LOCUS\nORIGIN\n", SequenceFileForm::GenBank},
                             ChoiceCase{"GenbankExtension", "p.genbank", "LOCUS\nORIGIN\n", SequenceFileForm::GenBank},
                             ChoiceCase{"UnknownPlain", "p.dna", "ACGT", SequenceFileForm::Text}),
                         CaseName<ChoiceCase>);

struct DetectCase {
    const char* name;
    std::string text;
    std::string form;
};

class ContentDetectionTest : public testing::TestWithParam<DetectCase> {};

TEST_P(ContentDetectionTest, FirstMarkerInOrderDecides) {
    EXPECT_EQ(DetectSequenceFileFormat(GetParam().text, kSequenceFileHeaderWord), GetParam().form);
}

const std::string kThirtyTwoZeros(32, '\0');

INSTANTIATE_TEST_SUITE_P(
    Texts, ContentDetectionTest,
    testing::Values(DetectCase{"HeaderWordAnywhere", "xx ORIGIN > .. Tarvelle;V;D;L;;ACGT", "seq"},
                    DetectCase{"LegacyWord", "> ..Quorvane;", "seq"},
                    DetectCase{"GenBankBeforeFasta", ">title\nORIGIN\nacgt\n", "gbk"},
                    DetectCase{"GenBankBeforeGcg", "1..20\nORIGIN\nacgt\n", "gbk"},
                    DetectCase{"FastaTitleHoldingDots", ">a..b\nACGT\n", "fas"},
                    DetectCase{"FastaAfterBlankLines", " \r\n>aln1\nACGT..ACGT\n", "fas"},
                    DetectCase{"GcgBeforeLaterFasta", "x 1..20 ..\nACGT>\n", "gcg"},
                    DetectCase{"Fasta", "ACGT>", "fas"}, DetectCase{"Plain", "ACGTACGT\n", "txt"},
                    // Markers after the first zero byte do not count.
                    DetectCase{"MarkerAfterZero", "ACGT\0ORIGIN>"s, "txt"},
                    DetectCase{"HeaderAfterZero", "\0Tarvelle;"s, "txt"},
                    // A Strider header: 32 bytes, then a 0xFF closing it. Leading zero bytes do not hide it.
                    DetectCase{"StriderBinary",
                               kThirtyTwoZeros + "\xFF"
                                                 "acgt",
                               "str"},
                    DetectCase{"StriderWithoutZeros",
                               std::string(32, 'x') + "\xFF"
                                                      "acgt",
                               "str"},
                    // 31 bytes with a 0xFF is too short for a header; a 0xFF among the length bytes does not count.
                    DetectCase{"TooShort", std::string(30, 'x') + "\xFF", "txt"},
                    DetectCase{"FfOnlyInLengthBytes",
                               std::string(31, 'x') + "\xFF"
                                                      "acgt",
                               "txt"}),
    CaseName<DetectCase>);

TEST(ContentDetection, CallersHeaderWordCounts) {
    EXPECT_EQ(DetectSequenceFileFormat("Other;V;D;L;;ACGT", "Other"), "seq");
    EXPECT_EQ(DetectSequenceFileFormat("Other;V;D;L;;ACGT", kSequenceFileHeaderWord), "txt");
}

// ---------------------------------------------------------------------------------------------------------
// Plain text, FASTA, GCG and GenBank

struct TextFormCase {
    const char* name;
    std::string path;
    std::string bytes;
    char type;
    std::string sequence; // "untouched" when nothing was read
};

class TextFormTest : public testing::TestWithParam<TextFormCase> {};

TEST_P(TextFormTest, ReadsUpperCasedWithoutWhiteSpace) {
    const Readout got = ReadBytes(GetParam().path, GetParam().bytes);
    EXPECT_EQ(got.type, GetParam().type);
    EXPECT_EQ(got.sequence, GetParam().sequence);
    // Only the native form sets topology and comment.
    EXPECT_EQ(got.topology, '?');
    EXPECT_EQ(got.comment, "untouched");
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextFormTest,
    testing::Values(
        // Digits and punctuation stay until the caller removes invalid letters.
        TextFormCase{"Text", "a.txt", "ac gt\r\n12\tu", 'D', "ACGT12U"},
        // D, R, P and G tally 3 each for ACG: the tie goes to DNA.
        TextFormCase{"TextTie", "a.txt", "acg", 'D', "ACG"}, TextFormCase{"TextEmpty", "a.txt", "", 0, ""},
        TextFormCase{"FastaOldForm", "a.fas", ">ACGT\r\n", 'D', "ACGT"},
        TextFormCase{"FastaOldFormBlankAfter", "a.fas", ">gauc\n \r\n\n", 'R', "GAUC"},
        TextFormCase{"FastaTitleAndLines", "a.fas", ">seq1 demo\nACGT\nTTGG\n", 'D', "ACGTTTGG"},
        TextFormCase{"FastaNoFinalLineFeed", "a.fas", ">seq1\nmkv\nlle", 'P', "MKVLLE"},
        TextFormCase{"FastaCrLf", "a.fas", ">seq1\r\nACGT\r\nAA\r\n", 'D', "ACGTAA"},
        // M, K and V are IUPAC letters too: protein and degenerate DNA tie, which is degenerate DNA.
        TextFormCase{"FastaFirstRecordOnly", "a.fas", ">p1\nMKV\n>p2\nACGT\n", 'G', "MKV"},
        // An empty record ahead of the next '>' line: its '>' line is read, as in the older form.
        TextFormCase{"FastaEmptyFirstRecord", "a.fas", ">GGCC\n>p2\nMKV\n", 'D', "GGCC"},
        // A '>' inside a sequence line does not start a record.
        TextFormCase{"FastaGreaterInsideLine", "a.fas", ">t\nAC>GT\n", 'D', "AC>GT"},
        TextFormCase{"FastaNoLineFeed", "a.fas", ">ACGT", 0, "untouched"},
        TextFormCase{"FastaNoMarker", "a.fas", "ACGT\n", 0, "untouched"},
        // The zero byte that ends the older form is no letter.
        TextFormCase{"Gcg", "a.gcg", "header  Check: 1  ..\n 1 gatc\0"s, 'D', "1GATC"},
        TextFormCase{"GcgNoMarker", "a.gcg", "gatc", 0, "untouched"},
        // The older form this program wrote: "..", the letters, a zero byte.
        TextFormCase{"GcgOlderForm", "a.gcg", "..ACGT\0"s, 'D', "ACGT"},
        TextFormCase{"GenBank", "a.gbk", "LOCUS x\nORIGIN\n        1 acgtt\n//\nLOCUS y", 'D', "1ACGTT"},
        TextFormCase{"GenBankNoEnd", "a.gbk", "ORIGIN\n 1 gauc\n 5 g", 'R', "1GAUC5G"},
        TextFormCase{"GenBankNoOrigin", "a.gbk", "LOCUS x\n 1 acgt\n//", 0, "untouched"}),
    CaseName<TextFormCase>);

// ---------------------------------------------------------------------------------------------------------
// The native record

TEST(NativeRecord, ReadsTypeTopologyCommentAndCase) {
    Readout rna = ReadBytes("r.seq", "Tarvelle;Version 3.09;R;C;;GAUC");
    EXPECT_EQ(rna.type, 'R');
    EXPECT_EQ(rna.sequence, "GAUC");
    EXPECT_EQ(rna.topology, 'C');
    EXPECT_EQ(rna.comment, "");

    Readout protein = ReadBytes("p.seq", "junk before Tarvelle;Version 3.09;P;L;a note;mkv");
    EXPECT_EQ(protein.type, 'P');
    EXPECT_EQ(protein.sequence, "mkv");
    EXPECT_EQ(protein.topology, 'L');
    EXPECT_EQ(protein.comment, "a note");

    // Letters the record's type does not allow are dropped: U, N, '-', blanks and the later ';'.
    EXPECT_EQ(ReadBytes("d.seq", "Tarvelle;V;D;x;;AC-gU N;T").sequence, "ACgT");
    EXPECT_EQ(ReadBytes("d.seq", "Tarvelle;V;D;x;;AC-gU N;T").topology, 'L');
}

TEST(NativeRecord, UnknownTypeByteIsDetectedFromLettersKept) {
    // Any other type byte keeps amino-acid letters, then detection runs: ACGT tallies D 4, P 4: DNA.
    EXPECT_EQ(ReadBytes("x.seq", "Tarvelle;V;x;L;;ACGT").type, 'D');
    EXPECT_EQ(ReadBytes("x.seq", "Tarvelle;V;d;L;;MKVL").type, 'P');
    const Readout empty = ReadBytes("x.seq", "Tarvelle;V;;L;;");
    EXPECT_EQ(empty.type, 0);
    EXPECT_EQ(empty.sequence, "");
}

TEST(NativeRecord, LegacyWordAndCallersWord) {
    const Readout legacy = ReadBytes("l.seq", "Quorvane;Version 2.0;D;C;old;GATTACA");
    EXPECT_EQ(legacy.type, 'D');
    EXPECT_EQ(legacy.sequence, "GATTACA");
    EXPECT_EQ(legacy.topology, 'C');
    EXPECT_EQ(legacy.comment, "old");
    // The caller's word is looked for first.
    EXPECT_EQ(ReadBytes("l.seq", "Quorvane;V;D;L;;AAAA Mine;V;R;L;;GGUU", "Mine").sequence, "GGUU");
}

class TruncatedNativeTest : public testing::TestWithParam<std::string> {};

TEST_P(TruncatedNativeTest, CutShortReadsNothing) {
    const Readout got = ReadBytes("t.seq", GetParam());
    EXPECT_EQ(got.type, 0);
    EXPECT_EQ(got.sequence, "untouched");
    EXPECT_EQ(got.topology, '?');
    EXPECT_EQ(got.comment, "untouched");
}

// Every place where "Tarvelle;Version 3.09;D;C;note;ACGT" can be cut before the sequence, and a record
// whose header word is not followed by ';'.
INSTANTIATE_TEST_SUITE_P(Records, TruncatedNativeTest,
                         testing::Values("Tarvelle", "Tarvelle;", "Tarvelle;Version 3.09", "Tarvelle;Version 3.09;",
                                         "Tarvelle;Version 3.09;D", "Tarvelle;Version 3.09;D;C",
                                         "Tarvelle;Version 3.09;D;C;note", "Tarvelle Version;D;C;;ACGT",
                                         "no header at all"));

TEST(NativeRecord, CompleteRecordWithEmptySequence) {
    const Readout got = ReadBytes("e.seq", "Tarvelle;Version 3.09;D;C;note;");
    EXPECT_EQ(got.type, 'D');
    EXPECT_EQ(got.sequence, "");
    EXPECT_EQ(got.topology, 'C');
    EXPECT_EQ(got.comment, "note");
}

struct PackedCase {
    const char* name;
    unsigned char byte;
    char type;
    bool carries;
    std::string bases;
};

class UnpackBasesTest : public testing::TestWithParam<PackedCase> {};

TEST_P(UnpackBasesTest, TwoBitCodesHighestPairFirst) {
    std::string bases = "kept";
    EXPECT_EQ(SequenceFileReader::UnpackBases(GetParam().byte, bases, GetParam().type), GetParam().carries);
    EXPECT_EQ(bases, GetParam().carries ? GetParam().bases : "kept");
}

// Codes G 0, A 1, T 2, C 3. 0x9B = 1001 1011: bit 6 clear, 3 bases 01 10 11. 0xC6 = 1100 0110: 2 bases
// from bits 3-0, 01 10. 0xE3 = 1110 0011: 1 base 11. 0xDB = 1101 1011: 2 bases 10 11. 0x80: 3 bases 00.
INSTANTIATE_TEST_SUITE_P(Bytes, UnpackBasesTest,
                         testing::Values(PackedCase{"ThreeBases", 0x9B, 'D', true, "ATC"},
                                         PackedCase{"TwoBases", 0xC6, 'D', true, "AT"},
                                         PackedCase{"OneBase", 0xE3, 'D', true, "C"},
                                         PackedCase{"TwoBasesUnusedBit4", 0xDB, 'D', true, "TC"},
                                         PackedCase{"ThreeZeros", 0x80, 'D', true, "GGG"},
                                         PackedCase{"AllOnesOneBase", 0xFF, 'D', true, "C"},
                                         PackedCase{"BitSevenClear", 0x41, 'D', false, ""},
                                         PackedCase{"RnaUsesU", 0x9B, 'R', true, "AUC"}),
                         CaseName<PackedCase>);

TEST(NativeRecord, PackedVariantUnpacksForDnaAndRnaOnly) {
    const std::string packed = "\x9B\x41\xC6\xE3";
    const Readout dna = ReadBytes("p.seq", "Tarvelle;VERSION Beta 2.1;D;C;;" + packed);
    EXPECT_EQ(dna.type, 'D');
    EXPECT_EQ(dna.sequence, "ATCATC");
    EXPECT_EQ(dna.topology, 'C');
    EXPECT_EQ(ReadBytes("p.seq", "Tarvelle;version beta 2;R;L;;" + packed).sequence, "AUCAUC");
    // Degenerate DNA is never packed; the bytes are filtered as letters, and 0x41 is 'A'.
    EXPECT_EQ(ReadBytes("p.seq", "Tarvelle;version beta 2;G;L;;" + packed).sequence, "A");
    // Another version keeps the bytes as letters too.
    EXPECT_EQ(ReadBytes("p.seq", "Tarvelle;version beta 1;D;L;;" + packed).sequence, "A");
}

// ---------------------------------------------------------------------------------------------------------
// Strider-family binaries

// A file laid out like the Strider family: zero header, 24-bit length in bytes 29-31 (byte 28 is the
// high byte of a 32-bit count and stays zero), 0xFF closing the header at offset 111, then the letters.
std::string StriderFile(std::size_t storedLength, const std::string& letters, const std::string& after = {}) {
    std::string file(111, '\0');
    file[29] = static_cast<char>((storedLength >> 16) & 0xFF);
    file[30] = static_cast<char>((storedLength >> 8) & 0xFF);
    file[31] = static_cast<char>(storedLength & 0xFF);
    file += '\xFF';
    return file + letters + after;
}

TEST(Strider, LengthBytesCutTheLetters) {
    // 0x00 0x01 0x80 is 256 + 128 = 384.
    std::string letters;
    for (int i = 0; i < 100; ++i)
        letters += "acgt";
    const Readout got = ReadBytes("s.str", StriderFile(384, letters));
    ASSERT_EQ(got.type, 'D');
    EXPECT_EQ(got.sequence.size(), 384u);
    EXPECT_EQ(got.sequence, letters.substr(0, 384)); // case kept
    EXPECT_EQ(got.topology, '?');
}

TEST(Strider, StoredLengthLongerThanLettersKeepsThemAll) {
    EXPECT_EQ(ReadBytes("s.str", StriderFile(5000, "GATTACA")).sequence, "GATTACA");
}

TEST(Strider, ShortOrUnmarkedFilesReadNothing) {
    EXPECT_EQ(ReadBytes("s.str", std::string(31, '\xFF')).sequence, "untouched");
    EXPECT_EQ(ReadBytes("s.str", std::string(31, '\xFF')).type, 0);
    EXPECT_EQ(ReadBytes("s.str", std::string(200, 'a')).type, 0);
    EXPECT_EQ(ReadBytes("s.str", "").sequence, "untouched");
}

TEST(Strider, LengthByteOf255IsNotTheMarker) {
    // 255 puts 0xFF in byte 31; the letters still start after the header's own 0xFF.
    std::string letters(255, 'g');
    letters[0] = 'a';
    const Readout got = ReadBytes("s.str", StriderFile(255, letters));
    EXPECT_EQ(got.type, 'D');
    EXPECT_EQ(got.sequence, letters);
}

TEST(Strider, HeaderCountOf255IsSkipped) {
    // A comment of 255 characters puts 0xFF in the header's comment count, followed by zero bytes.
    std::string file = StriderFile(4, "acgt", std::string(255, 'x'));
    file[99] = '\xFF';
    EXPECT_EQ(ReadBytes("s.str", file).sequence, "acgt");
}

TEST(Strider, TypeToldByStoredLettersNotTheCommentAfterThem) {
    // "Plasmid ..." after 8 bases would tally more amino-acid letters than bases.
    const Readout got = ReadBytes("s.str", StriderFile(8, "acgtacgt", "Plasmid made in the lab for mapping promoters"));
    EXPECT_EQ(got.type, 'D');
    EXPECT_EQ(got.sequence, "acgtacgt");
}

TEST(Strider, ReadByContentWhateverTheExtension) {
    const Readout got = ReadBytes("sample.xdna", StriderFile(4, "ACGT", "\x01\x02"));
    EXPECT_EQ(got.type, 'D');
    EXPECT_EQ(got.sequence, "ACGT");
}

// Every prefix of every form, read by its extension and by content, stays within the bytes it was given
// (the sanitizer build catches any read past the end) and gives a type letter or 0.
TEST(CutShortFiles, EveryPrefixReadsSafely) {
    std::string xdna;
    ASSERT_TRUE(ReadRegularFile(std::string(TARVELLE_DATA_DIR) + "/sequences/sample-a.xdna", xdna));
    const std::vector<std::pair<std::string, std::string>> files = {
        {"a.seq", "Tarvelle;Version 3.09;D;C;note;ACGTACGT"},
        {"a.seq", "Tarvelle;version beta 2;D;L;;\x9B\xC6\xE3\x41\x9B"},
        {"a.str", StriderFile(6, "acgtac", "comment")},
        {"a.str", xdna},
        {"a.fas", ">title\r\nACGT\r\nGG\r\n>next\r\nMKV\r\n"},
        {"a.gcg", "header ..\n 1 ACGT\0"s},
        {"a.gbk", "LOCUS x\nORIGIN\n        1 acgt\n//\n"},
    };
    for (const auto& [path, bytes] : files) {
        for (std::size_t length = 0; length <= bytes.size(); ++length) {
            for (const std::string& name : {path, std::string("noextension")}) {
                const Readout got = ReadBytes(name, bytes.substr(0, length));
                EXPECT_TRUE(got.type == 0 || got.type == 'D' || got.type == 'R' || got.type == 'P' || got.type == 'G')
                    << name << " cut to " << length;
                if (got.sequence != "untouched") {
                    EXPECT_LE(got.sequence.size(), 3 * length) << name << " cut to " << length;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Writing

TEST(Format, BytesOfEachForm) {
    EXPECT_EQ(FormatSequenceFile(SequenceFileForm::Native, "t", "ACgT", 'D', 'C', "my; note"),
              "Tarvelle;Version 3.09;D;C;my, note;ACgT");
    EXPECT_EQ(FormatSequenceFile(SequenceFileForm::Native, "t", "", 'P', 'L', ""), "Tarvelle;Version 3.09;P;L;;");
    EXPECT_EQ(FormatSequenceFile(SequenceFileForm::Text, "t", "ACGT", 'D', 'L', "c"), "ACGT");
    // Check: A 65 x 1 + C 67 x 2 + G 71 x 3 + T 84 x 4 = 748.
    EXPECT_EQ(FormatSequenceFile(SequenceFileForm::Gcg, "t", "ACGT", 'D', 'L', "c"),
              "t  Length: 4  Type: N  Check: 748  ..\r\n\r\n       1  ACGT\r\n\r\n");
    EXPECT_EQ(FormatSequenceFile(SequenceFileForm::Fasta, "pBAD30", "ACGT", 'D', 'L', "c"), ">pBAD30\r\nACGT\r\n");
    // An empty record has no title, or this reader would take the title for the sequence.
    EXPECT_EQ(FormatSequenceFile(SequenceFileForm::Fasta, "x", "", 'D', 'L', ""), ">\r\n");
    // Control bytes in the title would end its line.
    EXPECT_EQ(FormatSequenceFile(SequenceFileForm::Fasta, "a\nb", "A", 'D', 'L', ""), ">a_b\r\nA\r\n");
}

TEST(Format, FastaLinesOfSixty) {
    const std::string seq(121, 'A');
    const std::string line(60, 'A');
    EXPECT_EQ(FormatSequenceFile(SequenceFileForm::Fasta, "t", seq, 'D', 'L', ""),
              ">t\r\n" + line + "\r\n" + line + "\r\nA\r\n");
    EXPECT_EQ(FormatSequenceFile(SequenceFileForm::Fasta, "t", line, 'D', 'L', ""), ">t\r\n" + line + "\r\n");
}

TEST(Format, GenBankRecordColumns) {
    // 65 letters: one full line of six blocks, then a line of 5 numbered 61.
    const std::string seq = "ACGTACGTAC"
                            "GGGGGGGGGG"
                            "TTTTTTTTTT"
                            "CCCCCCCCCC"
                            "AAAAAAAAAA"
                            "GATTACAGAT"
                            "TACAG";
    const std::string text = FormatSequenceFile(SequenceFileForm::GenBank, "demo", seq, 'D', 'C', "");
    const std::size_t firstEnd = text.find("\r\n");
    const std::string locus = text.substr(0, firstEnd);
    // Name at column 13, length ending at column 40, " bp ", molecule at 48, topology at 56, division at
    // 65, date at 69: 79 characters in all.
    EXPECT_TRUE(FullMatch(locus, "LOCUS       demo {22}65 bp    DNA     circular UNA "
                                 "[0-3][0-9]-(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)-[0-9]{4}"))
        << locus;
    EXPECT_EQ(locus.size(), 79u);
    EXPECT_EQ(text.substr(firstEnd + 2),
              "ORIGIN\r\n"
              "        1 acgtacgtac gggggggggg tttttttttt cccccccccc aaaaaaaaaa gattacagat\r\n"
              "       61 tacag\r\n"
              "//\r\n");
}

TEST(Format, GenBankLocusLineByType) {
    const auto locusOf = [](std::string_view title, char type, char topology, std::size_t length) {
        const std::string text =
            FormatSequenceFile(SequenceFileForm::GenBank, title, std::string(length, 'A'), type, topology, "");
        return text.substr(0, 68); // up to the date
    };
    EXPECT_EQ(locusOf("p", 'P', 'L', 340), "LOCUS       p                        340 aa            linear   UNA ");
    EXPECT_EQ(locusOf("r", 'R', 'L', 3), "LOCUS       r                          3 bp    RNA     linear   UNA ");
    // Names are one word of at most 16 characters; none may hold the reader's "ORIGIN" marker.
    EXPECT_EQ(locusOf("a long file name here", 'G', 'C', 7),
              "LOCUS       a_long_file_name           7 bp    DNA     circular UNA ");
    EXPECT_EQ(locusOf("", 'D', 'L', 0), "LOCUS       sequence                   0 bp    DNA     linear   UNA ");
    EXPECT_EQ(locusOf("myORIGIN", 'D', 'L', 1), "LOCUS       myorigin                   1 bp    DNA     linear   UNA ");
}

TEST(Writer, FormFromExtension) {
    EXPECT_EQ(SequenceFileWriter("/a/x.FAS").form, SequenceFileForm::Fasta);
    EXPECT_EQ(SequenceFileWriter("/a/x.gbk").form, SequenceFileForm::GenBank);
    EXPECT_EQ(SequenceFileWriter("/a/x.seq").form, SequenceFileForm::Native);
    EXPECT_EQ(SequenceFileWriter("/a/x.gcg").form, SequenceFileForm::Gcg);
    // Strider files are never written; a ".str" name, like any other, gets the plain sequence.
    EXPECT_EQ(SequenceFileWriter("/a/x.str").form, SequenceFileForm::Text);
    EXPECT_EQ(SequenceFileWriter("/a/x.fasta").form, SequenceFileForm::Text);
    EXPECT_EQ(SequenceFileWriter("/a.gbk/x").form, SequenceFileForm::Text);
    EXPECT_EQ(SequenceFileWriter("/a/x.txt", SequenceFileForm::GenBank).form, SequenceFileForm::GenBank);
    EXPECT_FALSE(SequenceFileWriter("/tmp/never.str", SequenceFileForm::Strider)
                     .Write("ACGT", 'D', 'L', "", kSequenceFileHeaderWord, kSequenceFileVersion));
}

// Every written form read back from its own bytes gives the sequence and type it was written with.
struct RoundTripCase {
    const char* name;
    SequenceFileForm form;
    std::string sequence;
    char type;
    char topology;
    char expectedTopology;   // the native form keeps it, GenBank keeps circular
    const char* base = "rt"; // the file's name, which GenBank writes on its LOCUS line
};

class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, ReadsBackWhatWasWritten) {
    const RoundTripCase& c = GetParam();
    const std::string path = "/x/" + std::string(c.base) + "." + std::string(SequenceFileFormExtension(c.form));
    const std::string bytes =
        FormatSequenceFile(c.form, SequenceFileBaseName(path), c.sequence, c.type, c.topology, "round trip");
    const SequenceFileReader reader(path, bytes);
    std::string sequence;
    char topology = kTopologyLinear;
    std::string comment;
    const char type = reader.Read(sequence, topology, comment, kSequenceFileHeaderWord);
    ASSERT_EQ(type, c.type);
    reader.alphabets.RemoveInvalid(sequence, type);
    EXPECT_EQ(sequence, c.sequence);
    EXPECT_EQ(topology, c.expectedTopology);
}

std::string Cycle(std::string_view unit, std::size_t length) {
    std::string out;
    while (out.size() < length)
        out += unit;
    out.resize(length);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RoundTripTest,
    testing::Values(RoundTripCase{"NativeRnaCircular", SequenceFileForm::Native, "GAUC", 'R', 'C', 'C'},
                    RoundTripCase{"NativeLowerCaseKept", SequenceFileForm::Native, "acgtn", 'G', 'L', 'L'},
                    RoundTripCase{"NativeProtein", SequenceFileForm::Native, Cycle("MKVLAW", 1000), 'P', 'L', 'L'},
                    RoundTripCase{"TextDna", SequenceFileForm::Text, Cycle("GATTACA", 1000), 'D', 'C', 'L'},
                    RoundTripCase{"FastaDna", SequenceFileForm::Fasta, Cycle("GATTACA", 1000), 'D', 'C', 'L'},
                    RoundTripCase{"FastaOneLine", SequenceFileForm::Fasta, Cycle("ACGU", 60), 'R', 'L', 'L'},
                    RoundTripCase{"FastaProtein", SequenceFileForm::Fasta, Cycle("MKVLAW", 61), 'P', 'L', 'L'},
                    RoundTripCase{"GcgDna", SequenceFileForm::Gcg, Cycle("GATTACA", 1000), 'D', 'L', 'L'},
                    RoundTripCase{"GcgProtein", SequenceFileForm::Gcg, Cycle("MKVLAWE", 123), 'P', 'L', 'L'},
                    RoundTripCase{"GenBankDna", SequenceFileForm::GenBank, Cycle("GATTACA", 1000), 'D', 'C', 'C'},
                    RoundTripCase{"GenBankRna", SequenceFileForm::GenBank, Cycle("GGACUC", 54), 'R', 'L', 'L'},
                    RoundTripCase{"GenBankProtein", SequenceFileForm::GenBank, Cycle("MKVLAW", 340), 'P', 'L', 'L'},
                    RoundTripCase{"GenBankLinearNamedCircular", SequenceFileForm::GenBank, "ACGTACGT", 'D', 'L', 'L',
                                  "Circular_clone"},
                    RoundTripCase{"GenBankCircularNamedLinear", SequenceFileForm::GenBank, "ACGTACGT", 'D', 'C', 'C',
                                  "linear"},
                    // The name alone is the word "circular": the topology is the later word, "linear".
                    RoundTripCase{"GenBankLinearNamedExactlyCircular", SequenceFileForm::GenBank, "ACGTACGT", 'D', 'L',
                                  'L', "circular"}),
    CaseName<RoundTripCase>);

} // namespace
