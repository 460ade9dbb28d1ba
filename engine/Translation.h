// Translation of DNA or RNA by a genetic code, reverse translation, and DNA/RNA/protein text conversion.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Translates the bases codon by codon from the first character: 'X' for a codon with a character that is
// no base (ambiguity letters included), the code's letter otherwise; one or two bases left over are ignored.
// Fewer than three bases, or a code that is not 64 letters long: false, the output untouched.
// With stopAtStop the output is cut before the first '*' and the result is true when that happened;
// otherwise the result is false and stops stand as '*'. Linear in the length.
bool TranslateCodons(std::string_view bases, std::string& protein, std::string_view code, bool stopAtStop);

// The reading frames the translation maps show: frames 0 to 2 translate the bases from offset 0, 1, 2;
// frames 3 to 5 translate the reverse complement (for the type: 'D'/'G' or 'R') from offset 0, 1, 2.
// Every codon is translated, stops stand as '*'; a frame with fewer than three bases is empty.
// frameCount is clamped to 0..6.
std::vector<std::string> TranslateReadingFrames(std::string_view bases, int frameCount, std::string_view code,
                                                char type);

// Each residue becomes the IUPAC letters of the bases its codons have at each of the three positions
// (L gives YTN from CTN, TTA, TTG). Residues are matched with the code's letters exactly, so lower-case
// residues and letters with no codon add nothing. Empty for an empty protein or a code not 64 long.
std::string ReverseTranslate(std::string_view protein, std::string_view code);

// Clears the output, then converts 'D' to 'R' (T to U) or 'R' to 'D' (U to T), keeping the case, with a
// zero byte for every character that is not a base of the source type; these return false.
// 'D' or 'R' to 'P' returns TranslateCodons of the text. Any other pair gives false and an empty output.
bool ConvertSequenceText(std::string_view text, std::string& out, char fromType, char toType, std::string_view code,
                         bool stopAtStop);
