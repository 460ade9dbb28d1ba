// Base complements, reverse complement, IUPAC codes of base sets and shuffling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The complement for types 'D' and 'G' (IUPAC letters too) or 'R' (plain letters only);
// the zero byte where the table has none or for another type.
char ComplementBase(char c, char type);

// Each letter complemented (zero byte where there is none), then the order reversed.
std::string ReverseComplement(std::string_view text, char type);
// The same in place, for a caller that gives up the text: no second buffer.
void ReverseComplementInPlace(std::string& text, char type);

// The IUPAC letter for the set of upper-case G, A, T, C found in the text; the zero byte for none.
char IupacCodeOfBases(std::string_view text);

// The same letters in a random order; seeded afresh from the random device on every call.
std::string ShuffleSequence(std::string_view text);
// The same shuffle from a given seed of the 32-bit Mersenne Twister, so results can be reproduced.
std::string ShuffleSequence(std::string_view text, std::uint32_t seed);
