// The genetic code read from a codon-table file, and the codon and amino-acid names around it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Number of a base within a codon: G 0, A 1, T or U 2, C 3 (either case); -1 for any other byte.
// A codon's index is 16 * b1 + 4 * b2 + b3, so 0 is GGG, 1 GGA, ... 63 CCC.
inline constexpr std::array<std::int8_t, 256> CodonBaseIndex = [] {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t)
        v = -1;
    t['G'] = t['g'] = 0;
    t['A'] = t['a'] = 1;
    t['T'] = t['t'] = t['U'] = t['u'] = 2;
    t['C'] = t['c'] = 3;
    return t;
}();

inline constexpr std::size_t kCodonCount = 64;
// Letter of a codon the file did not name.
inline constexpr char kUnnamedCodon = '0';
// No codon table comes near this size (a usage table with counts is a few kilobytes); a larger file is
// not one and is not read.
inline constexpr std::uint64_t kMaxCodonTableFileBytes = 1u << 20;
// Where the program looks for the default table, below its data folder.
inline constexpr std::string_view kDefaultCodonTableFile = "Codon/default.txt";

// A genetic code: 64 amino-acid letters ('*' for stop, '0' for a codon not named) at the codon indexes.
// Free functions below take the code as a view; a view that is not exactly 64 long counts as no code.
struct CodonTable {
    std::string code = std::string(kCodonCount, kUnnamedCodon);
    std::string path;     // UTF-8 file path
    std::string fileText; // the file as read; the header is erased by Parse

    // A table with no amino acids (every codon '0') and no file.
    CodonTable() = default;
    // Reads and parses the file; the table is complete (possibly all '0') when this returns.
    explicit CodonTable(std::string filePath);

    // Loads the whole file into fileText, then returns Parse(). Only a regular file of at most
    // kMaxCodonTableFileBytes is read; anything else (a pipe, a device, a huge file) leaves fileText empty.
    bool ReadFile();
    // Parses fileText into code. On any fault (empty text, unknown name, bad or truncated codon, a codon
    // named twice) returns false and leaves every codon '0', so a broken file never yields a usable code.
    bool Parse();
    // The three characters of fileText at the position when all exist and are ASCII letters; else empty.
    std::string CodonAt(std::size_t position) const;

    // Every codon has an amino-acid name: the condition for translating and reverse translating.
    bool IsValidForConversion() const;
};

// True when every one of the 64 letters has a three-letter name (a code of any other length is false).
bool IsValidForConversion(std::string_view code);

// Base numbers of a three-character codon (-1 for a character that is no base); all -1 unless the text
// is exactly three characters long.
std::array<int, 3> CodonToBaseIndices(std::string_view codon);

// One-letter code of a three-letter amino-acid name in any case ("end" gives '*'); zero byte otherwise.
char OneLetterCode(std::string_view name);

// Lower-case three-letter name of a one-letter code in either case ("end" for '*'); empty otherwise.
std::string ThreeLetterCode(char letter);

// Exactly three characters, each G, A, T or C in either case.
bool IsPlainCodon(std::string_view text);

// Appends, in codon-index order, every stop codon of the code spelled with G, A, C and, for base 2,
// T (type 'D'), U (type 'R') or X (any other type). The list is not cleared.
void ListStopCodons(std::string_view code, std::vector<std::string>& list, char type);

// Appends, in codon-index order, every codon whose letter equals the given one exactly (spelled G, A, T, C).
// The list is not cleared.
void ListCodonsOf(std::string_view code, std::vector<std::string>& list, char letter);
