// Times the progressive aligner on real globins and on protein families of 50, 100 and 200 sequences of
// length 300 (one sequence mutated along a random tree with a fixed seed, substitutions after BLOSUM62 and
// insertions and deletions of geometric length, so the true alignment is known),
// reports the growth exponent and the speed-up from one thread to all cores, and runs `muscle -align` and
// `mafft --auto` on the same inputs when they are installed, scoring every result against the truth by
// the sum-of-pairs measure. With --kinase it also times a kinase-like family (38 sequences of about 270
// residues, as deep as a protein-kinase domain family) against `mafft --auto --thread 8` and prints the
// ratio of whole process against whole process (ours through --align: start, read, align, write), with the
// in-process time beside it, on a quiet machine and again beside a second job of 8 threads; --kinase-only skips the
// other inputs. --threads times a generated family of 400 x 300 on one thread and on 8: processor time at 8 threads
// against 1 (goal at most 1.3x), then wall time at 8 threads beside a second job of 8 threads that the benchmark starts
// itself, against its own quiet time (goal at most 2x); it also times the pairwise stage alone on 1 thread and on 8,
// and prints its cells per core-second beside its SIMD floor (the lane kernel's own rate on full lanes).
// --growth times generated families of 100 to 800 x 300 on all cores and prints the growth exponent of
// processor time (the work), beside that of wall time.
//
//   bench_align [--keep DIR] [--sizes 50,100,200] [--length 300] [--no-peers] [--kinase | --kinase-only]
//               [--lanes 32|16|8|0]      the pairwise stage's vector width (0: its wide rows only)
//   bench_align --threads [--count 400] [--length 300] [--runs 3] [--lanes 32|16|8|0]
//   bench_align --growth [--sizes 100,200,400,800] [--length 300] [--lanes 32|16|8|0]
//   bench_align --score TEST.fa TRUE.fa      sum-of-pairs score of one alignment against another
//   bench_align [--lanes N] --align IN.fa OUT.fa
//                                            aligns a FASTA file on all cores into another (the kinase
//                                            comparison's whole process)
#include "AlignEngine.h"
#include "BenchLoad.h"
#include "ParallelTeam.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Record {
    std::string name;
    std::string sequence; // may hold '-' for an alignment
};

std::vector<Record> ReadFasta(const fs::path& path) {
    std::ifstream in(path);
    std::vector<Record> records;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '>') {
            std::string name = line.substr(1);
            name = name.substr(0, name.find_first_of(" \t"));
            records.push_back({name, ""});
        } else if (!records.empty()) {
            for (char c : line)
                if (!std::isspace(static_cast<unsigned char>(c)))
                    records.back().sequence += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return records;
}

void WriteFasta(const fs::path& path, const std::vector<Record>& records, bool ungapped) {
    std::ofstream out(path);
    for (const Record& r : records) {
        out << '>' << r.name << '\n';
        std::string s;
        for (char c : r.sequence)
            if (!ungapped || (c != '-' && c != '.'))
                s += c;
        for (std::size_t i = 0; i < s.size(); i += 60)
            out << s.substr(i, 60) << '\n';
    }
}

// Fraction of the residue pairs aligned in the reference that the test aligns the same way; rows by name.
double SumOfPairs(const std::vector<Record>& test, const std::vector<Record>& reference) {
    std::map<std::string, std::size_t> testRow;
    for (std::size_t i = 0; i < test.size(); ++i)
        testRow[test[i].name] = i;
    const std::size_t n = reference.size();
    // Per reference row, the test column of each residue.
    std::vector<std::vector<int>> testColumn(n);
    for (std::size_t r = 0; r < n; ++r) {
        const auto found = testRow.find(reference[r].name);
        if (found == testRow.end())
            return 0.0;
        const std::string& row = test[found->second].sequence;
        for (std::size_t c = 0; c < row.size(); ++c)
            if (row[c] != '-' && row[c] != '.')
                testColumn[r].push_back(static_cast<int>(c));
    }
    long total = 0, same = 0;
    const std::size_t length = reference.empty() ? 0 : reference[0].sequence.size();
    std::vector<int> next(n, 0);
    std::vector<int> residue(n);
    for (std::size_t c = 0; c < length; ++c) {
        for (std::size_t r = 0; r < n; ++r) {
            const char ch = c < reference[r].sequence.size() ? reference[r].sequence[c] : '-';
            residue[r] = (ch != '-' && ch != '.') ? next[r]++ : -1;
        }
        for (std::size_t a = 0; a < n; ++a) {
            if (residue[a] < 0 || residue[a] >= static_cast<int>(testColumn[a].size()))
                continue;
            for (std::size_t b = a + 1; b < n; ++b) {
                if (residue[b] < 0 || residue[b] >= static_cast<int>(testColumn[b].size()))
                    continue;
                ++total;
                same += testColumn[a][residue[a]] == testColumn[b][residue[b]] ? 1 : 0;
            }
        }
    }
    return total == 0 ? 0.0 : static_cast<double>(same) / static_cast<double>(total);
}

