// The whole-file loops of the reader (vector cleaning, one-pass content detection, the plain-DNA shortcut)
// against plain byte-by-byte forms of the same rules, on random files.
#include "AtomicFile.h"
#include "RandomText.h"
#include "SequenceFile.h"
#include "SequenceFileScan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

using namespace std::string_literals;

using testtools::RandomText;

TEST(CleanLetters, VectorFormEqualsBytewiseInPlaceAndIntoAnotherBuffer) {
    // Mostly bases, as files are, with every byte class mixed in: line ends, blanks, zero bytes, lower
    // case, IUPAC letters, digits, bytes above 127.
    const std::vector<std::string> alphabets = {"ACGT",
                                                "acgtACGT\n",
                                                "ACGT\r\n ",
                                                "ACGTNacgtn\t\v\f",
                                                "GATC\0"s,
                                                "ACGTRYKMSWBDHVN0123456789\n",
                                                std::string("ACGT\x80\xFF\x7F\x1F\x08\x0E zaZ`{@[", 18)};
    // A fixed seed makes every round repeat on each run; a failure prints the text that caused it.
    std::mt19937 random(2026);
    for (int round = 0; round < 4000; ++round) {
        const std::string& alphabet = alphabets[random() % alphabets.size()];
        // The first 3000 rounds use texts under 80 bytes and the last 1000 texts of up to 4999
        // bytes, so short and long inputs are both covered.
        const std::size_t length = random() % (round < 3000 ? 80 : 5000);
        const std::string text = RandomText(random, length, alphabet);
        // In the in-place call the output starts lead bytes, 0 to 19, before the input inside the
        // same buffer; with lead 0 both start at the same address.
        const std::size_t lead = random() % 20; // the destination starts this far before the source
        // The reference writes into a buffer as long as the text, which is then cut to the count
        // it reports.
        std::string expected(text.size(), '\0');
        const CleanedLetters reference = CleanLettersBytewise(text.data(), text.size(), expected.data());
        expected.resize(reference.count);

        std::string inPlace = std::string(lead, '#') + text;
        const CleanedLetters vector = CleanLetters(inPlace.data() + lead, text.size(), inPlace.data());
        const std::string shown = testing::PrintToString(text);
        ASSERT_EQ(vector.count, reference.count) << shown;
        ASSERT_EQ(vector.onlyPlainBases, reference.onlyPlainBases) << shown;
        ASSERT_EQ(inPlace.substr(0, vector.count), expected) << shown;

        // A separate buffer 16 bytes longer than the text; only the first count bytes are
        // compared, so what lies past them does not matter.
        std::string other(text.size() + 16, '#');
        const CleanedLetters copied = CleanLetters(text.data(), text.size(), other.data());
        ASSERT_EQ(copied.count, reference.count) << shown;
        ASSERT_EQ(other.substr(0, copied.count), expected) << shown;
    }
}

TEST(CleanLetters, PlainBasesAreUpperOrLowerGatcAlone) {
    char out[32];
    EXPECT_TRUE(CleanLetters("gattaca\nGATTACA\n", 16, out).onlyPlainBases);
    EXPECT_TRUE(CleanLetters("\n \r\n", 4, out).onlyPlainBases); // nothing kept
    // Each of the three lines below holds 21 plain letters and one other byte, N, U or a digit,
    // which is enough to turn the flag off.
    EXPECT_FALSE(CleanLetters("GATTACAGATTACAGATTACAN", 22, out).onlyPlainBases);
    EXPECT_FALSE(CleanLetters("GATTACAGATTACAGATTACAU", 22, out).onlyPlainBases);
    EXPECT_FALSE(CleanLetters("GATTACA1GATTACAGATTACA", 22, out).onlyPlainBases);
}

TEST(FindFirstOfBytes, EqualsFindFirstOf) {
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        // The s suffix keeps the zero byte inside both the text alphabet and the set alphabet.
        const std::string text = RandomText(random, random() % 200, "ACGTvoO\0\n"s);
        const std::string set = RandomText(random, 1 + random() % 4, "vOo\0A\n"s);
        // from runs up to one past the end, so starts at and beyond the text's size are checked
        // and must give npos.
        const std::size_t from = random() % (text.size() + 2);
        // The reference: the first index at or after from whose byte is in the set, or npos when
        // there is none.
        std::size_t expected = std::string_view::npos;
        for (std::size_t i = from; i < text.size() && expected == std::string_view::npos; ++i)
            if (set.find(text[i]) != std::string::npos)
                expected = i;
        ASSERT_EQ(FindFirstOfBytes(text, from, set), expected) << testing::PrintToString(text) << " from " << from;
    }
}

