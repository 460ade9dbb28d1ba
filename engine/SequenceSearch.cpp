#include "SequenceSearch.h"

#include "HugePages.h"
#include "SequenceAlphabets.h"

#include <algorithm>
#include <bit>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using ByteTable = std::array<std::uint8_t, 256>;
using MaskTable = std::array<std::uint32_t, 256>;

constexpr std::size_t kMaxSearchLength = std::size_t{1} << 30;

constexpr ByteTable MakeIndex(std::string_view letters) {
    ByteTable t{};
    for (std::size_t i = 0; i < letters.size(); ++i)
        t[static_cast<unsigned char>(letters[i])] = static_cast<std::uint8_t>(i + 1);
    return t;
}

constexpr ByteTable DnaLetterIndex = MakeIndex("GATC");
constexpr ByteTable RnaLetterIndex = MakeIndex("GAUC");
constexpr ByteTable ProteinLetterIndex = MakeIndex("ACDEFGHIKLMNPQRSTVWY");

// Bit (1 << index) of each residue a pattern letter stands for; "X=ACGT" reads: X stands for A, C, G, T.
constexpr MaskTable MakeStandsFor(const ByteTable& index, std::string_view rows) {
    MaskTable t{};
    std::size_t i = 0;
    while (i < rows.size()) {
        const auto letter = static_cast<unsigned char>(rows[i]);
        i += 2; // letter and '='
        while (i < rows.size() && rows[i] != ' ') {
            t[letter] |= std::uint32_t{1} << index[static_cast<unsigned char>(rows[i])];
            ++i;
        }
        ++i;
    }
    return t;
}

constexpr MaskTable DnaStandsFor =
    MakeStandsFor(DnaLetterIndex, "A=A C=C G=G T=T R=AG Y=CT M=AC K=GT S=CG W=AT B=CGT D=AGT H=ACT V=ACG N=ACGT");
constexpr MaskTable RnaStandsFor =
    MakeStandsFor(RnaLetterIndex, "A=A C=C G=G U=U R=AG Y=CU M=AC K=GU S=CG W=AU B=CGU D=AGU H=ACU V=ACG N=ACGU");
constexpr MaskTable ProteinStandsFor =
    MakeStandsFor(ProteinLetterIndex, "A=A C=C D=D E=E F=F G=G H=H I=I K=K L=L M=M N=N P=P Q=Q R=R S=S T=T V=V W=W Y=Y "
                                      "B=DN Z=EQ X=ACDEFGHIKLMNPQRSTVWY");

// Bit of each sequence letter's own residue; letters outside the table have none, so they match nothing.
constexpr MaskTable MakeResidueBit(const ByteTable& index) {
    MaskTable t{};
    for (std::size_t c = 0; c < 256; ++c)
        t[c] = index[c] ? std::uint32_t{1} << index[c] : 0;
    return t;
}

constexpr MaskTable DnaResidueBit = MakeResidueBit(DnaLetterIndex);
constexpr MaskTable RnaResidueBit = MakeResidueBit(RnaLetterIndex);
constexpr MaskTable ProteinResidueBit = MakeResidueBit(ProteinLetterIndex);

struct KindTables {
    const ByteTable* index;
    const MaskTable* standsFor;
    const MaskTable* residueBit;
};

KindTables TablesOf(char kind) {
    switch (kind) {
    case 'D':
        return {&DnaLetterIndex, &DnaStandsFor, &DnaResidueBit};
    case 'R':
        return {&RnaLetterIndex, &RnaStandsFor, &RnaResidueBit};
    case 'P':
        return {&ProteinLetterIndex, &ProteinStandsFor, &ProteinResidueBit};
    default:
        return {nullptr, nullptr, nullptr};
    }
}

inline unsigned char U(char c) {
    return static_cast<unsigned char>(c);
}

