// Nucleosome scores and the three property profiles of a 10 Mb sequence, called as the commands call them, on
// 1, 2, 4 and 8 threads, beside a naive serial loop (one window at a time, one running sum, steps looked up in
// the ordered step table), which runs on the first megabase and is scaled to the whole length.
//
// As the commands: a profile takes over its text copy and fills a fresh value list on the calling thread; the
// nucleosome scorer takes over its text copy and fills a fresh list on a worker thread of its own. The text
// copies are made before the clock starts, the lists are freed after it stops. Each figure is the median of
// the runs, the thread counts taking turns run by run; the speed-up is against the one-thread median, and
// the goal is 0.8 x N. Every run's values must equal the first one-thread run's, and the naive loop's where
// they overlap. Beside the speed-ups, the processor time of the whole process at 8 threads against 1 (goal:
// at most 1.3x; threads that spin while they wait show there).
//
//   bench_profiles [megabases] [runs]      (default 10 and 7)
#include "BenchLoad.h"
#include "NucleosomePositioning.h"
#include "ParallelTeam.h"
#include "PropertyProfile.h"
#include "RandomText.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The published loop done plainly: classify every step of every window afresh and add its term.
std::vector<float> NaiveNucleosome(const std::string& s) {
    std::vector<float> out(s.size() - kNucleosomeWindow + 1);
    float term[12][12];
    for (int c = 0; c < 12; ++c)
        for (int k = 0; k < 12; ++k) {
            const float logFrequency = std::log(NucleosomeStepFrequencies[c][k]);
            term[c][k] = kNucleosomeStepWeight * logFrequency;
        }
    for (std::size_t b = 0; b < out.size(); ++b) {
        float sum = 0.0f;
        for (int i = 0; i < kNucleosomeSteps; ++i) {
            char step[4] = {s[b + i], s[b + i + 1], 0, 0};
            if (i > 0 && step[0] == 'G' && step[1] == 'C')
                step[0] = s[b + i - 1], step[1] = 'G', step[2] = 'C';
            const int c = NucleosomeStepClassOf(step);
            if (c >= 0)
                sum += term[c][NucleosomePhaseTable[static_cast<std::size_t>(i)]];
        }
        out[b] = sum;
    }
    return out;
}

std::vector<float> NaiveProfile(const std::string& s, std::size_t window, float (*value)(char)) {
    std::vector<float> out(s.size() - window + 1);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float sum = 0.0f;
        for (std::size_t j = i; j < i + window; ++j)
            sum += value(s[j]);
        out[i] = sum;
    }
    return out;
}

// `run` is one command call on `threads` threads: it takes over the text and fills the fresh output.
struct Task {
    std::string name;
    const std::string* text;
    std::function<void(std::string text, FloatValues& out, int threads)> run;
    std::function<std::vector<float>()> naive; // over the prefix
};

constexpr std::size_t kNaiveLength = 1000000;

