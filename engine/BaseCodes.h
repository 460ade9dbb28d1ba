// Two-bit numbers of the four bases, the order of the codon index (16 b1 + 4 b2 + b3): the ORF finder and
// the site scans read text through the same table.
#pragma once

#include <array>
#include <cstdint>

// Every byte that is not a base of the table.
inline constexpr std::uint8_t kNoBase = 4;

// G 0, A 1, third (T or U) 2, C 3, in either case; kNoBase for every other byte.
constexpr std::array<std::uint8_t, 256> TwoBitBaseCodes(char third) {
    std::array<std::uint8_t, 256> t{};
    t.fill(kNoBase);
    const char bases[4] = {'G', 'A', third, 'C'};
    for (std::uint8_t b = 0; b < 4; ++b) {
        t[static_cast<unsigned char>(bases[b])] = b;
        t[static_cast<unsigned char>(bases[b] - 'A' + 'a')] = b;
    }
    return t;
}
