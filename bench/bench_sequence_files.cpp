// Reading and writing large GenBank and FASTA files (a 50 Mb chromosome arm), in MB/s of file size.
// Reading is timed at four sizes so its linearity shows: the time per MB must stay flat as the file grows.
// Biopython, when present, reads the 50 Mb files in the same run as a peer.
//
//   bench_sequence_files [--no-peer] [--megabases N]
//   bench_sequence_files --peak MB    opens a FASTA file of that many MB in a fresh process, as the
//                                     document opens it, and prints the time and the peak memory
//
// The peer needs Debian's Biopython: apt-get install python3-biopython (run as /usr/bin/python3).
#include "RandomText.h"
#include "SequenceFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Timing {
    double writeSeconds = 1e30;
    double readSeconds = 1e30;
    std::size_t fileBytes = 0;
};

// Best of five: the first run also warms the page cache, as opening a file just saved would.
Timing Measure(const std::string& path, const std::string& sequence) {
    Timing t;
    for (int run = 0; run < 5; ++run) {
        auto start = Clock::now();
        if (!WriteSequenceFile(path, SequenceFileForm::Unknown, sequence, 'D', 'L')) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
        t.writeSeconds = std::min(t.writeSeconds, SecondsSince(start));
        start = Clock::now();
        const SequenceFileContent back = ReadSequenceFile(path);
        t.readSeconds = std::min(t.readSeconds, SecondsSince(start));
        if (back.type != 'D' || back.sequence != sequence) {
            std::fprintf(stderr, "%s did not read back to the sequence written\n", path.c_str());
            std::exit(1);
        }
    }
    t.fileBytes = static_cast<std::size_t>(fs::file_size(path));
    return t;
}

bool HaveBiopython() {
    return ::access("/usr/bin/python3", X_OK) == 0 &&
           std::system("/usr/bin/python3 -c 'import Bio.SeqIO' >/dev/null 2>&1") == 0;
}

// Seconds Biopython takes to parse the file, measured inside Python so interpreter start-up is left out.
double BiopythonSeconds(const std::string& path, const char* format) {
    const std::string command = "/usr/bin/python3 -c \"import sys, time\nfrom Bio import SeqIO\n"
                                "t = time.perf_counter()\nr = SeqIO.read(sys.argv[1], sys.argv[2])\n"
                                "print(time.perf_counter() - t, len(r.seq))\" '" +
                                path + "' " + format;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    double seconds = -1;
    long long length = 0;
    if (std::fscanf(pipe, "%lf %lld", &seconds, &length) != 2)
        seconds = -1;
    ::pclose(pipe);
    return seconds;
}

double MBps(std::size_t bytes, double seconds) {
    return static_cast<double>(bytes) / 1e6 / seconds;
}

// The cost of touching fresh memory, which every first open of a large file pays once per byte it holds.
double FirstTouchMBps(std::size_t bytes) {
    const auto start = Clock::now();
    std::string fresh(bytes, 'x');
    const double seconds = SecondsSince(start);
    return fresh[bytes / 2] == 'x' ? MBps(bytes, seconds) : 0;
}

