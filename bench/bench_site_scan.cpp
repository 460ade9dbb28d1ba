// Restriction mapping of a 10 Mb sequence with the whole default enzyme file, circular.
//
// Usage: bench_site_scan [enzyme file] [length]
// Reports the scan's seconds and hits per second on all threads and on one, and the time of the merged
// position index beside a comparison sort of the same occurrences (the index must stay the cheap part).
#include "RecognitionSite.h"
#include "SiteHits.h"
#include "SiteScan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <omp.h>
#include <random>
#include <string>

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

    std::mt19937 random(20261215);
    std::string text(length, 'A');
    for (char& c : text)
        c = "GATC"[random() & 3];
    const int everyClass = 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048;
    std::printf("%zu enzymes from %s, %zu bp circular, %d threads\n", list.sites.size(), list.path.c_str(), length,
                omp_get_max_threads());

    SiteHitSet set;
    auto start = std::chrono::steady_clock::now();
    ScanRestrictionSites(text, 'D', 'C', list, set, everyClass);
    const double all = Seconds(start);
    std::printf("scan, all threads: %.3f s, %zu hits, %.3g hits/s\n", all, Occurrences(set),
                static_cast<double>(Occurrences(set)) / all);

    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    SiteHitSet serial;
    start = std::chrono::steady_clock::now();
    ScanRestrictionSites(text, 'D', 'C', list, serial, everyClass);
    const double one = Seconds(start);
    omp_set_num_threads(threads);
    std::printf("scan, one thread:  %.3f s, %zu hits, %.3g hits/s\n", one, Occurrences(serial),
                static_cast<double>(Occurrences(serial)) / one);
    if (serial.siteOrder != set.siteOrder || serial.hits != set.hits) {
        std::fprintf(stderr, "parallel and serial scans differ\n");
        return 1;
    }

    start = std::chrono::steady_clock::now();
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
    return 0;
}
