// The aligner's residue alphabet, the letter orders of its built-in tables and its residue groups.
#pragma once

#include <array>
#include <string_view>

// Residue code = position of the letter in this text; '-' (24) is never produced from input.
inline constexpr std::string_view ResidueCodes = "ABCDEFGHIKLMNPQRSTUVWXYZ-";
inline constexpr std::string_view AminoMatrixOrder = "ABCDEFGHIKLMNPQRSTVWXYZ";
inline constexpr std::string_view NucleotideMatrixOrder = "ABCDGHKMNRSTUVWXY";

// Special codes of an encoded row.
inline constexpr unsigned char kEndMarkCode = 253;    // after the last residue of an intake row
inline constexpr unsigned char kUnknownCode = 255;    // a letter outside ResidueCodes
inline constexpr unsigned char kWorkRowEndCode = 127; // end of a work row of the group alignment

// The working score matrix is indexed directly by code 0..33 (residues, the gap codes 30 and 31).
inline constexpr int kScoreMatrixSize = 34;

// Column groups of the conservation line; each list ends with an empty text.
inline constexpr std::array<std::string_view, 10> StrongConservationGroups = {"STA",  "NEQK", "NHQK", "NDEQ", "QHRK",
                                                                              "MILV", "MILF", "HY",   "FYW",  ""};
inline constexpr std::array<std::string_view, 12> WeakConservationGroups = {
    "CSA", "ATV", "SAG", "STNK", "STPA", "SGND", "SNDEQK", "NDEQHK", "NEQHRK", "FVLIM", "HFY", ""};
