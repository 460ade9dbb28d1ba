// In-place Convert commands on a 10 Mb sequence: Reverse-Complement, Randomize and DNA -> RNA, each followed by
// Undo and Redo, through the menu commands of a running program.
//
// Usage: bench_convert_commands [length]
// Runs the whole program on the offscreen platform with settings in a temporary folder. Reports each command's
// time with its layout and repaint (each should stay under a second) and the letters the undo records hold
// (a replacement keeps the old and the new text: twice the length at most).
#include "BenchProgram.h"
#include "CommandRouter.h"
#include "MainFrame.h"
#include "RandomText.h"
#include "ResourceIds.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"
#include "TarvelleView.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::uint64_t RecordLetters(const CTarvelleView& view) {
    std::uint64_t letters = 0;
    for (const auto* stack : {&view.m_pUndo->undo, &view.m_pUndo->redo}) {
        for (const DocVarPtr& record : *stack)
            letters += record->text.size() + record->replaced.size();
    }
    return letters;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t length = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10'000'000;
    BenchProgram program("bench_convert_commands");
    if (!program.Started())
        return 1;
    QApplication& app = program.App();
    fw::MainFrame* main = theApp.GetMainWnd();
    main->resize(1200, 900);
    auto* view = dynamic_cast<CTarvelleView*>(main->GetActiveView());
    CTarvelleDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc) {
        std::fprintf(stderr, "no sequence window\n");
        return 1;
    }
    const std::string text = testtools::RandomDna(length, 20240611);
    doc->SetSequence(text);
    app.processEvents();
    view->viewport()->repaint();

    int failures = 0;
    auto run = [&](const char* label, int id) {
        const auto start = std::chrono::steady_clock::now();
        const bool ran = main->Router().Execute(id);
        app.processEvents();
        view->viewport()->repaint();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-22s %s %.3f s, records hold %llu letters\n", label, ran ? "   " : "(-)", seconds,
                    static_cast<unsigned long long>(RecordLetters(*view)));
        if (seconds >= 1.0)
            ++failures;
    };
    std::printf("sequence: %zu residues\n", doc->GetSequence().size());
    run("Reverse-Complement", ID_CONVERT_REVERSE_COMPLEMENT);
    run("  Undo", fw::ID_EDIT_UNDO);
    const bool restored = doc->GetSequence() == text;
    run("  Redo", fw::ID_EDIT_REDO);
    run("Randomize", ID_ANALYZE_RANDOMIZE);
    run("  Undo", fw::ID_EDIT_UNDO);
    run("  Redo", fw::ID_EDIT_REDO);
    run("DNA -> RNA", ID_CONVERT_DNA_TO_RNA);
    // A type conversion empties both stacks: these find nothing to do ((-): disabled).
    run("  Undo", fw::ID_EDIT_UNDO);
    run("  Redo", fw::ID_EDIT_REDO);
    std::printf("undo gave the original back: %s; commands of a second or more: %d\n", restored ? "yes" : "NO",
                failures);
    doc->SetModifiedFlag(false);
    theApp.EndRun();
    return restored ? 0 : 1;
}