// Writes a FASTA file of about `megabytes` MB (lines of 60), then opens it in a child process so the peak
// memory counted is that of opening alone.
int MeasurePeak(std::size_t megabytes) {
    const fs::path dir = fs::temp_directory_path() / ("tarvelle-bench-peak-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "big.fa").string();
    {
        const std::string dna = testtools::RandomDnaPacked(megabytes * 1000000 / 61 * 60, 20240613);
        if (!WriteSequenceFile(path, SequenceFileForm::Fasta, dna, 'D', 'L')) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    const auto fileBytes = static_cast<double>(fs::file_size(path));
    const pid_t child = ::fork();
    if (child == 0) {
        const auto start = Clock::now();
        const SequenceFileContent content = ReadSequenceFile(path);
        const double seconds = SecondsSince(start);
        std::printf("opened %.0f MB as %zu letters of type %c in %.2f s (%.0f MB/s)\n", fileBytes / 1e6,
                    content.sequence.size(), content.type ? content.type : '0', seconds, fileBytes / 1e6 / seconds);
        std::fflush(stdout);
        ::_exit(content.type == 'D' ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
    std::printf("peak memory %.0f MB = %.2f x the file's size\n", peak / 1e6, peak / fileBytes);
    fs::remove_all(dir);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv) {
    bool peer = true;
    std::size_t megabases = 50;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-peer")
            peer = false;
        else if (arg == "--peak" && i + 1 < argc)
            return MeasurePeak(std::max<std::size_t>(1, std::strtoul(argv[++i], nullptr, 10)));
        else if (arg == "--megabases" && i + 1 < argc)
            megabases = std::max<std::size_t>(1, std::strtoul(argv[++i], nullptr, 10));
        else {
            std::fprintf(stderr, "usage: %s [--no-peer] [--megabases N] | --peak MB\n", argv[0]);
            return 2;
        }
    }
    const double firstTouch = FirstTouchMBps(64u << 20);
    // glibc maps blocks above 32 MB afresh on every allocation but reuses smaller freed ones, so without
    // this the large sizes would pay first-touch page faults on every run and the small ones on none, and
    // the sizes would not be compared like with like.
    ::mallopt(M_MMAP_THRESHOLD, 1 << 30);
    ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const fs::path dir = fs::temp_directory_path() / ("tarvelle-bench-files-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string full = testtools::RandomDnaPacked(megabases * 1000000, 20240613);

    std::printf("Sequence files: random DNA, fixed seed; MB/s of file size, best of 5 runs\n");
    std::printf("(this machine fills fresh memory at %.0f MB/s: a first open of a large file also pays that)\n\n",
                firstTouch);
    std::printf("%-8s %10s %12s %12s %12s %14s\n", "form", "Mb", "file MB", "write MB/s", "read MB/s", "read ns/byte");
    for (const char* extension : {"gbk", "fas"}) {
        std::vector<double> nsPerByte;
        for (const std::size_t eighths : {1, 2, 4, 8}) {
            const std::string sequence = full.substr(0, full.size() * eighths / 8);
            const std::string path = (dir / (std::string("bench.") + extension)).string();
            const Timing t = Measure(path, sequence);
            nsPerByte.push_back(t.readSeconds * 1e9 / static_cast<double>(t.fileBytes));
            std::printf("%-8s %10.2f %12.1f %12.0f %12.0f %14.2f\n", extension, sequence.size() / 1e6,
                        t.fileBytes / 1e6, MBps(t.fileBytes, t.writeSeconds), MBps(t.fileBytes, t.readSeconds),
                        nsPerByte.back());
        }
        // Linear reading keeps the time per byte flat; anything worse grows it with the size.
        const double growth = nsPerByte.back() / nsPerByte.front();
        std::printf("%-8s read time per byte at 8x the size: %.2fx (%s)\n\n", extension, growth,
                    growth < 1.5 ? "linear" : "grows faster than the file");
    }

    if (!peer) {
        std::printf("Peer skipped (--no-peer).\n");
    } else if (!HaveBiopython()) {
        std::printf("Peer: Biopython not found; install it with: apt-get install python3-biopython\n");
    } else {
        std::printf("Peer: Biopython SeqIO.read on the %zu Mb files (parse only)\n", megabases);
        for (const auto& [extension, format] : {std::pair{"gbk", "genbank"}, std::pair{"fas", "fasta"}}) {
            const std::string path = (dir / (std::string("peer.") + extension)).string();
            WriteSequenceFile(path, SequenceFileForm::Unknown, full, 'D', 'L');
            const auto bytes = static_cast<std::size_t>(fs::file_size(path));
            const Timing ours = Measure(path, full);
            const double seconds = BiopythonSeconds(path, format);
            if (seconds <= 0)
                std::printf("  %-8s Biopython failed to read the file\n", format);
            else
                std::printf("  %-8s Biopython %8.0f MB/s   Tarvelle %8.0f MB/s   (%.1fx)\n", format,
                            MBps(bytes, seconds), MBps(bytes, ours.readSeconds), seconds / ours.readSeconds);
            fs::remove(path);
        }
    }
    fs::remove_all(dir);
    return 0;
}
