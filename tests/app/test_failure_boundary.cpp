// The one boundary for work that runs out: a command sent by menu, accelerator or the router, or a dialog's button,
// whose work fails for memory or for a thread is reported with its name, changes no window and the program goes
// on. Beside it, the copies and the save that must not hold their text twice: Edit > Copy of a result is checked
// as opening is and made once, the sequence save hands the file on in pieces, and Physicochemical computes over
// the document's own letters. Failing allocations come from AllocationHook.h; the copy's peak is the kernel's
// peak resident size, started again before the copy.
#include "test_options_fixture.h"

#include "AllocationHook.h"
#include "ChildFrame.h"
#include "FailureBoundary.h"
#include "FindDlg.h"
#include "FindDlgPattern.h"
#include "HelixParamsDlg.h"
#include "MemoryBudget.h"
#include "OptionsIds.h"
#include "ProteinPropertiesDlg.h"
#include "RandomText.h"
#include "ResultView.h"
#include "SequenceFile.h"
#include "WorkerThread.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

namespace {

using namespace optionstest;

constexpr std::uint64_t kMB = 1024 * 1024;

class FailureBoundary : public OptionsTest {
protected:
    void TearDown() override {
        SetAvailableMemoryForTesting(std::nullopt);
        OptionsTest::TearDown();
    }
    static std::vector<QString> Titles() {
        std::vector<QString> titles;
        for (fw::ChildFrame* frame : Main().GetChildFrames())
            if (fw::Document* doc = frame->GetActiveDocument())
                titles.push_back(doc->GetTitle());
        return titles;
    }
    // What a failed command must leave as it was: the windows, the letters, the modified mark, the undo history
    // and the selection.
    struct Snapshot {
        std::vector<QString> titles;
        std::string text;
        char type = 0;
        bool modified = false;
        std::size_t undo = 0, redo = 0;
        const DocVar* newestUndo = nullptr;
        std::uint64_t selLow = 0, selHigh = 0;
        bool operator==(const Snapshot&) const = default;
    };
    static Snapshot Take() {
        const UndoHistory& history = *View()->m_pUndo;
        return {Titles(),
                Text(),
                Doc()->GetType(),
                Doc()->IsModified(),
                history.undo.size(),
                history.redo.size(),
                history.undo.empty() ? nullptr : history.undo.back().get(),
                SelLow(),
                SelHigh()};
    }
    static void Select(std::uint64_t low, std::uint64_t high) {
        View()->MoveCaretTo(high);
        View()->m_nSelStart = low;
        View()->m_nSelEnd = high;
    }
    static void MarkClipboard() { QGuiApplication::clipboard()->setText(QStringLiteral("before")); }
    static QString ClipboardText() { return QGuiApplication::clipboard()->text(); }
};

// ---- Commands and buttons that run out ---------------------------------------------------------------------

enum class Route { Router, Menu, Accelerator };

struct CommandCase {
    const char* name;
    int id;
    char type;
    bool selectHalf; // the first half selected, else nothing
    Route route;
    std::size_t largestKB;  // no allocation may be larger
    const char* reportedAs; // the command's words in the message
};

void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandThatRunsOut : public FailureBoundary, public testing::WithParamInterface<CommandCase> {};

// A sequence of 1 Mb whose command's first large allocation fails: one message naming the command, and the
// document, its view and every window as before; the same command then runs once memory is there.
TEST_P(CommandThatRunsOut, IsReportedAndChangesNothing) {
    const CommandCase& c = GetParam();
    const std::string letters = c.type == 'P' ? testtools::RandomText(1'000'000, 5, "ACDEFGHIKLMNPQRSTVWY")
                                              : testtools::RandomDna(1'000'000, 5);
    Load(letters, c.type);
    if (c.selectHalf)
        Select(0, letters.size() / 2);
    Doc()->SetModifiedFlag(false);
    Settle(); // the actions enabled as the selection asks
    MarkClipboard();
    const Snapshot before = Take();
    Messages().clear();
    {
        const AllocationBudget budget(kNoLimit, c.largestKB << 10);
        switch (c.route) {
        case Route::Router:
            EXPECT_TRUE(Router().Execute(c.id));
            break;
        case Route::Menu:
            Router().Action(c.id)->trigger();
            break;
        case Route::Accelerator:
            QTest::keySequence(View(), QKeySequence(QStringLiteral("Ctrl+C")));
            break;
        }
    }
    QApplication::processEvents();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], fw::OutOfMemoryText(QLatin1String(c.reportedAs)));
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(ClipboardText(), "before");
    // The program goes on: the window still draws and takes the next command.
    EXPECT_FALSE(View()->grab().isNull());
    EXPECT_TRUE(Router().Execute(fw::ID_EDIT_SELECT_ALL));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandThatRunsOut,
    testing::Values(
        // The complement of the whole sequence, made before it replaces the letters.
        CommandCase{"ReverseComplement", ID_CONVERT_REVERSE_COMPLEMENT, 'D', false, Route::Menu, 512,
                    "Reverse-Complement"},
        // A conversion of a selection, which would open its letters in a new window.
        CommandCase{"DnaToRnaOfASelection", ID_CONVERT_DNA_TO_RNA, 'D', true, Route::Router, 256, "DNA -> RNA"},
        // The calculator's copy of the letters, made before its dialog shows.
        CommandCase{"Physicochemical", ID_ANALYZE_PHYSICOCHEMICAL, 'P', false, Route::Router, 512, "Physicochemical"},
        // Ctrl+C of half the sequence: its letters copied for the clipboard.
        CommandCase{"CopyByItsKeys", fw::ID_EDIT_COPY, 'D', true, Route::Accelerator, 256, "Copy"}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// A helper thread that cannot be made ends the work, not the program; any other system error is no shortage and
// goes on to the caller.
TEST_F(FailureBoundary, AThreadThatCannotStartIsReported) {
    Load("ACGT");
    constexpr int kProbe = 39990; // no command of the program
    View()->OnCommand(kProbe, [] {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread");
    });
    Messages().clear();
    EXPECT_TRUE(Router().Execute(kProbe));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("Not enough memory for "))) << Messages()[0].toStdString();
    View()->OnCommand(kProbe, [] { throw std::system_error(std::make_error_code(std::errc::invalid_argument)); });
    EXPECT_THROW(Router().Execute(kProbe), std::system_error);
}

