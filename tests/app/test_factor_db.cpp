// The factor database and its queries: the sample data/transfac.db against values worked out by hand from
// factors.tsv, a fixture database with awkward values (kept as SQL text), a missing file, and a generated
// database of many factors against the sqlite3 tool's unfiltered join.
#include "FactorQueries.h"
#include "engine/Watchdog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

using namespace factordb;

namespace {

// The sample database, under the data folder given to the build; its expected values below are the
// ones worked out by hand from factors.tsv.
const QString kSample = QStringLiteral(TARVELLE_DATA_DIR "/transfac.db");

// Sorts without regard to case, so each comparison below is independent of the order the query
// returns its rows in.
QStringList Sorted(QStringList list) {
    std::sort(list.begin(), list.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    return list;
}

// An empty filter is used throughout for every row of the column, as the count of 8 species over
// all kingdoms shows.
QStringList Column(CSqliteDB& db, const char* column, const char* filterColumn, const QStringList& filter) {
    QStringList rows;
    QueryColumn(db, column, filterColumn, filter, rows);
    return Sorted(rows);
}

// Keeps only the sequence of each (factor, sequence) pair, so one sequence reached through two
// factors stays in the list twice.
QStringList Sequences(CSqliteDB& db, const QStringList& factors) {
    std::vector<std::pair<QString, QString>> rows;
    QueryBindingSequences(db, factors, rows);
    QStringList sequences;
    for (const auto& [factor, sequence] : rows)
        sequences << sequence;
    return Sorted(sequences);
}

// Runs the sqlite3 shell; its standard output.
QString Sqlite(const QString& path, const QString& input, bool* ok = nullptr) {
    QProcess shell;
    shell.start("sqlite3", {path});
    shell.write(input.toUtf8());
    shell.closeWriteChannel();
    // ok is true only when the shell ends within 60 seconds with exit code 0; its output is
    // returned either way.
    const bool done = shell.waitForFinished(60000) && shell.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromUtf8(shell.readAllStandardOutput());
}

TEST(FactorDb, SampleDatabaseGivesTheTablesFacts) {
    CSqliteDB db;
    db.Open(kSample);
    EXPECT_EQ(Column(db, kKingdom, kKingdom, {}),
              QStringList({"bacteria", "fungi", "insects", "plants", "vertebrates"}));
    EXPECT_EQ(Column(db, kSpecies, kKingdom, {}).size(), 8);
    EXPECT_EQ(Column(db, kSpecies, kKingdom, {"fungi"}), QStringList({"yeast"}));
    const QStringList yeast = Column(db, kFactor, kSpecies, {"yeast"});
    EXPECT_EQ(yeast, QStringList({"ABF1", "GAL4", "GCN4", "TBP"}));
    EXPECT_EQ(Column(db, kFactor, kSpecies, {}).size(), 31);
    // Factors match by name: yeast's TBP brings the TATA box of human and mouse TBP as well.
    const QStringList expected = {"ATCACTATATACG", "ATGACTCAT", "CGGAGGACTGTCCTCCG", "TATAAAA", "TATATAAA"};
    EXPECT_EQ(Sequences(db, yeast), expected);
    // An empty factor list gives as many sequences as the full list of 31 factors does.
    EXPECT_EQ(Sequences(db, {}).size(), Sequences(db, Column(db, kFactor, kSpecies, {})).size());
}

TEST(FactorDb, AMissingFileIsNotCreated) {
    QTemporaryDir dir;
    const QString path = dir.filePath("none.db");
    CSqliteDB db;
    // Opening a path that does not exist throws, and the check after it shows no empty database
    // file was left behind.
    EXPECT_THROW(db.Open(path), CSqliteException);
    EXPECT_FALSE(QFile::exists(path));
    QStringList rows;
    // A query on a database whose open failed throws as well.
    EXPECT_THROW(QueryColumn(db, kKingdom, kKingdom, {}, rows), CSqliteException);
}

// SQLite opens its file with a blocking open: a pipe no one writes to must never reach it, nor a device.
TEST(FactorDb, OnlyARegularFileIsOpened) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // A named pipe, a character device and a directory: none of them is a regular file, and each
    // must be refused.
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
        const QByteArray what = path.toLocal8Bit();
        // Each open runs under a 120-second watchdog labelled with the path being tried.
        const testtools::Watchdog guard(std::chrono::seconds(120), what.constData());
        CSqliteDB db;
        EXPECT_THROW(db.Open(path), CSqliteException) << what.constData();
        EXPECT_FALSE(db.IsOpen()) << what.constData();
    }
}

