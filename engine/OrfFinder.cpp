#include "OrfFinder.h"

#include "BaseCodes.h"
#include "ParallelTeam.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kMaxSearchLength = std::size_t{1} << 30; // as the search: longer texts find nothing
constexpr std::array<std::uint8_t, 256> DnaBases = TwoBitBaseCodes('T');
constexpr std::array<std::uint8_t, 256> RnaBases = TwoBitBaseCodes('U');
constexpr int kStartCodon = 16 * 1 + 4 * 2 + 0; // ATG / AUG
constexpr int kNoCodon = 64;

// Below this length one thread finds the frames faster than a team would; above it the text is cut into
// stretches of at least this much.
constexpr std::size_t kParallelLength = std::size_t{1} << 22;
constexpr std::size_t kLeastStretch = std::size_t{1} << 20;
// A start whose in-frame stop lies beyond the stretch being scanned.
constexpr int kStopNotYetSeen = -1;

// The codons of one sequence, visited from the top down: a start gets the nearest stop already met in its
// frame (position mod 3), for that lies after it.
class CodonScan {
public:
    CodonScan(std::string_view code, std::string_view sequence, char type, int minimumLength)
        : m_text(sequence.data()), m_bases(type == 'D' ? DnaBases : RnaBases), m_minimum(minimumLength) {
        // The stop codons of the code as one bit per codon index; a code of another length has none.
        if (code.size() == 64) {
            for (std::size_t i = 0; i < 64; ++i)
                if (code[i] == '*')
                    m_stops |= std::uint64_t{1} << i;
        }
#if defined(__SSE2__)
        const char third = type == 'D' ? 't' : 'u';
        const char lower[4] = {'g', 'a', third, 'c'};
        auto want = [&](unsigned index) {
            m_wanted.push_back({_mm_set1_epi8(lower[(index >> 4) & 3]), _mm_set1_epi8(lower[(index >> 2) & 3]),
                                _mm_set1_epi8(lower[index & 3])});
        };
        want(static_cast<unsigned>(kStartCodon));
        for (unsigned i = 0; i < 64; ++i)
            if ((m_stops >> i) & 1u)
                want(i);
#endif
    }

    int CodonAt(std::size_t p, std::size_t q, std::size_t r) const {
        const unsigned b1 = m_bases[static_cast<unsigned char>(m_text[p])];
        const unsigned b2 = m_bases[static_cast<unsigned char>(m_text[q])];
        const unsigned b3 = m_bases[static_cast<unsigned char>(m_text[r])];
        return (b1 | b2 | b3) & kNoBase ? kNoCodon : static_cast<int>(16 * b1 + 4 * b2 + b3);
    }

    // A start is kept when its frame is long enough, or with kStopNotYetSeen when its stop is still unknown.
    void Visit(int p, int codon, std::array<int, 3>& nextStop, std::vector<OpenReadingFrame>& frames) const {
        const auto frame = static_cast<std::size_t>(p % 3);
        if (codon == kStartCodon && (nextStop[frame] == kStopNotYetSeen || nextStop[frame] - p >= m_minimum))
            frames.push_back({p, nextStop[frame]});
        if (codon != kNoCodon && (m_stops >> codon) & 1u)
            nextStop[frame] = p;
    }

    // Visits the codons at positions to - 1 down to from, each p with p + 2 inside the text.
    void Scan(std::size_t from, std::size_t to, std::array<int, 3>& nextStop,
              std::vector<OpenReadingFrame>& frames) const {
        // Sixteen positions at a time, a mask of those whose codon may be a start or a stop: their letters
        // equal the codon's in either case (x | 0x20 is 'a' only for A and a, and so on). Only those are
        // visited. A block reads two letters past its last position, which lie before `to` + 2.
        std::size_t firstBlock = 0, endBlock = 0;
#if defined(__SSE2__)
        firstBlock = (from + 15) / 16;
        endBlock = std::max(firstBlock, to / 16);
#endif
        const std::size_t low = endBlock > firstBlock ? endBlock * 16 : from;
        for (std::size_t p = to; p-- > low;)
            Visit(static_cast<int>(p), CodonAt(p, p + 1, p + 2), nextStop, frames);
        if (endBlock <= firstBlock)
            return;
#if defined(__SSE2__)
        const __m128i caseBit = _mm_set1_epi8(0x20);
        for (std::size_t b = endBlock; b-- > firstBlock;) {
            const char* at = m_text + 16 * b;
            const __m128i v0 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), caseBit);
            const __m128i v1 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), caseBit);
            const __m128i v2 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2)), caseBit);
            __m128i any = _mm_setzero_si128();
            for (const Wanted& w : m_wanted)
                any = _mm_or_si128(
                    any, _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(v0, w.first), _mm_cmpeq_epi8(v1, w.second)),
                                       _mm_cmpeq_epi8(v2, w.third)));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(any));
            while (mask) {
                const int bit = 31 - std::countl_zero(mask);
                mask &= ~(1u << bit);
                const std::size_t p = 16 * b + static_cast<std::size_t>(bit);
                Visit(static_cast<int>(p), CodonAt(p, p + 1, p + 2), nextStop, frames);
            }
        }
