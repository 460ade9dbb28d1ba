// A plot window of 10 M points: layout and first paint, page steps through part of the plot, the text export
// and the metafile export of 1 M points.
//
// Usage: bench_plot [points] [path to keep the saved metafile at]
// Runs the whole program on the offscreen platform with settings in a temporary folder. Targets: layout and
// first paint under 0.2 s, a page step under 20 ms, the text export under 2 s, the 1 M-point metafile under
// 0.5 s at no more than 12 bytes a point.
#include "AppState.h"
#include "BenchProgram.h"
#include "DocTemplate.h"
#include "DrewPlotDoc.h"
#include "DrewPlotView.h"
#include "MainFrame.h"
#include "TarvelleApp.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Each interval is wall-clock time from the steady clock, in seconds.
CDrewPlotDoc* OpenPlot(std::size_t points, QApplication& app) {
    // Opens an empty plot document from the plot template; null if the template gives no
    // CDrewPlotDoc, which main reports as no plot window.
    auto* doc = dynamic_cast<CDrewPlotDoc*>(AppState().m_pPlotTemplate->OpenDocumentFile(QString()));
    if (!doc)
        return nullptr;
    // The fixed seed makes every run plot the same values. The small plot's values are the first
    // points of the large one's, since both draw from the same seed and range.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-2.0f, 6.0f);
    FloatValues values(points);
    for (float& v : values)
        v = value(random);
    // Values are uniform in [-2, 6), so the plot's vertical range is about the same for any point
    // count.
    doc->SetValues(std::move(values));
    // Keeps the document's own axis titles.
    doc->SetAxes(doc->GetXTitle(), doc->GetYTitle(), 1);
    return doc;
}

} // namespace

int main(int argc, char** argv) {
    // A non-numeric argument parses as 0 points; the default is 10 million.
    const std::size_t points = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10'000'000;
    BenchProgram program("bench_plot");
    if (!program.Started())
        return 1;
    QApplication& app = program.App();
    const QTemporaryDir& config = program.Folder();
    // A fixed window size keeps rows and points per row comparable from run to run.
    theApp.GetMainWnd()->resize(1200, 900);
    app.processEvents();

    CDrewPlotDoc* doc = OpenPlot(points, app);
    auto* view = doc && !doc->GetViews().empty() ? dynamic_cast<CDrewPlotView*>(doc->GetViews().front()) : nullptr;
    if (!view) {
        std::fprintf(stderr, "no plot window\n");
        return 1;
    }
    // The timed span covers processing the pending events, where the new window is laid out, plus
    // one forced synchronous paint. That is why it is reported as layout and first paint.
    auto start = std::chrono::steady_clock::now();
    app.processEvents();
    view->viewport()->repaint();
    const double firstPaint = Seconds(start);
    // Checked after the clock stops, so a plot that never laid out fails instead of reporting a
    // meaningless time.
    if (!view->IsLaidOut()) {
        std::fprintf(stderr, "the plot was not laid out\n");
        return 1;
    }

    QScrollBar* bar = view->verticalScrollBar();
    double total = 0, worst = 0;
    int steps = 0;
    // At most 500 page steps, fewer if the bar reaches its bottom first. Each step's time includes
    // its synchronous repaint.
    for (; steps < 500 && bar->value() < bar->maximum(); ++steps) {
        start = std::chrono::steady_clock::now();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        view->viewport()->repaint();
        const double step = Seconds(start);
        total += step;
        worst = std::max(worst, step);
    }
    start = std::chrono::steady_clock::now();
    // One scroll straight to the end and its paint, timed apart from the steps.
    bar->setValue(bar->maximum());
    view->viewport()->repaint();
    const double jump = Seconds(start);

    const QString text = config.filePath("plot.txt");
    start = std::chrono::steady_clock::now();
    const bool textOk = doc->OnSaveDocument(text);
    const double textSeconds = Seconds(start);
    // Formatting the same values without writing a file. Set against the save time above, it shows
    // what the file write itself costs.
    start = std::chrono::steady_clock::now();
    const std::size_t textBytes = CDrewPlotDoc::ValuesText(doc->GetValues()).size();
    const double formatSeconds = Seconds(start);

    // The metafile plot is capped at 1,000,000 points, or all of them when fewer were asked for.
    CDrewPlotDoc* small = OpenPlot(std::min<std::size_t>(points, 1'000'000), app);
    auto* smallView = dynamic_cast<CDrewPlotView*>(small->GetViews().front());
    // Painted once before the clock starts, so the first paint is not counted in the metafile
    // timings.
    smallView->viewport()->repaint();
    start = std::chrono::steady_clock::now();
    const QByteArray rendered = smallView->RenderMetafile();
    const double renderSeconds = Seconds(start);
    const QString emf = config.filePath("plot.emf");
    start = std::chrono::steady_clock::now();
    const bool emfOk = small->OnSaveDocument(emf);
    const double emfSeconds = Seconds(start);
    // The optional second argument keeps a copy of the saved metafile outside the temporary
    // folder.
    if (argc > 2)
        QFile::copy(emf, QString::fromLocal8Bit(argv[2]));

    const PlotLayout& l = view->Layout();
    std::printf("plot: %d points, %d rows of %d points, picture %d x %d\n", l.pointCount, l.rows, l.pointsPerRow,
                l.width, l.pictureHeight);
    std::printf("layout and first paint: %.3f s (target 0.2)\n", firstPaint);
    std::printf("page step: mean %.2f ms, worst %.2f ms over %d steps (target 20); jump to the end %.2f ms\n",
                steps ? 1000 * total / steps : 0.0, 1000 * worst, steps, 1000 * jump);
    std::printf("text export: %.3f s%s (target 2), %lld bytes\n", textSeconds, textOk ? "" : " FAILED",
                static_cast<long long>(QFile(text).size()));
    std::printf("text formatting alone: %.3f s, %zu bytes\n", formatSeconds, textBytes);
    std::printf("metafile drawing alone: %.3f s, %lld bytes\n", renderSeconds, static_cast<long long>(rendered.size()));
    const long long emfBytes = QFile(emf).size();
    // Bytes per point divide the file size by the small plot's point count. For example, a
    // 12,000,000-byte file of 1,000,000 points gives 12.0, just at the target. A zero count prints
    // 0.
    const int emfPoints = smallView->Layout().pointCount;
    std::printf("metafile export of %d points: %.3f s%s (target 0.5), %lld bytes, %.1f bytes a point (target 12)\n",
                emfPoints, emfSeconds, emfOk ? "" : " FAILED", emfBytes,
                emfPoints > 0 ? static_cast<double>(emfBytes) / emfPoints : 0.0);
    // Ends the run as the program does before main returns.
    theApp.EndRun();
    return 0;
}