// What the machine gives a loop like ours when memory plays no part: 16 running float sums of table values
// picked by codes, all inside each core's first-level cache. Where cores share their load units (virtual
// cores on hyper-threads), this is the ceiling of our speed-ups too.
double CacheLoopSeconds(int threads) {
    static float table[128];
    static unsigned char codes[4096];
    for (int i = 0; i < 128; ++i)
        table[i] = static_cast<float>(i) * 0.5f;
    for (int i = 0; i < 4096; ++i)
        codes[i] = static_cast<unsigned char>((i * 7) & 15);
    double best = 1e30;
    for (int r = 0; r < 3; ++r) {
        const auto start = std::chrono::steady_clock::now();
        float total = 0.0f;
#pragma omp parallel for num_threads(threads) reduction(+ : total) schedule(static)
        for (int c = 0; c < 64; ++c) {
            float sum[16] = {};
            for (long i = 0; i < 200000; ++i) {
                const unsigned char* code = codes + (i & 2047);
                const float* row = table + ((i & 7) << 4);
                for (int k = 0; k < 16; ++k)
                    sum[k] += row[code[k]];
            }
            for (float v : sum)
                total += v;
        }
        best = std::min(best, Seconds(start));
        if (total == 1.0f)
            std::printf(" ");
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    const double megabases = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const auto length = static_cast<std::size_t>(megabases * 1e6);
    if (length < kNucleosomeWindow) {
        std::fprintf(stderr, "bench_profiles: need at least %llu letters\n",
                     static_cast<unsigned long long>(kNucleosomeWindow));
        return 1;
    }
    const std::string dna = testtools::RandomTextUniform(length, 1, "GATC");
    const std::string protein = testtools::RandomTextUniform(length, 2, "GQSYAKTWVHDCLREMIFNP");
    const std::size_t naiveLength = std::min(length, kNaiveLength);
    const std::string dnaPrefix = dna.substr(0, naiveLength);
    const std::string proteinPrefix = protein.substr(0, naiveLength);
    const double naiveScale = static_cast<double>(length) / static_cast<double>(naiveLength);
    NucleosomePositioning::FillPhaseTable(); // the naive loop reads it before any scorer is made

    std::vector<Task> tasks;
    tasks.push_back({"nucleosome scores", &dna,
                     [](std::string text, FloatValues& out, int threads) {
                         // The command makes the job; the plot document's worker thread computes it.
                         std::atomic<int> progress{0};
                         NucleosomePositioning job(std::move(text), &out, &progress, 0);
                         std::thread worker([&] {
                             SetParallelThreads(threads);
                             job.Compute();
                         });
                         worker.join();
                     },
                     [&] { return NaiveNucleosome(dnaPrefix); }});
    struct ProfileKind {
        const char* name;
        bool (PropertyProfile::*compute)(FloatValues&);
        int (PropertyProfile::*init)();
        float (*value)(char);
    };
    const ProfileKind kinds[] = {
        {"hydrophobicity", &PropertyProfile::ComputeHydrophobicity, &PropertyProfile::InitHydrophobicity,
         HydrophobicityOf},
        {"hydrophilicity", &PropertyProfile::ComputeHydrophilicity, &PropertyProfile::InitHydrophilicity,
         HydrophilicityOf},
        {"antigenicity", &PropertyProfile::ComputeAntigenicity, &PropertyProfile::InitAntigenicity, AntigenicityOf},
    };
    for (const std::size_t window : {std::size_t{5}, std::size_t{19}}) {
        for (const ProfileKind& kind : kinds) {
            if (window == 19 && kind.value != HydrophobicityOf)
                continue; // one wide window is enough to show how the cost grows with it
            tasks.push_back({std::string(kind.name) + ", window " + std::to_string(window), &protein,
                             [kind, window](std::string text, FloatValues& out, int threads) {
                                 SetParallelThreads(threads);
                                 PropertyProfile command;
                                 command.sequence = std::move(text);
                                 command.window = window;
                                 (command.*kind.init)();
                                 (command.*kind.compute)(out);
                             },
                             [&, kind, window] { return NaiveProfile(proteinPrefix, window, kind.value); }});
        }
    }

    const std::vector<int> threadCounts = {1, 2, 4, 8};
    std::printf("load average %s at the start\n", LoadAverage().c_str());
    std::printf("%.1f Mb, %d cores; median of %d command calls (fresh output, text taken over) per thread count;\n"
                "naive: one serial window at a time, timed on %.1f Mb and scaled; goal: speed-up >= 0.8 x N\n\n",
                megabases, omp_get_num_procs(), runs, static_cast<double>(naiveLength) / 1e6);
    std::printf("%-26s %9s", "calculation", "naive");
    for (int t : threadCounts)
        std::printf(" %6d thr", t);
    std::printf("   speed-up");
    for (std::size_t k = 1; k < threadCounts.size(); ++k)
        std::printf(" x%-4d", threadCounts[k]);
    std::printf("  8 thr memory    processor 8 thr / 1\n");

    bool allEqual = true;
    bool allReached = true;
    bool allLean = true;
    for (const Task& task : tasks) {
        const auto naiveStart = std::chrono::steady_clock::now();
        const std::vector<float> naive = task.naive();
        const double naiveTime = naiveScale * Seconds(naiveStart);
        std::vector<std::vector<double>> times(threadCounts.size());
        std::vector<std::vector<double>> cpus(threadCounts.size());
        FloatValues first;
        bool equal = true;
        for (int r = 0; r < runs; ++r) {
            for (std::size_t k = 0; k < threadCounts.size(); ++k) {
                std::string text = *task.text;
                FloatValues out;
                const auto start = std::chrono::steady_clock::now();
                const double cpuStart = ProcessCpuSeconds();
                task.run(std::move(text), out, threadCounts[k]);
                times[k].push_back(Seconds(start));
                cpus[k].push_back(ProcessCpuSeconds() - cpuStart);
                if (first.empty())
                    first = out;
                else if (out != first)
                    equal = false;
            }
        }
        if (naive.size() > first.size() || !std::equal(naive.begin(), naive.end(), first.begin()))
            equal = false;
        allEqual = allEqual && equal;
        std::vector<double> medians;
        for (const std::vector<double>& t : times)
            medians.push_back(Median(t));
        std::printf("%-26s %7.3f s", task.name.c_str(), naiveTime);
        for (double s : medians)
            std::printf(" %8.4f s", s);
        std::printf("  ");
        for (std::size_t k = 1; k < medians.size(); ++k) {
            const double speedUp = medians[0] / medians[k];
            const bool reached = speedUp >= 0.8 * threadCounts[k];
            allReached = allReached && reached;
            std::printf(" %5.2f%c", speedUp, reached ? ' ' : '!');
        }
        // What the 8-thread call moves: the text read, the values written.
        const double bytes = static_cast<double>(task.text->size() + first.size() * sizeof(float));
        const double cpuRatio = Median(cpus.back()) / Median(cpus.front());
        allLean = allLean && cpuRatio <= 1.3;
        std::printf(" %6.1f GB/s  %11.2fx%c%s\n", bytes / medians.back() / 1e9, cpuRatio, cpuRatio <= 1.3 ? ' ' : '!',
                    equal ? "" : "   values differ");
    }
    std::printf("%-26s %9s", "reference: cached loop", "");
    std::vector<double> reference;
    for (int t : threadCounts) {
        reference.push_back(CacheLoopSeconds(t));
        std::printf(" %8.4f s", reference.back());
    }
    std::printf("  ");
    for (std::size_t k = 1; k < reference.size(); ++k)
        std::printf(" %5.2f ", reference[0] / reference[k]);
    std::printf("  (no memory traffic: the machine's own ceiling)\n");
    std::printf("\n! marks a speed-up below 0.8 x N%s\n", allReached ? " (none)" : "");
    std::printf("processor time at 8 threads / 1 thread: goal <= 1.3x, %s\n",
                allLean ? "met by every call" : "NOT MET (!)");
    std::printf("values %s across thread counts and the naive loop\n", allEqual ? "identical" : "DIFFER");
    std::printf("load average %s at the end\n", LoadAverage().c_str());
    return allEqual ? 0 : 2;
}