#endif
        for (std::size_t p = firstBlock * 16; p-- > from;)
            Visit(static_cast<int>(p), CodonAt(p, p + 1, p + 2), nextStop, frames);
    }

    int Minimum() const {
        return m_minimum;
    }

private:
    const char* m_text;
    const std::array<std::uint8_t, 256>& m_bases;
    std::uint64_t m_stops = 0;
    int m_minimum;
#if defined(__SSE2__)
    struct Wanted {
        __m128i first, second, third;
    };
    std::vector<Wanted> m_wanted;
#endif
};

// Stretches scanned side by side, each from its top down without knowing the stops above it; then, from the
// last stretch to the first, each start still without a stop gets the first stop of its frame above its
// stretch, and the frames too short for it are dropped. The frames are those of the one pass from the top.
void FindInStretches(const CodonScan& scan, std::size_t positions, std::array<int, 3> carry,
                     std::vector<OpenReadingFrame>& frames, std::vector<OpenReadingFrame>& top) {
    const auto stretches = static_cast<std::int64_t>(
        std::min<std::size_t>(4 * static_cast<std::size_t>(ParallelThreads()), positions / kLeastStretch));
    struct Stretch {
        std::vector<OpenReadingFrame> frames; // from the top down
        std::array<int, 3> firstStop{kStopNotYetSeen, kStopNotYetSeen, kStopNotYetSeen};
    };
    std::vector<Stretch> pieces(static_cast<std::size_t>(stretches));
    ParallelFor(stretches, [&](std::int64_t k) {
        const auto from = static_cast<std::size_t>(static_cast<std::int64_t>(positions) * k / stretches);
        const auto to = static_cast<std::size_t>(static_cast<std::int64_t>(positions) * (k + 1) / stretches);
        Stretch& piece = pieces[static_cast<std::size_t>(k)];
        scan.Scan(from, to, piece.firstStop, piece.frames);
    });
    std::size_t total = top.size();
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        std::size_t kept = 0;
        for (OpenReadingFrame f : piece->frames) {
            if (f.stop == kStopNotYetSeen) {
                f.stop = carry[static_cast<std::size_t>(f.start % 3)];
                if (f.stop - f.start < scan.Minimum())
                    continue;
            }
            piece->frames[kept++] = f;
        }
        piece->frames.resize(kept);
        total += kept;
        for (std::size_t r = 0; r < 3; ++r)
            if (piece->firstStop[r] != kStopNotYetSeen)
                carry[r] = piece->firstStop[r];
    }
    frames.reserve(total);
    for (const Stretch& piece : pieces)
        frames.insert(frames.end(), piece.frames.rbegin(), piece.frames.rend());
    frames.insert(frames.end(), top.rbegin(), top.rend());
}

} // namespace

void FindOpenReadingFrames(std::string_view code, std::string_view sequence, std::vector<OpenReadingFrame>& frames,
                           char type, char topology, int minimumLength) {
    frames.clear();
    if (type != 'D' && type != 'R')
        return;
    const std::size_t length = sequence.size() >= kMaxSearchLength ? 0 : sequence.size();
    if (length < 3)
        return; // no codon fits, not even across the origin
    const CodonScan scan(code, sequence, type, minimumLength);
    const auto L = static_cast<int>(length);
    // One pass from the end, reading the text in place: the nearest stop seen so far in each frame
    // (position mod 3) is the stop of a start met now, for it lies after the start and in its frame.
    // The codons across the origin of a circular sequence come first, as the last positions.
    std::array<int, 3> nextStop{L, L, L};
    std::vector<OpenReadingFrame> top;
    if (topology == 'C') {
        scan.Visit(L - 1, scan.CodonAt(length - 1, 0, 1), nextStop, top);
        scan.Visit(L - 2, scan.CodonAt(length - 2, length - 1, 0), nextStop, top);
    }
    if (length >= kParallelLength && ParallelThreads() > 1) {
        FindInStretches(scan, length - 2, nextStop, frames, top);
        return;
    }
    frames.swap(top);
    scan.Scan(0, length - 2, nextStop, frames);
    std::reverse(frames.begin(), frames.end());
}