// Mean fraction of identical residues over the columns where both rows of a pair have one, over all pairs:
// the deeper random trees of larger families make them more divergent.
double MeanTrueIdentity(const std::vector<Record>& truth) {
    double sum = 0.0;
    long pairs = 0;
    for (std::size_t a = 0; a < truth.size(); ++a)
        for (std::size_t b = a + 1; b < truth.size(); ++b) {
            const std::string &x = truth[a].sequence, &y = truth[b].sequence;
            long both = 0, same = 0;
            for (std::size_t c = 0; c < std::min(x.size(), y.size()); ++c)
                if (x[c] != '-' && y[c] != '-') {
                    ++both;
                    same += x[c] == y[c] ? 1 : 0;
                }
            if (both > 0) {
                sum += static_cast<double>(same) / static_cast<double>(both);
                ++pairs;
            }
        }
    return pairs == 0 ? 0.0 : sum / static_cast<double>(pairs);
}

// A protein family evolved along a random tree; the true alignment keeps every column ever made.
// depth scales every branch length: 1 for the generated families, more for deeper ones.
std::pair<std::vector<Record>, std::vector<Record>> MakeFamily(int count, int length, unsigned seed,
                                                               double depth = 1.0) {
    std::mt19937 random(seed);
    const std::string residues = "ACDEFGHIKLMNPQRSTVWY";
    // Background frequencies (percent), roughly those of UniProt.
    const std::vector<double> frequencies{8.3, 1.4, 5.5, 6.7, 3.9, 7.1, 2.3, 5.9, 5.8, 9.7,
                                          2.4, 4.1, 4.7, 3.9, 5.5, 6.6, 5.3, 6.9, 1.1, 2.9};
    std::discrete_distribution<int> pick(frequencies.begin(), frequencies.end());
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    // Global column order; a sequence is a list of (column id, residue).
    std::vector<int> order;
    int nextColumn = 0;
    using Sequence = std::vector<std::pair<int, char>>;
    Sequence root;
    for (int i = 0; i < length; ++i) {
        order.push_back(nextColumn);
        root.push_back({nextColumn++, residues[pick(random)]});
    }
    // Substitutions follow BLOSUM62: b replaces a in proportion to q(b) 2^(S(a,b)/2), S in half bits
    // (the engine's table holds 2 S).
    std::vector<std::discrete_distribution<int>> substitute;
    for (char a : residues) {
        std::vector<double> weights;
        for (std::size_t k = 0; k < residues.size(); ++k) {
            const char b = residues[k];
            const std::size_t i = AminoMatrixOrder.find(a), j = AminoMatrixOrder.find(b);
            const std::size_t hi = std::max(i, j), lo = std::min(i, j);
            const int doubled = Blosum62Matrix[hi * (hi + 1) / 2 + lo];
            weights.push_back(a == b ? 0.0 : frequencies[k] * std::pow(2.0, doubled / 4.0));
        }
        substitute.emplace_back(weights.begin(), weights.end());
    }
    const auto mutate = [&](Sequence s, double branch) {
        for (auto& site : s)
            if (unit(random) < branch)
                site.second = residues[substitute[residues.find(site.second)](random)];
        std::poisson_distribution<int> events(branch * 0.02 * static_cast<double>(s.size()));
        const int indels = events(random);
        for (int e = 0; e < indels && !s.empty(); ++e) {
            const int size = 1 + static_cast<int>(std::floor(-std::log(1.0 - unit(random)) * 2.0));
            const std::size_t at = static_cast<std::size_t>(unit(random) * static_cast<double>(s.size()));
            if (unit(random) < 0.5) {
                s.erase(s.begin() + static_cast<long>(at),
                        s.begin() + static_cast<long>(std::min(s.size(), at + size)));
            } else {
                // New columns go right after the column of the residue before them.
                auto place = at == 0 ? order.begin() : std::find(order.begin(), order.end(), s[at - 1].first) + 1;
                Sequence inserted;
                for (int k = 0; k < size; ++k) {
                    place = order.insert(place, nextColumn) + 1;
                    inserted.push_back({nextColumn++, residues[pick(random)]});
                }
                s.insert(s.begin() + static_cast<long>(at), inserted.begin(), inserted.end());
            }
        }
        return s;
    };
    // A Yule tree: split a random leaf until there are `count`.
    std::vector<Sequence> leaves{root};
    std::uniform_real_distribution<double> branchLength(0.03 * depth, 0.16 * depth);
    while (static_cast<int>(leaves.size()) < count) {
        const std::size_t k = static_cast<std::size_t>(unit(random) * static_cast<double>(leaves.size()));
        const Sequence parent = leaves[k];
        leaves[k] = mutate(parent, branchLength(random));
        leaves.push_back(mutate(parent, branchLength(random)));
    }
    for (auto& leaf : leaves)
        leaf = mutate(leaf, branchLength(random));

    std::map<int, std::size_t> rank;
    for (std::size_t i = 0; i < order.size(); ++i)
        rank[order[i]] = i;
    std::vector<Record> input, truth;
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        const std::string name = "s" + std::to_string(i + 1);
        std::string row(order.size(), '-'), plain;
        for (const auto& [column, residue] : leaves[i]) {
            row[rank[column]] = residue;
            plain += residue;
        }
        input.push_back({name, plain});
        truth.push_back({name, row});
    }
    // Drop the columns no sequence kept.
    std::vector<bool> used(order.size(), false);
    for (const Record& r : truth)
        for (std::size_t c = 0; c < r.sequence.size(); ++c)
            used[c] = used[c] || r.sequence[c] != '-';
    for (Record& r : truth) {
        std::string kept;
        for (std::size_t c = 0; c < r.sequence.size(); ++c)
            if (used[c])
                kept += r.sequence[c];
        r.sequence = kept;
    }
    return {input, truth};
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Outcome {
    bool ran = false;
    double seconds = -1.0;
    double cpu = -1.0; // processor time of the process (ours) or of the peer's processes
    std::vector<Record> alignment;
};

