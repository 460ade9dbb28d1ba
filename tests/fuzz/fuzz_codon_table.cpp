// Codon-table files of any bytes: the parse either gives a code that means what the file said or leaves
// every codon unnamed, and what a code is used for (translation, stop codons) agrees with it.
#include "CodonTable.h"
#include "FuzzCheck.h"
#include "SequenceAlphabets.h"
#include "Translation.h"

namespace {

constexpr std::string_view kCodeLetters = "ACDEFGHIKLMNPQRSTVWY*0";

std::string SpellCodon(std::size_t index) {
    constexpr char kBases[4] = {'G', 'A', 'T', 'C'};
    return {kBases[(index >> 4) & 3], kBases[(index >> 2) & 3], kBases[index & 3]};
}

} // namespace

TARVELLE_FUZZ_TARGET(CodonTable) {
    CodonTable table;
    table.fileText.assign(reinterpret_cast<const char*>(data), size);
    const std::string original = table.fileText;
    const bool parsed = table.Parse();

    // The header, up to and including the first " ..", is gone and nothing else.
    const std::size_t header = original.find(" ..");
    FUZZ_CHECK(table.fileText == (header == std::string::npos ? original : original.substr(header + 3)));
    FUZZ_CHECK(table.code.size() == kCodonCount);
    std::size_t named = 0;
    for (char c : table.code) {
        FUZZ_CHECK(kCodeLetters.find(c) != std::string_view::npos);
        named += c != kUnnamedCodon;
    }
    if (!parsed) {
        FUZZ_CHECK(named == 0);
        return 0;
    }
    // Each named codon took a name and a codon of three letters each from the text.
    FUZZ_CHECK(named >= 1);
    FUZZ_CHECK(named * 6 <= table.fileText.size());

    // Written out pair by pair, the code reads back the same.
    CodonTable again;
    for (std::size_t i = 0; i < kCodonCount; ++i) {
        if (table.code[i] != kUnnamedCodon)
            again.fileText += ThreeLetterCode(table.code[i]) + " " + SpellCodon(i) + "\n";
    }
    FUZZ_CHECK(again.Parse());
    FUZZ_CHECK(again.code == table.code);

    // A code's stop codons are its '*' letters; its codon lists cover every named codon once.
    std::vector<std::string> stops;
    ListStopCodons(table.code, stops, kTypeDna);
    FUZZ_CHECK(stops.size() == static_cast<std::size_t>(std::count(table.code.begin(), table.code.end(), '*')));
    std::size_t listed = 0;
    for (char letter : kCodeLetters.substr(0, kCodeLetters.size() - 1)) {
        std::vector<std::string> codons;
        ListCodonsOf(table.code, codons, letter);
        for (const std::string& codon : codons) {
            const auto b = CodonToBaseIndices(codon);
            FUZZ_CHECK(table.code[static_cast<std::size_t>(16 * b[0] + 4 * b[1] + b[2])] == letter);
        }
        listed += codons.size();
    }
    FUZZ_CHECK(listed == named);

    // Translating all 64 codons in index order spells the code; reverse translation gives three
    // letters for each residue that has a codon.
    std::string allCodons;
    for (std::size_t i = 0; i < kCodonCount; ++i)
        allCodons += SpellCodon(i);
    std::string protein;
    TranslateCodons(allCodons, protein, table.code, false);
    FUZZ_CHECK(protein == table.code);
    const std::string residues = "ACDEFGHIKLMNPQRSTVWY*";
    std::size_t withCodon = 0;
    for (char r : residues)
        withCodon += table.code.find(r) != std::string::npos;
    FUZZ_CHECK(ReverseTranslate(residues, table.code).size() == 3 * withCodon);
    return 0;
}