// Nucleosome Positions whose worker thread cannot be made: reported, and its plot window closed again.
TEST_F(FailureBoundary, AWorkerThatCannotStartLeavesNoWindow) {
    Load(testtools::RandomDna(2000, 4));
    const Snapshot before = Take();
    Messages().clear();
    fw::WorkerThread::SetStartFailureForTesting(true);
    EXPECT_TRUE(Router().Execute(ID_ANALYZE_NUCLEOSOME_POSITIONS));
    fw::WorkerThread::SetStartFailureForTesting(false);
    QApplication::processEvents();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], fw::OutOfMemoryText(QStringLiteral("Nucleosome Positions")));
    EXPECT_TRUE(Take() == before);
}

// The Find button of the modeless dialog runs outside any command: its search passes the boundary too. A pattern
// of 30,000 letters, whose working copy is the search's first large allocation.
TEST_F(FailureBoundary, AFindButtonThatRunsOutIsReported) {
    const std::string letters = testtools::RandomDna(600'000, 8);
    Load(letters);
    Select(2, 4);
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_FIND));
    CFindDialog* dialog = View()->m_findDialog;
    ASSERT_NE(dialog, nullptr);
    auto* edit = qobject_cast<QLineEdit*>(dialog->GetDlgItem(IDC_FIND_TEXT));
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromLatin1(letters.substr(200'000, 30'000)));
    auto* find = qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDC_FIND_FIND));
    ASSERT_NE(find, nullptr);
    const Snapshot before = Take();
    Messages().clear();
    {
        const AllocationBudget budget(kNoLimit, 16 << 10);
        QTest::mouseClick(find, Qt::LeftButton);
    }
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], fw::OutOfMemoryText(QStringLiteral("Find")));
    EXPECT_TRUE(Take() == before);
    EXPECT_TRUE(dialog->isVisible());
    // With memory the same button finds.
    QTest::mouseClick(find, Qt::LeftButton);
    EXPECT_EQ(SelLow(), 200'000u);
    EXPECT_EQ(SelHigh(), 230'000u);
}

// The pattern field of Find Pattern refills its lists of gaps and mismatches as the pattern changes, one entry a
// letter: a pasted pattern of 20,000 letters that runs out there is reported, and the dialog goes on.
TEST_F(FailureBoundary, APatternThatRunsOutIsReported) {
    Load(testtools::RandomDna(50'000, 3));
    ASSERT_TRUE(Router().Execute(ID_ANALYZE_FIND_PATTERN));
    CFindPatternDialog* dialog = View()->m_patternDialog;
    ASSERT_NE(dialog, nullptr);
    auto* edit = qobject_cast<QLineEdit*>(dialog->GetDlgItem(IDC_PATTERN_TEXT));
    ASSERT_NE(edit, nullptr);
    const QString pattern = QString::fromLatin1(testtools::RandomDna(20'000, 4));
    const Snapshot before = Take();
    Messages().clear();
    // The field holds the pattern; its change reaches the dialog with the first allocation failing.
    edit->blockSignals(true);
    edit->setText(pattern);
    edit->blockSignals(false);
    {
        const AllocationBudget budget(0, kNoLimit);
        emit edit->textChanged(pattern);
    }
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], fw::OutOfMemoryText(QStringLiteral("Find Pattern")));
    EXPECT_TRUE(Take() == before);
    EXPECT_TRUE(dialog->isVisible());
    // With memory the next change fills the lists.
    edit->setText(pattern.left(10));
    EXPECT_EQ(qobject_cast<QComboBox*>(dialog->GetDlgItem(IDC_PATTERN_MISMATCHES))->count(), 11);
}

// The codon folder field lists the folder's files as it changes: a listing that runs out is reported, the sheet
// stays open and the next change lists the files.
TEST_F(FailureBoundary, ACodonFolderListingThatRunsOutIsReported) {
    Load("ACGT");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (int i = 0; i < 40; ++i) {
        std::ofstream table(
            folder.filePath(QStringLiteral("table%1.txt").arg(i, 2, 10, QLatin1Char('0'))).toStdString());
        table << "x";
    }
    bool found = false;
    Messages().clear();
    std::vector<QString> reported;
    QStringList listed;
    RunSheet(ID_OPTIONS_ANALYSIS, [&](fw::PropertySheet& sheet) {
        for (int i = 0; i < sheet.GetPageCount() && !found; ++i)
            found = sheet.SetActivePage(i) && sheet.GetActivePage()->GetDlgItem(IDC_CODON_FOLDER);
        ASSERT_TRUE(found);
        auto* edit = Item<QLineEdit>(sheet, IDC_CODON_FOLDER);
        const QString path = folder.path();
        edit->blockSignals(true);
        edit->setText(path);
        edit->blockSignals(false);
        {
            const AllocationBudget budget(0, kNoLimit);
            emit edit->textChanged(path);
        }
        reported = Messages();
        EXPECT_TRUE(sheet.isVisible());
        edit->setText(path + QLatin1Char('/'));
        listed = Item<CEditList>(sheet, IDC_CODON_FILE)->Items();
        sheet.PressCancel();
    });
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], fw::OutOfMemoryText(QStringLiteral("listing the codon tables")));
    EXPECT_EQ(listed.size(), 40);
}

// ---- Edits that run out -------------------------------------------------------------------------------------

std::string ReverseComplement(std::string text) {
    std::reverse(text.begin(), text.end());
    for (char& c : text)
        c = c == 'A' ? 'T' : c == 'T' ? 'A' : c == 'C' ? 'G' : 'C';
    return text;
}

enum class EditKind { TypeALetter, DeleteASelection, ReverseComplementInPlace, Paste, PasteOverASelection };

struct EditCase {
    const char* name;
    EditKind kind;
    std::size_t records; // the undo records the edit makes
};

void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.name;
}

