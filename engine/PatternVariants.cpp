/*
 * Builds spacer vectors, which say how much filler goes after each letter of a search pattern, and
 * turns one vector into pattern text. Counts are computed first with saturating 64-bit helpers, so
 * an oversized request reads as the largest value instead of wrapping. WithinCaps then checks that
 * count, and the count times the vector length, against the header caps before any memory is
 * reserved. Generate yields exactly CountVariants vectors in lexicographic order. LengthVectors
 * and PositionCombinations enumerate plain odometer and combination sequences. SortCombinations
 * and UniqueCombinations act only on the first count vectors of a list and compare only a prefix.
 */
#include "PatternVariants.h"

#include <algorithm>
#include <limits>

namespace {

// Being the largest value, a saturated result compares above every cap, so an overflowing count
// always fails WithinCaps.
constexpr std::int64_t kSaturated = std::numeric_limits<std::int64_t>::max();

std::int64_t SaturatingMultiply(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    // An overflow in either direction reads as kSaturated, never as a wrapped or negative number.
    return __builtin_mul_overflow(a, b, &r) ? kSaturated : r;
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    return __builtin_add_overflow(a, b, &r) ? kSaturated : r;
}

// C(n, k), saturated.
std::int64_t Binomial(std::int64_t n, std::int64_t k) {
    if (k < 0 || k > n)
        return 0;
    // Taking the smaller of k and n - k keeps the loop short: C(100, 98) takes two steps.
    k = std::min(k, n - k);
    unsigned __int128 c = 1;
    for (std::int64_t j = 1; j <= k; ++j) {
        // C(n, j) = C(n, j - 1) * (n - j + 1) / j is exact at every step.
        c = c * static_cast<unsigned __int128>(n - j + 1) / static_cast<unsigned __int128>(j);
        // C(n, j) grows with j up to k, which is at most n / 2, so once a step passes the cap the
        // final value would too.
        if (c > static_cast<unsigned __int128>(kSaturated))
            return kSaturated;
    }
    return static_cast<std::int64_t>(c);
}

std::int64_t Power(std::int64_t base, std::int64_t exponent) {
    std::int64_t r = 1;
    // Stops once r is 0, so Power(0, j) is 0 for j > 0, while Power(x, 0) is 1.
    for (std::int64_t i = 0; i < exponent && r != 0; ++i) {
        r = SaturatingMultiply(r, base);
        if (r == kSaturated)
            break;
    }
    return r;
}

// One vector is as long as the pattern itself, so the entry cap applies from two vectors on.
bool WithinCaps(std::int64_t count, std::int64_t length) {
    return count <= 1 || (count <= kMaxPatternVariants && SaturatingMultiply(count, length) <= kMaxVariantEntries);
}

// Only the first n entries are compared, with a negative n counting as 0. A shorter vector
// compares by what it has, and a proper prefix sorts first.
bool LexLess(const SpacerVector& a, const SpacerVector& b, int n) {
    const std::size_t k = static_cast<std::size_t>(std::max(n, 0));
    return std::lexicographical_compare(a.begin(), a.begin() + std::min(k, a.size()), b.begin(),
                                        b.begin() + std::min(k, b.size()));
}

bool PrefixEqual(const SpacerVector& a, const SpacerVector& b, int n) {
    return !LexLess(a, b, n) && !LexLess(b, a, n);
}

} // namespace

std::int64_t SpacerCombinations::LengthVectors(std::vector<SpacerVector>& out) const {
    out.clear();
    const int k = std::max(gapSlots, 0);
    const int top = std::max(maximum, 0);
    // For example, maximum 2 and 3 slots give 3^3 = 27 vectors.
    const std::int64_t count = Power(top + 1, k);
    if (!WithinCaps(count, k))
        return kTooManyVariants;
    out.reserve(static_cast<std::size_t>(count));
    SpacerVector v(k, 0);
    // The last entry runs fastest, and entries at the top roll over to 0 and carry left: with
    // maximum 1 and 2 slots the order is 00, 01, 10, 11. With 0 slots, one empty vector is made.
    for (;;) {
        out.push_back(v);
        int i = k - 1;
        while (i >= 0 && v[i] == top)
            v[i--] = 0;
        if (i < 0)
            break;
        ++v[i];
    }
    return count;
}