// Content detection as its rules read, with plain searches over the text before the first zero byte (a
// text without a byte-order mark).
std::string ReferenceForm(std::string_view text, std::string_view headerWord) {
    // When the text holds no zero byte, find gives npos and substr keeps the whole text.
    const std::string_view head = text.substr(0, text.find('\0'));
    // The checks run in order and the first match wins: header word or Quorvane, ORIGIN at a line
    // start, '>' as the first non-blank byte, "..", any '>', then 0xFF. Worked: "x..\n>" has '>'
    // only after other bytes, so ".." decides it as gcg.
    if ((!headerWord.empty() && head.find(headerWord) != std::string_view::npos) ||
        head.find("Quorvane") != std::string_view::npos)
        return "seq";
    // A match counts only at the start of the text or right after CR or LF; otherwise the search
    // goes on from the next byte, so "xORIGIN\nORIGIN" is gbk through its second match.
    for (std::size_t at = head.find("ORIGIN"); at != std::string_view::npos; at = head.find("ORIGIN", at + 1))
        if (at == 0 || head[at - 1] == '\n' || head[at - 1] == '\r')
            return "gbk";
    const std::size_t first = head.find_first_not_of(" \t\n\v\f\r");
    if (first != std::string_view::npos && head[first] == '>')
        return "fas";
    if (head.find("..") != std::string_view::npos)
        return "gcg";
    if (head.find('>') != std::string_view::npos)
        return "fas";
    // Unlike the marker checks, this one reads the whole text, zero bytes included, from byte 32
    // on; a 0xFF as the very last byte counts.
    if (text.size() >= 32)
        for (std::size_t i = 32; i < text.size(); ++i)
            if (text[i] == '\xFF' && (i + 1 == text.size() || text[i + 1] != '\0'))
                return "str";
    return "txt";
}

TEST(ContentDetection, OnePassEqualsThePlainSearchesOnRandomFiles) {
    // Pieces include near misses such as Tarvell, arvelle and ORIGI, so a marker can also appear
    // only where two pieces join.
    const std::vector<std::string> pieces = {"Tarvelle",
                                             "Quorvane",
                                             "Tarvell",
                                             "arvelle",
                                             "ORIGIN",
                                             "ORIGI",
                                             "\0"s,
                                             "\n",
                                             "\r",
                                             ">",
                                             "..",
                                             ".",
                                             "\xFF",
                                             "v",
                                             "o",
                                             "O",
                                             "ACGTACGTACGTACGT",
                                             "acgt",
                                             " ",
                                             "GATTACA",
                                             "x\0y"s,
                                             "TarvelleTarvelle"};
    // The empty word turns the header-word check off; "x\0y" can never match, since that search
    // stops at the first zero byte.
    const std::vector<std::string> headerWords = {"Tarvelle", "", "GATTACA", "x\0y"s, "ORIGIN", "v"};
    std::mt19937 random(11);
    for (int round = 0; round < 6000; ++round) {
        std::string bytes;
        const int count = 1 + static_cast<int>(random() % 14);
        for (int i = 0; i < count; ++i)
            bytes += pieces[random() % pieces.size()];
        // A run of up to 39 A's in front moves every marker further into the file.
        if (random() % 4 == 0)
            bytes = std::string(random() % 40, 'A') + bytes; // markers past the first vector blocks
        for (const std::string& word : headerWords) {
            if (bytes.size() >= 2 && (bytes[0] == '\xFF' || bytes[0] == '\xFE'))
                continue; // byte-order marks take the unchanged path
            ASSERT_EQ(DetectSequenceFileFormat(bytes, word), ReferenceForm(bytes, word))
                << testing::PrintToString(bytes) << " word " << testing::PrintToString(word);
        }
    }
}

TEST(ReadSequenceFile, PlainDnaShortcutGivesTheCountedTypeAndFilter) {
    // Files of plain bases and files with one other letter somewhere: the type and the letters kept are
    // those that counting and RemoveInvalid give for what was read.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarvelle_scan_test";
    std::filesystem::create_directories(folder);
    std::mt19937 random(5);
    const SequenceAlphabets alphabets;
    for (int round = 0; round < 300; ++round) {
        // Odd rounds mix letter cases, even rounds break the letters into lines; lengths run up to
        // 2999.
        std::string letters = RandomText(random, random() % 3000, round % 2 ? "ACGTacgt" : "ACGT\n");
        // Every third round one letter becomes one of seven other bytes, so plain-DNA files and
        // their near misses both occur.
        if (round % 3 == 0 && !letters.empty())
            letters[random() % letters.size()] = "NUXE5-*"[random() % 7];
        // Names cycle with the round; round % 4 == 2, the .txt name, gets no title line.
        const char* names[] = {"r.fa", "r.fas", "r.txt", "r"};
        const std::string path = (folder / names[round % 4]).string();
        const std::string bytes = (round % 4 == 2 ? "" : ">title\n") + letters + "\n";
        ASSERT_TRUE(WriteFileAtomically(path, bytes));

        const SequenceFileContent content = ReadSequenceFile(path);
        // The reference path: the reader's Read on the same bytes, then the type counting gives,
        // then RemoveInvalid for that type; ReadSequenceFile's type and letters must equal it.
        SequenceFileReader reader(path, bytes);
        std::string read;
        char topology = 'L';
        std::string comment;
        reader.Read(read, topology, comment, kSequenceFileHeaderWord);
        const char type = alphabets.DetectType(read);
        ASSERT_EQ(content.type, type) << bytes;
        // When DetectType gives 0 the letters are compared as read, with no filtering.
        if (type != 0)
            alphabets.RemoveInvalid(read, type);
        ASSERT_EQ(content.sequence, read) << bytes;
    }
    std::filesystem::remove_all(folder);
}

} // namespace