// Boyer-Moore scan with the bad-character rule over text[0, n): windows are compared from the right, and
// after a failing comparison the window moves so that the rightmost pattern letter standing for the text
// letter lies under it, or past it. `end` is the first window end to try (at least m - 1). Returns the
// start of the first match, or n.
template <class Equal>
int ScanWithSkip(const char* text, int n, int m, int end, const std::int32_t* shift, const ByteTable& index,
                 Equal equal) {
    int p = end;
    int i = m - 1;
    while (p < n) {
        if (equal(text[p], i)) {
            if (i == 0)
                return p;
            --i;
            --p;
        } else {
            p += std::max(shift[index[U(text[p])]], m - i);
            i = m - 1;
        }
    }
    return n;
}

// Tests every window from the one ending at `end`: a skip after the allowance is used up could pass over
// windows that still match within it. Returns the start of the first window with at most `allowance`
// failing letters, or n.
int ScanEveryWindow(const char* text, int n, std::string_view pattern, int end, int allowance,
                    const MaskTable& standsFor, const MaskTable& residueBit) {
    const int m = static_cast<int>(pattern.size());
    const char* pat = pattern.data();
    for (int p = end; p < n; ++p) {
        const char* window = text + (p - m + 1);
        int failures = 0;
        int i = m - 1;
        for (; i >= 0; --i) {
            if (!(standsFor[U(pat[i])] & residueBit[U(window[i])]) && ++failures > allowance)
                break;
        }
        if (i < 0)
            return p - m + 1;
    }
    return n;
}

// What each pattern position accepts, for testing sixteen windows at a time.
struct WindowPlan {
    struct Position {
        int offset;
        int count;
        char letters[4];
    };
    std::string_view pattern;
    bool literal = true;
    int allowance = 0;
    const MaskTable* standsFor = nullptr;
    const MaskTable* residueBit = nullptr;
    std::vector<Position> filter; // positions accepting 1 to 4 letters, the most selective first
    int neverMatching = 0;        // positions accepting no letter: a failure in every window
    bool complete = true;         // every position is in the filter, so a window it passes is a match
};

WindowPlan MakePlan(std::string_view pattern, bool literal, int allowance, const KindTables& t) {
    WindowPlan plan;
    plan.pattern = pattern;
    plan.literal = literal;
    plan.allowance = allowance;
    plan.standsFor = t.standsFor;
    plan.residueBit = t.residueBit;
    for (int i = static_cast<int>(pattern.size()) - 1; i >= 0; --i) {
        WindowPlan::Position p{i, 0, {}};
        if (literal) {
            p.letters[p.count++] = pattern[i];
        } else {
            // Residues are upper-case letters; count past four only to know the position is wide.
            const std::uint32_t accepts = (*t.standsFor)[U(pattern[i])];
            for (int c = 'A'; c <= 'Z'; ++c) {
                if (accepts & (*t.residueBit)[c]) {
                    if (p.count < 4)
                        p.letters[p.count] = static_cast<char>(c);
                    ++p.count;
                }
            }
        }
        if (p.count == 0)
            ++plan.neverMatching;
        else if (p.count <= 4)
            plan.filter.push_back(p);
        else
            plan.complete = false;
    }
    std::stable_sort(plan.filter.begin(), plan.filter.end(),
                     [](const WindowPlan::Position& a, const WindowPlan::Position& b) { return a.count < b.count; });
    return plan;
}

// Every letter of the window, compared from the right.
bool WindowMatches(const char* window, const WindowPlan& plan) {
    const char* pat = plan.pattern.data();
    int failures = 0;
    for (int i = static_cast<int>(plan.pattern.size()) - 1; i >= 0; --i) {
        const bool match =
            plan.literal ? window[i] == pat[i] : ((*plan.standsFor)[U(pat[i])] & (*plan.residueBit)[U(window[i])]) != 0;
        if (!match && ++failures > plan.allowance)
            return false;
    }
    return true;
}

#if defined(__SSE2__)
constexpr bool kBlockFilter = true;

struct FilterVectors {
    int offset;
    int count;
    __m128i letters[4];
};