std::int64_t SpacerCombinations::PositionCombinations(int letters, std::vector<SpacerVector>& out) const {
    out.clear();
    const int k = std::max(gapSlots, 0);
    const int n = letters - 1; // gap positions 0 .. n - 1
    if (n < k)
        return 0;
    const std::int64_t count = Binomial(n, k);
    if (!WithinCaps(count, k))
        return kTooManyVariants;
    out.reserve(static_cast<std::size_t>(count));
    SpacerVector v(k);
    for (int i = 0; i < k; ++i)
        v[i] = i;
    // With n 3 and 2 slots the order is 01, 02, 12: from 02, entry 1 sits at its limit n - k + 1 =
    // 2, so entry 0 rises to 1 and entry 1 follows at 2.
    for (;;) {
        out.push_back(v);
        // Rightmost entry that can still move right.
        int i = k - 1;
        while (i >= 0 && v[i] == n - k + i)
            --i;
        if (i < 0)
            break;
        ++v[i];
        for (int j = i + 1; j < k; ++j)
            v[j] = v[j - 1] + 1;
    }
    return count;
}

std::int64_t SpacerCombinations::CountVariants(int letters) const {
    const int k = std::max(gapSlots, 0);
    const int top = std::max(maximum, 0);
    // Without slots the pattern itself is the one variant, even for zero letters.
    if (k == 0)
        return 1;
    const std::int64_t gaps = static_cast<std::int64_t>(letters) - 1;
    if (gaps < k)
        return 0;
    std::int64_t sum = 0;
    // Term j chooses j of the a - 1 gap positions and a length from 1 to maximum for each. For 4
    // letters, 2 slots and maximum 2 the sum is 1 + 3*2 + 3*4 = 19. A maximum of 0 leaves only the
    // j = 0 term, 1.
    for (int j = 0; j <= k && sum != kSaturated; ++j)
        sum = SaturatingAdd(sum, SaturatingMultiply(Binomial(gaps, j), Power(top, j)));
    return sum;
}

std::int64_t SpacerCombinations::Generate(int letters, std::vector<SpacerVector>& out) const {
    out.clear();
    const int a = std::max(letters, 0);
    const int k = std::max(gapSlots, 0);
    const int top = std::max(maximum, 0);
    const std::int64_t count = CountVariants(letters);
    if (count == 0)
        return 0;
    // The entry cap uses a, the vector length, so long patterns reach it sooner.
    if (!WithinCaps(count, a))
        return kTooManyVariants;
    out.reserve(static_cast<std::size_t>(count));
    // Lexicographic successor: raise the rightmost gap that may still grow (below the maximum, and not a new
    // nonzero entry once `gapSlots` are in use) and clear every gap after it.
    SpacerVector v(a, 0);
    int nonzero = 0;
    for (;;) {
        out.push_back(v);
        // Starting at a - 2 keeps the last entry 0 throughout.
        int i = a - 2;
        int nonzeroAfter = 0;
        for (; i >= 0; --i) {
            // nonzeroBefore counts the nonzero entries left of i; after raising v[i] and clearing
            // the tail the vector holds nonzeroBefore + 1. Example with 3 letters, 1 slot, maximum
            // 1: 000, then 010, then 100. From 100, raising entry 1 would make a second nonzero,
            // so the walk ends at 3 vectors, matching CountVariants.
            const int nonzeroBefore = nonzero - nonzeroAfter - (v[i] != 0);
            if (v[i] < top && nonzeroBefore + 1 <= k)
                break;
            nonzeroAfter += v[i] != 0;
        }
        if (i < 0)
            break;
        nonzero -= nonzeroAfter;
        std::fill(v.begin() + i + 1, v.end(), 0);
        // nonzero grows only when v[i] goes from 0 to nonzero.
        if (v[i]++ == 0)
            ++nonzero;
    }
    return static_cast<std::int64_t>(out.size());
}

void SortCombinations(int count, int n, std::vector<SpacerVector>& list) {
    // count is clamped to 0..list.size(), and vectors after it keep their places.
    const std::size_t c = std::min(static_cast<std::size_t>(std::max(count, 0)), list.size());
    std::stable_sort(list.begin(), list.begin() + c,
                     [n](const SpacerVector& a, const SpacerVector& b) { return LexLess(a, b, n); });
}

int UniqueCombinations(int count, int n, std::vector<SpacerVector>& list) {
    const std::size_t c = std::min(static_cast<std::size_t>(std::max(count, 0)), list.size());
    // Erasing only up to c keeps the vectors after the first count, which move down behind the
    // kept ones.
    const auto end = std::unique(list.begin(), list.begin() + c,
                                 [n](const SpacerVector& a, const SpacerVector& b) { return PrefixEqual(a, b, n); });
    const int kept = static_cast<int>(end - list.begin());
    list.erase(end, list.begin() + c);
    return kept;
}

std::string InsertSpacers(std::string_view pattern, std::string_view filler, const SpacerVector& spacers) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        out.push_back(pattern[i]);
        // Filler goes only between letters, and a negative entry runs the inner loop zero times.
        // For example, pattern AC with filler N and spacers {2, 0} gives ANNC.
        if (i + 1 < pattern.size() && i < spacers.size()) {
            for (int k = 0; k < spacers[i]; ++k)
                out.append(filler);
        }
    }
    return out;
}
