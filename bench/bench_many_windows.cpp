// Many sequence windows in the running program, as an alignment of hundreds of sequences needs: File > New
// N times (the windows made and their tabs shown), closing one window among them, and File > Exit closing
// all. Each figure is printed beside its goal, with the processor time; runs at two counts show whether the
// cost grows linearly (one count a process: `bench_many_windows 500`, `bench_many_windows 1000`).
#include "BenchLoad.h"
#include "BenchProgram.h"
#include "ChildFrame.h"
#include "CommandIds.h"
#include "MainFrame.h"
#include "MainFrm.h"
#include "TarvelleApp.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// One program run: the first window is the start-up's own.
bool Run(int windows) {
    BenchProgram program("bench_many_windows");
    if (!program.Started())
        return false;
    fw::MainFrame& main = *theApp.GetMainWnd();
    auto start = std::chrono::steady_clock::now();
    const double cpu = ProcessCpuSeconds();
    for (int i = 1; i < windows; ++i)
        if (!main.Router().Execute(fw::ID_FILE_NEW))
            return false;
    Settle();
    const double made = Seconds(start);
    const double madeCpu = ProcessCpuSeconds() - cpu;

    start = std::chrono::steady_clock::now();
    main.GetChildFrames()[static_cast<std::size_t>(windows / 2)]->close();
    Settle();
    const double closedOne = Seconds(start);

    start = std::chrono::steady_clock::now();
    main.Router().Execute(fw::ID_APP_EXIT);
    Settle();
    const double exited = Seconds(start);
    std::printf("%d windows: made and shown %.2f s (%.2f s CPU; goal at 1000: < 10 s), one closed among them "
                "%.3f s, File > Exit %.2f s (goal at 1000: < 5 s)\n",
                windows, made, madeCpu, closedOne, exited);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const int windows = argc > 1 ? std::atoi(argv[1]) : 1000;
    std::printf("load %s at the start\n", LoadAverage().c_str());
    const bool ran = Run(windows);
    std::printf("load %s at the end\n", LoadAverage().c_str());
    return ran ? 0 : 1;
}