// Bit b set when window start + b fails in at most limit - 1 of the filter's positions. Each window has a
// budget of `limit` failures; the first `unchecked` positions are tested without a branch (for DNA they
// leave a live window in about one block of twenty), then the block stops as soon as every budget is spent.
inline unsigned BlockCandidates(const char* start, const std::vector<FilterVectors>& filter, __m128i limit,
                                std::size_t unchecked) {
    const __m128i one = _mm_set1_epi8(1);
    const __m128i zero = _mm_setzero_si128();
    __m128i budget = limit;
    auto spend = [&](const FilterVectors& p) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + p.offset));
        __m128i match = _mm_cmpeq_epi8(v, p.letters[0]);
        for (int c = 1; c < p.count; ++c)
            match = _mm_or_si128(match, _mm_cmpeq_epi8(v, p.letters[c]));
        budget = _mm_subs_epu8(budget, _mm_andnot_si128(match, one));
    };
    std::size_t k = 0;
    for (; k < unchecked; ++k)
        spend(filter[k]);
    auto spent = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(budget, zero)));
    for (; k < filter.size() && spent != 0xFFFFu; ++k) {
        spend(filter[k]);
        spent = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(budget, zero)));
    }
    return ~spent & 0xFFFFu;
}

// The same with no failure allowed: a window survives while every position matches. The first three
// positions leave about one window in four blocks, so they are tested before the first branch.
inline unsigned ExactBlockCandidates(const char* start, const std::vector<FilterVectors>& filter) {
    auto matches = [start](const FilterVectors& p) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + p.offset));
        __m128i match = _mm_cmpeq_epi8(v, p.letters[0]);
        for (int c = 1; c < p.count; ++c)
            match = _mm_or_si128(match, _mm_cmpeq_epi8(v, p.letters[c]));
        return match;
    };
    const std::size_t head = std::min<std::size_t>(3, filter.size());
    __m128i all = _mm_set1_epi8(-1);
    for (std::size_t k = 0; k < head; ++k)
        all = _mm_and_si128(all, matches(filter[k]));
    auto survivors = static_cast<unsigned>(_mm_movemask_epi8(all));
    for (std::size_t k = head; k < filter.size() && survivors != 0; ++k) {
        all = _mm_and_si128(all, matches(filter[k]));
        survivors = static_cast<unsigned>(_mm_movemask_epi8(all));
    }
    return survivors;
}
#else
constexpr bool kBlockFilter = false;
#endif

// Calls emit(start) for every window of text[0, n) from firstStart on with at most the plan's allowance of
// failures, in increasing order, until emit returns false. Every window is judged, sixteen at a time where
// the filter applies and one by one at the end of the text.
template <class Emit> void ScanWindows(const char* text, int n, int firstStart, const WindowPlan& plan, Emit emit) {
    const int m = static_cast<int>(plan.pattern.size());
    const int lastStart = n - m;
    const int allowance = plan.allowance - plan.neverMatching;
    if (allowance < 0 || firstStart > lastStart)
        return;
    int s = firstStart;
#if defined(__SSE2__)
    if (allowance < static_cast<int>(plan.filter.size()) && allowance < 255) {
        std::vector<FilterVectors> filter;
        filter.reserve(plan.filter.size());
        for (const auto& p : plan.filter) {
            FilterVectors f{p.offset, p.count, {}};
            for (int c = 0; c < p.count; ++c)
                f.letters[c] = _mm_set1_epi8(p.letters[c]);
            filter.push_back(f);
        }
        const __m128i limit = _mm_set1_epi8(static_cast<char>(allowance + 1));
        // The last block whose loads all lie inside the text.
        const int lastBlock = n - m - 15;
        const bool exact = allowance == 0;
        const std::size_t unchecked = std::min(filter.size(), static_cast<std::size_t>(2 * allowance + 4));
        for (; s <= lastBlock; s += 16) {
            unsigned candidates =
                exact ? ExactBlockCandidates(text + s, filter) : BlockCandidates(text + s, filter, limit, unchecked);
            while (candidates) {
                const int start = s + std::countr_zero(candidates);
                candidates &= candidates - 1;
                if ((plan.complete || WindowMatches(text + start, plan)) && !emit(start))
                    return;
            }
        }
    }
#endif
    for (; s <= lastStart; ++s) {
        if (WindowMatches(text + s, plan) && !emit(s))
            return;
    }
}