// The view's own key handler, reached without the shortcut machinery QTest drives first: a failure there is in
// no code of the program.
struct KeyHandler : CTarvelleView {
    static void Press(CTarvelleView* view, int key, const QString& text = {}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        (view->*(&KeyHandler::keyPressEvent))(&event);
    }
};

class EditThatRunsOut : public FailureBoundary, public testing::WithParamInterface<EditCase> {
protected:
    // The edit, from the caret at 10 (with 10 to 50 selected for Delete, 10 to 12 for a paste over them).
    static void Edit(EditKind kind) {
        switch (kind) {
        case EditKind::TypeALetter:
            KeyHandler::Press(View(), Qt::Key_A, QStringLiteral("A"));
            break;
        case EditKind::DeleteASelection:
            KeyHandler::Press(View(), Qt::Key_Delete);
            break;
        case EditKind::ReverseComplementInPlace:
            EXPECT_TRUE(Router().Execute(ID_CONVERT_REVERSE_COMPLEMENT));
            break;
        case EditKind::Paste:
        case EditKind::PasteOverASelection:
            EXPECT_TRUE(Router().Execute(fw::ID_EDIT_PASTE));
            break;
        }
    }
    // The letters after the edit, worked out here.
    static std::string Expected(EditKind kind, const std::string& s) {
        switch (kind) {
        case EditKind::TypeALetter:
            return s.substr(0, 10) + "A" + s.substr(10);
        case EditKind::DeleteASelection:
            return s.substr(0, 10) + s.substr(50);
        case EditKind::ReverseComplementInPlace:
            return ReverseComplement(s);
        case EditKind::Paste:
            return s.substr(0, 10) + "GGGGCCCC" + s.substr(10);
        case EditKind::PasteOverASelection:
            return s.substr(0, 10) + "GGGGCCCC" + s.substr(12);
        }
        return {};
    }
};

