// Restriction mapping of a 10 Mb sequence with the whole default enzyme file, circular.
//
// Usage: bench_site_scan [enzyme file] [length] [runs]
// Reports the scan's median seconds and hits per second on all threads and on one (runs taking turns, 5 of
// each by default), and the time of the merged position index rebuilt from the hits beside a comparison sort
// of the same occurrences (the index must stay the cheap part). The scan's index must equal the rebuilt one.
// Beside the times, the processor time of the whole process on all threads against one (goal: at most 1.3x;
// threads that spin while they wait show there).
#include "BenchLoad.h"
#include "ParallelTeam.h"
#include "RandomText.h"
#include "RecognitionSite.h"
#include "SiteHits.h"
#include "SiteScan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string DefaultEnzymeFile() {
    // Benchmarks land in build/bench, the data files in build/bin.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    return (exe.parent_path().parent_path() / "bin" / "Enzymes" / "default.txt").string();
}

std::size_t Occurrences(const SiteHitSet& set) {
    return set.sitePositions.size();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    SiteList list;
    list.path = argc > 1 ? argv[1] : DefaultEnzymeFile();
    list.Load();
    if (list.sites.empty()) {
        std::fprintf(stderr, "no enzymes read from %s (build the tarvelle_data target or pass a file)\n",
                     list.path.c_str());
        return 1;
    }
    const std::size_t length = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 10'000'000;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

    const std::string text = testtools::RandomDna(length, 20261215);
    const int everyClass = 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048;
    std::printf("%zu enzymes from %s, %zu bp circular, %d threads\n", list.sites.size(), list.path.c_str(), length,
                ParallelThreadCount());

    // Runs take turns on all threads and on one; the first run of each is the program's first scan, on memory
    // fresh from the system, as a user's first map is.
    const int threads = ParallelThreadCount();
    std::vector<double> allTimes, allCpu;
    std::vector<double> oneTimes, oneCpu;
    SiteHitSet set;
    SiteHitSet serial;
    for (int r = 0; r < runs; ++r) {
        for (const int t : {threads, 1}) {
            SetParallelThreads(t);
            SiteHitSet scanned;
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ProcessCpuSeconds();
            ScanRestrictionSites(text, 'D', 'C', list, scanned, everyClass);
            (t == threads ? allTimes : oneTimes).push_back(Seconds(start));
            (t == threads ? allCpu : oneCpu).push_back(ProcessCpuSeconds() - cpuStart);
            (t == threads ? set : serial) = std::move(scanned);
        }
    }
    SetParallelThreads(threads);
    auto report = [&](const char* what, const std::vector<double>& times, double goal) {
        const double median = Median(times);
        std::printf("scan, %-11s median %.3f s (goal < %.1f s), %zu hits, %.3g hits/s; runs:", what, median, goal,
                    Occurrences(set), static_cast<double>(Occurrences(set)) / median);
        for (const double t : times)
            std::printf(" %.3f", t);
        std::printf("\n");
    };
    report("all threads", allTimes, 0.5);
    report("one thread", oneTimes, 2.0);
    const double cpuRatio = Median(allCpu) / Median(oneCpu);
    std::printf("processor time: %.3f s on %d threads, %.3f s on one: %.2fx   goal <= 1.3x  %s (load average %s)\n",
                Median(allCpu), threads, Median(oneCpu), cpuRatio, cpuRatio <= 1.3 ? "met" : "NOT MET",
                LoadAverage().c_str());
    if (serial.siteOrder != set.siteOrder || serial.hits != set.hits) {
        std::fprintf(stderr, "parallel and serial scans differ\n");
        return 1;
    }

    SiteHitSet scanned = set;
    auto start = std::chrono::steady_clock::now();
    set.IndexSitesByPosition();
    const double index = Seconds(start);
    std::vector<std::int32_t> order(set.sitePositions.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::int32_t>(i);
    start = std::chrono::steady_clock::now();
    std::stable_sort(order.begin(), order.end(),
                     [&](std::int32_t a, std::int32_t b) { return set.sitePositions[a] < set.sitePositions[b]; });
    const double comparison = Seconds(start);
    std::printf("merged index: %.3f s (a stable comparison sort of the same occurrences alone: %.3f s)\n", index,
                comparison);
    if (order != set.siteOrder) {
        std::fprintf(stderr, "merged index differs from the comparison sort\n");
        return 1;
    }
    // The scan's own index is the one the set builds from its hits.
    if (scanned.siteOrder != set.siteOrder || scanned.sitePositions != set.sitePositions ||
        scanned.siteHits != set.siteHits || scanned.singleCut != set.singleCut || scanned.sortLast != set.sortLast) {
        std::fprintf(stderr, "the scan's index differs from IndexSitesByPosition\n");
        return 1;
    }
    return 0;
}
