#include "NucleosomePositioning.h"

#include "HugePages.h"
#include "ParallelTeam.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

std::array<std::int16_t, kNucleosomeSteps> NucleosomePhaseTable{};

namespace {

// Class code of a step that is not in the table: its row of step scores is all zero.
constexpr std::uint8_t kUnclassed = 12;
constexpr int kClassCodes = 13;
constexpr int kOtherLetter = 4;
constexpr char kBases[] = "GATC";

// G, A, T, C in either case to 0..3; every other byte to kOtherLetter, so no letter indexes past a table.
constexpr std::array<std::uint8_t, 256> MakeBaseCodes() {
    std::array<std::uint8_t, 256> codes{};
    codes.fill(kOtherLetter);
    for (int k = 0; k < 4; ++k) {
        codes[static_cast<unsigned char>(kBases[k])] = static_cast<std::uint8_t>(k);
        codes[static_cast<unsigned char>(kBases[k] - 'A' + 'a')] = static_cast<std::uint8_t>(k);
    }
    return codes;
}
constexpr std::array<std::uint8_t, 256> kBaseCode = MakeBaseCodes();
constexpr std::uint8_t kG = 0;
constexpr std::uint8_t kC = 3;

// Tables derived once from NucleosomeStepClass and the phase table, read-only while scores are computed.
std::uint8_t g_pairClass[5][5]; // two-letter step
std::uint8_t g_gcClassAfter[5]; // "GC" keyed with the letter before it
// 0.616 * ln(frequency) for each step position and class code; row padded to 16 floats.
alignas(64) float g_stepScore[kNucleosomeSteps][16];
std::once_flag g_tablesFilled;

std::uint8_t ClassCode(std::string_view step) {
    const int c = NucleosomeStepClassOf(step);
    return c < 0 ? kUnclassed : static_cast<std::uint8_t>(c);
}

void FillTables() {
    NucleosomePositioning::FillPhaseTable();
    for (int a = 0; a < 5; ++a) {
        for (int b = 0; b < 5; ++b)
            g_pairClass[a][b] =
                (a == kOtherLetter || b == kOtherLetter) ? kUnclassed : ClassCode(std::string{kBases[a], kBases[b]});
        g_gcClassAfter[a] = a == kOtherLetter ? kUnclassed : ClassCode(std::string{kBases[a], 'G', 'C'});
    }
    for (int i = 0; i < kNucleosomeSteps; ++i) {
        for (int c = 0; c < 16; ++c)
            g_stepScore[i][c] = 0.0f;
        for (int c = 0; c < 12; ++c) {
            // Rounded to float in the same two steps as a term of the running sum.
            const float logFrequency = std::log(NucleosomeStepFrequencies[c][NucleosomePhaseTable[i]]);
            g_stepScore[i][c] = kNucleosomeStepWeight * logFrequency;
        }
    }
}

// Window starts per scheduled chunk; the shared counters are touched once per chunk, not once per window.
constexpr std::int64_t kChunk = 4096;
// Windows summed side by side: independent additions keep the adder busy, while each window still adds its
// 124 terms one by one in step order, exactly as the serial loop does.
constexpr int kLanes = 16;

void RaiseProgress(std::atomic<int>& counter, int value) {
    int seen = counter.load(std::memory_order_relaxed);
    while (seen < value && !counter.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

// Class code of the step at each position as seen from inside a window (i > 0), where "GC" is keyed with the
// letter before it. Position 0 can only be a window's first step, which the scorer classes itself.
void ClassifySteps(const unsigned char* text, std::int64_t steps, std::uint8_t* codes) {
    ParallelForRanges(
        steps,
        [&](std::int64_t from, std::int64_t to) {
            for (std::int64_t p = from; p < to; ++p) {
                const std::uint8_t a = kBaseCode[text[p]];
                const std::uint8_t b = kBaseCode[text[p + 1]];
                codes[p] = (a == kG && b == kC && p > 0) ? g_gcClassAfter[kBaseCode[text[p - 1]]] : g_pairClass[a][b];
            }
        },
        steps > kChunk * 16);
}

void ScoreWindows(const unsigned char* text, const std::uint8_t* codes, std::int64_t windows, float* out,
                  std::atomic<int>* progress) {
    const std::int64_t chunks = (windows + kChunk - 1) / kChunk;
    std::atomic<std::int64_t> begun{0};
    // A short text is scored faster than a thread team wakes up.
    ParallelFor(chunks, [&](std::int64_t chunk) {
        const std::int64_t lo = chunk * kChunk;
        const std::int64_t hi = std::min(windows, lo + kChunk);
        const std::int64_t before = begun.fetch_add(hi - lo, std::memory_order_relaxed);
        // Share of the windows begun: below 100 until the last one has begun.
        if (progress)
            RaiseProgress(*progress, static_cast<int>(before * 100 / windows));
        std::int64_t b = lo;
        for (; b + kLanes <= hi; b += kLanes) {
            float sum[kLanes];
            for (int k = 0; k < kLanes; ++k) {
                sum[k] = 0.0f;
                sum[k] += g_stepScore[0][g_pairClass[kBaseCode[text[b + k]]][kBaseCode[text[b + k + 1]]]];
            }
            for (int i = 1; i < kNucleosomeSteps; ++i) {
                const float* row = g_stepScore[i];
                const std::uint8_t* code = codes + b + i;
                for (int k = 0; k < kLanes; ++k)
                    sum[k] += row[code[k]];
            }
            std::copy(sum, sum + kLanes, out + b);
        }
        for (; b < hi; ++b) {
            float sum = 0.0f;
            sum += g_stepScore[0][g_pairClass[kBaseCode[text[b]]][kBaseCode[text[b + 1]]]];
            for (int i = 1; i < kNucleosomeSteps; ++i)
                sum += g_stepScore[i][codes[b + i]];
            out[b] = sum;
        }
    });
}

} // namespace

int NucleosomeStepClassOf(std::string_view step) {
    const auto it = std::lower_bound(NucleosomeStepClass.begin(), NucleosomeStepClass.end(), step,
                                     [](const NucleosomeStepEntry& e, std::string_view s) { return e.step < s; });
    return (it != NucleosomeStepClass.end() && it->step == step) ? it->stepClass : -1;
}

void NucleosomePositioning::FillPhaseTable() {
    ParallelFor(kNucleosomeSteps, [](std::int64_t step) {
        const auto i = static_cast<int>(step);
        // Steps from the dyad; the two steps beside the middle letter are both 0.
        const int k = i < 62 ? 61 - i : i - 62;
        // 360 / 10.2 degrees a step, plus half a step to reach the step's middle; float, as the table was built.
        const float degrees = static_cast<float>(k) * 35.294117f + 17.647058f;
        int angle = static_cast<int>(degrees) % 360;
        if (i >= 52 && i <= 61)
            angle = (angle + 145) % 360;
        else if (i >= 62 && i <= 71)
            angle = std::abs(angle - 145) % 360;
        int sector = (angle - 15) / 30;
        if (sector < 0 || sector > 11)
            sector = 0;
        NucleosomePhaseTable[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(sector);
    });
}

NucleosomePositioning::NucleosomePositioning(std::string text, FloatValues* scoreList,
                                             std::atomic<int>* progressCounter, int firstIndex)
    : start(firstIndex), progress(progressCounter), length(text.size()), sequence(std::move(text)), scores(scoreList) {
    // Filled on the constructing thread, before any Compute can read them; safe if two threads construct.
    std::call_once(g_tablesFilled, FillTables);
}

bool NucleosomePositioning::Compute() {
    // The progress dialog waits for 100, so every way out reports it, the failures too.
    const auto finish = [this](bool done) {
        if (progress)
            progress->store(100, std::memory_order_release);
        return done;
    };
    if (!scores)
        return finish(false);
    scores->clear();
    if (length < kNucleosomeWindow || length > sequence.size())
        return finish(false);
    const auto windows = static_cast<std::int64_t>(length - kNucleosomeWindow + 1);
    // Not zero-filled: the parallel classification writes every code, and touches its pages first.
    std::vector<std::uint8_t, NoFillAllocator<std::uint8_t>> codes;
    try {
        scores->resize(static_cast<std::size_t>(windows)); // unwritten until the loop below
        codes.resize(static_cast<std::size_t>(length - 1));
    } catch (const std::bad_alloc&) {
        scores->clear();
        scores->shrink_to_fit();
        return finish(false);
    }
    if (progress)
        progress->store(0, std::memory_order_relaxed);
    const auto* text = reinterpret_cast<const unsigned char*>(sequence.data());
    ClassifySteps(text, static_cast<std::int64_t>(length - 1), codes.data());
    ScoreWindows(text, codes.data(), windows, scores->data(), progress);
    return finish(true);
}