bool HasLowerCase(std::string_view text) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen letters a step: 'a' to 'z' are the bytes above 0x60 and below 0x7B, both signed-positive.
    const __m128i below = _mm_set1_epi8(0x60);
    const __m128i above = _mm_set1_epi8(0x7B);
    __m128i any = _mm_setzero_si128();
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        any = _mm_or_si128(any, _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above)));
    }
    if (_mm_movemask_epi8(any) != 0)
        return true;
#endif
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i] - 'a') < 26u)
            return true;
    return false;
}

int FirstWindow(std::string_view text, int n, const WindowPlan& plan, int firstStart) {
    int found = n;
    ScanWindows(text.data(), n, firstStart, plan, [&found](int start) {
        found = start;
        return false;
    });
    return found;
}

} // namespace

SequenceSearch::SequenceSearch(std::string_view sequence, std::size_t sequenceLength, char kind, char topology)
    : m_kind(kind), m_topology(topology) {
    std::size_t length = std::min(sequenceLength, sequence.size());
    if (length >= kMaxSearchLength)
        length = 0;
    m_sequence = sequence.substr(0, length);
    if (HasLowerCase(m_sequence)) {
        ResizeWithHugePages(m_upper, m_sequence.size());
        std::transform(m_sequence.begin(), m_sequence.end(), m_upper.begin(), AsciiUpper);
        m_sequence = m_upper;
    }
    m_sequenceLength = static_cast<int>(length);
    if (kind == 'D' || kind == 'R') {
        m_alphabetSize = 4;
        m_shiftTable.assign(5, 0);
    } else if (kind == 'P') {
        m_alphabetSize = 20;
        m_shiftTable.assign(21, 0);
    }
}

int SequenceSearch::LetterIndex(char letter) const {
    const KindTables t = TablesOf(m_kind);
    return t.index ? (*t.index)[U(letter)] : 0;
}

void SequenceSearch::AddShift(char patternLetter, int i) {
    const KindTables t = TablesOf(m_kind);
    if (!t.standsFor)
        return;
    const std::uint32_t residues = (*t.standsFor)[U(patternLetter)];
    for (int r = 1; r <= m_alphabetSize; ++r) {
        if (residues & (std::uint32_t{1} << r))
            m_shiftTable[r] = m_patternLength - 1 - i;
    }
}

std::string SequenceSearch::PreparePattern(std::string_view pattern, int patternLength) {
    const std::size_t m = std::min(pattern.size(), static_cast<std::size_t>(std::max(patternLength, 0)));
    std::string upper(pattern.substr(0, m));
    AsciiUpperInPlace(upper);
    m_patternLength = static_cast<int>(std::min<std::size_t>(m, std::numeric_limits<int>::max()));
    for (int r = 1; r < static_cast<int>(m_shiftTable.size()); ++r)
        m_shiftTable[r] = m_patternLength;
    if (!m_shiftTable.empty()) {
        for (int i = 0; i < m_patternLength; ++i)
            AddShift(upper[i], i);
    }
    m_junction.clear();
    const int L = m_sequenceLength;
    if (IsCircular() && m_patternLength > 1 && m_patternLength <= L) {
        const int base = L - m_patternLength + 1;
        m_junction.reserve(2 * static_cast<std::size_t>(m_patternLength - 1));
        for (int j = 0; j < 2 * (m_patternLength - 1); ++j)
            m_junction.push_back(m_sequence[(base + j) % L]);
    }
    return upper;
}

