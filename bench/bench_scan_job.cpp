// One scan job as a whole process: the sequence file read as the program opens it, then the job as the
// program's command runs it, its result written to a file the way the EMBOSS peer writes its own (buffered,
// no sync to disk). bench/compare_scan_jobs.sh times it beside the EMBOSS command of the same job.
//
// Usage: bench_scan_job <job> FILE OUT   job: exact6, mismatch20, orfs300, sixframes, revcomp, read
//        bench_scan_job memory FILE      each job in memory on one thread, MB/s (median of 5)
//        bench_scan_job write FILE [length]   a random DNA FASTA (title line, lines of 60) of 50 Mb
// The jobs do what their peers do: exact6 and mismatch20 write a line per hit (fuzznuc's report);
// orfs300 finds the frames of at least 300 nt on both strands, keeps the longest of each stop (the first
// start after the stop before it, as getorf -find 1 does) and writes their proteins as FASTA; sixframes
// writes the six frames as FASTA (transeq -frame 6); revcomp writes the reverse complement as FASTA
// (revseq). A job prints its count (hits, frames, residues or letters), the seconds of reading and of the
// job with its writing, and the processor seconds of the whole process.
#include "Complement.h"
#include "OrfFinder.h"
#include "ParallelTeam.h"
#include "PatternSearch.h"
#include "SequenceFile.h"
#include "SequenceSearch.h"
#include "Translation.h"

#include "BenchLoad.h"
#include "RandomText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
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
std::size_t PatternHits(std::string_view text, std::string_view pattern, int mismatches, bool complement,
                        std::vector<int>* starts = nullptr, std::vector<int>* ends = nullptr) {
    std::vector<int> positions, lengths;
    SearchPatternVariants(text, 'D', 'L', pattern, {0, 0, mismatches, complement}, positions, lengths);
    if (starts)
        starts->swap(positions);
    if (ends)
        ends->swap(lengths);
    return starts ? starts->size() : positions.size();
}

// The longest frame of each stop: the one whose start is the first after the stop before it in the frame.
// Frames come in start order, so that is the first met of each stop and reading frame (a frame that runs
// off the end has the sequence length for its stop, in any of the three frames).
std::vector<OpenReadingFrame> LongestPerStop(const std::vector<OpenReadingFrame>& frames) {
    std::vector<OpenReadingFrame> longest;
    std::unordered_set<std::int64_t> seen;
    for (const OpenReadingFrame& f : frames)
        if (seen.insert(3 * static_cast<std::int64_t>(f.stop) + f.start % 3).second)
            longest.push_back(f);
    return longest;
}

// A result file written as the peers write theirs: through a buffered stream, closed, not synced.
class ResultFile {
public:
    explicit ResultFile(const char* path) : m_file(std::fopen(path, "wb")) {
        if (m_file)
            std::setvbuf(m_file, nullptr, _IOFBF, 1 << 20);
    }
    ~ResultFile() { Close(); }
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;
    bool Open() const { return m_file != nullptr; }
    void Write(std::string_view bytes) {
        if (m_file && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
            m_failed = true;
    }
    bool Close() {
        if (m_file && std::fclose(m_file) != 0)
            m_failed = true;
        m_file = nullptr;
        return !m_failed;
    }

private:
    std::FILE* m_file;
    bool m_failed = false;
};

// One line per hit, as fuzznuc's report has one: the sequence name, first and last position (1-based).
void WriteHits(ResultFile& out, const std::vector<int>& starts, const std::vector<int>& lengths) {
    std::string text;
    char line[64];
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const int n = std::snprintf(line, sizeof line, "random\t%d\t%d\n", starts[i] + 1, starts[i] + lengths[i]);
        text.append(line, static_cast<std::size_t>(n));
    }
    out.Write(text);
}

// The proteins of one strand's frames, numbered on from `count`, named as getorf names them: reverse-strand
// positions counted on the given strand, from the start codon's first base down.
void WriteOrfProteins(ResultFile& out, const std::string& strand, const std::vector<OpenReadingFrame>& frames,
                      bool reverseSense, std::size_t& count) {
    const auto length = static_cast<long long>(strand.size());
    std::string protein;
    for (const OpenReadingFrame& f : frames) {
        const std::size_t bases = static_cast<std::size_t>(f.stop - f.start) / 3 * 3;
        TranslateCodons(std::string_view(strand).substr(static_cast<std::size_t>(f.start), bases), protein,
                        kStandardCode, false);
        ++count;
        const long long first = reverseSense ? length - f.start : f.start + 1;
        const long long last = reverseSense ? length - f.start - static_cast<long long>(bases) + 1
                                            : f.start + static_cast<long long>(bases);
        const std::string title = "random_" + std::to_string(count) + " [" + std::to_string(first) + " - " +
                                  std::to_string(last) + "]" + (reverseSense ? " (REVERSE SENSE)" : "");
        out.Write(FormatSequenceFile(SequenceFileForm::Fasta, title, protein, 'P', 'L', {}));
    }
}

