// Six-frame translation and reverse complement of a 50 Mb DNA sequence, in MB of input per second.
//
// Usage: bench_translation [length]
// Times our calls (best of three, one thread) beside naive baselines in the same run, then the peers when installed:
// EMBOSS transeq -frame 6 (whole run with file I/O) and Biopython's reverse_complement (call only).
// Peers: apt-get install emboss python3-biopython.
#include "CodonTable.h"
#include "Complement.h"
#include "ParallelTeam.h"
#include "RandomText.h"
#include "Translation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kStandardCode = "GGGGEEDDVVVVAAAARRSSKKNNMIIITTTTW*CC**YYLLFFSSSSRRRRQQHHLLLLPPPP";

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

template <class F> double BestOfThree(F&& f) {
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, Seconds(start));
    }
    return best;
}

// What one would write first: a codon map and a switch per base.
std::string NaiveReverseComplement(const std::string& s) {
    std::string out(s.rbegin(), s.rend());
    for (char& c : out) {
        switch (c) {
        case 'A':
            c = 'T';
            break;
        case 'T':
            c = 'A';
            break;
        case 'G':
            c = 'C';
            break;
        case 'C':
            c = 'G';
            break;
        default:
            c = 'N';
        }
    }
    return out;
}

std::vector<std::string> NaiveSixFrames(const std::string& s) {
    std::map<std::string, char> table;
    const char bases[] = "GATC";
    for (int i = 0; i < 64; ++i)
        table[{bases[i >> 4], bases[(i >> 2) & 3], bases[i & 3]}] = kStandardCode[i];
    const std::string rc = NaiveReverseComplement(s);
    std::vector<std::string> frames;
    for (const std::string* strand : {&s, &rc})
        for (std::size_t j = 0; j < 3; ++j) {
            std::string f;
            for (std::size_t p = j; p + 3 <= strand->size(); p += 3) {
                const auto it = table.find(strand->substr(p, 3));
                f += it == table.end() ? 'X' : it->second;
            }
            frames.push_back(std::move(f));
        }
    return frames;
}

bool HasCommand(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t length = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 50'000'000;
    const std::string text = testtools::RandomDna(length, 20260503);
    const double mb = static_cast<double>(length) / 1e6;
    std::printf("%zu bp random DNA (seed 20260503)\n", length);

    // One thread: the copy into a fresh string (as the convert command makes it), and in place.
    std::string reverse;
    const double rcOurs = BestOfThree([&] { reverse = ReverseComplement(text, 'D'); });
    const double rcNaive = BestOfThree([&] { reverse = NaiveReverseComplement(text); });
    std::string flipped = text;
    const double rcInPlace = BestOfThree([&] { ReverseComplementInPlace(flipped, 'D'); });
    std::printf("reverse complement:  ours %8.1f MB/s (in place %8.1f MB/s)   naive switch %8.1f MB/s\n", mb / rcOurs,
                mb / rcInPlace, mb / rcNaive);

    // Large inputs are cut into chunks across threads; the goal (500 MB/s) is for one thread.
    std::vector<std::string> frames;
    const int threads = ParallelThreadCount();
    SetParallelThreads(1);
    // Each call makes its frames as a caller gets them; the previous result is freed first, outside the time.
    auto sixFrames = [&] {
        double best = 1e30;
        for (int i = 0; i < 3; ++i) {
            frames.clear();
            const auto start = std::chrono::steady_clock::now();
            frames = TranslateReadingFrames(text, 6, kStandardCode, 'D');
            best = std::min(best, Seconds(start));
        }
        return best;
    };
    const double sixOurs = sixFrames();
    SetParallelThreads(threads);
    const double sixAll = sixFrames();
    const auto start = std::chrono::steady_clock::now();
    const auto naive = NaiveSixFrames(text);
    const double sixNaive = Seconds(start);
    std::printf("six-frame translation: ours %6.1f MB/s on one thread (%6.1f MB/s on %d)   naive codon map %6.1f "
                "MB/s   %s\n",
                mb / sixOurs, mb / sixAll, threads, mb / sixNaive,
                frames == naive ? "(same frames)" : "(FRAMES DIFFER)");

    char folder[] = "/tmp/bench_translationXXXXXX";
    if (!mkdtemp(folder))
        return 0;
    const std::string fasta = std::string(folder) + "/in.fa", out = std::string(folder) + "/out.fa";
    {
        std::ofstream file(fasta);
        file << ">bench\n";
        for (std::size_t p = 0; p < length; p += 60)
            file << std::string_view(text).substr(p, 60) << '\n';
    }
    if (HasCommand("transeq")) {
        const auto t = std::chrono::steady_clock::now();
        const std::string cmd = "transeq -frame 6 -sequence " + fasta + " -outseq " + out + " -auto";
        if (std::system(cmd.c_str()) == 0)
            std::printf("six-frame translation: EMBOSS transeq %6.1f MB/s (with file reading and writing)\n",
                        mb / Seconds(t));
    } else {
        std::printf("EMBOSS transeq absent (apt-get install emboss)\n");
    }
    if (std::system("/usr/bin/python3 -c 'import Bio' >/dev/null 2>&1") == 0) {
        const std::string cmd = "/usr/bin/python3 -c \"import time; from Bio import SeqIO; from Bio.Seq import "
                                "reverse_complement as r; s=str(next(SeqIO.parse('" +
                                fasta +
                                "','fasta')).seq); b=1e9\nfor i in range(3): t=time.perf_counter(); r(s); "
                                "b=min(b,time.perf_counter()-t)\nprint('reverse complement:  Biopython %8.1f MB/s' "
                                "% (len(s)/1e6/b))\"";
        std::fflush(stdout);
        std::system(cmd.c_str());
    } else {
        std::printf("Biopython absent (apt-get install python3-biopython)\n");
    }
    std::remove(fasta.c_str());
    std::remove(out.c_str());
    rmdir(folder);
    return 0;
}