int SequenceSearch::NextExactLinear(std::string_view pattern, int position) const {
    const int L = m_sequenceLength;
    const int m = m_patternLength;
    if (!Searchable() || m == 0 || m > L || static_cast<int>(pattern.size()) < m || position < 0 || position >= L)
        return L;
    const KindTables t = TablesOf(m_kind);
    const int end = std::max(position, m - 1);
    if (kBlockFilter)
        return FirstWindow(m_sequence, L, MakePlan(pattern.substr(0, m), true, 0, t), end - m + 1);
    const char* pat = pattern.data();
    return ScanWithSkip(m_sequence.data(), L, m, end, m_shiftTable.data(), *t.index,
                        [pat](char c, int i) { return c == pat[i]; });
}

int SequenceSearch::NextApproximateLinear(std::string_view pattern, int position, int allowance) const {
    const int L = m_sequenceLength;
    const int m = m_patternLength;
    if (!Searchable() || m == 0 || m > L || static_cast<int>(pattern.size()) < m || position < 0 || position >= L)
        return L;
    const KindTables t = TablesOf(m_kind);
    const int end = std::max(position, m - 1);
    allowance = std::max(allowance, 0);
    if (kBlockFilter)
        return FirstWindow(m_sequence, L, MakePlan(pattern.substr(0, m), false, allowance, t), end - m + 1);
    if (allowance > 0)
        return ScanEveryWindow(m_sequence.data(), L, pattern.substr(0, m), end, allowance, *t.standsFor, *t.residueBit);
    const char* pat = pattern.data();
    const MaskTable& standsFor = *t.standsFor;
    const MaskTable& residueBit = *t.residueBit;
    return ScanWithSkip(m_sequence.data(), L, m, end, m_shiftTable.data(), *t.index,
                        [&](char c, int i) { return (standsFor[U(pat[i])] & residueBit[U(c)]) != 0; });
}

int SequenceSearch::NextExactCircular(std::string_view pattern, int position) const {
    return NextCircular(pattern, position, 0, true);
}

int SequenceSearch::NextApproximateCircular(std::string_view pattern, int position, int allowance) const {
    return NextCircular(pattern, position, allowance, false);
}

int SequenceSearch::NextCircular(std::string_view pattern, int position, int allowance, bool literal) const {
    const int L = m_sequenceLength;
    const int m = m_patternLength;
    if (!Searchable() || m == 0 || m > L || static_cast<int>(pattern.size()) < m || position < 0 ||
        position > L + m - 2)
        return L;
    // Windows that end before the origin are those of the linear text.
    if (position < L) {
        const int start =
            literal ? NextExactLinear(pattern, position) : NextApproximateLinear(pattern, position, allowance);
        if (start < L)
            return start;
    }
    if (m == 1)
        return L;
    // Windows across the origin, scanned in the junction text whose position j is base + j (mod L).
    const int base = L - m + 1;
    const int n = static_cast<int>(m_junction.size());
    const int end = std::max(position, L) - base;
    const KindTables t = TablesOf(m_kind);
    const char* pat = pattern.data();
    int start;
    if (literal) {
        start = ScanWithSkip(m_junction.data(), n, m, end, m_shiftTable.data(), *t.index,
                             [pat](char c, int i) { return c == pat[i]; });
    } else if (allowance > 0) {
        start =
            ScanEveryWindow(m_junction.data(), n, pattern.substr(0, m), end, allowance, *t.standsFor, *t.residueBit);
    } else {
        const MaskTable& standsFor = *t.standsFor;
        const MaskTable& residueBit = *t.residueBit;
        start = ScanWithSkip(m_junction.data(), n, m, end, m_shiftTable.data(), *t.index,
                             [&](char c, int i) { return (standsFor[U(pat[i])] & residueBit[U(c)]) != 0; });
    }
    return start < n ? base + start : L;
}