// The edit with its Nth allocation failing, for N = 1, 2, ... until it runs through: each failure is reported and
// leaves the letters, the selection, the modified mark and both undo stacks as they were; the edit that runs
// through is whole. Before each run the window has an undo record and a redo record and is not modified.
TEST_P(EditThatRunsOut, ChangesAllOrNothing) {
    const EditCase& c = GetParam();
    const std::string letters = testtools::RandomDna(3000, 17);
    std::string start;
    std::size_t n = 1;
    for (; n < 5000; ++n) {
        Load(letters);
        View()->m_pUndo->Clear();
        // One record to undo and one to redo.
        Select(100, 104);
        QTest::keyClick(View(), Qt::Key_Delete);
        Select(200, 203);
        QTest::keyClick(View(), Qt::Key_Delete);
        ASSERT_TRUE(Router().Execute(fw::ID_EDIT_UNDO));
        ASSERT_EQ(View()->m_pUndo->undo.size(), 1u);
        ASSERT_EQ(View()->m_pUndo->redo.size(), 1u);
        Doc()->SetModifiedFlag(false);
        Select(10, c.kind == EditKind::DeleteASelection ? 50 : c.kind == EditKind::PasteOverASelection ? 12 : 10);
        start = Text();
        QGuiApplication::clipboard()->setText(QStringLiteral("GGGGCCCC"));
        QApplication::processEvents();
        const Snapshot before = Take();
        Messages().clear();
        bool failed = false;
        {
            const FailingAllocation failing(n);
            try {
                Edit(c.kind);
            } catch (const std::bad_alloc&) {
                FAIL() << "allocation " << n << " passed the boundary";
            }
            failed = FailingAllocation::Failed();
        }
        QApplication::processEvents();
        if (!failed) {
            EXPECT_TRUE(Messages().empty());
            break;
        }
        if (Messages().empty()) {
            // A failure the edit made up for: the edit is whole.
            EXPECT_TRUE(Text() == Expected(c.kind, start)) << "allocation " << n;
            continue;
        }
        ASSERT_EQ(Messages().size(), 1u) << "allocation " << n;
        EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("Not enough memory for "))) << Messages()[0].toStdString();
        ASSERT_TRUE(Take() == before) << "allocation " << n << " changed the window: "
                                      << (Text() == before.text ? "not the letters" : "the letters") << ", undo "
                                      << View()->m_pUndo->undo.size() << ", redo " << View()->m_pUndo->redo.size();
    }
    ASSERT_LT(n, 5000u);
    ASSERT_GT(n, 1u) << "the edit allocates nothing";
    // The edit that ran through: its letters, marked modified, its record (or none) and no redo.
    const UndoHistory& history = *View()->m_pUndo;
    EXPECT_TRUE(Text() == Expected(c.kind, start));
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(history.undo.size(), 1 + c.records);
    EXPECT_TRUE(history.redo.empty());
    // The program goes on: the window draws and undoes.
    EXPECT_FALSE(View()->grab().isNull());
}

