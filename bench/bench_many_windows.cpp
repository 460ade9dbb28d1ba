// Many sequence windows in the running program, as an alignment of thousands of sequences needs: File > New
// until N windows are open (made and shown, their tabs in step), either all in one go or with the events
// handled after each window as when the user opens them; then File > Close of one window chosen by its tab in
// the middle, and File > Exit closing all. Each figure is printed beside its goal, with the processor time;
// the per-window figure shows whether the cost grows with the windows already open.
//
// bench_many_windows            500, 1000, 2000 and 3000 windows, each count without and with events between
// bench_many_windows N          N windows, both ways
#include "BenchLoad.h"
#include "BenchProgram.h"
#include "ChildFrame.h"
#include "CommandIds.h"
#include "MainFrame.h"
#include "MainFrm.h"
#include "TabBar.h"
#include "TarvelleApp.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// One program run: the first window is the start-up's own.
bool Run(int windows, bool eventsBetween) {
    bool ran = false;
    {
        BenchProgram program("bench_many_windows");
        if (!program.Started())
            return false;
        fw::MainFrame& main = *theApp.GetMainWnd();
        auto start = std::chrono::steady_clock::now();
        double cpu = ProcessCpuSeconds();
        ran = true;
        // The first and the last tenth of the windows, each timed apart: equal when a window costs the same
        // however many are open.
        const int tenth = std::max(1, windows / 10);
        double firstTenth = 0;
        double lastTenth = 0;
        auto tenthStart = std::chrono::steady_clock::now();
        for (int i = 1; i < windows && ran; ++i) {
            if (i == windows - tenth)
                tenthStart = std::chrono::steady_clock::now();
            ran = main.Router().Execute(fw::ID_FILE_NEW);
            if (eventsBetween)
                QCoreApplication::processEvents();
            if (i == tenth)
                firstTenth = Seconds(tenthStart);
        }
        lastTenth = Seconds(tenthStart);
        Settle();
        const double made = Seconds(start);
        const double madeCpu = ProcessCpuSeconds() - cpu;
        const bool allOpen = ran && main.GetChildFrames().size() == static_cast<std::size_t>(windows);

        // A tab in the middle, then File > Close.
        start = std::chrono::steady_clock::now();
        main.GetTabBar()->Sync();
        main.GetTabBar()->setCurrentIndex(windows / 2);
        Settle();
        const bool closed = main.Router().Execute(fw::ID_FILE_CLOSE);
        Settle();
        const double closedOne = Seconds(start);
        const bool oneFewer = closed && main.GetChildFrames().size() == static_cast<std::size_t>(windows - 1);

        start = std::chrono::steady_clock::now();
        cpu = ProcessCpuSeconds();
        main.Router().Execute(fw::ID_APP_EXIT);
        Settle();
        const double exited = Seconds(start);
        const double exitedCpu = ProcessCpuSeconds() - cpu;
        std::printf("%5d windows, %s: made and shown %6.2f s (%6.2f s CPU; goal at 3000: < 15 s), a window "
                    "%.2f ms among the first tenth, %.2f ms among the last; a tab and File > Close %.3f s, "
                    "File > Exit %5.2f s (%5.2f s CPU; goal at 3000: < 5 s)%s\n",
                    windows, eventsBetween ? "events between" : "in one go     ", made, madeCpu,
                    1000 * firstTenth / tenth, 1000 * lastTenth / tenth, closedOne, exited, exitedCpu,
                    allOpen && oneFewer ? "" : "  [windows missing]");
        std::fflush(stdout);
        ran = ran && allOpen && oneFewer;
        // The run ends as the program's does, before the application object goes.
        theApp.EndRun();
    }
    return ran;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> counts{500, 1000, 2000, 3000};
    if (argc > 1)
        counts = {std::atoi(argv[1])};
    std::printf("load %s at the start\n", LoadAverage().c_str());
    bool ran = true;
    for (int windows : counts) {
        if (windows < 1) {
            std::fprintf(stderr, "at least 1 window\n");
            return 1;
        }
        for (bool eventsBetween : {false, true})
            ran = Run(windows, eventsBetween) && ran;
    }
    std::printf("load %s at the end\n", LoadAverage().c_str());
    return ran ? 0 : 1;
}
