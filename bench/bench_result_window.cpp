// A restriction window (sequence list and tables) of a 1 Mb random sequence with the default enzymes, and a
// circular map of a 10 Mb one, opened as the analysis commands open them.
//
// Usage: bench_result_window [list length] [map length]
// Reports the layout, the first paint, a page step (mean and worst over 200 steps), the text and RTF renderings
// and the metafile. Targets: layout under 2 s, first paint under 0.2 s, a step under 20 ms, renderings under 2 s.
#include "BenchProgram.h"
#include "MainFrame.h"
#include "RecognitionSite.h"
#include "ResultDoc.h"
#include "ResultView.h"
#include "SiteScan.h"
#include "TarvelleApp.h"

#include <QApplication>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string RandomDna(std::size_t length) {
    std::mt19937 random(20261215);
    std::string s(length, 'A');
    for (char& c : s)
        c = "GATC"[random() & 3];
    return s;
}

void Run(const char* what, std::size_t length, std::uint16_t flags, char topology, const SiteList& list) {
    const std::string text = RandomDna(length);
    auto set = std::make_shared<SiteHitSet>();
    auto start = std::chrono::steady_clock::now();
    ScanRestrictionSites(text, 'D', topology, list, *set, 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048);
    const double scan = Seconds(start);
    CResultDoc* doc = theApp.OpenResultDocument();
    if (!doc)
        return;
    doc->SetResults(text, 1, static_cast<std::int32_t>(length), flags, 0x5000, set, 'D', topology, nullptr, 1);
    doc->SetTitle(QString::fromLatin1(what));
    CResultView* view = doc->GetResultView();
    view->resize(900, 700);
    start = std::chrono::steady_clock::now();
    view->LayOut();
    const double layout = Seconds(start);
    start = std::chrono::steady_clock::now();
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
    start = std::chrono::steady_clock::now();
    const std::size_t textBytes = view->WriteText().size();
    const std::size_t rtfBytes = view->WriteRtf().size();
    const double render = Seconds(start);
    start = std::chrono::steady_clock::now();
    const qsizetype emfBytes = view->RenderMetafile(kResultSaveInchesPerUnit).size();
    const double emf = Seconds(start);
    std::printf("%s, %zu bp: scan %.3f s (%zu sites); layout %.3f s (%zu rows); first paint %.4f s; page step mean "
                "%.2f ms, worst %.2f ms; text + RTF %.3f s (%zu + %zu bytes); metafile %.3f s (%lld bytes)\n",
                what, length, scan, set->sitePositions.size(), layout, view->Rows().size(), first, 1000 * total / steps,
                1000 * worst, render, textBytes, rtfBytes, emf, static_cast<long long>(emfBytes));
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t listLength = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
    const std::size_t mapLength = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 10'000'000;
    BenchProgram program("bench_result_window");
    if (!program.Started())
        return 1;
    SiteList list;
    list.path = (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "Enzymes" /
                 "default.txt")
                    .string();
    list.Load();
    Run("Restriction Map", listLength, kShowSequenceList | kShowTables, 'L', list);
    Run("Graphic Map", mapLength, kShowGraphicMap, 'C', list);
    theApp.EndRun();
    return 0;
}
