// An alignment window of 100 rows and 2000 aligned columns: marking the columns, the first paint, page
// steps down to the end, and the text and RTF renderings.
//
// Usage: bench_align_view [rows] [columns]
// Runs the whole program on the offscreen platform with settings in a temporary folder. Goals: marking under
// 0.1 s, first paint under 0.2 s, a page step under 30 ms, each rendering under 0.5 s, and no bitmap larger
// than the repainted band (the whole alignment would be printable width x all lines). The naive baseline
// beside the view is one bitmap of the whole picture, as a cache of everything would make it.
#include "AlignDoc.h"
#include "AlignMarks.h"
#include "AlignView.h"
#include "AppState.h"
#include "BenchProgram.h"
#include "DocTemplate.h"
#include "MainFrame.h"
#include "RandomText.h"
#include "TarvelleApp.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Related proteins with gaps: a shared root with point changes, so the columns carry both kinds of mark.
std::vector<std::string> MakeRows(int rows, int columns) {
    std::mt19937 random(20251215);
    const char amino[] = "ACDEFGHIKLMNPQRSTVWY";
    const std::string root = testtools::RandomText(random, columns, amino);
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r) {
        std::string row = root;
        for (int k = 0; k < columns / 8; ++k)
            row[random() % columns] = amino[random() % 20];
        for (int k = 0; k < columns / 50; ++k)
            row[random() % columns] = '-';
        for (int k = 0; k < r % 7; ++k)
            row[k] = '-'; // end gaps
        out.push_back(std::move(row));
    }
    std::string conservation(columns, ' ');
    for (int c = 0; c < columns; ++c) {
        bool same = true;
        for (int r = 1; r < rows && same; ++r)
            same = out[r][c] == out[0][c] && out[0][c] != '-';
        conservation[c] = same ? '*' : ' ';
    }
    out.push_back(std::move(conservation));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100;
    const int columns = argc > 2 ? std::atoi(argv[2]) : 2000;
    BenchProgram program("bench_align_view");
    if (!program.Started())
        return 1;
    QApplication& app = program.App();
    theApp.GetMainWnd()->resize(1200, 900);
    app.processEvents();

    const std::vector<std::string> aligned = MakeRows(rows, columns);
    auto start = std::chrono::steady_clock::now();
    std::vector<std::string> blanked = aligned;
    BlankEndGaps(blanked);
    const AlignMarkRows marks = ComputeMarks(blanked, 'P', 50, 50);
    const double marking = Seconds(start);

    auto* doc = dynamic_cast<CAlignDoc*>(theApp.m_pAlignTemplate->OpenDocumentFile(QString()));
    if (!doc || doc->GetViews().empty()) {
        std::fprintf(stderr, "no alignment window\n");
        return 1;
    }
    auto* view = dynamic_cast<CAlignView*>(doc->GetViews().front());
    std::vector<QString> names;
    for (int r = 0; r < rows; ++r)
        names.push_back(QString("sequence %1").arg(r + 1));
    doc->SetInput({}, std::move(names), 'P', nullptr);
    std::vector<int> index(rows);
    for (int r = 0; r < rows; ++r)
        index[r] = r + 1;
    doc->SetAlignment(aligned, index);
    app.processEvents();

    start = std::chrono::steady_clock::now();
    view->viewport()->repaint();
    const double firstPaint = Seconds(start);

    QScrollBar* bar = view->verticalScrollBar();
    double total = 0, worst = 0;
    long long steps = 0;
    while (bar->value() < bar->maximum()) {
        start = std::chrono::steady_clock::now();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        view->viewport()->repaint();
        const double step = Seconds(start);
        total += step;
        worst = std::max(worst, step);
        ++steps;
    }

    start = std::chrono::steady_clock::now();
    const std::string text = view->GetAlignmentText();
    const double textSeconds = Seconds(start);
    start = std::chrono::steady_clock::now();
    const std::string rtf = view->GetAlignmentRtf();
    const double rtfSeconds = Seconds(start);

    const AlignLayout& layout = *view->Layout();
    const long long wholeHeight = static_cast<long long>(layout.TotalLines()) * layout.m_lineHeight;
    const QSize band = view->LargestBandSize();
    start = std::chrono::steady_clock::now();
    const QImage whole(768, static_cast<int>(std::min<long long>(wholeHeight, 32767)), QImage::Format_RGB32);
    const double wholeAlloc = Seconds(start);

    std::printf("alignment: %d rows x %d columns, %d blocks, %lld lines\n", rows, columns, layout.m_blockCount,
                static_cast<long long>(layout.TotalLines()));
    std::printf("marking:       %.4f s (goal < 0.1 s); identical+conserved cells %zu\n", marking, [&] {
        std::size_t n = 0;
        for (const auto& row : marks)
            for (auto m : row)
                n += m != 0;
        return n;
    }());
    std::printf("first paint:   %.4f s (goal < 0.2 s)\n", firstPaint);
    std::printf("page steps:    %lld, mean %.2f ms, worst %.2f ms (goal < 30 ms)\n", steps,
                steps ? 1000 * total / steps : 0.0, 1000 * worst);
    std::printf("text:          %.4f s, %zu bytes (goal < 0.5 s)\n", textSeconds, text.size());
    std::printf("RTF:           %.4f s, %zu bytes (goal < 0.5 s)\n", rtfSeconds, rtf.size());
    std::printf("largest band:  %d x %d pixels; viewport %d x %d; a whole-picture cache would be 768 x %lld "
                "(%.0f MB, allocated in %.4f s)\n",
                band.width(), band.height(), view->viewport()->width(), view->viewport()->height(), wholeHeight,
                768.0 * wholeHeight * 4 / 1e6, wholeAlloc);
    const bool bandOk =
        band.height() <= view->viewport()->height() + layout.m_lineHeight && band.width() <= view->viewport()->width();
    std::printf("band within the repainted area: %s\n", bandOk ? "yes" : "NO");
    theApp.EndRun();
    return bandOk ? 0 : 1;
}
