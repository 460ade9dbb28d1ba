// The restriction and factor sheets worked as a user works them, and the two commands' scans. Enzyme files
// are small fixtures written here; factor values are worked out by hand from factors.tsv; pBAD30 positions
// come from Biopython's Bio.Restriction (search positions less the cut offset).
#include "test_options_fixture.h"

#include "AddEnzymeDlg.h"
#include "AtomicFile.h"
#include "ChildFrame.h"
#include "FileDialog.h"
#include "OptionsIds.h"
#include "RestrictEnzymesSheet.h"
#include "SiteFileEdit.h"
#include "SiteSheetIds.h"
#include "TransFacSheet.h"
#include "UserEnzymeFile.h"
#include "WaitSeen.h"
#include "engine/Watchdog.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QTemporaryDir>
#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <csignal>
#include <cstdint>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace optionstest;

namespace {

const QByteArray kFixture = "; lab enzymes\r\n"
                            "\r\n"
                            "BamHI,\tG/GATCC,\r\n"
                            "AluI,\tAG/CT,\r\n"
                            "EcoRI,\tG/AATTC,\r\n";

class SiteSheets : public OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        path = dir.filePath("lab.txt");
        Write(path, kFixture);
        theApp.m_strEnzymeFile = path;
        theApp.m_strTransFacFile = QStringLiteral(TARVELLE_DATA_DIR "/transfac.db");
    }
    void TearDown() override {
        CAddEnzymeDialog::SetResponder({});
        fw::FileDialog::SetResponder([](const fw::FileDialogRequest&, QString&) { return false; });
        OptionsTest::TearDown();
    }
    static void Write(const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    static QByteArray Read(const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Runs the enzyme sheet outside the command: work gets it; returns the list OK handed over.
    static std::unique_ptr<SiteList> RunEnzymes(const std::function<void(fw::PropertySheet&)>& work) {
        CRestrictEnzymesPropertySheet sheet;
        fw::PropertySheet::SetResponder([&](fw::PropertySheet& open) { work(open); });
        sheet.DoModal();
        fw::PropertySheet::SetResponder({});
        return std::move(sheet.m_pSiteList);
    }
    static QAbstractItemView* Rows(fw::PropertySheet& sheet) { return Item<QAbstractItemView>(sheet, IDC_ENZYME_LIST); }
    static QString Text(QAbstractItemView* rows, int row, int column) {
        return rows->model()->index(row, column).data().toString();
    }
    static QStringList Names(QAbstractItemView* rows) {
        QStringList names;
        for (int i = 0; i < rows->model()->rowCount(); ++i)
            names << Text(rows, i, 0);
        return names;
    }
    static QStringList Names(fw::PropertySheet& sheet) { return Names(Rows(sheet)); }
    // Highlights the rows whose text in the column is this one, as a Ctrl+click would.
    static void Highlight(QAbstractItemView* rows, const QString& text, int column = 0) {
        for (int i = 0; i < rows->model()->rowCount(); ++i)
            if (Text(rows, i, column) == text)
                rows->selectionModel()->select(rows->model()->index(i, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static void Highlight(fw::PropertySheet& sheet, const QString& name) { Highlight(Rows(sheet), name); }
    static QHeaderView* Header(QAbstractItemView* rows) {
        for (QHeaderView* header : rows->findChildren<QHeaderView*>())
            if (header->orientation() == Qt::Horizontal)
                return header;
        return nullptr;
    }
    static void ClickHeader(QAbstractItemView* rows, int column) {
        QHeaderView* header = Header(rows);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(column) + 5, 5));
    }
    // The Add dialog answered with these four texts.
    static void AnswerAdd(const QStringList& texts) {
        CAddEnzymeDialog::SetResponder([texts](CAddEnzymeDialog& dialog) {
            const int ids[4] = {IDC_ENZYME_NAME, IDC_ENZYME_SITE, IDC_ENZYME_UPPER_CUT, IDC_ENZYME_LOWER_CUT};
            for (int i = 0; i < 4; ++i)
                qobject_cast<QLineEdit*>(dialog.GetDlgItem(ids[i]))->setText(texts[i]);
            if (!dialog.OnOK())
                dialog.reject();
        });
    }
    // An enzyme file of `count` entries (at most 999,999) at path, worked as a user works it; the steps the
    // list operations took meanwhile.
    std::uint64_t WorkALargeFile(int count);
    QTemporaryDir dir;
    QString path;
};

TEST_F(SiteSheets, RowsSortByNameWithTheirMarks) {
    RunEnzymes([](fw::PropertySheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Restriction Enzymes");
        EXPECT_EQ(Names(sheet), QStringList({"AluI", "BamHI", "EcoRI"}));
        QHeaderView* header = Header(Rows(sheet));
        EXPECT_EQ(header->sortIndicatorSection(), 0);
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
        EXPECT_EQ(Text(Rows(sheet), 0, 1), "AG/CT");
        ClickHeader(Rows(sheet), 0);
        EXPECT_EQ(Names(sheet), QStringList({"EcoRI", "BamHI", "AluI"}));
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
        // The cut columns sort nothing, and the mark stays on the order the rows are in.
        for (const int column : {2, 3}) {
            ClickHeader(Rows(sheet), column);
            EXPECT_EQ(Names(sheet), QStringList({"EcoRI", "BamHI", "AluI"})) << column;
            EXPECT_EQ(header->sortIndicatorSection(), 0) << column;
            EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder) << column;
        }
        sheet.PressCancel();
    });
}

// The rows compare names ignoring case (as Qt compares Latin-1 text: '_' before letters, A-umlaut with
// a-umlaut), rows of equal names keeping their order; the list OK hands over is sorted by bytes. Both orders
// worked out by hand from the two rules.
TEST_F(SiteSheets, RowsSortIgnoringCaseAndTheListByBytes) {
    QByteArray text;
    for (const char* name : {"b", "\xE4", "E10", "_x", "A", "Zz", "e1", "\xC4", "a", "B"})
        text += QByteArray(name) + ",\tAG/CT,\r\n";
    Write(path, text);
    const QString upperA = QString::fromLatin1("\xC4"), lowerA = QString::fromLatin1("\xE4");
    std::unique_ptr<SiteList> list = RunEnzymes([&](fw::PropertySheet& sheet) {
        EXPECT_EQ(Names(sheet), QStringList({"A", "B", "E10", "Zz", "_x", "a", "b", "e1", upperA, lowerA}));
        ClickHeader(Rows(sheet), 0);
        EXPECT_EQ(Names(sheet), QStringList({upperA, lowerA, "Zz", "E10", "e1", "B", "b", "A", "a", "_x"}));
        ClickHeader(Rows(sheet), 0);
        EXPECT_EQ(Names(sheet), QStringList({"_x", "A", "a", "B", "b", "e1", "E10", "Zz", upperA, lowerA}));
        sheet.PressOK();
    });
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    for (const RecognitionSite& entry : list->sites)
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "E10", "Zz", "_x", "a", "b", "e1", "\xC4", "\xE4"}));
}