bool SequenceSearch::MatchesAt(std::string_view sequence, int sequencePosition, std::string_view pattern,
                               int patternIndex) const {
    const KindTables t = TablesOf(m_kind);
    if (!t.standsFor || sequencePosition < 0 || patternIndex < 0 ||
        static_cast<std::size_t>(sequencePosition) >= sequence.size() ||
        static_cast<std::size_t>(patternIndex) >= pattern.size())
        return false;
    return ((*t.standsFor)[U(pattern[patternIndex])] & (*t.residueBit)[U(sequence[sequencePosition])]) != 0;
}

int SequenceSearch::FindAllExact(std::string_view pattern, int patternLength, std::vector<int>& positions) {
    return Collect(pattern, patternLength, positions, 0, true);
}

int SequenceSearch::FindAllApproximate(std::string_view pattern, int patternLength, std::vector<int>& positions,
                                       int allowance) {
    return Collect(pattern, patternLength, positions, std::max(allowance, 0), false);
}

int SequenceSearch::Collect(std::string_view pattern, int patternLength, std::vector<int>& positions, int allowance,
                            bool literal) {
    const std::string upper = PreparePattern(pattern, patternLength);
    const int L = m_sequenceLength;
    const int m = m_patternLength;
    if (Searchable() && m > 0 && m <= L) {
        const bool circular = IsCircular();
        // Each next search starts with the window one past the last match, so overlapping matches count.
        int p = m - 1;
        if (kBlockFilter) {
            // All windows before the origin in one pass; then, when circular, those across it.
            ScanWindows(m_sequence.data(), L, 0, MakePlan(upper, literal, allowance, TablesOf(m_kind)),
                        [&positions](int start) {
                            positions.push_back(start);
                            return true;
                        });
            p = L;
        }
        while (p < L + (circular ? m - 1 : 0)) {
            int h;
            if (circular)
                h = literal ? NextExactCircular(upper, p) : NextApproximateCircular(upper, p, allowance);
            else
                h = literal ? NextExactLinear(upper, p) : NextApproximateLinear(upper, p, allowance);
            if (h >= L)
                break;
            positions.push_back(h);
            p = h + m;
        }
    }
    positions.push_back(L);
    return static_cast<int>(positions.size());
}

namespace {

enum class RangeCheck { kNothingToSort, kOutsideValues, kSortable };

// Cuts [first, last] to the index array and checks that every index in it points into the values.
RangeCheck CheckRange(std::span<int> index, std::span<const int> values, int first, int& last) {
    last = std::min(last, static_cast<int>(index.size()) - 1);
    if (first < 0 || last <= first)
        return RangeCheck::kNothingToSort;
    for (int k = first; k <= last; ++k) {
        if (index[k] < 0 || static_cast<std::size_t>(index[k]) >= values.size())
            return RangeCheck::kOutsideValues;
    }
    return RangeCheck::kSortable;
}

} // namespace

bool SortIndexByValue(IndexSortState& state, std::span<const int> values, int count, std::span<int> index, int last) {
    state.first = 0;
    state.last = last != 0 ? last : count - 1;
    if (state.mode != 0 && state.mode != 1)
        return false;
    int end = state.last;
    const RangeCheck check = CheckRange(index, values, 0, end);
    if (check != RangeCheck::kSortable)
        return check == RangeCheck::kNothingToSort;
    // Stable: a hit set relies on equal positions keeping their order.
    const auto begin = index.begin();
    if (state.mode == 0)
        std::stable_sort(begin, begin + end + 1, [&](int a, int b) { return values[a] < values[b]; });
    else
        std::stable_sort(begin, begin + end + 1, [&](int a, int b) { return values[a] > values[b]; });
    return true;
}

bool QuickSortIndexByValue(std::span<int> index, std::span<const int> values, int first, int last) {
    const RangeCheck check = CheckRange(index, values, first, last);
    if (check != RangeCheck::kSortable)
        return check == RangeCheck::kNothingToSort;
    std::sort(index.begin() + first, index.begin() + last + 1, [&](int a, int b) { return values[a] < values[b]; });
    return true;
}
