// Analyze > Nucleosome Positions on a 10 Mb sequence, through the running program: the whole command's time
// against the engine's own on the same text, and the longest gap between the progress dialog's ticks (the
// user-interface thread must never be blocked for more than 100 ms).
//
// Usage: bench_nucleosome_command [length]
// Runs offscreen with settings in a temporary folder. Target: the command takes under one second more than the
// engine alone; the largest gap between ticks stays under 100 ms beyond the 250 ms period.
#include "BenchProgram.h"
#include "MainFrame.h"
#include "NucleosomePositioning.h"
#include "ProgressDialog.h"
#include "RandomText.h"
#include "ResourceIds.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"
#include "TarvelleView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t length = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10'000'000;
    BenchProgram program("bench_nucleosome_command");
    if (!program.Started())
        return 1;
    QApplication& app = program.App();
    app.processEvents();
    auto* view = dynamic_cast<CTarvelleView*>(theApp.GetMainWnd()->GetActiveView());
    if (!view) {
        std::fprintf(stderr, "no sequence window\n");
        return 1;
    }
    const std::string dna = testtools::RandomDna(length, 20240611);
    view->GetDocument()->SetSequence(dna);
    app.processEvents();

    auto start = std::chrono::steady_clock::now();
    {
        FloatValues scores;
        std::atomic<int> progress{0};
        NucleosomePositioning(dna, &scores, &progress, 0).Compute();
    }
    const double engine = Seconds(start);

    // The dialog's ticks, timed on the user-interface thread.
    std::vector<fw::ProgressLogEntry> log;
    fw::ProgressDialog::SetLog(&log);
    QElapsedTimer clock;
    std::vector<qint64> ticks;
    QTimer watcher;
    watcher.setInterval(10);
    std::size_t seen = 0;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (log.size() != seen) {
            seen = log.size();
            ticks.push_back(clock.elapsed());
        }
    });
    clock.start();
    watcher.start();
    start = std::chrono::steady_clock::now();
    theApp.GetMainWnd()->Router().Execute(ID_ANALYZE_NUCLEOSOME_POSITIONS);
    const double command = Seconds(start);
    watcher.stop();
    fw::ProgressDialog::SetLog(nullptr);

    qint64 worstGap = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i)
        worstGap = std::max(worstGap, ticks[i] - ticks[i - 1]);
    std::printf("sequence: %zu bases\n", length);
    std::printf("engine alone: %.3f s; command: %.3f s; beyond the engine: %.3f s (target 1)\n", engine, command,
                command - engine);
    std::printf("dialog ticks: %zu, largest gap %lld ms (period 250, target under 350)\n", log.size(),
                static_cast<long long>(worstGap));
    theApp.EndRun();
    return 0;
}
