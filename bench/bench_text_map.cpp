// Site map and result tables of a 1 Mb random sequence with the whole default enzyme file (the scan timed apart),
// at 1/4, 1/2 and the whole length so that the build's growth shows: it must stay linear and under 2 s.
//
// Usage: bench_text_map [enzyme file] [length]
#include "MapRowText.h"
#include "RandomText.h"
#include "RecognitionSite.h"
#include "ResultTables.h"
#include "SettingsRecords.h"
#include "SiteHits.h"
#include "SiteScan.h"
#include "TextMapModel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string DefaultEnzymeFile() {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    return (exe.parent_path().parent_path() / "bin" / "Enzymes" / "default.txt").string();
}

} // namespace

int main(int argc, char** argv) {
    SiteList list;
    list.path = argc > 1 ? argv[1] : DefaultEnzymeFile();
    list.Load();
    if (list.sites.empty()) {
        std::fprintf(stderr, "no enzymes read from %s\n", list.path.c_str());
        return 1;
    }
    const std::size_t full = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1'000'000;
    const std::string all = testtools::RandomDna(full, 20261215);
    const PrintFormat format = DefaultPrintFormat();
    const int everyClass = 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048;
    for (std::size_t length : {full / 4, full / 2, full}) {
        const std::string text = all.substr(0, length);
        SiteHitSet set;
        auto start = std::chrono::steady_clock::now();
        ScanRestrictionSites(text, 'D', 'L', list, set, everyClass);
        const double scan = Seconds(start);

        start = std::chrono::steady_clock::now();
        std::vector<std::int32_t> pages;
        // The result view's defaults: 6.5 in of 12-point Courier at 96 dpi, 60 rows a page.
        TextMapModel model(text, 1, static_cast<std::int32_t>(length), &set, format, 10, 19, 62, 45, pages, 'D',
                           nullptr);
        MapRowStore rows;
        model.BuildSiteMap(rows);
        std::vector<int> order;
        set.OrderBySiteCount(order);
        AppendResultTables(&set, order, 'L', {624, 10, 45}, rows, pages);
        const double build = Seconds(start);

        start = std::chrono::steady_clock::now();
        const std::size_t textBytes = RowsToText(rows).size();
        RtfBuilder rtf;
        const std::size_t rtfBytes = RowsToRtf(rows, rtf).size();
        const double render = Seconds(start);
        std::printf("%8zu bp: scan %.3f s (%zu sites); map and tables %.3f s (%zu rows, %.1f ns/bp); text and RTF "
                    "%.3f s (%zu + %zu bytes)\n",
                    length, scan, set.sitePositions.size(), build, rows.size(), 1e9 * build / length, render, textBytes,
                    rtfBytes);
    }
    return 0;
}
