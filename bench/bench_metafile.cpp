// The metafile of a restriction window (sequence list and tables) of a 1 Mb random sequence with the
// default enzymes, as File > Save As writes it, beside the window's RTF saved the same way: sizes and times
// of both, and their ratios. The metafile drawn in memory (the routine Copy uses for a map; no file) is timed
// apart.
//
// Usage: bench_metafile [length] [path to keep the metafile at]
// Goals at 1 Mb: the metafile in under 5 s and at most 3 times the RTF's size.
#include "BenchProgram.h"
#include "DocTemplate.h"
#include "RandomText.h"
#include "RecognitionSite.h"
#include "ResultDoc.h"
#include "ResultView.h"
#include "SiteScan.h"
#include "TarvelleApp.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t length = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
    BenchProgram program("bench_metafile");
    if (!program.Started())
        return 1;
    SiteList list;
    list.path = (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "Enzymes" /
                 "default.txt")
                    .string();
    list.Load();

    const std::string text = testtools::RandomDna(length, 20261215);
    auto set = std::make_shared<SiteHitSet>();
    ScanRestrictionSites(text, 'D', 'L', list, *set, 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048);
    CResultDoc* doc = dynamic_cast<CResultDoc*>(theApp.m_pResultTemplate->OpenDocumentFile(QString()));
    if (!doc)
        return 1;
    doc->SetResults({.text = text,
                     .start = 1,
                     .displayFlags = kShowSequenceList | kShowTables,
                     .mapOptions = 0x5000,
                     .hits = set,
                     .type = 'D',
                     .topology = 'L'});
    doc->SetTitle(QStringLiteral("Restriction Map"));
    CResultView* view = CResultView::Of(doc);
    view->resize(900, 700);
    view->LayOut();

    auto start = std::chrono::steady_clock::now();
    double cpu = CpuSeconds();
    const qsizetype drawnBytes = view->RenderMetafile(kResultSaveInchesPerUnit).size();
    const double drawing = Seconds(start), drawingCpu = CpuSeconds() - cpu;

    const QString path = program.Folder().filePath("map.emf");
    start = std::chrono::steady_clock::now();
    cpu = CpuSeconds();
    const bool saved = doc->OnSaveDocument(path);
    const double save = Seconds(start), saveCpu = CpuSeconds() - cpu;
    const long long fileBytes = QFile(path).size();
    if (argc > 2)
        QFile::copy(path, QString::fromLocal8Bit(argv[2]));
    QFile::remove(path);

    // The RTF as File > Save As writes it, timed as the metafile's save is: the two are compared by size
    // and by time.
    const QString rtfPath = program.Folder().filePath("map.rtf");
    start = std::chrono::steady_clock::now();
    cpu = CpuSeconds();
    const bool rtfSaved = doc->OnSaveDocument(rtfPath);
    const double rtfSave = Seconds(start), rtfSaveCpu = CpuSeconds() - cpu;
    const long long rtfBytes = QFile(rtfPath).size();
    QFile::remove(rtfPath);

    std::printf("restriction window, %zu bp, %zu rows\n", length, view->Rows().size());
    std::printf("metafile drawn in memory (Copy's routine, no file): %.3f s wall, %.3f s CPU, %lld bytes\n", drawing,
                drawingCpu, static_cast<long long>(drawnBytes));
    std::printf("metafile save to a file: %.3f s wall, %.3f s CPU (goal < 5 s)%s, %lld bytes\n", save, saveCpu,
                saved ? "" : " FAILED", fileBytes);
    std::printf("RTF save to a file: %.3f s wall, %.3f s CPU%s, %lld bytes\n", rtfSave, rtfSaveCpu,
                rtfSaved ? "" : " FAILED", rtfBytes);
    std::printf("metafile / RTF: size %.2fx (goal <= 3), save time %.2fx wall, %.2fx CPU\n",
                rtfBytes ? static_cast<double>(fileBytes) / static_cast<double>(rtfBytes) : 0.0,
                rtfSave > 0 ? save / rtfSave : 0.0, rtfSaveCpu > 0 ? saveCpu / rtfSaveCpu : 0.0);
    theApp.EndRun();
    return 0;
}