TEST_F(SiteSheets, RemoveRewritesTheFileKeepingItsComments) {
    std::unique_ptr<SiteList> list = RunEnzymes([](fw::PropertySheet& sheet) {
        Highlight(sheet, "AluI");
        Highlight(sheet, "BamHI");
        Click(sheet, IDC_ENZYME_REMOVE);
        EXPECT_EQ(Messages().back(), "Are you sure?");
        EXPECT_EQ(Names(sheet), QStringList({"EcoRI"}));
        sheet.PressOK();
    });
    EXPECT_EQ(Read(path), QByteArray("; lab enzymes\r\n\r\nEcoRI,\tG/AATTC,\r\n"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->sites.size(), 1u);
    EXPECT_EQ(theApp.m_strEnzymeFile, path);
}

TEST_F(SiteSheets, EachRowStandsForItsOwnEntry) {
    Write(path, "EcoRI,\tG/AATTC,\r\nEcoRI,\tGAATTC,2,2,\r\n");
    std::unique_ptr<SiteList> list = RunEnzymes([](fw::PropertySheet& sheet) {
        // Remove the row showing the second site.
        Highlight(Rows(sheet), "GAATTC,2,2", 1);
        Click(sheet, IDC_ENZYME_REMOVE);
        sheet.PressOK();
    });
    ASSERT_EQ(list->sites.size(), 1u);
    EXPECT_EQ(list->sites[0].upperCut, "1");
}

TEST_F(SiteSheets, AddClassifiesAndWritesRefusedValuesNothing) {
    RunEnzymes([](fw::PropertySheet& sheet) {
        AnswerAdd({"EcoRV", "gatatc", "3", "3"});
        Click(sheet, IDC_ENZYME_ADD);
        AnswerAdd({"BsmFI", "GGATG", "9", "13"});
        Click(sheet, IDC_ENZYME_ADD);
        sheet.PressOK();
    });
    // The list after a load is by name descending; an added enzyme follows the entries.
    EXPECT_EQ(Read(path), QByteArray("; lab enzymes\r\n\r\nEcoRV,\tGAT/ATC,\r\nEcoRI,\tG/AATTC,\r\n"
                                     "BamHI,\tG/GATCC,\r\nAluI,\tAG/CT,\r\n#BsmFI,\tGGATG,9,13,\r\n"));
    SiteList back;
    back.path = path.toStdString();
    // GAATTC cut 1/5: 5' overhang, six letters, palindromic.
    AnswerAdd({"Test", "GAATTC", "1", "5"});
    RunEnzymes([](fw::PropertySheet& sheet) {
        Click(sheet, IDC_ENZYME_ADD);
        sheet.PressOK();
    });
    back.sites.clear();
    back.Load();
    const auto test =
        std::find_if(back.sites.begin(), back.sites.end(), [](const auto& e) { return e.name == "Test"; });
    ASSERT_NE(test, back.sites.end());
    EXPECT_EQ(test->flags, "3074");

    const QByteArray before = Read(path);
    for (const QStringList& bad :
         {QStringList{"Eco;RI", "GAATTC", "1", "5"}, QStringList{"Eco#RI", "GAATTC", "1", "5"},
          QStringList{"EcoRI", "GAAUTC", "1", "5"}, QStringList{"EcoRI", "GAATTC", "99999999999", "5"}}) {
        Messages().clear();
        AnswerAdd(bad);
        RunEnzymes([](fw::PropertySheet& sheet) {
            Click(sheet, IDC_ENZYME_ADD);
            sheet.PressCancel();
        });
        EXPECT_EQ(Messages().size(), 1u) << bad.join(' ').toStdString();
        EXPECT_EQ(Read(path), before);
    }
}

TEST_F(SiteSheets, AMissingFileIsReportedAndNothingIsWritten) {
    const QString missing = dir.filePath("none.txt");
    theApp.m_strEnzymeFile = missing;
    AnswerAdd({"EcoRI", "GAATTC", "1", "5"});
    std::unique_ptr<SiteList> list = RunEnzymes([&](fw::PropertySheet& sheet) {
        EXPECT_EQ(Messages().back(), "File not found: " + missing);
        EXPECT_EQ(Text(Rows(sheet), 0, 1), "[No enzymes]");
        Highlight(Rows(sheet), "[No enzymes]", 1);
        Click(sheet, IDC_ENZYME_REMOVE);
        EXPECT_EQ(Messages().back(), "No enzymes were selected");
        Click(sheet, IDC_ENZYME_ADD);
        EXPECT_EQ(Names(sheet), QStringList({"EcoRI"}));
        sheet.PressOK();
    });
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(list->sites.size(), 1u);
    EXPECT_EQ(theApp.m_strEnzymeFile, missing);
}

TEST_F(SiteSheets, SaveAsWritesTheHighlightedOrAllAndShowsTheFile) {
    const QString target = dir.filePath("saved.txt");
    Write(target, "old\r\n");
    fw::FileDialog::SetResponder([&](const fw::FileDialogRequest& request, QString& name) {
        EXPECT_EQ(request.filters, QStringList({"Text file (*.txt)"}));
        name = target;
        return true;
    });
    RunEnzymes([](fw::PropertySheet& sheet) {
        Highlight(sheet, "AluI");
        Highlight(sheet, "EcoRI");
        Click(sheet, IDC_ENZYME_SAVE_AS);
        EXPECT_EQ(Names(sheet), QStringList({"AluI", "EcoRI"}));
        EXPECT_EQ(GetListText(Item<QComboBox>(sheet, IDC_ENZYME_FILES)), "saved.txt");
        sheet.PressCancel();
    });
    EXPECT_EQ(Read(target), QByteArray("EcoRI,\tG/AATTC,\r\nAluI,\tAG/CT,\r\n"));
    RunEnzymes([](fw::PropertySheet& sheet) {
        Click(sheet, IDC_ENZYME_SAVE_AS);
        sheet.PressCancel();
    });
    EXPECT_EQ(Read(target).count('\n'), 3);
}

// The enzyme file is read, when the sheet opens, under the wait cursor and a line naming it.
TEST_F(SiteSheets, ReadingTheEnzymeFileShowsTheWaitCursorAndItsName) {
    const apptest::WaitWatch watch;
    std::vector<apptest::WaitSeen> seen;
    SetReadRegularFileHook([&](const std::string& read) {
        if (read == path.toStdString())
            seen.push_back(watch.Now());
    });
    RunEnzymes([](fw::PropertySheet& sheet) { sheet.PressCancel(); });
    SetReadRegularFileHook({});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front(), (apptest::WaitSeen{true, "Reading lab.txt...", "Reading lab.txt..."}));
    EXPECT_FALSE(apptest::WaitWatch::AnyOverrideCursor());
}

