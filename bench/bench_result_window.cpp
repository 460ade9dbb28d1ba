// A restriction window (sequence list and tables) of a random sequence with the default enzymes, opened as the
// analysis commands open it, and a circular map of a 10 Mb one with a few enzymes chosen.
//
// Usage: bench_result_window [--10mb] [--length N] [--no-map] [--keep DIR]
//   --10mb       the list window of 10 Mb instead of 1 Mb
//   --length N   the list window of N letters
//   --no-map     leaves out the graphic-map window
//   --keep DIR   keeps the text and RTF saves in DIR (list.txt, list.rtf), to compare one build's with another's
// Reports, each beside its goal: the layout time, the memory the process grows by over the layout and the text and
// RTF saves (resident size before the layout against the peak after the saves), the process's peak, and the time
// of the two saves (written to files by the document, as File > Save As writes them) with their sizes. Then the
// first paint, a page step (mean and worst over 200 steps) and Edit > Copy itself, sent through the command router
// as the menu sends it, with what it put on the clipboard and how far it raised the peak resident size; the same for
// the map and for a plot window of a 1 M-residue profile. The map labels its unique sites and every site of a few
// chosen enzymes, and says how many labels it drew. Times depend on the machine's load, which is printed beside
// them; memory figures do not.
#include "BenchMemory.h"
#include "BenchProgram.h"
#include "ChildFrame.h"
#include "CommandIds.h"
#include "DocTemplate.h"
#include "MainFrame.h"
#include "RandomText.h"
#include "RecognitionSite.h"
#include "ResultDoc.h"
#include "ResultView.h"
#include "SiteScan.h"
#include "TarvelleApp.h"
#include "WindowTemplates.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr double kMB = 1024.0 * 1024.0;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

using bench::PeakBytes;
using bench::ResidentBytes;

// CPU seconds of the calling thread, which the load of other work does not lengthen.
double ThreadCpu() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// User and system seconds and minor faults of the calling thread.
struct ThreadUsage {
    double user = 0;
    double system = 0;
    long faults = 0;
};

ThreadUsage Usage() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime), usage.ru_minflt};
}