// Width of the pairwise stage's 16-bit rows (--lanes): -1 the widest the processor has, 0 the wide rows only.
int g_lanes = -1;

// The engine as the Align command fills it with the program's default options (Blosum, gap opening 10 and
// extension 0.1 for either kind), on `threads` threads.
void FillOurs(CAlignEngine& engine, const std::vector<Record>& input, int threads) {
    SetParallelThreads(threads);
    for (const Record& r : input)
        engine.m_input.push_back(" " + r.sequence);
    engine.m_inputCount = static_cast<int>(input.size());
    engine.m_proteinMatrix = "blosum";
    engine.m_dnaMatrix = "iub";
    engine.m_pairSimdLanes = g_lanes;
    engine.m_dnaGapOpen = engine.m_proteinGapOpen = 10.0f;
    engine.m_dnaGapExtend = engine.m_proteinGapExtend = 0.1f;
}

Outcome RunOurs(const std::vector<Record>& input, int threads) {
    CAlignEngine engine;
    FillOurs(engine, input, threads);
    const auto start = std::chrono::steady_clock::now();
    const double cpuBefore = ProcessCpuSeconds();
    Outcome out;
    out.ran = true;
    if (!engine.Run())
        return out;
    out.seconds = Seconds(start);
    out.cpu = ProcessCpuSeconds() - cpuBefore;
    for (std::size_t r = 0; r < engine.m_outputIndex.size(); ++r)
        out.alignment.push_back({input[engine.m_outputIndex[r] - 1].name, engine.m_output[r]});
    return out;
}

bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((fs::path(dir) / tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

Outcome RunPeer(const std::string& command, const fs::path& output) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuBefore = ChildrenCpuSeconds();
    Outcome out;
    out.ran = true;
    if (std::system(command.c_str()) != 0)
        return out;
    out.seconds = Seconds(start);
    out.cpu = ChildrenCpuSeconds() - cpuBefore;
    out.alignment = ReadFasta(output);
    return out;
}

// Least-squares slope of log(seconds) against log(count).
double GrowthExponent(const std::vector<int>& counts, const std::vector<double>& seconds) {
    std::vector<double> x, y;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (seconds[i] > 0.0) {
            x.push_back(std::log(counts[i]));
            y.push_back(std::log(seconds[i]));
        }
    if (x.size() < 2)
        return std::nan("");
    const double mx = std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
    const double my = std::accumulate(y.begin(), y.end(), 0.0) / static_cast<double>(y.size());
    double num = 0.0, den = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        num += (x[i] - mx) * (y[i] - my);
        den += (x[i] - mx) * (x[i] - mx);
    }
    return num / den;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1.0 : values[values.size() / 2];
}

// --align: a whole process doing what mafft's does, for the comparison of process with process: reads the
// FASTA file, aligns on all cores, writes the alignment as FASTA.
int AlignFile(const fs::path& in, const fs::path& out) {
    const Outcome aligned = RunOurs(ReadFasta(in), static_cast<int>(std::thread::hardware_concurrency()));
    if (aligned.seconds < 0.0)
        return 1;
    WriteFasta(out, aligned.alignment, false);
    return 0;
}