TEST(FactorDb, AwkwardValuesAreMatchedAsTheyStand) {
    QTemporaryDir dir;
    QFile sql(QStringLiteral(TARVELLE_TEST_DATA "/app/factors_fixture.sql"));
    ASSERT_TRUE(sql.open(QIODevice::ReadOnly));
    bool ok = false;
    const QString path = dir.filePath("fixture.db");
    Sqlite(path, QString::fromUtf8(sql.readAll()), &ok);
    ASSERT_TRUE(ok);
    CSqliteDB db;
    db.Open(path);
    // NULL and empty kingdoms read as empty texts.
    EXPECT_EQ(Column(db, kKingdom, kKingdom, {}), QStringList({"", "plants", "vertebrates"}));
    EXPECT_EQ(Column(db, kFactor, kSpecies, {"a \"quoted\", species"}), QStringList({"Q1"}));
    // A species matches only as a whole value: a prefix of the quoted name finds nothing.
    EXPECT_EQ(Column(db, kFactor, kSpecies, {"a \"quoted\""}), QStringList());
    EXPECT_EQ(Sequences(db, {"Q1"}), QStringList({"acgtac"}));
    EXPECT_EQ(Sequences(db, {"NoRef"}), QStringList());
    // A name carrying SQL quotes is matched as plain text; the count of 4 factors on the next line
    // shows the Factor table is still there.
    EXPECT_EQ(Sequences(db, {"Robert'); DROP TABLE Factor;--"}), QStringList());
    EXPECT_EQ(Column(db, kFactor, kSpecies, {}).size(), 4);

    // Without the Reference table the binding-sequence query fails; the other queries still work.
    CSqliteDB broken;
    // This variant has Factor and Sequence tables but no Reference table.
    const QString variant = dir.filePath("variant.db");
    Sqlite(variant,
           "CREATE TABLE Factor(Number TEXT, Factor TEXT, Species TEXT, Kingdom TEXT);"
           "CREATE TABLE Sequence(Reference TEXT, Sequence TEXT);"
           "INSERT INTO Factor VALUES ('1','F','s','k');",
           &ok);
    ASSERT_TRUE(ok);
    broken.Open(variant);
    std::vector<std::pair<QString, QString>> rows;
    EXPECT_THROW(QueryBindingSequences(broken, {}, rows), CSqliteException);
    EXPECT_EQ(Column(broken, kKingdom, kKingdom, {}), QStringList({"k"}));
}

TEST(FactorDb, ManyFactorsRunInChunksAndEqualTheUnfilteredJoin) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.db");
    // n must equal the limit of 40000 in the recursive insert of the script below.
    const int n = 40000;
    // Each factor x gets one reference R plus x and one sequence, and x modulo 7 gives it one of 7
    // species, so the join has exactly n distinct rows.
    QString script = "BEGIN;CREATE TABLE Factor(Number TEXT, Factor TEXT, Species TEXT, Kingdom TEXT);"
                     "CREATE TABLE Reference(Number TEXT, Reference TEXT);"
                     "CREATE TABLE Sequence(Reference TEXT, Sequence TEXT);"
                     "WITH RECURSIVE i(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM i WHERE x < 40000) "
                     "INSERT INTO Factor SELECT x, 'F' || x, 's' || (x % 7), 'k' FROM i;"
                     "INSERT INTO Reference SELECT Number, 'R' || Number FROM Factor;"
                     "INSERT INTO Sequence SELECT Reference, 'ACGT' || Reference FROM Reference;COMMIT;";
    bool ok = false;
    Sqlite(path, script, &ok);
    ASSERT_TRUE(ok);
    const QString join = Sqlite(path, "SELECT DISTINCT f.Factor, s.Sequence FROM Factor f JOIN Reference r ON "
                                      "r.Number = f.Number JOIN Sequence s ON s.Reference = r.Reference;");
    // One output line per row of the join; this holds because no generated value contains a
    // newline.
    const int toolRows = int(join.count('\n'));
    CSqliteDB db;
    db.Open(path);
    // Every factor name, taken with an empty species filter.
    const QStringList factors = Column(db, kFactor, kSpecies, {});
    ASSERT_EQ(factors.size(), n);
    std::vector<std::pair<QString, QString>> all, chunked;
    QueryBindingSequences(db, {}, all);
    // All 40000 names passed as the filter; the test's name says this list runs in chunks, and it
    // must give as many rows as no filter at all.
    QueryBindingSequences(db, factors, chunked);
    EXPECT_EQ(int(all.size()), toolRows);
    // The shell's join must itself come to one row per factor, which rules out both sides being
    // empty or short in the same way.
    EXPECT_EQ(toolRows, n);
    EXPECT_EQ(chunked.size(), all.size());
}

} // namespace