// Runs a job on a sequence the caller gives up (the reverse complement is made in place, as the command
// does), writes its result to `out`; returns its count.
std::size_t RunJob(const std::string& job, std::string& text, ResultFile& out) {
    if (job == "exact6" || job == "mismatch20") {
        std::vector<int> starts, lengths;
        if (job == "exact6")
            PatternHits(text, kExact6, 0, false, &starts, &lengths);
        else
            PatternHits(text, kPattern20, 2, true, &starts, &lengths);
        WriteHits(out, starts, lengths);
        return starts.size();
    }
    if (job == "orfs300") {
        // The given strand, then the other made in place of it.
        std::size_t count = 0;
        for (const bool reverseSense : {false, true}) {
            if (reverseSense)
                ReverseComplementInPlace(text, 'D');
            std::vector<OpenReadingFrame> frames;
            FindOpenReadingFrames(kStandardCode, text, frames, 'D', 'L', kOrfMinimum);
            WriteOrfProteins(out, text, LongestPerStop(frames), reverseSense, count);
        }
        return count;
    }
    if (job == "sixframes") {
        std::size_t residues = 0;
        int frame = 0;
        for (const std::string& protein : TranslateReadingFrames(text, 6, kStandardCode, 'D')) {
            residues += protein.size();
            out.Write(FormatSequenceFile(SequenceFileForm::Fasta, "random_" + std::to_string(++frame), protein, 'P',
                                         'L', {}));
        }
        return residues;
    }
    if (job == "revcomp") {
        ReverseComplementInPlace(text, 'D');
        out.Write(FormatSequenceFile(SequenceFileForm::Fasta, "random", text, 'D', 'L', {}));
        return text.size();
    }
    if (job == "read")
        return text.size();
    return static_cast<std::size_t>(-1);
}

int WriteFasta(const char* path, std::size_t length) {
    std::string text = testtools::RandomDna(length, 20261216);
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
    SetParallelThreads(1);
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
    report("ORFs >= 300 nt, both strands, longest per stop (getorf's work)",
           MedianOfFive([&] { copy = text; },
                        [&] {
                            for (int strand = 0; strand < 2; ++strand) {
                                if (strand == 1)
                                    ReverseComplementInPlace(copy, 'D');
                                std::vector<OpenReadingFrame> frames;
                                FindOpenReadingFrames(kStandardCode, copy, frames, 'D', 'L', kOrfMinimum);
                                LongestPerStop(frames);
                            }
                        }),
           0);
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
        std::fprintf(stderr, "usage: bench_scan_job exact6|mismatch20|orfs300|sixframes|revcomp|read FILE OUT\n"
                             "       bench_scan_job memory FILE\n"
                             "       bench_scan_job write FILE [length]\n");
        return 2;
    }
    const std::string job = argv[1];
    if (job == "write")
        return WriteFasta(argv[2], argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 50'000'000);
    if (job == "memory")
        return InMemory(argv[2]);
    if (argc < 4 && job != "read") {
        std::fprintf(stderr, "bench_scan_job %s: no result file named\n", job.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    SequenceFileContent content = ReadSequenceFile(argv[2]);
    const double reading = Seconds(start);
    if (!content.fileRead) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    const auto jobStart = std::chrono::steady_clock::now();
    ResultFile out(argc > 3 ? argv[3] : "/dev/null");
    if (!out.Open()) {
        std::fprintf(stderr, "cannot write %s\n", argc > 3 ? argv[3] : "/dev/null");
        return 1;
    }
    const std::size_t count = RunJob(job, content.sequence, out);
    if (count == static_cast<std::size_t>(-1)) {
        std::fprintf(stderr, "unknown job %s\n", job.c_str());
        return 2;
    }
    if (!out.Close()) {
        std::fprintf(stderr, "writing %s failed\n", argv[3]);
        return 1;
    }
    std::printf("%s %zu read %.4f job %.4f processor %.4f\n", job.c_str(), count, reading, Seconds(jobStart),
                ProcessCpuSeconds());
    return 0;
}
