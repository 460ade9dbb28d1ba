// The site sheets at sizes a user meets: the Select enzymes page on the default enzyme file (612 enzymes),
// its first show and one header sort (each should stay under 0.2 s), and a binding-sequence refresh of a
// 50,000-factor database with nothing selected (under 1 s), beside the sqlite3 tool's own time for the join.
// --large: the same page on an enzyme file of N entries (default 3,200,000, about 61 MB, just under what the
// reader takes), each step as a user takes it, drawn: wall and processor time, and the peak resident size.
//
// Usage: bench_site_sheets [factors]
//        bench_site_sheets --large [entries]
#include "BenchLoad.h"
#include "BenchMemory.h"

#include "AddEnzymeDlg.h"
#include "FactorQueries.h"
#include "MessageBox.h"
#include "PropertySheet.h"
#include "RestrictEnzymesSheet.h"
#include "SiteSheetIds.h"
#include "TarvelleApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// N entries named E0000000... in an order no sort finds done, every other one EcoRI's site, AluI's between.
void WriteLargeEnzymeFile(const QString& path, int count) {
    QByteArray text;
    // Each line is E, seven digits, a comma, a tab, a site of 7 or 5 characters, a comma and CR
    // LF: 20 or 18 bytes. Reserving 21 per line keeps the buffer from regrowing while the file is
    // built, for counts below 10,000,000, where the name stays seven digits wide.
    text.reserve(qsizetype(count) * 21);
    char line[64];
    for (int i = 0; i < count; ++i) {
        // The product is taken in 64 bits because it leaves the int range: 3,200,000 × 7919 is
        // about 2.5e10. With a count of 10, i = 1 gives 7919 % 10 = 9 and i = 2 gives 15838 % 10 =
        // 8.
        const int n = int(std::int64_t(i) * 7919 % count);
        // snprintf returns the length it wrote, so only the line's characters are appended,
        // without the terminator. Odd n gets G/AATTC and even n gets AG/CT.
        text.append(line, std::snprintf(line, sizeof line, "E%07d,\t%s,\r\n", n, n % 2 ? "G/AATTC" : "AG/CT"));
    }
    QFile out(path);
    // A failed open or short write is only reported; the run goes on with whatever is on disk.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Step raises it to each step's peak, and the first-show report sets it outright.
double g_highest = 0; // the highest peak of any step

// One step of the page, drawn afterwards as the user would see it.
void Step(const char* what, QAbstractItemView* list, const std::function<void()>& work) {
    // Taken before the reset, so the "+" column is the step's peak above what was already
    // resident.
    const double resident = bench::ResidentBytes();
    bench::ResetPeak();
    const double cpu = ProcessCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    work();
    // The forced repaint draws synchronously, so drawing falls inside the wall time. A null list
    // marks a step after which no list is left to draw.
    if (list) {
        list->viewport()->repaint();
        list->window()->repaint();
    }
    const double wall = timer.nsecsElapsed() / 1e9;
    g_highest = std::max(g_highest, bench::PeakBytes());
    std::printf("  %-44s wall %6.2f s  cpu %6.2f s  peak %6.0f MB (+%5.0f MB)  rows %d\n", what, wall,
                ProcessCpuSeconds() - cpu, bench::PeakBytes() / 1e6, (bench::PeakBytes() - resident) / 1e6,
                list ? list->model()->rowCount() : 0);
    std::fflush(stdout);
}

int RunLarge(int count, const QString& folder) {
    const QString path = folder + "/large.txt";
    WriteLargeEnzymeFile(path, count);
    // The application is pointed at the generated file before the sheet is built.
    theApp.m_strEnzymeFile = path;
    std::printf("Select enzymes on %d entries (%.1f MB), load %s\n", count, QFileInfo(path).size() / 1e6,
                LoadAverage().c_str());
    int boxes = 0;
    // Every message box is answered OK and counted; RunLarge succeeds only if exactly one box
    // appeared. The "Are you sure?" text is counted but not printed.
    fw::MessageBox::SetResponder([&](const fw::MessageBoxRequest& box) {
        if (box.text != "Are you sure?")
            std::printf("  message: %s\n", qPrintable(box.text));
        ++boxes;
        return int(fw::IDOK);
    });
    // The Add dialog is filled with AaaI, GGCC, 2 and 2 and confirmed. If OnOK refuses, reject
    // ends the dialog so the modal loop cannot wait forever.
    CAddEnzymeDialog::SetResponder([](CAddEnzymeDialog& dialog) {
        const int ids[4] = {IDC_ENZYME_NAME, IDC_ENZYME_SITE, IDC_ENZYME_UPPER_CUT, IDC_ENZYME_LOWER_CUT};
        const char* texts[4] = {"AaaI", "GGCC", "2", "2"};
        for (int i = 0; i < 4; ++i)
            qobject_cast<QLineEdit*>(dialog.GetDlgItem(ids[i]))->setText(texts[i]);
        if (!dialog.OnOK())
            dialog.reject();
    });
    CRestrictEnzymesPropertySheet sheet;
    QAbstractItemView* list = nullptr;
    const auto click = [&](int id) { qobject_cast<QAbstractButton*>(sheet.GetActivePage()->GetDlgItem(id))->click(); };
    const auto header = [&](int column) {
        auto* view = qobject_cast<QTableView*>(list);
        QHeaderView* top = view->horizontalHeader();
        // The click lands 5 pixels inside the column's left edge and 5 down, within that section
        // of the header.
        QTest::mouseClick(top->viewport(), Qt::LeftButton, {}, QPoint(top->sectionPosition(column) + 5, 5));
    };
    const auto rows = [&](int first, int last) {
        QAbstractItemModel* model = list->model();
        // Columns 0 to 3 of the rows first to last form one range, replacing any selection, as a
        // Shift+click would.
        list->selectionModel()->select(QItemSelection(model->index(first, 0), model->index(last, 3)),
                                       QItemSelectionModel::ClearAndSelect);
    };
    // The sheet is already constructed here, so "first show" times DoModal up to the responder.
    const double startCpu = ProcessCpuSeconds();
    QElapsedTimer show;
    show.start();
    bench::ResetPeak();
    const double resident = bench::ResidentBytes();
    // All steps run inside the responder while the sheet is open, in order. Add comes before the
    // half selection, and OK comes last because it ends DoModal.
    fw::PropertySheet::SetResponder([&](fw::PropertySheet& open) {
        list = qobject_cast<QAbstractItemView*>(open.GetActivePage()->GetDlgItem(IDC_ENZYME_LIST));
        list->viewport()->repaint();
        g_highest = bench::PeakBytes();
        std::printf("  %-44s wall %6.2f s  cpu %6.2f s  peak %6.0f MB (+%5.0f MB)  rows %d\n", "first show",
                    show.nsecsElapsed() / 1e9, ProcessCpuSeconds() - startCpu, bench::PeakBytes() / 1e6,
                    (bench::PeakBytes() - resident) / 1e6, list->model()->rowCount());
        Step("highlight all (Ctrl+A)", list, [&] { QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier); });
        Step("sort by site, all highlighted", list, [&] { header(1); });
        Step("sort by name, all highlighted", list, [&] { header(0); });
        Step("Add one enzyme", list, [&] { click(IDC_ENZYME_ADD); });
        Step("sort by site", list, [&] { header(1); });
        // With 3,200,001 rows after Add, rowCount / 2 is 1,600,000, so rows 0 to 1,599,999 are
        // highlighted.
        Step("highlight half (one run, as Shift+click)", list, [&] { rows(0, list->model()->rowCount() / 2 - 1); });
        Step("sort by name, half highlighted in n/2 runs", list, [&] { header(0); });
        Step("Remove the highlighted half", list, [&] { click(IDC_ENZYME_REMOVE); });
        // No list is passed because OK closes the page it belongs to.
        Step("OK (the list goes to the sheet)", nullptr, [&] { open.PressOK(); });
    });
    sheet.DoModal();
    // Clearing the responder keeps it from acting on any later sheet.
    fw::PropertySheet::SetResponder({});
    // A null site list prints as 0 entries.
    std::printf("  list handed to the sheet: %zu entries\n", sheet.m_pSiteList ? sheet.m_pSiteList->sites.size() : 0);
    std::printf("  file after: %.1f MB; process peak %.0f MB\n", QFileInfo(path).size() / 1e6,
                std::max(g_highest, bench::PeakBytes()) / 1e6);
    return boxes == 1 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const bool large = argc > 1 && std::strcmp(argv[1], "--large") == 0;
    // A first argument other than --large is the factor count; atoi turns text that is not a
    // number into 0.
    const int factors = !large && argc > 1 ? std::atoi(argv[1]) : 50000;
    // These variables are set before QApplication exists. The offscreen platform needs no display,
    // and the config and data paths point into the temporary folder, so the user's settings are
    // neither read nor changed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(config.path() + "/data"));
    // Qt gets its own argument list, so the benchmark's arguments never reach Qt's parser.
    int qtArgc = 1;
    char name[] = "bench_site_sheets";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    if (large)
        return RunLarge(argc > 2 ? std::atoi(argv[2]) : 3200000, config.path());
    theApp.m_strEnzymeFile = QStringLiteral(TARVELLE_SOURCE_DIR "/data/Enzymes/default.txt");

    CRestrictEnzymesPropertySheet sheet;
    QElapsedTimer timer;
    double firstShow = 0, sort = 0;
    int rows = 0;
    timer.start();
    fw::PropertySheet::SetResponder([&](fw::PropertySheet& open) {
        firstShow = timer.nsecsElapsed() / 1e9;
        auto* list = qobject_cast<QAbstractItemView*>(open.GetActivePage()->GetDlgItem(2066));
        rows = list->model()->rowCount();
        QElapsedTimer click;
        click.start();
        // The sort is called directly rather than by a mouse click, so only the handler is timed.
        sheet.m_SelectEnzymes.OnColumnClick(0);
        sort = click.nsecsElapsed() / 1e9;
        // Cancel closes the sheet, which returns DoModal.
        open.PressCancel();
    });
    sheet.DoModal();
    fw::PropertySheet::SetResponder({});
    std::printf("Select enzymes: %d rows, first show %.3f s, header sort %.3f s\n", rows, firstShow, sort);

    const QString path = config.filePath("factors.db");
    QProcess shell;
    // The sqlite3 tool builds the database from statements on its standard input. A recursive CTE
    // numbers the factors 1 to N and gives each one reference and one sequence, with species
    // cycling through seven values.
    shell.start("sqlite3", {path});
    shell.write(QStringLiteral("BEGIN;CREATE TABLE Factor(Number TEXT, Factor TEXT, Species TEXT, Kingdom TEXT);"
                               "CREATE TABLE Reference(Number TEXT, Reference TEXT);"
                               "CREATE TABLE Sequence(Reference TEXT, Sequence TEXT);"
                               "WITH RECURSIVE i(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM i WHERE x < %1) "
                               "INSERT INTO Factor SELECT x, 'F' || x, 's' || (x % 7), 'k' FROM i;"
                               "INSERT INTO Reference SELECT Number, 'R' || Number FROM Factor;"
                               "INSERT INTO Sequence SELECT Reference, 'ACGT' || Reference FROM Reference;"
                               "CREATE INDEX a ON Factor(Number); CREATE INDEX b ON Reference(Reference);"
                               "CREATE INDEX c ON Sequence(Reference); COMMIT;")
                    .arg(factors)
                    .toUtf8());
    // Closing the write channel sends end of input so the tool exits; -1 waits without a time
    // limit.
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    CSqliteDB db;
    db.Open(path);
    // The timer restarts after the build and the open, so only the query is timed.
    timer.restart();
    std::vector<std::pair<QString, QString>> all;
    factordb::QueryBindingSequences(db, {}, all);
    std::printf("Binding sequences of %d factors, nothing selected: %zu lines in %.3f s\n", factors, all.size(),
                timer.nsecsElapsed() / 1e9);
    QStringList names;
    // The names are gathered outside the timed section, which then covers only the chunked query.
    factordb::QueryColumn(db, factordb::kFactor, factordb::kSpecies, {}, names);
    timer.restart();
    std::vector<std::pair<QString, QString>> chosen;
    factordb::QueryBindingSequences(db, names, chosen);
    std::printf("The same with every factor named (chunked IN lists): %zu lines in %.3f s\n", chosen.size(),
                timer.nsecsElapsed() / 1e9);
    timer.restart();
    QProcess tool;
    tool.start("sqlite3", {path, "SELECT DISTINCT f.Factor, s.Sequence FROM Factor f JOIN Reference r ON r.Number = "
                                 "f.Number JOIN Sequence s ON s.Reference = r.Reference;"});
    // The tool's time includes starting its process and printing the rows.
    tool.waitForFinished(-1);
    std::printf("sqlite3 tool, the same join: %.3f s\n", timer.nsecsElapsed() / 1e9);
    return 0;
}
