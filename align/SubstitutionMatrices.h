// Built-in substitution tables of the aligner and their expansion into a working score matrix.
#pragma once

#include "AlignAlphabets.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

// Dynamic-programming scores and gap costs. 64 bits, so that no gap option, however large, can overflow
// a sum over a long sequence; every value that fits 32 bits is the same as in 32 bits.
using DpScore = std::int64_t;

// Truncation toward zero of a cost computed in floating point, bounded so later sums cannot overflow.
inline DpScore TruncateScore(double value) {
    constexpr double kLimit = 1e12;
    if (std::isnan(value))
        return 0;
    if (value > kLimit)
        return static_cast<DpScore>(kLimit);
    if (value < -kLimit)
        return static_cast<DpScore>(-kLimit);
    return static_cast<DpScore>(value);
}

// A table in storage form: the lower triangle with the diagonal, row by row in its letter order.
using MatrixTable = std::span<const short>;
using ScoreMatrix = std::array<std::array<int, kScoreMatrixSize>, kScoreMatrixSize>;
using MatrixXref = std::array<short, 32>;

inline constexpr std::size_t kProteinTableSize = 23 * 24 / 2;
inline constexpr std::size_t kNucleotideTableSize = 17 * 18 / 2;

extern const std::array<short, kProteinTableSize> Blosum30Matrix;
extern const std::array<short, kProteinTableSize> Blosum40Matrix;
extern const std::array<short, kProteinTableSize> Blosum45Matrix;
extern const std::array<short, kProteinTableSize> Blosum62Matrix;
extern const std::array<short, kProteinTableSize> Blosum80Matrix;
extern const std::array<short, kProteinTableSize> Pam20Matrix;
extern const std::array<short, kProteinTableSize> Pam60Matrix;
extern const std::array<short, kProteinTableSize> Pam120Matrix;
extern const std::array<short, kProteinTableSize> Pam350Matrix;
extern const std::array<short, kProteinTableSize> Gonnet40Matrix;
extern const std::array<short, kProteinTableSize> Gonnet80Matrix;
extern const std::array<short, kProteinTableSize> Gonnet120Matrix;
extern const std::array<short, kProteinTableSize> Gonnet160Matrix;
extern const std::array<short, kProteinTableSize> Gonnet250Matrix;
extern const std::array<short, kProteinTableSize> Gonnet350Matrix;
extern const std::array<short, kProteinTableSize> IdentityMatrix;
extern const std::array<short, kNucleotideTableSize> IubNucleotideMatrix;
extern const std::array<short, kNucleotideTableSize> SimpleNucleotideMatrix;

// The protein and nucleotide families a run may name.
bool IsKnownProteinMatrixFamily(std::string_view family);
bool IsKnownDnaMatrixFamily(std::string_view family);

// The cross-reference of a table's letter order to residue codes; -1 beyond the order.
MatrixXref BuildMatrixXref(std::string_view order);