// Ours in process on 1 thread and on all cores; then ours as a whole process (bench_align --align) and
// `mafft --auto --thread 8`, each from the start of its process to its written file. Medians of a few runs
// each, on the machine as it is and beside a second job of 8 threads.
void TimeKinaseFamily(const fs::path& work, bool mafft, int cores) {
    // Depth 1.2 puts the mean identity of the true pairs near 0.3, that of a protein-kinase domain family.
    const auto [input, truth] = MakeFamily(38, 270, 20240719u, 1.2);
    const fs::path in = work / "kinase.fa";
    WriteFasta(in, input, true);
    for (int load : {0, 8}) {
        const BackgroundLoad busy(load);
        std::vector<double> one, all, allCpu, process, processCpu, theirs, theirCpu;
        double score = 0.0, processScore = 0.0, theirScore = 0.0;
        for (int run = 0; run < 5; ++run) {
            one.push_back(RunOurs(input, 1).seconds);
            const Outcome parallel = RunOurs(input, cores);
            all.push_back(parallel.seconds);
            allCpu.push_back(parallel.cpu);
            score = SumOfPairs(parallel.alignment, truth);
        }
        const fs::path ours = work / "kinase.ours.fa";
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        // The whole process runs at the vector width this run was given, so an AVX2 figure holds for it too.
        const std::string lanes = g_lanes >= 0 ? " --lanes " + std::to_string(g_lanes) : std::string();
        for (int run = 0; run < 3; ++run) {
            const Outcome f =
                RunPeer("'" + self + "'" + lanes + " --align '" + in.string() + "' '" + ours.string() + "'", ours);
            process.push_back(f.seconds);
            processCpu.push_back(f.cpu);
            if (f.seconds > 0.0)
                processScore = SumOfPairs(f.alignment, truth);
        }
        if (mafft) {
            const fs::path out = work / "kinase.mafft.fa";
            for (int run = 0; run < 3; ++run) {
                const Outcome f =
                    RunPeer("mafft --auto --thread 8 '" + in.string() + "' > '" + out.string() + "' 2>/dev/null", out);
                theirs.push_back(f.seconds);
                theirCpu.push_back(f.cpu);
                if (f.seconds > 0.0)
                    theirScore = SumOfPairs(f.alignment, truth);
            }
        }
        std::printf("kinase-like 38 x 270 (mean true identity %.3f), %s (load average %s):\n"
                    "  ours in process (the aligner alone): %.3f s on 1 thread, %.3f s on %d (processor %.3f s; "
                    "score %.3f)\n"
                    "  ours as a whole process (start, read, align on %d, write): %.3f s (processor %.3f s; "
                    "score %.3f)\n",
                    MeanTrueIdentity(truth), load == 0 ? "machine as it is" : "beside a second job of 8 threads",
                    LoadAverage().c_str(), Median(one), Median(all), cores, Median(allCpu), score, cores,
                    Median(process), Median(processCpu), processScore);
        if (mafft && Median(theirs) > 0.0 && Median(process) > 0.0) {
            const double ratio = Median(theirs) / Median(process);
            std::printf("  mafft --auto --thread 8 as a whole process: %.3f s (processor %.3f s; score %.3f)\n"
                        "  mafft / ours, whole process against whole process: %.1fx   goal >= 5x%s  %s"
                        "   (mafft's process against ours in process: %.1fx)\n",
                        Median(theirs), Median(theirCpu), theirScore, ratio, load == 0 ? "" : " at load 8",
                        ratio >= 5.0 ? "met" : "NOT MET", Median(theirs) / Median(all));
        }
    }
}

// The pairwise stage alone (intake, matrix, every pair's distance), as the run does it.
struct StageTime {
    double seconds = 0.0, cpu = 0.0;
    CAlignEngine::PairCells cells;
};

StageTime TimePairwiseStage(const std::vector<Record>& input, int threads) {
    CAlignEngine engine;
    FillOurs(engine, input, threads);
    engine.InitMatrixTables();
    engine.m_sequenceCount = engine.ReadSequences(1);
    engine.m_pairGapOpen = engine.m_isNucleotide ? engine.m_dnaPairGapOpen : engine.m_proteinPairGapOpen;
    engine.m_pairGapExtend = engine.m_isNucleotide ? engine.m_dnaPairGapExtend : engine.m_proteinPairGapExtend;
    const auto start = std::chrono::steady_clock::now();
    const double cpuBefore = ProcessCpuSeconds();
    engine.PairwiseAlign();
    return {Seconds(start), ProcessCpuSeconds() - cpuBefore, engine.m_pairCells};
}

// Cells of one pass over every pair: the sum of the products of the two lengths.
double CellsOfOnePass(const std::vector<Record>& input) {
    double cells = 0.0;
    for (std::size_t i = 0; i < input.size(); ++i)
        for (std::size_t j = i + 1; j < input.size(); ++j)
            cells += static_cast<double>(input[i].sequence.size()) * static_cast<double>(input[j].sequence.size());
    return cells;
}