INSTANTIATE_TEST_SUITE_P(Edits, EditThatRunsOut,
                         testing::Values(EditCase{"TypeALetter", EditKind::TypeALetter, 0},
                                         EditCase{"DeleteASelection", EditKind::DeleteASelection, 1},
                                         EditCase{"ReverseComplementInPlace", EditKind::ReverseComplementInPlace, 1},
                                         EditCase{"Paste", EditKind::Paste, 1},
                                         // A deletion and an insertion, each recorded.
                                         EditCase{"PasteOverASelection", EditKind::PasteOverASelection, 2}),
                         [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// Typing a letter at the start of 1 Mb whose letters must move to a larger block: reported as typing, nothing
// changed, and the next letter typed with memory goes in.
TEST_F(FailureBoundary, TypingThatRunsOutIsReported) {
    const std::string letters = testtools::RandomDna(1'000'000, 6);
    Load(letters);
    Doc()->SetModifiedFlag(false);
    Select(0, 0);
    Doc()->ApplyEdit({.kind = SequenceEdit::Kind::Load, .text = letters, .letter = 'D', .modifies = false});
    ASSERT_EQ(Doc()->GetSequence().capacity(), Doc()->GetSequence().size());
    Settle();
    const Snapshot before = Take();
    Messages().clear();
    {
        const AllocationBudget budget(kNoLimit, 512 << 10);
        QTest::keyClick(View(), Qt::Key_C);
    }
    QApplication::processEvents();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], fw::OutOfMemoryText(QStringLiteral("typing")));
    EXPECT_TRUE(Take() == before);
    QTest::keyClick(View(), Qt::Key_C);
    EXPECT_TRUE(Text() == "c" + letters);
}

// Two files dropped on the main window, the first of which runs out while it is read: reported with its name,
// no window left of it, and the second opens.
TEST_F(FailureBoundary, ADroppedFileThatRunsOutLeavesNoWindow) {
    Load("ACGT");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString big = folder.filePath(QStringLiteral("big.fas"));
    const QString small = folder.filePath(QStringLiteral("small.fas"));
    {
        std::ofstream(big.toStdString()) << ">big\n" << testtools::RandomDna(2'000'000, 2) << "\n";
        std::ofstream(small.toStdString()) << ">small\nACGTACGT\n";
    }
    const std::vector<QString> before = Titles();
    Messages().clear();
    {
        const AllocationBudget budget(kNoLimit, 1 << 20);
        Main().OnDropFiles({QUrl::fromLocalFile(big), QUrl::fromLocalFile(small)});
    }
    Settle();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], fw::OutOfMemoryText(QStringLiteral("opening big.fas")));
    std::vector<QString> after = before;
    after.push_back(QStringLiteral("small.fas"));
    std::vector<QString> now = Titles();
    std::sort(after.begin(), after.end());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, after);
}

// OK of an options sheet writes every page; one that runs out is reported as that button, and the sheet stays
// open with the settings as they were.
TEST_F(FailureBoundary, AnOptionsSheetsOkThatRunsOutIsReported) {
    Load("ACGT");
    const int undoLevels = theApp.m_nUndoLevels;
    QString title;
    bool stayedOpen = false;
    Messages().clear();
    RunSheet(ID_OPTIONS_EDITOR, [&](fw::PropertySheet& sheet) {
        title = sheet.windowTitle();
        auto* box = sheet.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        const AllocationBudget budget(0, kNoLimit);
        box->button(QDialogButtonBox::Ok)->click();
        stayedOpen = sheet.isVisible();
    });
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], fw::OutOfMemoryText(QStringLiteral("OK in ") + title));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(theApp.m_nUndoLevels, undoLevels);
}

// ---- Edit > Copy of a result window -------------------------------------------------------------------------

// The need named in a refusal, in megabytes; -1 when the message is not one.
double NamedNeedMB(const QString& message) {
    static const QRegularExpression need(QStringLiteral("^This result needs about ([0-9.]+) (KB|MB|GB) of memory"));
    const QRegularExpressionMatch match = need.match(message);
    if (!match.hasMatch())
        return -1;
    const double value = match.captured(1).toDouble();
    return match.captured(2) == "GB" ? value * 1024 : match.captured(2) == "KB" ? value / 1024 : value;
}

