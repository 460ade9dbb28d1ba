/*
 * Reads a codon-table file into the 64-letter code, and supplies the name, codon and base-number
 * conversions that code relies on. The file is a list of three-letter amino-acid names, each
 * followed by a codon. ReadFile loads the text and hands it to Parse. Parse drops everything up to
 * the first " .." mark, then walks name-codon pairs with CodonAt, OneLetterCode and
 * CodonToBaseIndices. It fills a spare code that replaces the stored one only at the end. The list
 * functions spell codons back from their indexes through SpellCodon.
 */
#include "CodonTable.h"

#include "AtomicFile.h"

#include <utility>

namespace {

struct AminoAcidName {
    char letter;
    std::string_view name;
};

// The one list behind both name lookups, so OneLetterCode and ThreeLetterCode always agree; "end"
// stands for the stop letter '*'.
constexpr AminoAcidName kAminoAcidNames[] = {
    {'A', "ala"}, {'C', "cys"}, {'D', "asp"}, {'E', "glu"}, {'F', "phe"}, {'G', "gly"}, {'H', "his"},
    {'I', "ile"}, {'K', "lys"}, {'L', "leu"}, {'M', "met"}, {'N', "asn"}, {'P', "pro"}, {'Q', "gln"},
    {'R', "arg"}, {'S', "ser"}, {'T', "thr"}, {'V', "val"}, {'W', "trp"}, {'Y', "tyr"}, {'*', "end"},
};

constexpr bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Spells the codon of an index with the given letter for base number 2.
std::string SpellCodon(std::size_t index, char base2) {
    const char bases[4] = {'G', 'A', base2, 'C'};
    // The index's three two-bit fields, high to low: index 24 gives 1, 2, 0, spelled A, base2, G,
    // so ATG when base2 is 'T'.
    return {bases[(index >> 4) & 3], bases[(index >> 2) & 3], bases[index & 3]};
}

} // namespace

CodonTable::CodonTable(std::string filePath) : path(std::move(filePath)) {
    ReadFile();
}

bool CodonTable::ReadFile() {
    // Cleared again so that a refused or failed read gives Parse an empty text, which it rejects.
    if (!ReadRegularFile(path, fileText, kMaxCodonTableFileBytes))
        fileText.clear();
    return Parse();
}

std::string CodonTable::CodonAt(std::size_t position) const {
    // The first test keeps size - position from wrapping below zero; with size 10 and position 8
    // only 2 letters remain, so the result is empty.
    if (position > fileText.size() || fileText.size() - position < 3)
        return {};
    for (std::size_t i = position; i < position + 3; ++i)
        if (!IsAsciiLetter(fileText[i]))
            return {};
    return fileText.substr(position, 3);
}

bool CodonTable::Parse() {
    // Reset first, so every early return below leaves all 64 codons unnamed.
    code.assign(kCodonCount, kUnnamedCodon);
    const std::size_t header = fileText.find(" ..");
    if (header != std::string::npos)
        fileText.erase(0, header + 3);

    // Built aside and kept only when the whole text parses: a half-read code must not pass for a usable one.
    std::string parsed(kCodonCount, kUnnamedCodon);
    std::array<bool, kCodonCount> named{};
    const std::size_t n = fileText.size();
    std::size_t p = 0;
    auto skipNonLetters = [&] {
        while (p < n && !IsAsciiLetter(fileText[p]))
            ++p;
    };
    skipNonLetters();
    if (p == n)
        return false; // nothing but blanks: no code at all
    while (p < n) {
        // CodonAt's empty result for a short or non-letter run also gives '\0' here, so a
        // truncated name ends the parse as a failure.
        const char letter = OneLetterCode(CodonAt(p));
        if (letter == '\0')
            return false;
        p += 3;
        skipNonLetters();
        std::string codon = CodonAt(p);
        // U becomes T so RNA-spelled tables pass IsPlainCodon, which accepts only G, A, T and C.
        for (char& c : codon) {
            if (c == 'U')
                c = 'T';
            else if (c == 'u')
                c = 't';
        }
        if (!IsPlainCodon(codon))
            return false;
        const auto b = CodonToBaseIndices(codon);
        // Trace of "Met ATG": "Met" gives 'M', ATG gives 1, 2, 0, so parsed[24] becomes 'M'.
        const std::size_t index = static_cast<std::size_t>(16 * b[0] + 4 * b[1] + b[2]);
        if (named[index])
            return false; // one codon given twice leaves it unclear which amino acid was meant
        named[index] = true;
        parsed[index] = letter;
        p += 3;
        skipNonLetters();
    }
    code = std::move(parsed);
    return true;
}

bool CodonTable::IsValidForConversion() const {
    // Qualified so that the free function is called, not this member again.
    return ::IsValidForConversion(code);
}

bool IsValidForConversion(std::string_view code) {
    if (code.size() != kCodonCount)
        return false;
    for (char c : code)
        if (ThreeLetterCode(c).empty())
            return false;
    return true;
}

std::array<int, 3> CodonToBaseIndices(std::string_view codon) {
    if (codon.size() != 3)
        return {-1, -1, -1};
    return {CodonBaseIndex[static_cast<unsigned char>(codon[0])], CodonBaseIndex[static_cast<unsigned char>(codon[1])],
            CodonBaseIndex[static_cast<unsigned char>(codon[2])]};
}

char OneLetterCode(std::string_view name) {
    if (name.size() != 3)
        return '\0';
    // Lowered before comparing with the lower-case list, so MET, Met and met all give 'M'.
    const char lower[3] = {LowerAscii(name[0]), LowerAscii(name[1]), LowerAscii(name[2])};
    for (const auto& aa : kAminoAcidNames)
        if (std::string_view(lower, 3) == aa.name)
            return aa.letter;
    return '\0';
}

std::string ThreeLetterCode(char letter) {
    const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    for (const auto& aa : kAminoAcidNames)
        if (aa.letter == upper)
            return std::string(aa.name);
    return {};
}

bool IsPlainCodon(std::string_view text) {
    if (text.size() != 3)
        return false;
    for (char c : text) {
        switch (c) {
        case 'G':
        case 'A':
        case 'T':
        case 'C':
        case 'g':
        case 'a':
        case 't':
        case 'c':
            break;
        default:
            return false;
        }
    }
    return true;
}

void ListStopCodons(std::string_view code, std::vector<std::string>& list, char type) {
    if (code.size() != kCodonCount)
        return;
    // The type picks the spelling of base 2: a stop at index 37 (2, 1, 1) is TAA for 'D' and UAA
    // for 'R'.
    const char base2 = type == 'D' ? 'T' : type == 'R' ? 'U' : 'X';
    for (std::size_t i = 0; i < kCodonCount; ++i)
        if (code[i] == '*')
            list.push_back(SpellCodon(i, base2));
}

void ListCodonsOf(std::string_view code, std::vector<std::string>& list, char letter) {
    if (code.size() != kCodonCount)
        return;
    for (std::size_t i = 0; i < kCodonCount; ++i)
        if (code[i] == letter)
            list.push_back(SpellCodon(i, 'T'));
}