// Another copy of the program holds the enzyme file's lock (here the test, through a file of its own): Add and
// Save as... wait for it with the wait cursor and a line saying so, painted, then write once it is let go, and
// say "Saving" again while they write. A page that writes without taking the file's lock never waits, and fails
// here at once by name.
struct LockCase {
    const char* name;
    const char* file; // the file written, and locked by the other copy
    int button;
    QByteArray line;     // a line the file holds afterwards
    bool readsUnderLock; // the write reads the file first (an edit keeps what another copy wrote)
};

void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.name;
}

class EnzymeFileLock : public SiteSheets, public testing::WithParamInterface<LockCase> {};

TEST_P(EnzymeFileLock, AWriteWaitsForTheLockAnotherCopyHoldsAndSaysSo) {
    const LockCase& c = GetParam();
    const QString name = QString::fromLatin1(c.file);
    const QString target = dir.filePath(name);
    if (!QFile::exists(target))
        Write(target, "old\r\n");
    fw::FileDialog::SetResponder([&](const fw::FileDialogRequest&, QString& chosen) {
        chosen = target;
        return true;
    });
    AnswerAdd({"EcoRV", "GATATC", "3", "3"});
    std::optional<SiteFileLock> held(std::in_place, target.toStdString());
    ASSERT_TRUE(held->IsHeld());
    const apptest::WaitWatch watch;
    std::vector<apptest::WaitSeen> waiting, reading;
    SiteFileLock::SetRetryHook([&] {
        waiting.push_back(watch.Now());
        held.reset(); // the other copy lets go
    });
    SetReadRegularFileHook([&](const std::string& read) {
        if (!waiting.empty() && read == target.toStdString())
            reading.push_back(watch.Now());
    });
    RunEnzymes([&](fw::PropertySheet& sheet) {
        Messages().clear();
        Click(sheet, c.button);
        EXPECT_TRUE(Messages().empty()) << Messages().front().toStdString();
        sheet.PressCancel();
    });
    SiteFileLock::SetRetryHook({});
    SetReadRegularFileHook({});

    ASSERT_FALSE(waiting.empty()) << c.name << " wrote the enzyme file without waiting for its lock";
    const QString line = QStringLiteral("Waiting for %1, held by another program...").arg(name);
    EXPECT_EQ(waiting.front(), (apptest::WaitSeen{true, line, line}));
    if (c.readsUnderLock) {
        const QString saving = QStringLiteral("Saving %1...").arg(name);
        ASSERT_EQ(reading.size(), 1u);
        EXPECT_EQ(reading.front(), (apptest::WaitSeen{true, saving, saving}));
    }
    EXPECT_TRUE(Read(target).contains(c.line)) << Read(target).toStdString();
    EXPECT_FALSE(apptest::WaitWatch::AnyOverrideCursor());
}

INSTANTIATE_TEST_SUITE_P(Buttons, EnzymeFileLock,
                         testing::Values(LockCase{"Add", "lab.txt", IDC_ENZYME_ADD, "EcoRV,\tGAT/ATC,\r\n", true},
                                         LockCase{"SaveAs", "saved.txt", IDC_ENZYME_SAVE_AS, "AluI,\tAG/CT,\r\n",
                                                  false}),
                         [](const testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

// A file-size limit for the time of one action: writes past it fail, as on a full disk, even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_saved), 0);
        m_previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previous);
    }

private:
    rlimit m_saved{};
    void (*m_previous)(int) = nullptr;
};

const QString kWriteFailed = QStringLiteral("Enzyme file could not be updated.  Is it open in another application?");

QStringList Highlighted(QAbstractItemView* rows) {
    QStringList names;
    for (int i = 0; i < rows->model()->rowCount(); ++i)
        if (rows->selectionModel()->isRowSelected(i, QModelIndex()))
            names << rows->model()->index(i, 0).data().toString();
    return names;
}

// An enzyme file the user may not write is not rewritten, although its folder may be written: Add shows the
// sheet's message and the file stays as it was. As root the Add runs as "nobody", to whom the bits for others
// of the root-owned file apply.
TEST_F(SiteSheets, AnEnzymeFileTheUserMayNotWriteIsNotRewritten) {
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    AnswerAdd({"EcoRV", "GATATC", "3", "3"});
    RunEnzymes([](fw::PropertySheet& sheet) {
        Messages().clear();
        {
            apptest::AsUnprivileged drop;
            ASSERT_TRUE(drop.Ok());
            Click(sheet, IDC_ENZYME_ADD);
        }
        EXPECT_EQ(Messages(), std::vector<QString>({kWriteFailed}));
        sheet.PressCancel();
    });
    EXPECT_EQ(Read(path), kFixture);
    EXPECT_EQ(QFile::permissions(path) & QFile::Permissions(0x7077),
              QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"lab.txt"});
}

