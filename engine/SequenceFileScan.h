// The byte loops of the sequence file reader that run over whole files: cleaning the letters and finding
// the few bytes that content detection looks for. Vector forms where the processor has them, each with the
// plain loop it must equal.
#pragma once

#include <cstddef>
#include <string_view>

// What cleaning kept.
struct CleanedLetters {
    std::size_t count = 0;      // letters kept
    bool onlyPlainBases = true; // every kept letter is G, A, T or C (after upper-casing); true when none kept
};

// Upper-cases the ASCII letters and drops white space (blank, tab, LF, VT, FF, CR) and zero bytes from src
// into dst, which may be src itself or lie before it; returns the count kept and whether only G, A, T, C
// remain. Sixteen bytes a step where no byte is dropped.
CleanedLetters CleanLetters(const char* src, std::size_t size, char* dst);
// The same one byte at a time: the reference the vector form is tested against.
CleanedLetters CleanLettersBytewise(const char* src, std::size_t size, char* dst);

// The first position at or after `from` that holds one of the bytes (at most four); npos when none.
std::size_t FindFirstOfBytes(std::string_view text, std::size_t from, std::string_view bytes);
