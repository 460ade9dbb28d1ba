// The memory a window whose size grows with its sequence takes, one kind of window a process, opened and
// painted as the commands open it over a random sequence: the growth of the process's peak resident size over
// the window (from the resident size after the text and any scan were made) and the same per megabase. The
// per-megabase figures behind the openers' memory check (windows/WindowTemplates.cpp) come from these runs.
//
// Usage: bench_window_memory KIND [length]      (length in letters, default 2000000)
//   KIND: scan (the hit set alone), restriction (sequence list + tables), sitelist, tables, graphic (a circular
//         map), listing, translation1, translation6, profile, nucleosome; or "all", which runs each kind in a
//         process of its own.
#include "BenchMemory.h"
#include "BenchProgram.h"
#include "DrewPlotDoc.h"
#include "DrewPlotView.h"
#include "NucleosomePositioning.h"
#include "PropertyProfile.h"
#include "RandomText.h"
#include "RecognitionSite.h"
#include "ResultDoc.h"
#include "ResultView.h"
#include "SiteScan.h"
#include "TarvelleApp.h"
#include "WindowTemplates.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr double kMB = 1024.0 * 1024.0;
// The kinds that "all" runs, in this order. Each runs in a process of its own, so one window's
// peak never raises the peak of the next.
const char* const kKinds[] = {"scan",    "restriction",  "sitelist",     "tables",  "graphic",
                              "listing", "translation1", "translation6", "profile", "nucleosome"};

using bench::PeakBytes;
using bench::ResetPeak;
using bench::ResidentBytes;

// Loads the enzyme list from bin/Enzymes/default.txt, found by going two folders up from the
// running executable, and scans the text for its sites. The hit set is shared, so a result window
// can keep it after this returns.
std::shared_ptr<SiteHitSet> Scan(const std::string& text, char topology) {
    SiteList list;
    list.path = (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "Enzymes" /
                 "default.txt")
                    .string();
    list.Load();
    auto set = std::make_shared<SiteHitSet>();
    ScanRestrictionSites(text, 'D', topology, list, *set, 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048);
    return set;
}

// Setting a size and grabbing the widget makes it paint now, so the memory the paint uses counts
// toward the peak. A view that is not a QWidget is left alone.
void Paint(fw::View* view) {
    if (auto* widget = dynamic_cast<QWidget*>(view)) {
        widget->resize(900, 700);
        widget->grab();
    }
}

// A null document, from an opener that returned none, paints nothing.
void PaintAll(fw::Document* doc) {
    if (doc)
        for (fw::View* view : doc->GetViews())
            Paint(view);
}