// An Add or Remove the file cannot take is taken back: rows, marks and the list handed over on OK stay as
// the file has them.
TEST_F(SiteSheets, AnAddOrARemoveTheFileCannotTakeIsTakenBack) {
    AnswerAdd({"EcoRV", "GATATC", "3", "3"});
    std::unique_ptr<SiteList> list = RunEnzymes([](fw::PropertySheet& sheet) {
        Highlight(sheet, "BamHI");
        Messages().clear();
        {
            const FileSizeLimit full(16);
            Click(sheet, IDC_ENZYME_ADD);
        }
        EXPECT_EQ(Messages(), std::vector<QString>({kWriteFailed}));
        EXPECT_EQ(Names(sheet), QStringList({"AluI", "BamHI", "EcoRI"}));
        EXPECT_EQ(Highlighted(Rows(sheet)), QStringList({"BamHI"}));
        Highlight(sheet, "EcoRI");
        Messages().clear();
        {
            const FileSizeLimit full(16);
            Click(sheet, IDC_ENZYME_REMOVE);
        }
        EXPECT_EQ(Messages(), std::vector<QString>({"Are you sure?", kWriteFailed}));
        EXPECT_EQ(Names(sheet), QStringList({"AluI", "BamHI", "EcoRI"}));
        EXPECT_EQ(Highlighted(Rows(sheet)), QStringList({"BamHI", "EcoRI"}));
        sheet.PressOK();
    });
    EXPECT_EQ(Read(path), kFixture);
    ASSERT_TRUE(list);
    std::vector<std::pair<std::string, bool>> entries;
    for (const RecognitionSite& entry : list->sites)
        entries.emplace_back(entry.name, entry.selected);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, bool>>{{"AluI", false}, {"BamHI", true}, {"EcoRI", true}}));

    // Every row removed, or an enzyme added to a file that holds none: the placeholder row comes back or stays.
    Write(path, "; lab\r\nEcoRI,\tG/AATTC,\r\n");
    list = RunEnzymes([](fw::PropertySheet& sheet) {
        Highlight(sheet, "EcoRI");
        const FileSizeLimit full(4); // the comment line alone is longer
        Click(sheet, IDC_ENZYME_REMOVE);
        EXPECT_EQ(Names(sheet), QStringList({"EcoRI"}));
        EXPECT_EQ(Highlighted(Rows(sheet)), QStringList({"EcoRI"}));
        sheet.PressOK();
    });
    ASSERT_EQ(list->sites.size(), 1u);
    EXPECT_EQ(Read(path), QByteArray("; lab\r\nEcoRI,\tG/AATTC,\r\n"));
    Write(path, "; none yet\r\n");
    list = RunEnzymes([](fw::PropertySheet& sheet) {
        const FileSizeLimit full(8);
        Click(sheet, IDC_ENZYME_ADD);
        ASSERT_EQ(Rows(sheet)->model()->rowCount(), 1);
        EXPECT_EQ(Text(Rows(sheet), 0, 1), "[No enzymes]");
        sheet.PressOK();
    });
    EXPECT_TRUE(list->sites.empty());
    EXPECT_EQ(Read(path), QByteArray("; none yet\r\n"));
}

// Two copies of the program on one file, each page opened before the other's edits: every Add and Remove goes
// on what the file holds when it is pressed, so neither copy loses the other's enzymes, and each page then
// shows the file as written.
TEST_F(SiteSheets, TwoPagesOnOneFileKeepEachOthersEdits) {
    CSelectEnzymesPropertyPage first;
    CSelectEnzymesPropertyPage second;
    first.OnInitDialog();
    second.OnInitDialog();
    const auto rows = [](CSelectEnzymesPropertyPage& page) {
        return qobject_cast<QAbstractItemView*>(page.GetDlgItem(IDC_ENZYME_LIST));
    };
    Messages().clear();
    AnswerAdd({"AaaI", "GGCC", "2", "2"});
    first.OnAdd();
    AnswerAdd({"BbbI", "CCGG", "1", "3"});
    second.OnAdd();
    EXPECT_EQ(Names(rows(second)), QStringList({"AaaI", "AluI", "BamHI", "BbbI", "EcoRI"}));
    // The first removes BamHI; the second, still showing it, removes it and EcoRI.
    Highlight(rows(first), "BamHI");
    first.OnRemove();
    Highlight(rows(second), "BamHI");
    Highlight(rows(second), "EcoRI");
    second.OnRemove();
    EXPECT_EQ(Messages(), std::vector<QString>({"Are you sure?", "Are you sure?"}));
    EXPECT_EQ(Names(rows(second)), QStringList({"AaaI", "AluI", "BbbI"}));
    const QByteArray file = Read(path);
    EXPECT_TRUE(file.startsWith("; lab enzymes\r\n\r\n")) << file.toStdString();
    EXPECT_EQ(file.count('\n'), 5) << file.toStdString();
    for (const char* line : {"AaaI,\tGG/CC,\r\n", "AluI,\tAG/CT,\r\n", "BbbI,\tC/CGG,\r\n"})
        EXPECT_TRUE(file.contains(line)) << line;
}

// Keys move the highlight along with the focus, as in any list: Remove takes the row shown highlighted.
// A column is dragged to another place by its header; the moved header still sorts by its own column, and a
// row clicked afterwards still stands for its own entry. Site order by hand: AG/CT, G/AATTC, G/GATCC.
TEST_F(SiteSheets, ColumnsAreDraggedToAnotherPlaceByTheirHeaders) {
    std::unique_ptr<SiteList> list = RunEnzymes([&](fw::PropertySheet& sheet) {
        QAbstractItemView* rows = Rows(sheet);
        QHeaderView* header = Header(rows);
        ASSERT_NE(header, nullptr);
        const int y = header->height() / 2;
        const QPoint from(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, y);
        const QPoint to(header->sectionViewportPosition(3) + header->sectionSize(3) * 3 / 4, y);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(header->viewport(), from + (to - from) * step / 8);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
        // Name, Upper, Lower, Site.
        EXPECT_EQ(header->visualIndex(1), 3);
        EXPECT_EQ(header->logicalIndex(1), 2);
        EXPECT_EQ(header->logicalIndex(2), 3);
        EXPECT_EQ(Names(rows), QStringList({"AluI", "BamHI", "EcoRI"}));
        ClickHeader(rows, 1);
        EXPECT_EQ(header->sortIndicatorSection(), 1);
        EXPECT_EQ(Names(rows), QStringList({"AluI", "EcoRI", "BamHI"}));
        EXPECT_EQ(Text(rows, 1, 1), "G/AATTC");
        const QRect row = rows->visualRect(rows->model()->index(1, 1));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_EQ(Highlighted(rows), QStringList({"EcoRI"}));
        sheet.PressOK();
    });
    ASSERT_NE(list, nullptr);
    QStringList chosen;
    for (const RecognitionSite& entry : list->sites)
        if (entry.selected)
            chosen << QString::fromStdString(entry.name);
    EXPECT_EQ(chosen, QStringList({"EcoRI"}));
}

