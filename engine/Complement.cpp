#include "Complement.h"

#include "HugePages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <utility>

namespace {

using ComplementTable = std::array<char, 256>;

constexpr ComplementTable MakeTable(std::string_view pairs) {
    ComplementTable t{};
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        t[static_cast<unsigned char>(pairs[i])] = pairs[i + 1];
        t[static_cast<unsigned char>(pairs[i + 1])] = pairs[i];
    }
    return t;
}

constexpr ComplementTable DnaComplementMap = MakeTable("GCATRYMKSSWWBVDHNNgcatrymksswwbvdhnn");
constexpr ComplementTable RnaComplementMap = MakeTable("GCAUgcau");

// Unbiased draw from 0..range-1: raw values past the last whole multiple of the range are drawn again.
// Ranges beyond 32 bits (texts over 4 GiB) take two outputs per draw, so the loop always ends.
std::uint64_t UniformIndex(std::mt19937& rng, std::uint64_t range) {
    constexpr std::uint64_t kSpan32 = std::uint64_t{1} << 32;
    if (range <= kSpan32) {
        const std::uint64_t limit = kSpan32 - kSpan32 % range;
        std::uint64_t r;
        do {
            r = rng();
        } while (r >= limit);
        return r % range;
    }
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    std::uint64_t r;
    do {
        r = (static_cast<std::uint64_t>(rng()) << 32) | rng();
    } while (r >= limit);
    return r % range;
}

} // namespace

char ComplementBase(char c, char type) {
    const auto i = static_cast<unsigned char>(c);
    switch (type) {
    case 'D':
    case 'G':
        return DnaComplementMap[i];
    case 'R':
        return RnaComplementMap[i];
    default:
        return '\0';
    }
}

namespace {

const ComplementTable* TableOf(char type) {
    return (type == 'D' || type == 'G') ? &DnaComplementMap : type == 'R' ? &RnaComplementMap : nullptr;
}

} // namespace

std::string ReverseComplement(std::string_view text, char type) {
    const std::size_t n = text.size();
    std::string out;
    ResizeWithHugePages(out, n);
    const ComplementTable* table = TableOf(type);
    if (table == nullptr)
        return out;
    // The table is chosen once, so the loop is a plain byte lookup over whole chromosomes.
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    char* dst = out.data();
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = (*table)[in[n - 1 - i]];
    return out;
}

void ReverseComplementInPlace(std::string& text, char type) {
    const ComplementTable* table = TableOf(type);
    if (table == nullptr) {
        std::fill(text.begin(), text.end(), '\0');
        return;
    }
    // Swap the two ends' complements, meeting in the middle (an odd middle letter is complemented once).
    char* a = text.data();
    char* b = a + text.size();
    while (b - a > 1) {
        --b;
        const char left = (*table)[static_cast<unsigned char>(*a)];
        *a++ = (*table)[static_cast<unsigned char>(*b)];
        *b = left;
    }
    if (a != b)
        *a = (*table)[static_cast<unsigned char>(*a)];
}

char IupacCodeOfBases(std::string_view text) {
    static constexpr char kCodes[16] = {'\0', 'C', 'T', 'Y', 'A', 'M', 'W', 'H',
                                        'G',  'S', 'K', 'B', 'R', 'V', 'D', 'N'};
    unsigned sum = 0;
    if (text.find('G') != std::string_view::npos)
        sum |= 8;
    if (text.find('A') != std::string_view::npos)
        sum |= 4;
    if (text.find('T') != std::string_view::npos)
        sum |= 2;
    if (text.find('C') != std::string_view::npos)
        sum |= 1;
    return kCodes[sum];
}

std::string ShuffleSequence(std::string_view text) {
    std::random_device device;
    return ShuffleSequence(text, static_cast<std::uint32_t>(device()));
}

std::string ShuffleSequence(std::string_view text, std::uint32_t seed) {
    std::string out(text);
    std::mt19937 rng(seed);
    for (std::size_t i = 1; i < out.size(); ++i) {
        const std::size_t j = static_cast<std::size_t>(UniformIndex(rng, static_cast<std::uint64_t>(i) + 1));
        if (j != i)
            std::swap(out[i], out[j]);
    }
    return out;
}