class ResultCopy : public FailureBoundary {
protected:
    void SetUp() override {
        FailureBoundary::SetUp();
        if (HasFatalFailure())
            return;
        theApp.m_strEnzymeFile = QStringLiteral(TARVELLE_DATA_DIR "/Enzymes/default.txt");
        theApp.GetEnzymeOptions().allEnzymes = 1;
        theApp.GetEnzymeOptions().selectedOnly = 0;
    }
    // A restriction window of the formats (all formats, sequence list, graphic map, table) over random DNA; the
    // window opened last is in front.
    void OpenRestriction(std::size_t letters, TransFacFormat format) {
        theApp.m_transFacFormat = format;
        Load(testtools::RandomDna(letters, 11));
        RunSheet(ID_ANALYZE_RESTRICTION_MAPPING, [](fw::PropertySheet& sheet) { sheet.PressOK(); });
        Settle();
    }
};

struct RefusedCopyCase {
    const char* name;
    int window; // 0 restriction text, 1 graphic map, 2 hydrophobicity plot
};

void PrintTo(const RefusedCopyCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedCopy : public ResultCopy, public testing::WithParamInterface<RefusedCopyCase> {};

// With too little memory for what Copy makes, the clipboard keeps what it held and the message names the need,
// as opening a window does; for text, the need covers the RTF and the text it would put there.
TEST_P(RefusedCopy, NamesTheNeedAndLeavesTheClipboard) {
    const RefusedCopyCase& c = GetParam();
    if (c.window == 2) {
        Load(testtools::RandomText(200'000, 3, "ACDEFGHIKLMNPQRSTVWY"), 'P');
        ASSERT_TRUE(Router().Execute(ID_ANALYZE_HYDROPHOBICITY));
    } else {
        OpenRestriction(100'000, c.window == 1 ? TransFacFormat{0, 0, 1, 0} : TransFacFormat{0, 1, 0, 1});
    }
    Settle();
    const std::vector<QString> windows = Titles();
    ASSERT_EQ(windows.size(), 2u);
    // With memory: the sizes Copy puts on the clipboard.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_COPY));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const double madeMB = (data->data("text/rtf").size() + data->data("text/plain").size()) / double(kMB);

    MarkClipboard();
    SetAvailableMemoryForTesting(kMB / 2);
    Messages().clear();
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_COPY));
    ASSERT_EQ(Messages().size(), 1u);
    const double need = NamedNeedMB(Messages()[0]);
    EXPECT_GT(need, 0.5) << Messages()[0].toStdString();
    if (c.window == 0) {
        EXPECT_GE(need, madeMB - 0.5) << Messages()[0].toStdString();
        EXPECT_LE(need, madeMB + 4) << Messages()[0].toStdString();
    }
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(Titles(), windows);
}

INSTANTIATE_TEST_SUITE_P(Windows, RefusedCopy,
                         testing::Values(RefusedCopyCase{"RestrictionText", 0}, RefusedCopyCase{"GraphicMap", 1},
                                         RefusedCopyCase{"Plot", 2}),
                         [](const testing::TestParamInfo<RefusedCopyCase>& info) {
                             return std::string(info.param.name);
                         });

// The kernel's peak resident size of the process, in bytes, and its restart from the resident size now.
double PeakResident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) * 1024.0;
    return 0;
}

bool RestartPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// Copy of a restriction window raises the peak by what it puts on the clipboard, held once: not by a second copy
// of the RTF and the text beside it (which once made 935 MB of a 301 MB RTF).
TEST_F(ResultCopy, HoldsItsTextOnce) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed memory resident";
#endif
    OpenRestriction(200'000, TransFacFormat{0, 1, 0, 1});
    ASSERT_EQ(Titles().size(), 2u);
    QGuiApplication::clipboard()->clear();
    if (!RestartPeak())
        GTEST_SKIP() << "the peak resident size cannot be restarted here";
    const double start = PeakResident();
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_COPY));
    const double growth = PeakResident() - start;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const double rtf = data->data("text/rtf").size();
    const double text = data->data("text/plain").size();
    ASSERT_GT(rtf, 20.0 * kMB);
    EXPECT_LT(growth, 1.25 * (rtf + text) + 8.0 * kMB)
        << "grew by " << growth / kMB << " MB for " << rtf / kMB << " MB of RTF and " << text / kMB << " MB of text";
    // What is there is the window's own text.
    auto* view = dynamic_cast<CResultView*>(Main().GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(data->data("text/plain") == QByteArray::fromStdString(view->WriteText()));
}

