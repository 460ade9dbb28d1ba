/*
 * Keeps the letter sets of DNA, degenerate DNA, RNA and protein, plain and pattern-wide, and
 * answers questions about text against them. Validation, type detection and filtering each turn a
 * set into a LetterMask, a 256-entry table, so every byte costs one lookup. DetectType tallies
 * each byte against four masks at once and picks a type from those counts.
 */
#include "SequenceAlphabets.h"

#include <algorithm>
#include <array>

namespace {

// Membership table for one letter set, indexed by unsigned byte.
struct LetterMask {
    // Zero-initialised, so every byte not named in the letters tests false; a repeated letter only
    // sets its entry twice.
    std::array<bool, 256> in{};
    explicit LetterMask(std::string_view letters) {
        for (char c : letters)
            in[static_cast<unsigned char>(c)] = true;
    }
    bool operator()(char c) const { return in[static_cast<unsigned char>(c)]; }
};

} // namespace

SequenceAlphabets::SequenceAlphabets()
    : dnaLetters("GATCgatc"), degenerateDnaLetters("GATCRYMKSWBDHVNgatcrymkswbdhvn"), rnaLetters("GAUCgauc"),
      degenerateRnaLetters("GAUCRYMKSWBDHVNgaucrymkswbdhvn"),
      proteinLetters("ACDEFGHIKLMNPQRSTVWYacdefghiklmnpqrstvwy"),
      ambiguousProteinLetters("ABCDEFGHIKLMNPQRSTVWXYZabcdefghiklmnpqrstvwxyz") {}

// An unknown type gets the empty member m_none, so the returned reference stays valid and callers
// see no letters.
const std::string& SequenceAlphabets::LetterSet(char type) const {
    switch (type) {
    case kTypeDna:
        return dnaLetters;
    case kTypeDegenerateDna:
        return degenerateDnaLetters;
    case kTypeRna:
        return rnaLetters;
    case kTypeProtein:
        return proteinLetters;
    default:
        return m_none;
    }
}

const std::string& SequenceAlphabets::PatternSet(char type) const {
    switch (type) {
    case kTypeDna:
    case kTypeDegenerateDna:
        return degenerateDnaLetters;
    case kTypeRna:
        return degenerateRnaLetters;
    case kTypeProtein:
        return ambiguousProteinLetters;
    default:
        return m_none;
    }
}

// Checks the plain set, unlike IsValidText: for 'D', 'N' is no valid letter here but passes
// IsValidText.
bool SequenceAlphabets::IsValidLetter(char type, char c) const {
    const std::string& set = LetterSet(type);
    return !set.empty() && set.find(c) != std::string::npos;
}

// Empty text of a known type is valid: all_of over nothing is true.
bool SequenceAlphabets::IsValidText(char type, std::string_view text) const {
    const std::string& set = PatternSet(type);
    if (set.empty())
        return false;
    const LetterMask mask(set);
    return std::all_of(text.begin(), text.end(), mask);
}

char SequenceAlphabets::DetectType(const char* text) const {
    if (text == nullptr)
        return 0;
    const LetterMask isDna(dnaLetters), isRna(rnaLetters), isProtein(proteinLetters),
        isDegenerate(degenerateDnaLetters);
    std::size_t nD = 0, nR = 0, nP = 0, nG = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        nD += isDna(*p);
        nR += isRna(*p);
        nP += isProtein(*p);
        nG += isDegenerate(*p);
    }
    // Largest tally wins; ties go to the earlier of D, R, P, G, except that protein and degenerate DNA
    // tied is degenerate DNA: every IUPAC letter but B is also an amino acid, so DNA with one N ties.
    if (nD >= 1 && nD >= nR && nD >= nP && nD >= nG)
        return kTypeDna;
    if (nR >= 1 && nR >= nD && nR >= nP && nR >= nG)
        return kTypeRna;
    if (nP >= 1 && nP >= nR && nP >= nD && nP > nG)
        return kTypeProtein;
    if (nG >= 1 && nG >= nR && nG >= nP && nG >= nD)
        return kTypeDegenerateDna;
    // Reached only when every tally is zero, as for empty text or digits alone.
    return 0;
}

std::size_t SequenceAlphabets::RemoveInvalid(std::string& text, char type) const {
    return FilterToAlphabet(text, LetterSet(type));
}

std::size_t FilterToAlphabet(std::string& text, std::string_view letters) {
    const LetterMask keep(letters);
    // remove_if keeps the surviving bytes in their order.
    text.erase(std::remove_if(text.begin(), text.end(), [&](char c) { return !keep(c); }), text.end());
    return text.size();
}

void AsciiUpperInPlace(std::string& text) {
    for (char& c : text)
        c = AsciiUpper(c);
}

void AsciiLowerInPlace(std::string& text) {
    for (char& c : text)
        c = AsciiLower(c);
}