// The floor: the forward pass of the last `groups` sequences' pairs in full vector lanes, one thread, in
// cells per core-second; no pass of the stage does better per cell.
double LaneKernelRate(const std::vector<Record>& input, int groups) {
    CAlignEngine engine;
    for (const Record& r : input)
        engine.m_input.push_back(" " + r.sequence);
    engine.m_inputCount = static_cast<int>(input.size());
    engine.m_proteinMatrix = "blosum";
    engine.m_dnaMatrix = "iub";
    engine.InitMatrixTables();
    const int n = engine.ReadSequences(1);
    engine.m_sequenceCount = n;
    engine.m_pairGapOpen = engine.m_proteinPairGapOpen;
    engine.m_pairGapExtend = engine.m_proteinPairGapExtend;
    SetParallelThreads(1);
    engine.PairwiseAlign(); // the matrix, as the stage expands it
    const PairScores scores(engine.m_scoreMatrix);
    PairAligner aligner;
    aligner.scores = &scores;
    aligner.simdLanes = g_lanes;
    std::size_t longest = 0;
    for (const std::string& row : engine.m_rows)
        longest = std::max(longest, row.size());
    aligner.Allocate(longest + 1);
    aligner.gapExtend = 10; // the protein pairs' extension, 100 x 0.1
    double cells = 0.0, cpu = 0.0;
    std::vector<PairLane> lanes;
    for (int j = std::max(2, n - groups + 1); j <= n; ++j) {
        lanes.clear();
        for (int i = 1; i < j; ++i) {
            PairLane lane;
            lane.seq1 = reinterpret_cast<const unsigned char*>(engine.m_rows[static_cast<std::size_t>(i)].data());
            lane.length1 = engine.m_lengths[static_cast<std::size_t>(i)];
            lane.gapOpen = 3300;
            lanes.push_back(lane);
            cells += static_cast<double>(lane.length1) * engine.m_lengths[static_cast<std::size_t>(j)];
        }
        aligner.seq2 = reinterpret_cast<const unsigned char*>(engine.m_rows[static_cast<std::size_t>(j)].data());
        const double before = ProcessCpuSeconds();
        aligner.ForwardLanes(lanes, engine.m_lengths[static_cast<std::size_t>(j)]);
        cpu += ProcessCpuSeconds() - before;
    }
    return cpu > 0.0 ? cells / cpu : 0.0;
}

// The pairwise stage of the family on 1 thread and on 8: its cells of one pass per core-second beside the
// lane kernel's own rate.
void TimePairwiseStageOf(const std::vector<Record>& input, int runs) {
    constexpr int kThreads = 8;
    const double cells = CellsOfOnePass(input);
    std::vector<double> oneWall, oneCpu, manyWall, manyCpu;
    CAlignEngine::PairCells made;
    for (int run = 0; run < runs; ++run) {
        const StageTime one = TimePairwiseStage(input, 1);
        made = one.cells;
        const StageTime many = TimePairwiseStage(input, kThreads);
        oneWall.push_back(one.seconds);
        oneCpu.push_back(one.cpu);
        manyWall.push_back(many.seconds);
        manyCpu.push_back(many.cpu);
    }
    const double floor = LaneKernelRate(input, 24);
    std::printf("  pairwise stage alone, %.3g cells a pass (load average %s):\n", cells, LoadAverage().c_str());
    std::printf("    1 thread:  wall %7.3f s   processor %7.3f s   %.3g cells of a pass per core-second\n",
                Median(oneWall), Median(oneCpu), cells / Median(oneCpu));
    std::printf("    %d threads: wall %7.3f s   processor %7.3f s   %.3g cells of a pass per core-second\n", kThreads,
                Median(manyWall), Median(manyCpu), cells / Median(manyCpu));
    const double all = static_cast<double>(made.forward + made.reverse + made.diff);
    std::printf("    cells the passes made: forward %.3g, reverse %.3g, divide and conquer %.3g (%.2f cells a cell of\n"
                "    a pass)\n",
                static_cast<double>(made.forward), static_cast<double>(made.reverse), static_cast<double>(made.diff),
                cells > 0.0 ? all / cells : 0.0);
    std::printf("    SIMD floor: the forward pass in full vector lanes, %.3g cells per core-second; the cells the\n"
                "    passes made would take %.3f core-seconds at that rate\n",
                floor, floor > 0.0 ? all / floor : 0.0);
}

// The pairwise stage of one file on one thread, runs times: processor seconds of each run and the cells made.
int TimeStageOfFile(const char* in, int runs) {
    const std::vector<Record> input = ReadFasta(in);
    if (input.size() < 2) {
        std::fprintf(stderr, "bench_align: %s holds fewer than two sequences (or cannot be read)\n", in);
        return 2;
    }
    for (int run = 0; run < runs; ++run) {
        const StageTime t = TimePairwiseStage(input, 1);
        std::printf("pairwise stage, 1 thread: processor %.3f s   cells forward %.3g reverse %.3g divide and conquer "
                    "%.3g\n",
                    t.cpu, static_cast<double>(t.cells.forward), static_cast<double>(t.cells.reverse),
                    static_cast<double>(t.cells.diff));
    }
    return 0;
}

