// Opening a 10 Mb sequence in an editor window and scrolling it from top to bottom a page at a time.
//
// Usage: bench_editor_scroll [length]
// Runs the whole program on the offscreen platform with settings in a temporary folder. Reports the time to
// open the file, the time of the first paint, and the mean and worst paint of a page step (a user notices
// about 100 ms; the first paint must stay well under a second).
#include "MainFrame.h"
#include "RandomText.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"
#include "TarvelleView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A full repaint of the window, as after a scroll.
void PaintNow(CTarvelleView* view) {
    QWidget* port = view->viewport();
    port->repaint();
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t length = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10'000'000;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(config.path() + "/data"));
    int qtArgc = 1;
    char name[] = "bench_editor_scroll";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());

    // A FASTA file of random bases with a fixed seed, 70 letters a line.
    const QString path = config.filePath("chromosome.fas");
    {
        const std::string bases = testtools::RandomDna(length, 20240611);
        std::string text = ">bench\n";
        text.reserve(length + length / 70 + 16);
        for (std::size_t i = 0; i < length; ++i) {
            text.push_back(bases[i]);
            if (i % 70 == 69)
                text.push_back('\n');
        }
        text.push_back('\n');
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    theApp.SetCommandLine({});
    if (!theApp.InitInstance()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    theApp.GetMainWnd()->resize(1200, 900);
    app.processEvents();

    auto start = std::chrono::steady_clock::now();
    fw::Document* opened = theApp.OpenDocumentFile(path);
    const double openSeconds = Seconds(start);
    auto* view = dynamic_cast<CTarvelleView*>(theApp.GetMainWnd()->GetActiveView());
    if (!opened || !view || view->GetDocument() != opened) {
        std::fprintf(stderr, "the file did not open in a window\n");
        return 1;
    }
    start = std::chrono::steady_clock::now();
    app.processEvents(); // layout and the first paint the window asks for
    PaintNow(view);
    const double firstPaint = Seconds(start);

    const std::uint64_t lines = view->GetLayout().Lines();
    const auto page = static_cast<long long>(view->VisibleLineCount());
    double total = 0;
    double worst = 0;
    long long steps = 0;
    long long worstStep = 0;
    std::vector<double> times;
    while (true) {
        start = std::chrono::steady_clock::now();
        const bool moved = view->ScrollLines(page);
        PaintNow(view);
        const double step = Seconds(start);
        if (!moved)
            break;
        total += step;
        if (step > worst) {
            worst = step;
            worstStep = steps;
        }
        times.push_back(step);
        ++steps;
    }
    app.processEvents();
    std::printf("sequence: %zu residues, %llu lines, %lld lines a page, last line shown first: %llu\n",
                static_cast<std::size_t>(view->GetDocument()->GetSequence().size()),
                static_cast<unsigned long long>(lines), page,
                static_cast<unsigned long long>(view->FirstVisibleLine()));
    std::printf("open (read, check, lay out): %.3f s\n", openSeconds);
    std::printf("first paint:                 %.4f s\n", firstPaint);
    std::sort(times.begin(), times.end());
    const double p99 = times.empty() ? 0.0 : times[times.size() * 99 / 100];
    std::printf("page steps: %lld, mean %.3f ms, 99th percentile %.3f ms, worst %.3f ms (step %lld), "
                "top to bottom %.2f s\n",
                steps, steps ? 1000 * total / steps : 0.0, 1000 * p99, 1000 * worst, worstStep, total);
    opened->SetModifiedFlag(false);
    theApp.EndRun();
    return 0;
}