double Load() {
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

const char* Verdict(bool met) {
    return met ? "met" : "NOT MET";
}

CResultView* Open(const std::string& text, std::uint16_t flags, std::int32_t mapOptions, char topology,
                  std::shared_ptr<SiteHitSet> set, const char* title) {
    CResultDoc* doc = dynamic_cast<CResultDoc*>(theApp.m_pResultTemplate->OpenDocumentFile(QString()));
    if (!doc)
        return nullptr;
    doc->SetResults({.text = text,
                     .start = 1,
                     .displayFlags = flags,
                     .mapOptions = mapOptions,
                     .hits = std::move(set),
                     .type = 'D',
                     .topology = topology});
    doc->SetTitle(QString::fromLatin1(title));
    CResultView* view = CResultView::Of(doc);
    view->resize(900, 700);
    return view;
}

void PageSteps(CResultView* view) {
    auto start = std::chrono::steady_clock::now();
    view->grab();
    const double first = Seconds(start);
    double total = 0, worst = 0;
    int steps = 0;
    for (; steps < 200; ++steps) {
        start = std::chrono::steady_clock::now();
        view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        view->grab();
        const double step = Seconds(start);
        total += step;
        worst = std::max(worst, step);
    }
    std::printf("  first paint %.4f s (goal < 0.2 s); page step mean %.2f ms, worst %.2f ms (goal < 20 ms)\n", first,
                1000 * total / steps, 1000 * worst);
}

// Edit > Copy of the window, as the menu sends it: its time, what went on the clipboard and how far the peak
// resident size rose above the resident size before it.
void TimeCopy(fw::View* view) {
    if (fw::ChildFrame* frame = view->GetParentFrame())
        frame->ActivateFrame();
    QApplication::processEvents();
    QGuiApplication::clipboard()->clear();
    bench::ResetPeak();
    const double before = ResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadCpu();
    const bool sent = theApp.GetMainWnd()->Router().Execute(fw::ID_EDIT_COPY);
    const double seconds = Seconds(start);
    const double copyCpu = ThreadCpu() - cpu;
    const double growth = (PeakBytes() - before) / kMB;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QString held;
    for (const QString& format : data ? data->formats() : QStringList())
        if (format != QLatin1String("application/rtf") && format != QLatin1String("image/x-emf"))
            held += QStringLiteral("%1%2 %3 MB")
                        .arg(held.isEmpty() ? QString() : QStringLiteral(", "), format)
                        .arg(data->data(format).size() / kMB, 0, 'f', 1);
    std::printf("  Edit > Copy       %8.3f s    (CPU %.3f s; peak +%.1f MB; clipboard: %s%s; load %.1f)\n", seconds,
                copyCpu, growth, held.isEmpty() ? "nothing, refused" : held.toLatin1().constData(),
                sent ? "" : "; NOT SENT", Load());
}

void RunList(std::size_t length, const SiteList& list, const QString& folder, bool keep) {
    // The goals are given at 1 Mb and 10 Mb; between and beyond they scale with the length.
    const double mb = static_cast<double>(length) / 1e6;
    const double layoutGoal = mb <= 1 ? 1.0 : mb;
    const double growthGoal = mb <= 1 ? 300.0 : 300.0 * mb;
    const double savesGoal = 1.5 * std::max(1.0, mb);
    const std::string text = testtools::RandomDna(length, 20261215);
    auto set = std::make_shared<SiteHitSet>();
    auto start = std::chrono::steady_clock::now();
    ScanRestrictionSites(text, 'D', 'L', list, *set, 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048);
    const double scan = Seconds(start);
    std::printf("Restriction Map, sequence list + tables, %zu bp (%zu sites; scan %.3f s), load %.1f:\n", length,
                set->sitePositions.size(), scan, Load());
    CResultView* view = Open(text, kShowSequenceList | kShowTables, kMapUniqueSites, 'L', set, "Restriction Map");
    if (!view)
        return;
    const double before = ResidentBytes();
    start = std::chrono::steady_clock::now();
    double cpu = ThreadCpu();
    const ThreadUsage usage = Usage();
    view->LayOut();
    const double layout = Seconds(start);
    const double layoutCpu = ThreadCpu() - cpu;
    const ThreadUsage used = Usage();
    const double afterLayout = ResidentBytes();
    std::printf(
        "  layout            %8.3f s    goal < %.0f s    %s   (CPU %.3f s: user %.3f s, system %.3f s, %ld minor "
        "faults; %zu rows; load %.1f)\n",
        layout, layoutGoal, Verdict(layout < layoutGoal), layoutCpu, used.user - usage.user, used.system - usage.system,
        used.faults - usage.faults, view->Rows().size(), Load());
    std::printf("  rows held         %8.1f MB   (%zu runs, %zu characters; resident growth %.1f MB)\n",
                view->Rows().HeapBytes() / kMB, view->Rows().RunCount(), view->Rows().CharCount(),
                (afterLayout - before) / kMB);
    CResultDoc* doc = view->GetDocument();
    const QString textPath = folder + QStringLiteral("/list.txt");
    const QString rtfPath = folder + QStringLiteral("/list.rtf");
    start = std::chrono::steady_clock::now();
    cpu = ThreadCpu();
    const ThreadUsage beforeSaves = Usage();
    const bool textSaved = doc->OnSaveDocument(textPath);
    const double textSave = Seconds(start);
    start = std::chrono::steady_clock::now();
    const bool rtfSaved = doc->OnSaveDocument(rtfPath);
    const double rtfSave = Seconds(start);
    const double saves = textSave + rtfSave;
    const double savesCpu = ThreadCpu() - cpu;
    const ThreadUsage afterSaves = Usage();
    const double growth = (PeakBytes() - before) / kMB;
    std::printf(
        "  text + RTF saves  %8.3f s    goal < %.1f s  %s   (CPU %.3f s: user %.3f s, system %.3f s; text %.3f s, "
        "%.1f MB; RTF %.3f s, %.1f MB%s; load %.1f)\n",
        saves, savesGoal, Verdict(saves < savesGoal), savesCpu, afterSaves.user - beforeSaves.user,
        afterSaves.system - beforeSaves.system, textSave, QFileInfo(textPath).size() / kMB, rtfSave,
        QFileInfo(rtfPath).size() / kMB, textSaved && rtfSaved ? "" : "; A SAVE FAILED", Load());
    std::printf("  memory growth     %8.1f MB   goal < %.0f MB  %s   (layout and saves; %.1f MB per Mb)\n", growth,
                growthGoal, Verdict(growth < growthGoal), growth / std::max(mb, 1e-6));
    std::printf("  process peak      %8.1f MB\n", PeakBytes() / kMB);
    if (!keep) {
        QFile::remove(textPath);
        QFile::remove(rtfPath);
    }
    PageSteps(view);
    TimeCopy(view);
    QGuiApplication::clipboard()->clear();
    doc->OnCloseDocument();
}

// The enzymes chosen for the map: a random sequence of 10 Mb has no single cutter, so without a choice the map
// would label nothing. Three six-cutters give a few thousand labels each, an eight-cutter a hundred or so.
constexpr const char* kMapEnzymes[] = {"EcoRI", "BamHI", "HindIII", "NotI"};

void RunMap(std::size_t length, const SiteList& list) {
    const std::string text = testtools::RandomDna(length, 20261215);
    auto set = std::make_shared<SiteHitSet>();
    ScanRestrictionSites(text, 'D', 'C', list, *set, 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048);
    std::string chosen;
    for (SiteHit& hit : set->hits)
        for (const char* name : kMapEnzymes)
            if (hit.name == name) {
                hit.selected = true;
                chosen += (chosen.empty() ? "" : ", ") + hit.name + " " + std::to_string(hit.siteCount);
            }
    std::printf("Graphic Map, %zu bp (%zu sites; unique and selected sites labelled, selected: %s), load %.1f:\n",
                length, set->sitePositions.size(), chosen.empty() ? "none found" : chosen.c_str(), Load());
    CResultView* view = Open(text, kShowGraphicMap, kMapUniqueAndSelectedSites, 'C', set, "Graphic Map");
    if (!view)
        return;
    auto start = std::chrono::steady_clock::now();
    view->LayOut();
    std::printf("  layout %.3f s: %zu labels drawn, %d units high\n", Seconds(start), view->Map().labelAnchors.size(),
                view->TotalSize().height());
    PageSteps(view);
    TimeCopy(view);
    QGuiApplication::clipboard()->clear();
    view->GetDocument()->OnCloseDocument();
}

// A plot window of a profile of 1 M residues, its values made up (the plot draws them all the same).
void RunPlot() {
    constexpr std::size_t kPoints = 1'000'000;
    std::printf("Plot, %zu points, load %.1f:\n", kPoints, Load());
    CDrewPlotDoc* doc = OpenPlotWindow(
        {.title = {.kind = QStringLiteral("Hydrophobicity - "), .sequenceTitle = QStringLiteral("bench")},
         .xTitle = QStringLiteral("Residue Number"),
         .yTitle = QStringLiteral("Hydrophobicity"),
         .firstX = 1,
         .fill =
             [](FloatValues& values) {
                 values.resize(kPoints);
                 for (std::size_t i = 0; i < kPoints; ++i)
                     values[i] = static_cast<float>((i * 7919) % 400) / 100.0f - 2.0f;
             },
         .points = kPoints});
    if (!doc || doc->GetViews().empty())
        return;
    TimeCopy(doc->GetViews().front());
    QGuiApplication::clipboard()->clear();
    doc->OnCloseDocument();
}

} // namespace

int main(int argc, char** argv) {
    std::size_t listLength = 1'000'000;
    bool map = true;
    QString keep;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--10mb") == 0) {
            listLength = 10'000'000;
        } else if (std::strcmp(argv[i], "--length") == 0 && i + 1 < argc) {
            listLength = std::strtoull(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--no-map") == 0) {
            map = false;
        } else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) {
            keep = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: bench_result_window [--10mb] [--length N] [--no-map] [--keep DIR]\n");
            return 2;
        }
    }
    BenchProgram program("bench_result_window");
    if (!program.Started())
        return 1;
    SiteList list;
    list.path = (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "Enzymes" /
                 "default.txt")
                    .string();
    list.Load();
    QTemporaryDir folder;
    RunList(listLength, list, keep.isEmpty() ? folder.path() : keep, !keep.isEmpty());
    if (map)
        RunMap(10'000'000, list);
    RunPlot();
    theApp.EndRun();
    return 0;
}