struct KeyCase {
    const char* name;
    int clickedRow;
    Qt::Key key;
    const char* removed;
    friend void PrintTo(const KeyCase& key, std::ostream* out) { *out << key.name; }
};

class SiteSheetKeys : public SiteSheets, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SiteSheetKeys, RemoveTakesTheRowTheKeysHighlighted) {
    const KeyCase& key = GetParam();
    RunEnzymes([&](fw::PropertySheet& sheet) {
        QAbstractItemView* rows = Rows(sheet);
        ASSERT_EQ(Names(rows), QStringList({"AluI", "BamHI", "EcoRI"}));
        const QRect clicked = rows->visualRect(rows->model()->index(key.clickedRow, 0));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, clicked.center());
        QTest::keyClick(rows, key.key);
        EXPECT_EQ(Highlighted(rows), QStringList({key.removed}));
        Click(sheet, IDC_ENZYME_REMOVE);
        sheet.PressCancel();
    });
    SiteList back;
    back.path = path.toStdString();
    back.Load();
    std::vector<std::string> names;
    for (const RecognitionSite& entry : back.sites)
        names.push_back(entry.name);
    std::vector<std::string> expected = {"AluI", "BamHI", "EcoRI"};
    std::erase(expected, std::string(key.removed));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, SiteSheetKeys,
                         ::testing::Values(KeyCase{"EndFromTheFirst", 0, Qt::Key_End, "EcoRI"},
                                           KeyCase{"DownFromTheFirst", 0, Qt::Key_Down, "BamHI"},
                                           KeyCase{"HomeFromTheLast", 2, Qt::Key_Home, "AluI"},
                                           KeyCase{"UpFromTheLast", 2, Qt::Key_Up, "BamHI"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file's entries are shown, highlighted every other row, sorted by site and by name, extended by
// Ctrl+clicks, edited by Remove and Add.
std::uint64_t SiteSheets::WorkALargeFile(int count) {
    constexpr int kClicks = 12;
    const auto name = [](int n) { return "E" + QString::number(n).rightJustified(6, '0'); };
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        const int n = int(std::int64_t(i) * 7919 % count); // every number once, out of order
        text += name(n).toLatin1() + (n % 2 ? ",\tG/AATTC,\r\n" : ",\tAG/CT,\r\n");
    }
    Write(path, text);
    AnswerAdd({"AaaI", "GGCC", "2", "2"});
    const std::uint64_t before = SiteListSteps();
    RunEnzymes([&](fw::PropertySheet& sheet) {
        QAbstractItemView* rows = Rows(sheet);
        QAbstractItemModel* model = rows->model();
        ASSERT_EQ(model->rowCount(), count);
        EXPECT_EQ(Text(rows, 0, 0), name(0));
        EXPECT_EQ(Text(rows, count - 1, 0), name(count - 1));
        // Every other row, the even numbers; by site they stand together (AG/CT first), by name apart again.
        QItemSelection evens;
        for (int row = 0; row < count; row += 2)
            evens.append(QItemSelectionRange(model->index(row, 0), model->index(row, 3)));
        rows->selectionModel()->select(evens, QItemSelectionModel::Select);
        ClickHeader(rows, 1);
        EXPECT_EQ(Text(rows, 0, 0), name(0));
        EXPECT_EQ(Text(rows, 0, 1), "AG/CT");
        EXPECT_EQ(Text(rows, count / 2, 0), name(1));
        ClickHeader(rows, 0);
        EXPECT_EQ(Text(rows, 0, 0), name(count - 1));
        // Ctrl+click adds the first odd numbers from the top: count - 1, count - 3, ...
        for (int click = 0; click < kClicks; ++click) {
            const QRect row = rows->visualRect(model->index(2 * click, 0));
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
        }
        for (int row = 0; row < 2 * kClicks + 4; ++row)
            EXPECT_EQ(rows->selectionModel()->isRowSelected(row, QModelIndex()), row < 2 * kClicks || row % 2 == 1)
                << row;
        Click(sheet, IDC_ENZYME_REMOVE);
        ASSERT_EQ(model->rowCount(), count / 2 - kClicks);
        EXPECT_EQ(Text(rows, 0, 0), name(1));
        EXPECT_EQ(Text(rows, count / 2 - kClicks - 1, 0), name(count - 1 - 2 * kClicks));
        Click(sheet, IDC_ENZYME_ADD);
        ASSERT_EQ(model->rowCount(), count / 2 - kClicks + 1);
        EXPECT_EQ(Text(rows, 0, 0), "AaaI");
        sheet.PressCancel();
    });
    EXPECT_EQ(Read(path).count('\n'), count / 2 - kClicks + 1);
    return SiteListSteps() - before;
}

// An enzyme file of 200,000 entries is shown, sorted, highlighted and edited at once, also with the highlight
// scattered into 100,000 runs. The watchdog is the last guard; the steps are counted below.
TEST_F(SiteSheets, ALargeFileIsShownSortedAndEditedAtOnce) {
    const testtools::Watchdog guard(std::chrono::seconds(30), "the enzyme sheet on 200,000 entries");
    WorkALargeFile(200000);
}

// The same work on 20,000 and on 80,000 entries: the list operations it calls take n log n steps in all,
// about 4.6 times as many for four times the entries. A step a pair of entries (each row's entry searched
// among all of them) would take 16 times as many.
TEST_F(SiteSheets, ALargeFileTakesAboutNLogNSteps) {
    const std::uint64_t small = WorkALargeFile(20000);
    const std::uint64_t large = WorkALargeFile(80000);
    ASSERT_GT(small, 20000u);
    const double growth = double(large) / double(small);
    EXPECT_GT(growth, 3.5) << small << " steps, then " << large;
    EXPECT_LT(growth, 6.0) << small << " steps, then " << large;
}

// A pipe or a device as the enzyme file or the factor database: both sheets open at once and report it.
TEST_F(SiteSheets, APipeOrADeviceIsReportedAtOnce) {
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (const QString& enzymes : {fifo, QStringLiteral("/dev/zero")}) {
        theApp.m_strEnzymeFile = enzymes;
        Messages().clear();
        const QByteArray what = ("enzyme sheet on " + enzymes).toLocal8Bit();
        const testtools::Watchdog guard(std::chrono::seconds(120), what.constData());
        std::unique_ptr<SiteList> list = RunEnzymes([&](fw::PropertySheet& sheet) {
            EXPECT_EQ(Messages(), std::vector<QString>({"File not found: " + enzymes}));
            EXPECT_EQ(Text(Rows(sheet), 0, 1), "[No enzymes]");
            sheet.PressOK();
        });
        EXPECT_TRUE(list->sites.empty());
    }
    for (const QString& database : {fifo, QStringLiteral("/dev/zero")}) {
        theApp.m_strTransFacFile = database;
        Messages().clear();
        const QByteArray what = ("factor sheet on " + database).toLocal8Bit();
        const testtools::Watchdog guard(std::chrono::seconds(120), what.constData());
        SiteList sites;
        CTransFacPropertySheet sheet(&sites);
        fw::PropertySheet::SetResponder([](fw::PropertySheet& open) { open.PressCancel(); });
        sheet.DoModal();
        fw::PropertySheet::SetResponder({});
        EXPECT_EQ(Messages(), std::vector<QString>({"Cannot open database : " + database, "No table found."}));
    }
}

// ---- The factor sheet ----------------------------------------------------------------------------------------

QStringList Lines(QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

void Select(QListWidget* list, const QStringList& texts) {
    for (int i = 0; i < list->count(); ++i)
        if (texts.contains(list->item(i)->text()))
            list->item(i)->setSelected(true);
}

TEST_F(SiteSheets, FactorPagesFollowTheChoices) {
    SiteList sites;
    CTransFacPropertySheet sheet(&sites);
    fw::PropertySheet::SetResponder([](fw::PropertySheet& open) {
        auto* kingdoms = Item<QListWidget>(open, IDC_FACTOR_FILTER);
        EXPECT_EQ(Lines(kingdoms), QStringList({"bacteria", "fungi", "insects", "plants", "vertebrates"}));
        open.SetActivePage(1);
        EXPECT_EQ(Item<QListWidget>(open, IDC_FACTOR_FILTER)->count(), 8);
        open.SetActivePage(0);
        Select(kingdoms, {"fungi"});
        open.SetActivePage(1);
        auto* species = Item<QListWidget>(open, IDC_FACTOR_FILTER);
        EXPECT_EQ(Lines(species), QStringList({"yeast"}));
        Select(species, {"yeast"});
        open.SetActivePage(2);
        EXPECT_EQ(Lines(Item<QListWidget>(open, IDC_FACTOR_LIST)), QStringList({"ABF1", "GAL4", "GCN4", "TBP"}));
        const QStringList yeast = {"ATCACTATATACG", "ATGACTCAT", "CGGAGGACTGTCCTCCG", "TATAAAA", "TATATAAA"};
        EXPECT_EQ(Lines(Item<QListWidget>(open, IDC_FACTOR_SEQUENCES)), yeast);
        Click(open, IDC_FACTOR_SELECT_ALL);
        EXPECT_EQ(Lines(Item<QListWidget>(open, IDC_FACTOR_SEQUENCES)), yeast);
        // Back without a change keeps list and selection.
        open.SetActivePage(1);
        EXPECT_TRUE(Item<QListWidget>(open, IDC_FACTOR_FILTER)->item(0)->isSelected());
        open.PressOK();
    });
    sheet.DoModal();
    fw::PropertySheet::SetResponder({});
    ASSERT_EQ(sites.sites.size(), 5u);
    EXPECT_EQ(sites.sites[3].site, "TATAAAA");
    EXPECT_EQ(sites.sites[3].name, "TBP");
}

// Runs the sqlite3 shell on a database; its output lines.
QStringList SqliteLines(const QString& database, const QString& input) {
    QProcess shell;
    shell.start("sqlite3", {database});
    shell.write(input.toUtf8());
    shell.closeWriteChannel();
    EXPECT_TRUE(shell.waitForFinished(60000) && shell.exitCode() == 0) << shell.readAllStandardError().toStdString();
    return QString::fromUtf8(shell.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QStringList SortedExactly(QStringList lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A factor query that fails (here the database loses its Species column while the sheet is open) leaves the
// factor list empty, and an empty list is no condition: the page lists the binding sequences of every factor
// (as the sqlite3 tool's unfiltered join gives them), not the lines of its last refresh.
TEST_F(SiteSheets, AFailedFactorQueryListsTheSequencesOfEveryFactor) {
    const QString copy = dir.filePath("transfac.db");
    ASSERT_TRUE(QFile::copy(theApp.m_strTransFacFile, copy));
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QStringList every =
        SqliteLines(copy, "SELECT Sequence FROM (SELECT DISTINCT f.Factor, s.Sequence FROM Factor f "
                          "JOIN Reference r ON r.Number = f.Number JOIN Sequence s ON "
                          "s.Reference = r.Reference) WHERE Sequence <> '';");
    ASSERT_EQ(every.size(), 37); // the distinct factor and site pairs of factors.tsv
    theApp.m_strTransFacFile = copy;
    SiteList sites;
    CTransFacPropertySheet sheet(&sites);
    fw::PropertySheet::SetResponder([&](fw::PropertySheet& open) {
        open.SetActivePage(1);
        Select(Item<QListWidget>(open, IDC_FACTOR_FILTER), {"yeast"});
        open.SetActivePage(2);
        EXPECT_EQ(Lines(Item<QListWidget>(open, IDC_FACTOR_SEQUENCES)).size(), 5);
        open.SetActivePage(1);
        Select(Item<QListWidget>(open, IDC_FACTOR_FILTER), {"human"});
        SqliteLines(copy, "ALTER TABLE Factor RENAME COLUMN Species TO Organism;");
        Messages().clear();
        open.SetActivePage(2);
        EXPECT_EQ(Messages(), std::vector<QString>({"No table found."}));
        EXPECT_EQ(Item<QListWidget>(open, IDC_FACTOR_LIST)->count(), 0);
        EXPECT_EQ(SortedExactly(Lines(Item<QListWidget>(open, IDC_FACTOR_SEQUENCES))), SortedExactly(every));
        open.PressOK();
    });
    sheet.DoModal();
    fw::PropertySheet::SetResponder({});
    EXPECT_EQ(sites.sites.size(), 37u);
}

TEST_F(SiteSheets, AMissingDatabaseIsReportedOnceAndNotCreated) {
    const QString missing = dir.filePath("none.db");
    theApp.m_strTransFacFile = missing;
    SiteList sites;
    Messages().clear();
    {
        CTransFacPropertySheet sheet(&sites);
        fw::PropertySheet::SetResponder([](fw::PropertySheet& open) {
            open.SetActivePage(1);
            open.PressOK();
        });
        sheet.DoModal();
        fw::PropertySheet::SetResponder({});
    }
    fw::PropertySheet::SetResponder({});
    EXPECT_EQ(Messages(),
              (std::vector<QString>{"Cannot open database : " + missing, "No table found.", "No table found."}));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(sites.sites.empty());
}

// ---- Display format and Options -------------------------------------------------------------------------

std::string Boxes(fw::PropertySheet& sheet, bool enabled) {
    std::string s;
    // In the record's order: all formats, sequence list, graphic map, table.
    for (int id : {IDC_FORMAT_ALL, IDC_FORMAT_SEQUENCE_LIST, IDC_FORMAT_GRAPHIC_MAP, IDC_FORMAT_TABLE}) {
        QWidget* box = sheet.GetActivePage()->GetDlgItem(id);
        s += enabled ? (box->isEnabled() ? 'E' : 'd') : (qobject_cast<QAbstractButton*>(box)->isChecked() ? '1' : '0');
    }
    return s;
}

TEST_F(SiteSheets, DisplayFormatRulesAndBytes) {
    theApp.m_transFacFormat = TransFacFormat{0, 0, 0, 0};
    theApp.m_nTransFacDisplay = 0;
    RunEnzymes([](fw::PropertySheet& sheet) {
        sheet.SetActivePage(1);
        EXPECT_EQ(Boxes(sheet, false), "0000");
        EXPECT_EQ(Boxes(sheet, true), "EEEE");
        Click(sheet, IDC_FORMAT_ALL);
        EXPECT_EQ(Boxes(sheet, false), "1111");
        Click(sheet, IDC_FORMAT_TABLE);
        EXPECT_EQ(Boxes(sheet, false), "0110");
        Click(sheet, IDC_FORMAT_SEQUENCE_LIST);
        EXPECT_EQ(Boxes(sheet, false), "0010");
        EXPECT_EQ(Boxes(sheet, true), "EEdE"); // the last format cannot be unchecked
        sheet.PressOK();
    });
    EXPECT_EQ(theApp.m_transFacFormat.Encode(), QByteArray::fromHex("00000100"));
    // Cancel writes nothing; the factor sheet's Options store their index.
    RunEnzymes([](fw::PropertySheet& sheet) {
        sheet.SetActivePage(1);
        Click(sheet, IDC_FORMAT_ALL);
        sheet.PressCancel();
    });
    EXPECT_EQ(theApp.m_transFacFormat.Encode(), QByteArray::fromHex("00000100"));
    SiteList sites;
    CTransFacPropertySheet sheet(&sites);
    fw::PropertySheet::SetResponder([](fw::PropertySheet& open) {
        open.SetActivePage(4);
        Click(open, IDC_FACTOR_SHOW_SELECTED);
        open.PressOK();
    });
    sheet.DoModal();
    fw::PropertySheet::SetResponder({});
    EXPECT_EQ(theApp.m_nTransFacDisplay, 2);
    EXPECT_EQ(theApp.m_transFacFormat.Encode(), QByteArray::fromHex("00000100")); // page never shown
}

// ---- The commands --------------------------------------------------------------------------------------------

std::vector<int> Positions(const SiteHitSet& set, const std::string& name) {
    for (const SiteHit& hit : set.hits)
        if (hit.name == name)
            return {hit.positions.begin(), hit.positions.end()};
    return {-1};
}

TEST_F(SiteSheets, RestrictionMappingOnPbad30) {
    theApp.m_strEnzymeFile = QStringLiteral(TARVELLE_DATA_DIR "/Enzymes/default.txt");
    // pBAD30 is circular (its LOCUS line); the window is made circular as Circularize would.
    auto* opened =
        dynamic_cast<CTarvelleDoc*>(theApp.OpenDocumentFile(QStringLiteral(TARVELLE_DATA_DIR "/sequences/pBAD30.gb")));
    ASSERT_NE(opened, nullptr);
    const std::string plasmid = opened->GetSequence();
    ASSERT_EQ(plasmid.size(), 4923u);
    Load(plasmid, 'D', 'C');
    // The result windows come to the front: the editor is kept to be brought back.
    CTarvelleView* view = View();
    fw::ChildFrame* editor = Main().MDIGetActive();
    theApp.GetEnzymeOptions().allEnzymes = 0;
    theApp.GetEnzymeOptions().selectedOnly = 1;
    RunSheet(ID_ANALYZE_RESTRICTION_MAPPING, [](fw::PropertySheet& sheet) {
        Highlight(sheet, "EcoRI");
        Highlight(sheet, "NcoI");
        sheet.PressOK();
    });
    ASSERT_NE(view->GetHitSet(), nullptr);
    EXPECT_EQ(view->GetHitSet()->hits.size(), 2u);
    EXPECT_EQ(Positions(*view->GetHitSet(), "EcoRI"), std::vector<int>({2292}));
    EXPECT_EQ(Positions(*view->GetHitSet(), "NcoI"), std::vector<int>({4919}));

    // A selection of the circular molecule is scanned as linear.
    theApp.GetEnzymeOptions().allEnzymes = 1;
    theApp.GetEnzymeOptions().selectedOnly = 0;
    editor->ActivateFrame();
    Settle();
    view->m_nSelStart = 2200;
    view->m_nSelEnd = 2400;
    RunSheet(ID_ANALYZE_RESTRICTION_MAPPING, [](fw::PropertySheet& sheet) { sheet.PressOK(); });
    const SiteHitSet& set = *view->GetHitSet();
    EXPECT_EQ(Positions(set, "BamHI"), std::vector<int>({25, 113}));
    EXPECT_EQ(Positions(set, "EcoRI"), std::vector<int>({92}));
    EXPECT_EQ(Positions(set, "PstI"), std::vector<int>({131}));
    EXPECT_EQ(Positions(set, "HindIII"), std::vector<int>({143}));
}

TEST_F(SiteSheets, RestrictionMessagesAndASelectionOfACircleScannedAsLinear) {
    Write(path, "EcoRI,\tG/AATTC,\r\n");
    Load("ATTCAAAAGA", 'D', 'C');
    // The result windows come to the front: the editor is brought back before each run.
    CTarvelleView* view = View();
    fw::ChildFrame* editor = Main().MDIGetActive();
    auto front = [&] {
        editor->ActivateFrame();
        Settle();
    };
    RunSheet(ID_ANALYZE_RESTRICTION_MAPPING, [](fw::PropertySheet& sheet) { sheet.PressOK(); });
    EXPECT_EQ(Positions(*view->GetHitSet(), "EcoRI"), std::vector<int>({9})); // across the origin
    front();
    view->m_nSelStart = 0;
    view->m_nSelEnd = 10;
    RunSheet(ID_ANALYZE_RESTRICTION_MAPPING, [](fw::PropertySheet& sheet) { sheet.PressOK(); });
    EXPECT_EQ(Positions(*view->GetHitSet(), "EcoRI"), std::vector<int>({9})); // the whole sequence selected
    front();
    view->m_nSelStart = 0;
    view->m_nSelEnd = 9;
    RunSheet(ID_ANALYZE_RESTRICTION_MAPPING, [](fw::PropertySheet& sheet) { sheet.PressOK(); });
    EXPECT_EQ(Positions(*view->GetHitSet(), "EcoRI"), std::vector<int>());
    const SiteHitSet* last = view->GetHitSet();
    front();
    theApp.GetEnzymeOptions().allEnzymes = 0;
    theApp.GetEnzymeOptions().selectedOnly = 1;
    Messages().clear();
    RunSheet(ID_ANALYZE_RESTRICTION_MAPPING, [](fw::PropertySheet& sheet) { sheet.PressOK(); });
    EXPECT_EQ(Messages().back(), "You chose to use only the selected enzymes,\nbut did not select any enzymes.");
    Write(path, "; nothing\r\n");
    RunSheet(ID_ANALYZE_RESTRICTION_MAPPING, [](fw::PropertySheet& sheet) { sheet.PressOK(); });
    EXPECT_EQ(Messages().back(), "You did not select any enzymes.");
    EXPECT_EQ(view->GetHitSet(), last); // no new scan
}

TEST_F(SiteSheets, FactorSearchWithEveryFactor) {
    Load("GGTATAAAAGCCACGTGAACCAATCC");
    CTarvelleView* view = View();
    RunSheet(ID_ANALYZE_TRANSCRIPTION_FACTORS, [](fw::PropertySheet& sheet) {
        sheet.SetActivePage(2);
        sheet.PressOK();
    });
    ASSERT_NE(view->GetHitSet(), nullptr);
    std::map<std::string, std::vector<int>> found;
    for (const SiteHit& hit : view->GetHitSet()->hits)
        if (!hit.positions.empty())
            found[hit.name + "/" + hit.site] = {hit.positions.begin(), hit.positions.end()};
    const std::map<std::string, std::vector<int>> expected = {{"TBP/TATAAAA", {3}},
                                                              {"ABF/ACGTGGC", {10}},
                                                              {"c-Myc/CACGTG", {12}},
                                                              {"USF/CACGTG", {12}},
                                                              {"NF-Y/CCAAT", {20}},
                                                              {"NF-Y/ATTGG", {20}},
                                                              {"G-box binding factor/CACGTG", {12}}};
    EXPECT_EQ(found, expected);
}

TEST_F(SiteSheets, FactorSheetClosedBeforeFactorsGivesNoScan) {
    Load("GGTATAAAAGCC");
    Messages().clear();
    RunSheet(ID_ANALYZE_TRANSCRIPTION_FACTORS, [](fw::PropertySheet& sheet) { sheet.PressOK(); });
    EXPECT_EQ(View()->GetHitSet(), nullptr);
    EXPECT_TRUE(Messages().empty());
}

} // namespace

namespace {

TEST(FirstRunEnzymes, AddEditsTheUsersCopyAndTheProgramsFileStays) {
    apptest::ClearSettings();
    ASSERT_TRUE(apptest::StartApp());
    QTemporaryDir program;
    const QString programFile = program.filePath("default.txt");
    QFile::copy(QStringLiteral(TARVELLE_DATA_DIR "/Enzymes/default.txt"), programFile);
    QFile::setPermissions(programFile, QFileDevice::ReadOwner); // as installed
    const QString copy = apptest::ConfigFolder() + "/data/Tarvelle/Enzymes/default.txt";
    QFile::remove(copy);
    theApp.m_strEnzymeFile = UserEnzymeFile(programFile);
    EXPECT_EQ(theApp.m_strEnzymeFile, copy);
    fw::MessageBox::SetResponder([](const fw::MessageBoxRequest&) { return int(fw::IDOK); });
    CAddEnzymeDialog::SetResponder([](CAddEnzymeDialog& dialog) {
        const int ids[4] = {IDC_ENZYME_NAME, IDC_ENZYME_SITE, IDC_ENZYME_UPPER_CUT, IDC_ENZYME_LOWER_CUT};
        const char* texts[4] = {"MyEnzyme", "GGCC", "2", "2"};
        for (int i = 0; i < 4; ++i)
            qobject_cast<QLineEdit*>(dialog.GetDlgItem(ids[i]))->setText(texts[i]);
        dialog.OnOK();
    });
    {
        CRestrictEnzymesPropertySheet sheet;
        fw::PropertySheet::SetResponder([](fw::PropertySheet& open) {
            qobject_cast<QAbstractButton*>(open.GetActivePage()->GetDlgItem(IDC_ENZYME_ADD))->click();
            open.PressOK();
        });
        sheet.DoModal();
        fw::PropertySheet::SetResponder({});
    }
    CAddEnzymeDialog::SetResponder({});
    // A first run again keeps the edited copy.
    EXPECT_EQ(UserEnzymeFile(programFile), copy);
    QFile edited(copy);
    ASSERT_TRUE(edited.open(QIODevice::ReadOnly));
    EXPECT_TRUE(edited.readAll().contains("MyEnzyme,\tGG/CC,\r\n"));
    QFile original(programFile), data(QStringLiteral(TARVELLE_DATA_DIR "/Enzymes/default.txt"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && data.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), data.readAll());
    apptest::EndApp();
    apptest::ClearSettings();
}

} // namespace
