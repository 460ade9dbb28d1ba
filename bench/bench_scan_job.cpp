// One scan job as a whole process: the sequence file read as the program opens it, then the job as the
// program's command runs it. bench/compare_search.sh times it beside the EMBOSS command of the same job.
//
// Usage: bench_scan_job <job> FILE     job: exact6, mismatch20, orfs300, sixframes, revcomp, read
//        bench_scan_job memory FILE    each job in memory on one thread, MB/s (median of 5)
//        bench_scan_job write FILE [length]   a random DNA FASTA (title line, lines of 60) of 50 Mb
// A job prints its count (hits, frames, residues or letters) and the seconds of reading and of the job.
#include "Complement.h"
#include "OrfFinder.h"
#include "PatternSearch.h"
#include "SequenceFile.h"
#include "SequenceSearch.h"
#include "Translation.h"

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The standard code, as the default codon-table file gives it.
constexpr std::string_view kStandardCode = "GGGGEEDDVVVVAAAARRSSKKNNMIIITTTTW*CC**YYLLFFSSSSRRRRQQHHLLLLPPPP";
constexpr std::string_view kExact6 = "GAATTC";
constexpr std::string_view kPattern20 = "GATTACAGGCTTAACGTCCA";
constexpr int kOrfMinimum = 300;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Find Pattern's engine call: every hit of the pattern, as the command lists them.
std::size_t PatternHits(std::string_view text, std::string_view pattern, int mismatches, bool complement) {
    std::vector<int> positions, lengths;
    SearchPatternVariants(text, 'D', 'L', pattern, {0, 0, mismatches, complement}, positions, lengths);
    return positions.size();
}

// Runs a job on a sequence the caller gives up (the reverse complement is made in place, as the command
// does); returns its count.
std::size_t RunJob(const std::string& job, std::string& text) {
    if (job == "exact6")
        return PatternHits(text, kExact6, 0, false);
    if (job == "mismatch20")
        return PatternHits(text, kPattern20, 2, true);
    if (job == "orfs300") {
        std::vector<OpenReadingFrame> frames;
        FindOpenReadingFrames(kStandardCode, text, frames, 'D', 'L', kOrfMinimum);
        return frames.size();
    }
    if (job == "sixframes") {
        std::size_t residues = 0;
        for (const std::string& frame : TranslateReadingFrames(text, 6, kStandardCode, 'D'))
            residues += frame.size();
        return residues;
    }
    if (job == "revcomp") {
        ReverseComplementInPlace(text, 'D');
        return text.size();
    }
    if (job == "read")
        return text.size();
    return static_cast<std::size_t>(-1);
}

int WriteFasta(const char* path, std::size_t length) {
    std::mt19937 random(20261216);
    std::string text(length, 'A');
    for (char& c : text)
        c = "GATC"[random() & 3];
    // The long pattern planted a few times, so its search has hits to report.
    for (std::size_t at = 1000; at + kPattern20.size() < text.size(); at += text.size() / 7)
        text.replace(at, kPattern20.size(), kPattern20);
    std::ofstream out(path, std::ios::binary);
    out << ">random" << length << "\n";
    for (std::size_t i = 0; i < text.size(); i += 60)
        out << std::string_view(text).substr(i, 60) << "\n";
    return out ? 0 : 1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Runs {
    double median = 0;
    double best = 0;
};

// Five runs; `prepare` is untimed (a fresh copy for a job that changes its text).
Runs MedianOfFive(const std::function<void()>& prepare, const std::function<void()>& run) {
    std::vector<double> seconds;
    for (int i = 0; i < 5; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        run();
        seconds.push_back(Seconds(start));
    }
    return {Median(seconds), *std::min_element(seconds.begin(), seconds.end())};
}

int InMemory(const char* path) {
    const SequenceFileContent content = ReadSequenceFile(path);
    if (!content.fileRead || content.type != 'D') {
        std::fprintf(stderr, "cannot read %s as DNA\n", path);
        return 1;
    }
    const std::string& text = content.sequence;
    const double mb = static_cast<double>(text.size()) / 1e6;
    omp_set_num_threads(1);
    auto report = [&](const char* name, Runs runs, double goal) {
        std::printf("%-56s %7.3f s %8.1f MB/s (best %8.1f)   goal >= %5.0f MB/s  %s\n", name, runs.median,
                    mb / runs.median, mb / runs.best, goal,
                    goal == 0                  ? ""
                    : mb / runs.median >= goal ? "met"
                                               : "NOT MET");
    };
    std::printf("in memory, one thread, %.1f Mb, median of 5 (best of 5 beside it: a fresh output's first touch\n"
                "varies with the machine's load):\n",
                mb);
    std::string copy;
    auto none = [] {};
    report("exact GAATTC, SequenceSearch made and FindAllExact",
           MedianOfFive(none,
                        [&] {
                            SequenceSearch search(text, text.size(), 'D', 'L');
                            std::vector<int> hits;
                            search.FindAllExact(kExact6, static_cast<int>(kExact6.size()), hits);
                        }),
           1000);
    report("exact GAATTC, Find Pattern's call", MedianOfFive(none, [&] { PatternHits(text, kExact6, 0, false); }),
           1000);
    report("20-mer, 2 mismatches, both strands, Find Pattern's call",
           MedianOfFive(none, [&] { PatternHits(text, kPattern20, 2, true); }), 300);
    report("ORFs >= 300 nt",
           MedianOfFive(none,
                        [&] {
                            std::vector<OpenReadingFrame> frames;
                            FindOpenReadingFrames(kStandardCode, text, frames, 'D', 'L', kOrfMinimum);
                        }),
           500);
    report("six-frame translation", MedianOfFive(none, [&] { TranslateReadingFrames(text, 6, kStandardCode, 'D'); }),
           500);
    report("reverse complement in place",
           MedianOfFive([&] { copy = text; }, [&] { ReverseComplementInPlace(copy, 'D'); }), 1000);
    report("reading the file (ReadSequenceFile)", MedianOfFive(none, [&] { ReadSequenceFile(path); }), 0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_scan_job exact6|mismatch20|orfs300|sixframes|revcomp|read|memory FILE\n"
                             "       bench_scan_job write FILE [length]\n");
        return 2;
    }
    const std::string job = argv[1];
    if (job == "write")
        return WriteFasta(argv[2], argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 50'000'000);
    if (job == "memory")
        return InMemory(argv[2]);
    const auto start = std::chrono::steady_clock::now();
    SequenceFileContent content = ReadSequenceFile(argv[2]);
    const double reading = Seconds(start);
    if (!content.fileRead) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    const auto jobStart = std::chrono::steady_clock::now();
    const std::size_t count = RunJob(job, content.sequence);
    if (count == static_cast<std::size_t>(-1)) {
        std::fprintf(stderr, "unknown job %s\n", job.c_str());
        return 2;
    }
    std::printf("%s %zu read %.4f job %.4f\n", job.c_str(), count, reading, Seconds(jobStart));
    return 0;
}
