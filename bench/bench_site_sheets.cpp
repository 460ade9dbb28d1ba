// The site sheets at sizes a user meets: the Select enzymes page on the default enzyme file (612 enzymes),
// its first show and one header sort (each should stay under 0.2 s), and a binding-sequence refresh of a
// 50,000-factor database with nothing selected (under 1 s), beside the sqlite3 tool's own time for the join.
//
// Usage: bench_site_sheets [factors]
#include "FactorQueries.h"
#include "PropertySheet.h"
#include "RestrictEnzymesSheet.h"
#include "TarvelleApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QAbstractItemView>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int factors = argc > 1 ? std::atoi(argv[1]) : 50000;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(config.path() + "/data"));
    int qtArgc = 1;
    char name[] = "bench_site_sheets";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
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
        sheet.m_SelectEnzymes.OnColumnClick(0);
        sort = click.nsecsElapsed() / 1e9;
        open.PressCancel();
    });
    sheet.DoModal();
    fw::PropertySheet::SetResponder({});
    std::printf("Select enzymes: %d rows, first show %.3f s, header sort %.3f s\n", rows, firstShow, sort);

    const QString path = config.filePath("factors.db");
    QProcess shell;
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
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    CSqliteDB db;
    db.Open(path);
    timer.restart();
    std::vector<std::pair<QString, QString>> all;
    factordb::QueryBindingSequences(db, {}, all);
    std::printf("Binding sequences of %d factors, nothing selected: %zu lines in %.3f s\n", factors, all.size(),
                timer.nsecsElapsed() / 1e9);
    QStringList names;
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
    tool.waitForFinished(-1);
    std::printf("sqlite3 tool, the same join: %.3f s\n", timer.nsecsElapsed() / 1e9);
    return 0;
}
