#include "PropertyProfile.h"

#include "HugePages.h"
#include "ParallelTeam.h"
#include "SequenceAlphabets.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <new>

namespace {

// One letter order shared by the three scales.
constexpr char kScaleLetters[] = "GQSYAKTWVHDCLREMIFNP";

// Kyte-Doolittle hydropathy.
constexpr float kHydrophobicity[20] = {-0.4f, -3.5f, -0.8f, -1.3f, 1.8f,  -3.9f, -0.7f, -0.9f, 4.2f,  -3.2f,
                                       -3.5f, 2.5f,  3.8f,  -4.5f, -3.5f, 1.9f,  4.5f,  2.8f,  -3.5f, -1.6f};
constexpr float kHydrophilicity[20] = {0.0f, 0.2f,  0.3f,  -2.3f, -0.5f, 3.0f,  -0.4f, -3.4f, -1.5f, -0.5f,
                                       2.5f, -1.0f, -1.8f, 3.0f,  2.5f,  -1.3f, -1.8f, -2.5f, 0.2f,  -1.2f};
constexpr float kAntigenicity[20] = {-0.18f, -0.03f, -0.01f, 0.01f,  0.12f, -0.05f, 0.21f,  -0.11f, -0.01f, 0.65f,
                                     0.31f,  -0.12f, 0.75f,  -0.07f, 0.06f, -0.38f, -2.92f, -0.77f, -0.14f, -0.05f};

using ScaleTable = std::array<float, 256>;

// Indexed by unsigned byte, so no character reaches outside the table; lower case scores as upper case.
constexpr ScaleTable MakeScale(const float (&values)[20]) {
    ScaleTable table{};
    for (int k = 0; k < 20; ++k) {
        table[static_cast<unsigned char>(kScaleLetters[k])] = values[k];
        table[static_cast<unsigned char>(AsciiLower(kScaleLetters[k]))] = values[k];
    }
    return table;
}

constexpr ScaleTable kHydrophobicityTable = MakeScale(kHydrophobicity);
constexpr ScaleTable kHydrophilicityTable = MakeScale(kHydrophilicity);
constexpr ScaleTable kAntigenicityTable = MakeScale(kAntigenicity);

// Window starts per scheduled chunk of an output on small pages; the shared counters are touched once per
// chunk, not once per window, so the threads do not fight over their cache line.
constexpr std::int64_t kChunk = 16384;
// Windows summed side by side: their additions are independent, which keeps the adder busy, while each
// window still adds its residues one by one in increasing order, exactly as the serial loop does.
constexpr int kLanes = 16;

// Raise the counter to the value unless a thread has already raised it further, so it never goes back.
void RaiseProgress(std::atomic<std::int16_t>& counter, std::int16_t value) {
    std::int16_t seen = counter.load(std::memory_order_relaxed);
    while (seen < value && !counter.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

// Window starts a thread takes at once. On huge pages, a chunk is the windows of one 2 MB page of output:
// the first touch of a huge page zeroes all of it, and threads that touch one page together each zero a page
// of their own for it, all but one of them in vain (at 8 threads on 16 K chunks that was most of the
// processor time of a narrow window).
struct Chunks {
    std::int64_t first; // windows before the first boundary
    std::int64_t size;
    std::int64_t count;
    std::int64_t Begin(std::int64_t c) const { return c == 0 ? 0 : std::min(count, first + (c - 1) * size); }
    std::int64_t End(std::int64_t c) const { return Begin(c + 1); }
    std::int64_t Number() const { return first >= count ? 1 : 1 + (count - first + size - 1) / size; }
};

Chunks ChunksOf(const float* out, std::int64_t count) {
    constexpr auto kPageValues = static_cast<std::int64_t>(kHugePage / sizeof(float));
    if (static_cast<std::size_t>(count) * sizeof(float) < kHugePageBuffer)
        return {std::min(count, kChunk), kChunk, count};
    const auto offset = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(out) % kHugePage / sizeof(float));
    const std::int64_t first = kPageValues - offset;
    return {std::min(count, first), kPageValues, count};
}

void SumWindows(const unsigned char* text, std::uint64_t window, std::int64_t count, const ScaleTable& scale,
                float* out, std::atomic<std::int16_t>& progress) {
    const Chunks chunks = ChunksOf(out, count);
    std::atomic<std::int64_t> begun{0};
    progress.store(0, std::memory_order_relaxed);
    // A short text is summed faster than a thread team wakes up.
    ParallelFor(chunks.Number(), [&](std::int64_t c) {
        const std::int64_t lo = chunks.Begin(c);
        const std::int64_t hi = chunks.End(c);
        const std::int64_t before = begun.fetch_add(hi - lo, std::memory_order_relaxed);
        RaiseProgress(progress, static_cast<std::int16_t>(before * 100 / count));
        std::int64_t b = lo;
        for (; b + kLanes <= hi; b += kLanes) {
            float sum[kLanes] = {};
            for (std::uint64_t j = 0; j < window; ++j) {
                const unsigned char* letters = text + b + j;
                for (int k = 0; k < kLanes; ++k)
                    sum[k] += scale[letters[k]];
            }
            std::copy(sum, sum + kLanes, out + b);
        }
        for (; b < hi; ++b) {
            float sum = 0.0f;
            for (std::uint64_t j = 0; j < window; ++j)
                sum += scale[text[b + j]];
            out[b] = sum;
        }
    });
}

} // namespace

float HydrophobicityOf(char residue) {
    return kHydrophobicityTable[static_cast<unsigned char>(residue)];
}
float HydrophilicityOf(char residue) {
    return kHydrophilicityTable[static_cast<unsigned char>(residue)];
}
float AntigenicityOf(char residue) {
    return kAntigenicityTable[static_cast<unsigned char>(residue)];
}

int PropertyProfile::InitBounds() {
    // The scale tables are constant, so there is nothing to fill before the parallel loop reads them.
    first = 0;
    const std::uint64_t length = sequence.size();
    if (window == 0) {
        last = -1;
    } else if (window > length) {
        const std::uint64_t shortBy = window - length;
        last = shortBy > static_cast<std::uint64_t>(INT_MAX) ? INT_MIN : -static_cast<int>(shortBy);
    } else {
        const std::uint64_t starts = length - window;
        last = starts > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(starts);
    }
    return last;
}

int PropertyProfile::InitHydrophobicity() {
    return InitBounds();
}
int PropertyProfile::InitHydrophilicity() {
    return InitBounds();
}
int PropertyProfile::InitAntigenicity() {
    return InitBounds();
}

namespace {

bool ComputeProfile(const PropertyProfile& profile, const ScaleTable& scale, std::atomic<std::int16_t>& progress,
                    FloatValues& values) {
    values.clear();
    const std::int64_t count = static_cast<std::int64_t>(profile.last) - profile.first + 1;
    const std::uint64_t length = profile.sequence.size();
    // Bounds that a caller set by hand, or left from another sequence, must not read past the text.
    if (profile.window == 0 || profile.first < 0 || count <= 0 || profile.window > length ||
        static_cast<std::uint64_t>(profile.last) > length - profile.window)
        return false;
    try {
        values.resize(static_cast<std::size_t>(count)); // unwritten until the loop below
    } catch (const std::bad_alloc&) {
        return false;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(profile.sequence.data()) + profile.first;
    SumWindows(text, profile.window, count, scale, values.data(), progress);
    return true;
}

} // namespace

bool PropertyProfile::ComputeHydrophobicity(FloatValues& values) {
    return ComputeProfile(*this, kHydrophobicityTable, progress, values);
}

bool PropertyProfile::ComputeHydrophilicity(FloatValues& values) {
    return ComputeProfile(*this, kHydrophilicityTable, progress, values);
}

bool PropertyProfile::ComputeAntigenicity(FloatValues& values) {
    return ComputeProfile(*this, kAntigenicityTable, progress, values);
}
