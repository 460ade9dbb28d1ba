// Nucleosome scores and the three property profiles of a 10 Mb sequence on 1, 2 and all cores, beside a naive
// serial loop (one window at a time, one running sum, steps looked up in the ordered step table), which runs on
// the first megabase and is scaled to the whole length. Every run's values must equal the one-thread run's, and
// the naive loop's where they overlap.
//
//   bench_profiles [megabases]      (default 10)
#include "NucleosomePositioning.h"
#include "PropertyProfile.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

std::string RandomText(std::size_t length, unsigned seed, const char* pool) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> pick(0, std::strlen(pool) - 1);
    std::string s(length, ' ');
    for (char& c : s)
        c = pool[pick(rng)];
    return s;
}

double BestSeconds(int repeats, const std::function<void()>& run) {
    double best = 1e30;
    for (int r = 0; r < repeats; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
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

// `run` computes into the output it is given: the timed runs reuse one output, as a warm heap would, and a
// last run on all cores starts from a fresh one and a fresh copy of the text, as a command does.
struct Task {
    std::string name;
    std::function<void(std::vector<float>&, bool fresh)> run;
    std::function<std::vector<float>()> naive; // over the prefix
};

constexpr std::size_t kNaiveLength = 1000000;

} // namespace

int main(int argc, char** argv) {
    const double megabases = argc > 1 ? std::atof(argv[1]) : 10.0;
    const auto length = static_cast<std::size_t>(megabases * 1e6);
    if (length < kNucleosomeWindow) {
        std::fprintf(stderr, "bench_profiles: need at least %llu letters\n",
                     static_cast<unsigned long long>(kNucleosomeWindow));
        return 1;
    }
    const std::string dna = RandomText(length, 1, "GATC");
    const std::string protein = RandomText(length, 2, "GQSYAKTWVHDCLREMIFNP");
    const std::size_t naiveLength = std::min(length, kNaiveLength);
    const std::string dnaPrefix = dna.substr(0, naiveLength);
    const std::string proteinPrefix = protein.substr(0, naiveLength);
    const double naiveScale = static_cast<double>(length) / static_cast<double>(naiveLength);
    const int cores = omp_get_num_procs();
    NucleosomePositioning::FillPhaseTable(); // the naive loop reads it before any scorer is made

    std::vector<Task> tasks;
    std::atomic<int> progress{0};
    NucleosomePositioning job(dna, nullptr, &progress, 0);
    tasks.push_back({"nucleosome scores",
                     [&](std::vector<float>& out, bool fresh) {
                         if (fresh) {
                             NucleosomePositioning command(dna, &out, &progress, 0);
                             command.Compute();
                         } else {
                             job.scores = &out;
                             job.Compute();
                         }
                     },
                     [&] { return NaiveNucleosome(dnaPrefix); }});
    struct ProfileKind {
        const char* name;
        bool (PropertyProfile::*compute)(std::vector<float>&);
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
    PropertyProfile profile;
    profile.sequence = protein;
    for (const std::size_t window : {std::size_t{5}, std::size_t{19}}) {
        for (const ProfileKind& kind : kinds) {
            if (window == 19 && kind.value != HydrophobicityOf)
                continue; // one wide window is enough to show how the cost grows with it
            tasks.push_back({std::string(kind.name) + ", window " + std::to_string(window),
                             [&, kind, window](std::vector<float>& out, bool fresh) {
                                 if (fresh) {
                                     PropertyProfile command;
                                     command.sequence = protein;
                                     command.window = window;
                                     (command.*kind.init)();
                                     (command.*kind.compute)(out);
                                 } else {
                                     profile.window = window;
                                     (profile.*kind.init)();
                                     (profile.*kind.compute)(out);
                                 }
                             },
                             [&, kind, window] { return NaiveProfile(proteinPrefix, window, kind.value); }});
        }
    }

    std::vector<int> threadCounts = {1, 2, cores};
    threadCounts.erase(std::unique(threadCounts.begin(), threadCounts.end()), threadCounts.end());
    std::printf("%.1f Mb, %d cores; best of 5 runs into a reused output; speed-up against our one-thread run;\n"
                "naive: one serial window at a time, timed on %.1f Mb and scaled; command: all cores, fresh output "
                "and text copy\n\n",
                megabases, cores, static_cast<double>(naiveLength) / 1e6);
    std::printf("%-26s %10s", "calculation", "naive");
    for (int t : threadCounts)
        std::printf(" %6d thr", t);
    std::printf(" %10s   speed-up", "command");
    for (std::size_t k = 1; k < threadCounts.size(); ++k)
        std::printf("  x%-3d", threadCounts[k]);
    std::printf("\n");

    bool allEqual = true;
    for (const Task& task : tasks) {
        std::vector<float> naive;
        const double naiveTime = naiveScale * BestSeconds(1, [&] { naive = task.naive(); });
        std::vector<double> times;
        std::vector<float> first;
        bool equal = true;
        for (int t : threadCounts) {
            omp_set_num_threads(t);
            std::vector<float> values;
            times.push_back(BestSeconds(5, [&] { task.run(values, false); }));
            if (first.empty())
                first = values;
            else if (values != first)
                equal = false;
        }
        omp_set_num_threads(cores);
        std::vector<float> fresh;
        const double commandTime = BestSeconds(1, [&] { task.run(fresh, true); });
        if (fresh != first)
            equal = false;
        if (naive.size() > first.size() || !std::equal(naive.begin(), naive.end(), first.begin()))
            equal = false;
        allEqual = allEqual && equal;
        std::printf("%-26s %8.3f s", task.name.c_str(), naiveTime);
        for (double s : times)
            std::printf(" %8.3f s", s);
        std::printf(" %8.3f s  ", commandTime);
        for (std::size_t k = 1; k < times.size(); ++k)
            std::printf(" %5.2f", times[0] / times[k]);
        std::printf("%s\n", equal ? "" : "   values differ");
    }
    std::printf("\nvalues %s across thread counts and the naive loop\n", allEqual ? "identical" : "DIFFER");
    return allEqual ? 0 : 2;
}
