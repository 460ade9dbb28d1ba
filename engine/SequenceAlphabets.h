// The letter sets of the four sequence types, type detection and letter validation.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Sequence type letters: 'D' DNA, 'R' RNA, 'P' protein, 'G' degenerate DNA, 0 none.
inline constexpr char kTypeDna = 'D';
inline constexpr char kTypeRna = 'R';
inline constexpr char kTypeProtein = 'P';
inline constexpr char kTypeDegenerateDna = 'G';

// Topology letters.
inline constexpr char kTopologyLinear = 'L';
inline constexpr char kTopologyCircular = 'C';

struct SequenceAlphabets {
    std::string dnaLetters;
    std::string degenerateDnaLetters;
    std::string rnaLetters;
    std::string degenerateRnaLetters;
    std::string proteinLetters;
    std::string ambiguousProteinLetters;

    SequenceAlphabets();

    // The plain set a sequence of the type must hold; empty for an unknown type.
    const std::string& LetterSet(char type) const;
    // The wider set a search pattern for the type may use; empty for an unknown type.
    const std::string& PatternSet(char type) const;

    bool IsValidLetter(char type, char c) const;
    bool IsValidText(char type, std::string_view text) const;
    // Judges the text up to its first zero byte; returns 'D', 'R', 'P', 'G' or 0.
    char DetectType(const char* text) const;
    char DetectType(const std::string& text) const { return DetectType(text.c_str()); }
    // Erases in place every letter not valid for the type; returns the new length.
    std::size_t RemoveInvalid(std::string& text, char type) const;

private:
    std::string m_none;
};

// Keeps, in place and in order, the characters of the text found in the letter set; returns the new length.
std::size_t FilterToAlphabet(std::string& text, std::string_view letters);

// ASCII-only case changes: the GUI sets a locale, and sequence letters must not follow it.
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
void AsciiUpperInPlace(std::string& text);
void AsciiLowerInPlace(std::string& text);