// Measures one kind in this process and prints its line. It returns 1 when the program cannot
// start. The printed per-megabase figure is growth / kMB / (length / 1e6), so 50 MB over 2,000,000
// letters prints 25.0 MB per Mb.
int RunKind(const std::string& kind, std::size_t length) {
    BenchProgram program("bench_window_memory");
    if (!program.Started())
        return 1;
    // The seed is fixed, so every run of a kind sees the same sequence. Only the profile kind gets
    // a protein alphabet.
    const bool protein = kind == "profile";
    const std::string text = protein ? testtools::RandomText(length, 20261216, "ACDEFGHIKLMNPQRSTVWY")
                                     : testtools::RandomDna(length, 20261216);
    std::shared_ptr<SiteHitSet> set;
    const CodonTable codons(
        (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "Codon" / "default.txt")
            .string());
    // Only the graphic map scans and draws the sequence as circular.
    const char topology = kind == "graphic" ? 'C' : 'L';
    // The peak is reset after the text and codon table exist, so the scan kind measures the scan
    // alone.
    ResetPeak();
    double before = ResidentBytes();
    if (kind == "scan" || kind == "restriction" || kind == "sitelist" || kind == "tables" || kind == "graphic")
        set = Scan(text, topology);
    // The scan kind reports here with the hit count and opens no window.
    if (kind == "scan") {
        const double growth = PeakBytes() - before;
        std::printf("%-13s %10zu bp  peak growth %8.1f MB  %6.1f MB per Mb  (%zu sites)\n", kind.c_str(), length,
                    growth / kMB, growth / kMB / (static_cast<double>(length) / 1e6), set->sitePositions.size());
        return 0;
    }
    // The peak is reset a second time so the window's growth leaves out the scan. From here, the
    // text and any hit set are part of the resident baseline.
    ResetPeak();
    before = ResidentBytes();
    // Plot windows compute their values inside the opener through fill. The protein text gets a
    // hydrophobicity profile with a window of 9, and the DNA gets nucleosome positioning.
    if (kind == "profile" || kind == "nucleosome") {
        CDrewPlotDoc* plot = OpenPlotWindow({.title = {.kind = QStringLiteral("Plot - "), .sequenceTitle = "bench"},
                                             .xTitle = QStringLiteral("x"),
                                             .yTitle = QStringLiteral("y"),
                                             .fill = [&](FloatValues& values) {
                                                 if (protein) {
                                                     PropertyProfile profile;
                                                     profile.sequence = text;
                                                     profile.window = 9;
                                                     profile.InitHydrophobicity();
                                                     profile.ComputeHydrophobicity(values);
                                                 } else {
                                                     NucleosomePositioning job(text, &values, nullptr, 0);
                                                     job.Compute();
                                                 }
                                             }});
        PaintAll(plot);
    } else {
        // sitelist and listing both show the sequence list, but only sitelist has a hit set behind
        // it. Any kind not named here, including translation1 and translation6, shows translation.
        const std::uint16_t flags = kind == "restriction" ? std::uint16_t(kShowSequenceList | kShowTables)
                                    : kind == "tables"    ? kShowTables
                                    : kind == "graphic"   ? kShowGraphicMap
                                    : kind == "listing" || kind == "sitelist" ? kShowSequenceList
                                                                              : kShowTranslation;
        // set is still null for every kind that did not scan. Only translation6 asks for six
        // frames.
        CResultDoc* doc = OpenResultWindow({.title = {.kind = QStringLiteral("Result - "), .sequenceTitle = "bench"},
                                            .content = {.text = text,
                                                        .displayFlags = flags,
                                                        .mapOptions = 0x5000,
                                                        .hits = set,
                                                        .topology = topology,
                                                        .codonTable = &codons,
                                                        .frames = kind == "translation6" ? 6 : 1}});
        PaintAll(doc);
    }
    // Growth is measured from the second baseline, which is also printed so the two parts can be
    // compared.
    const double growth = PeakBytes() - before;
    std::printf("%-13s %10zu bp  peak growth %8.1f MB  %6.1f MB per Mb  (resident before %.1f MB)\n", kind.c_str(),
                length, growth / kMB, growth / kMB / (static_cast<double>(length) / 1e6), before / kMB);
    theApp.EndRun();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Without a kind, the usage goes to stderr and the exit code is 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_window_memory KIND|all [length]\n");
        return 2;
    }
    const std::string kind = argv[1];
    const std::size_t length = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 2'000'000;
    if (kind != "all")
        return RunKind(kind, length);
    // Each kind re-runs this program through /proc/self/exe with the same length, so its window is
    // measured in a fresh process.
    for (const char* each : kKinds) {
        // Flushing before the fork keeps buffered output from being written twice, once by the
        // parent and once by the child.
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            const std::string size = std::to_string(length);
            ::execl("/proc/self/exe", argv[0], each, size.c_str(), static_cast<char*>(nullptr));
            // This is reached only when execl fails. _Exit skips exit handlers and the stdio
            // buffers copied from the parent.
            std::_Exit(127);
        }
        // Children are waited for one at a time, so runs never overlap. Their statuses are not
        // looked at, and "all" returns 0.
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    return 0;
}