// The generated families of the given sizes on all cores: growth exponents of processor time (the work
// done) and of wall time.
void TimeGrowth(const std::vector<int>& sizes, int length, int cores) {
    std::vector<int> counts;
    std::vector<double> wall, cpu, stageCpu;
    std::printf("growth, generated families of n x %d on %d threads (load average %s):\n", length, cores,
                LoadAverage().c_str());
    for (int count : sizes) {
        const auto [input, truth] = MakeFamily(count, length, 20240501u + static_cast<unsigned>(count));
        const Outcome o = RunOurs(input, cores);
        const StageTime stage = TimePairwiseStage(input, cores);
        counts.push_back(count);
        wall.push_back(o.seconds);
        cpu.push_back(o.cpu);
        stageCpu.push_back(stage.cpu);
        std::printf("  %4d: wall %8.3f s   processor %8.3f s   pairwise stage processor %8.3f s   score %.3f\n", count,
                    o.seconds, o.cpu, stage.cpu, SumOfPairs(o.alignment, truth));
        std::fflush(stdout);
    }
    std::printf("  growth exponent, seconds ~ n^k from %d to %d: processor time %.2f (pairwise stage %.2f), "
                "wall time %.2f\n",
                sizes.front(), sizes.back(), GrowthExponent(counts, cpu), GrowthExponent(counts, stageCpu),
                GrowthExponent(counts, wall));
}

// `mafft --auto --thread 8` and `kalign` (where installed) on the same family as whole processes, beside
// our wall time at 8 threads (ours in process: the aligner alone).
void TimePeersOn(const std::vector<Record>& input, const std::vector<Record>& truth, double ours, int runs) {
    const fs::path work = fs::temp_directory_path() / ("bench_align.peers." + std::to_string(getpid()));
    fs::create_directories(work);
    const fs::path in = work / "family.fa";
    WriteFasta(in, input, true);
    const struct {
        const char* name;
        std::string command;
    } peers[] = {
        {"mafft --auto --thread 8", "mafft --auto --thread 8 '" + in.string() + "' > '" + (work / "out.fa").string() +
                                        "' 2>/dev/null"},
        {"kalign -n 8", "kalign -n 8 -i '" + in.string() + "' -o '" + (work / "out.fa").string() + "' >/dev/null 2>&1"},
    };
    for (const auto& peer : peers) {
        if (!OnPath(std::string(peer.name).substr(0, std::string(peer.name).find(' ')))) {
            std::printf("  %s: not installed\n", peer.name);
            continue;
        }
        std::vector<double> wall, cpu;
        double score = 0.0;
        for (int run = 0; run < runs; ++run) {
            const Outcome o = RunPeer(peer.command, work / "out.fa");
            wall.push_back(o.seconds);
            cpu.push_back(o.cpu);
            if (o.seconds > 0.0)
                score = SumOfPairs(o.alignment, truth);
        }
        std::printf("  %s, whole process: wall %7.3f s   processor %7.3f s   score %.3f   its wall / ours at 8 "
                    "threads: %.2fx\n",
                    peer.name, Median(wall), Median(cpu), score, ours > 0.0 ? Median(wall) / ours : 0.0);
    }
    fs::remove_all(work);
}

// The generated family of `count` x `length` on one thread and on 8, medians of `runs` alternating runs:
// processor time at 8 threads against 1, then wall time at 8 threads beside a second job of 8 threads
// against the quiet runs. Every run's rows must equal the first's.
void TimeThreads(int count, int length, int runs) {
    const auto [input, truth] = MakeFamily(count, length, 20240501u + static_cast<unsigned>(count));
    constexpr int kThreads = 8;
    const Outcome reference = RunOurs(input, kThreads); // the team made before anything is timed
    bool identical = !reference.alignment.empty();
    const auto same = [&](const Outcome& o) {
        identical =
            identical && o.alignment.size() == reference.alignment.size() &&
            std::equal(o.alignment.begin(), o.alignment.end(), reference.alignment.begin(),
                       [](const Record& a, const Record& b) { return a.name == b.name && a.sequence == b.sequence; });
    };
    std::vector<double> oneWall, oneCpu, manyWall, manyCpu, busyWall, busyCpu;
    const std::string quietLoad = LoadAverage();
    for (int run = 0; run < runs; ++run) {
        const Outcome one = RunOurs(input, 1);
        const Outcome many = RunOurs(input, kThreads);
        same(one);
        same(many);
        oneWall.push_back(one.seconds);
        oneCpu.push_back(one.cpu);
        manyWall.push_back(many.seconds);
        manyCpu.push_back(many.cpu);
    }
    std::string busyLoad;
    {
        const BackgroundLoad busy(kThreads);
        for (int run = 0; run < runs; ++run) {
            const Outcome many = RunOurs(input, kThreads);
            same(many);
            busyWall.push_back(many.seconds);
            busyCpu.push_back(many.cpu);
        }
        busyLoad = LoadAverage();
    }
    const double cpuRatio = Median(manyCpu) / Median(oneCpu);
    const double busyRatio = Median(busyWall) / Median(manyWall);
    std::printf("generated family %d x %d, medians of %d runs (load average %s before, %s beside the second job):\n",
                count, length, runs, quietLoad.c_str(), busyLoad.c_str());
    std::printf("  1 thread:                      wall %7.3f s   processor %7.3f s\n", Median(oneWall), Median(oneCpu));
    std::printf("  %d threads:                     wall %7.3f s   processor %7.3f s\n", kThreads, Median(manyWall),
                Median(manyCpu));
    std::printf("  %d threads beside %d busy ones: wall %7.3f s   processor %7.3f s\n", kThreads, kThreads,
                Median(busyWall), Median(busyCpu));
    std::printf("  processor time, %d threads / 1:        %5.2fx   goal <= 1.3x  %s\n", kThreads, cpuRatio,
                cpuRatio <= 1.3 ? "met" : "NOT MET");
    std::printf("  wall time at %d threads, load %d / quiet: %5.2fx   goal <= 2x    %s\n", kThreads, kThreads,
                busyRatio, busyRatio <= 2.0 ? "met" : "NOT MET");
    std::printf("  rows identical at every thread count and load: %s\n", identical ? "yes" : "NO");
    std::printf("  ours, score %.3f\n", SumOfPairs(reference.alignment, truth));
    TimePairwiseStageOf(input, runs);
    TimePeersOn(input, truth, Median(manyWall), runs);
}

