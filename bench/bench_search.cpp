// Sequence search and ORF finding on a 50 Mb random DNA sequence (a chromosome arm).
//
// Usage: bench_search [length] [--fasta FILE]
// Times, each with the upper-cased copy the search makes: exact search for a 6-letter and a 20-letter
// pattern (beside a naive every-window scan of the same text), an IUPAC pattern with 2 mismatches, and ORF
// finding in six frames (the strand and its reverse complement). Each is run at a quarter, half and the
// whole length, so the seconds per Mb show that the time grows linearly. --fasta writes the same sequence
// for peer tools (bench/compare_search.sh runs EMBOSS fuzznuc and getorf on it).
#include "CodonTable.h"
#include "Complement.h"
#include "OrfFinder.h"
#include "RandomText.h"
#include "SequenceSearch.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string DefaultCodonFile() {
    // Benchmarks land in build/bench, the data files in build/bin.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    return (exe.parent_path().parent_path() / "bin" / "Codon" / "default.txt").string();
}

// A 20-letter pattern planted a few times, so the long search has hits to report.
constexpr const char* kPattern20 = "GATTACAGGCTTAACGTCCA";

std::size_t NaiveCount(const std::string& text, const std::string& pattern) {
    std::size_t n = 0;
    for (std::size_t s = 0; s + pattern.size() <= text.size(); ++s) {
        std::size_t i = 0;
        while (i < pattern.size() && text[s + i] == pattern[i])
            ++i;
        n += i == pattern.size();
    }
    return n;
}

struct Timing {
    double seconds; // the whole call, with the search object's upper-cased copy of the text
    double scan;    // the scan alone
    std::size_t hits;
};

Timing TimeSearch(std::string_view text, const char* pattern, int allowance, bool literal) {
    const auto start = std::chrono::steady_clock::now();
    SequenceSearch search(text, text.size(), 'D', 'L');
    const auto scanStart = std::chrono::steady_clock::now();
    std::vector<int> hits;
    if (literal)
        search.FindAllExact(pattern, static_cast<int>(std::strlen(pattern)), hits);
    else
        search.FindAllApproximate(pattern, static_cast<int>(std::strlen(pattern)), hits, allowance);
    return {Seconds(start), Seconds(scanStart), hits.size() - 1};
}

Timing TimeSixFrames(std::string_view text, const std::string& code) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<OpenReadingFrame> forward, reverse;
    FindOpenReadingFrames(code, text, forward, 'D', 'L');
    FindOpenReadingFrames(code, ReverseComplement(text, 'D'), reverse, 'D', 'L');
    const double seconds = Seconds(start);
    return {seconds, seconds, forward.size() + reverse.size()};
}

void Report(const char* name, std::size_t length, const Timing& t) {
    const double mb = static_cast<double>(length) / 1e6;
    std::printf("%-22s %6.1f Mb  %7.3f s  %7.1f MB/s  %7.4f s/Mb   scan %7.3f s  %7.1f MB/s  %9zu hits\n", name, mb,
                t.seconds, mb / t.seconds, t.seconds / mb, t.scan, mb / t.scan, t.hits);
}

} // namespace

int main(int argc, char** argv) {
    std::size_t length = 50'000'000;
    const char* fasta = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fasta") == 0 && i + 1 < argc)
            fasta = argv[++i];
        else
            length = std::strtoull(argv[i], nullptr, 10);
    }
    std::string text = testtools::RandomDna(length, 20261216);
    for (std::size_t at = 1000; at + 20 < text.size(); at += text.size() / 7)
        text.replace(at, 20, kPattern20);

    if (fasta) {
        std::ofstream out(fasta);
        out << ">random" << length << "\n";
        for (std::size_t i = 0; i < text.size(); i += 60)
            out << text.substr(i, 60) << "\n";
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", fasta);
            return 1;
        }
    }

    const CodonTable table(DefaultCodonFile());
    if (!table.IsValidForConversion()) {
        std::fprintf(stderr, "no codon table at %s (build the data files first)\n", DefaultCodonFile().c_str());
        return 1;
    }

    std::printf("random DNA, %zu bp, linear; MB/s of the whole call, then of the scan alone (a new 50 Mb\n"
                "buffer costs page faults that the naive scan of the caller's text does not pay)\n",
                length);
    for (std::size_t part : {length / 4, length / 2, length}) {
        const std::string_view view(text.data(), part);
        Report("exact GAATTC", part, TimeSearch(view, "GAATTC", 0, true));
        Report("exact 20-mer", part, TimeSearch(view, kPattern20, 0, true));
        Report("IUPAC, 2 mismatches", part, TimeSearch(view, "GGATCCRYNNTATAWR", 2, false));
        Report("ORFs, six frames", part, TimeSixFrames(view, table.code));
    }

    // Naive baseline: every window compared letter by letter.
    for (const char* pattern : {"GAATTC", kPattern20}) {
        const auto start = std::chrono::steady_clock::now();
        const std::size_t hits = NaiveCount(text, pattern);
        char name[64];
        std::snprintf(name, sizeof name, "naive %.12s", pattern);
        const double seconds = Seconds(start);
        Report(name, length, {seconds, seconds, hits});
    }
    return 0;
}