// ---- The sequence save ----------------------------------------------------------------------------------------

struct SaveCase {
    const char* name;
    const char* extension;
};

void PrintTo(const SaveCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveInPieces : public FailureBoundary, public testing::WithParamInterface<SaveCase> {};

// File > Save of 8 Mb in every written form while the program may allocate only 4 MB in all: the file is made
// piece by piece beside the letters, never as a second copy of them, and reads back as the same sequence.
TEST_P(SaveInPieces, NeverHoldsTheFileWhole) {
    const SaveCase& c = GetParam();
    const std::string letters = testtools::RandomDna(8'000'000, 21);
    Load(letters);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("big.") + QLatin1String(c.extension));
    {
        std::ofstream old(path.toStdString());
        old << "old";
    }
    Doc()->SetPathName(path, false);
    Doc()->SetModifiedFlag(true);
    Messages().clear();
    {
        const AllocationBudget budget(4 << 20, 2 << 20);
        ASSERT_TRUE(Router().Execute(fw::ID_FILE_SAVE));
    }
    EXPECT_TRUE(Messages().empty()) << Messages()[0].toStdString();
    EXPECT_FALSE(Doc()->IsModified());
    const SequenceFileContent read = ReadSequenceFile(path.toStdString());
    ASSERT_TRUE(read.fileRead);
    EXPECT_TRUE(read.sequence == letters);
}

INSTANTIATE_TEST_SUITE_P(Forms, SaveInPieces,
                         testing::Values(SaveCase{"Native", "seq"}, SaveCase{"Text", "txt"}, SaveCase{"Fasta", "fas"},
                                         SaveCase{"Gcg", "gcg"}, SaveCase{"GenBank", "gbk"}),
                         [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// ---- Physicochemical --------------------------------------------------------------------------------------------

struct PropertiesCase {
    const char* name;
    char type;
};

void PrintTo(const PropertiesCase& c, std::ostream* out) {
    *out << c.name;
}

class PhysicochemicalCopies : public FailureBoundary, public testing::WithParamInterface<PropertiesCase> {};

// The dialogs of 8 Mb while the program may allocate 14 MB in all: the letters are copied once, by the
// calculator, and the dialog opens with its length.
TEST_P(PhysicochemicalCopies, CopyTheLettersOnce) {
    const PropertiesCase& c = GetParam();
    constexpr std::size_t kLetters = 8'000'000;
    Load(c.type == 'P' ? testtools::RandomText(kLetters, 9, "ACDEFGHIKLMNPQRSTVWY") : testtools::RandomDna(kLetters, 9),
         c.type);
    // An earlier run's exit makes later modal loops return at once; a main loop run to its end clears it.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    Settle();
    QString length;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* helix = qobject_cast<CHelixParamsDialog*>(modal)) {
            length = helix->GetDlgItem(IDC_HELIX_LENGTH)->text();
            helix->accept();
        } else if (auto* protein = qobject_cast<CProteinPropertiesDialog*>(modal)) {
            length = protein->GetDlgItem(IDC_PROTEIN_LENGTH)->text();
            protein->accept();
        }
    });
    poll.start();
    Messages().clear();
    {
        const AllocationBudget budget(14 << 20, kNoLimit);
        EXPECT_TRUE(Router().Execute(ID_ANALYZE_PHYSICOCHEMICAL));
    }
    poll.stop();
    EXPECT_TRUE(Messages().empty()) << Messages()[0].toStdString();
    EXPECT_TRUE(length.contains(QStringLiteral("8000000"))) << length.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Types, PhysicochemicalCopies,
                         testing::Values(PropertiesCase{"Protein", 'P'}, PropertiesCase{"Dna", 'D'}),
                         [](const testing::TestParamInfo<PropertiesCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