std::string Cell(const Outcome& o, bool withScore, const std::vector<Record>& truth) {
    char buffer[64];
    if (!o.ran)
        return "        -        ";
    if (o.seconds < 0.0)
        return "      failed     ";
    if (withScore)
        std::snprintf(buffer, sizeof buffer, "%8.2f s  %5.3f", o.seconds, SumOfPairs(o.alignment, truth));
    else
        std::snprintf(buffer, sizeof buffer, "%8.2f s       ", o.seconds);
    return buffer;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{50, 100, 200};
    int length = 300;
    bool peers = true;
    bool kinase = false, kinaseOnly = false;
    bool threads = false, growth = false, sizesGiven = false;
    int count = 400, runs = 3;
    fs::path keep;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--align" && i + 2 < argc)
            return AlignFile(argv[i + 1], argv[i + 2]);
        if (arg == "--stage" && i + 1 < argc)
            return TimeStageOfFile(argv[i + 1], i + 2 < argc ? std::max(1, std::atoi(argv[i + 2])) : 1);
        if (arg == "--score" && i + 2 < argc) {
            std::printf("%.4f\n", SumOfPairs(ReadFasta(argv[i + 1]), ReadFasta(argv[i + 2])));
            return 0;
        } else if (arg == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else if (arg == "--sizes" && i + 1 < argc) {
            sizes.clear();
            sizesGiven = true;
            std::stringstream list(argv[++i]);
            std::string item;
            while (std::getline(list, item, ','))
                sizes.push_back(std::stoi(item));
        } else if (arg == "--length" && i + 1 < argc) {
            length = std::stoi(argv[++i]);
        } else if (arg == "--lanes" && i + 1 < argc) {
            g_lanes = std::stoi(argv[++i]);
        } else if (arg == "--no-peers") {
            peers = false;
        } else if (arg == "--kinase") {
            kinase = true;
        } else if (arg == "--kinase-only") {
            kinase = kinaseOnly = true;
        } else if (arg == "--threads") {
            threads = true;
        } else if (arg == "--growth") {
            growth = true;
        } else if (arg == "--count" && i + 1 < argc) {
            count = std::stoi(argv[++i]);
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::stoi(argv[++i]));
        } else {
            std::cerr << "usage: bench_align [--keep DIR] [--sizes 50,100,200] [--length 300] [--no-peers]"
                         " [--kinase | --kinase-only] [--lanes 32|16|8|0]\n"
                         "       bench_align --threads [--count 400] [--length 300] [--runs 3]\n"
                         "       bench_align --growth [--sizes 100,200,400,800] [--length 300]\n"
                         "       bench_align --score TEST.fa TRUE.fa\n"
                         "       bench_align --align IN.fa OUT.fa\n"
                         "       bench_align --stage IN.fa [RUNS]   (the pairwise stage on one thread)\n";
            return 2;
        }
    }

    if (threads) {
        TimeThreads(count, length, runs);
        return 0;
    }
    if (growth) {
        TimeGrowth(sizesGiven ? sizes : std::vector<int>{100, 200, 400, 800}, length,
                   static_cast<int>(std::thread::hardware_concurrency()));
        return 0;
    }
    const fs::path work = keep.empty() ? fs::temp_directory_path() / ("bench_align." + std::to_string(getpid())) : keep;
    fs::create_directories(work);
    const bool muscle = peers && OnPath("muscle");
    const bool mafft = peers && OnPath("mafft");
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    std::printf("Progressive alignment, %d cores%s%s\n", cores, muscle ? ", muscle -align" : "",
                mafft ? ", mafft --auto" : "");
    if (peers && !muscle)
        std::printf("  (muscle not found: apt-get install muscle)\n");
    if (peers && !mafft)
        std::printf("  (mafft not found: apt-get install mafft)\n");
    if (kinaseOnly) {
        TimeKinaseFamily(work, mafft, cores);
        if (keep.empty())
            fs::remove_all(work);
        return 0;
    }
    std::printf("%-18s %-17s %-17s %-17s %-17s %8s\n", "input", "ours, 1 thread", "ours, all cores", "muscle", "mafft",
                "speed-up");

    struct Dataset {
        std::string name;
        std::vector<Record> input, truth;
        int count;
    };
    std::vector<Dataset> sets;
    // Real families: timing only for the 45 globins; the curated references score globins4 and fn3.
    fs::path data = fs::path(__FILE__).parent_path() / ".." / "tests" / "data" / "alignment";
    // Built under ccache's base directory, __FILE__ is relative to the build directory, the program's parent.
    if (!fs::exists(data))
        data = fs::path(argv[0]).parent_path().parent_path() / fs::path(__FILE__).parent_path() / ".." / "tests" /
               "data" / "alignment";
    if (fs::exists(data / "globins45.fa")) {
        auto records = ReadFasta(data / "globins45.fa");
        sets.push_back({"globins45", records, {}, 0});
    }
    for (const std::string family : {"globins4", "fn3"})
        if (fs::exists(data / (family + ".fasta")) && fs::exists(data / (family + ".ref.fasta")))
            sets.push_back({family + " (ref)", ReadFasta(data / (family + ".fasta")),
                            ReadFasta(data / (family + ".ref.fasta")), 0});
    for (int count : sizes) {
        auto [input, truth] = MakeFamily(count, length, 20240501u + static_cast<unsigned>(count));
        sets.push_back({std::to_string(count) + " x " + std::to_string(length), input, truth, count});
    }

    std::vector<int> counts;
    std::vector<double> ours, oursCpu, theirsMuscle, theirsMafft;
    for (const Dataset& set : sets) {
        const bool scored = !set.truth.empty();
        const fs::path in = work / (set.name.substr(0, set.name.find(' ')) + ".fa");
        if (set.truth.size() != set.input.size() && scored)
            continue;
        WriteFasta(in, set.input, true);
        if (scored)
            WriteFasta(work / (set.name.substr(0, set.name.find(' ')) + ".true.fa"), set.truth, false);
        const Outcome serial = RunOurs(set.input, 1);
        const Outcome parallel = RunOurs(set.input, cores);
        Outcome m, f;
        if (muscle) {
            const fs::path out = work / (in.stem().string() + ".muscle.fa");
            m = RunPeer("muscle -align '" + in.string() + "' -output '" + out.string() + "' >/dev/null 2>&1", out);
        }
        if (mafft) {
            const fs::path out = work / (in.stem().string() + ".mafft.fa");
            f = RunPeer("mafft --auto '" + in.string() + "' > '" + out.string() + "' 2>/dev/null", out);
        }
        std::printf("%-18s %s %s %s %s %7.2fx\n", set.name.c_str(), Cell(serial, scored, set.truth).c_str(),
                    Cell(parallel, scored, set.truth).c_str(), Cell(m, scored, set.truth).c_str(),
                    Cell(f, scored, set.truth).c_str(),
                    parallel.seconds > 0.0 ? serial.seconds / parallel.seconds : 0.0);
        std::fflush(stdout);
        if (set.count > 0) {
            counts.push_back(set.count);
            ours.push_back(parallel.seconds);
            oursCpu.push_back(parallel.cpu);
            theirsMuscle.push_back(m.seconds);
            theirsMafft.push_back(f.seconds);
        }
    }
    std::printf("growth exponent (seconds ~ n^k over the generated sets, wall time on all cores): ours %.2f "
                "(processor time %.2f)",
                GrowthExponent(counts, ours), GrowthExponent(counts, oursCpu));
    if (muscle)
        std::printf(", muscle %.2f", GrowthExponent(counts, theirsMuscle));
    if (mafft)
        std::printf(", mafft %.2f", GrowthExponent(counts, theirsMafft));
    std::printf("\nmean identity of the true pairs:");
    for (const Dataset& set : sets)
        if (set.count > 0)
            std::printf("  %s %.3f", set.name.c_str(), MeanTrueIdentity(set.truth));
    std::printf("\n(score: sum-of-pairs against the true alignment of a generated family, or against the curated\n"
                " reference of a real one)\n");
    if (kinase)
        TimeKinaseFamily(work, mafft, cores);
    if (keep.empty())
        fs::remove_all(work);
    return 0;
}
