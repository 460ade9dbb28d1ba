// Editing in a sequence window: typing, deleting, selecting with keys and mouse, the clipboard, undo and redo.
// Expected texts, selections and stacks are worked out by hand from the editing rules.
#include "test_editing_fixture.h"

#include "Clipboard.h"
#include "DocManager.h"
#include "ResourceIds.h"
#include "StatusBar.h"

#include <QClipboard>

#include <QFile>
#include <QMimeData>
#include <QScrollBar>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

using namespace edittest;

namespace {

// One row: a start text, steps and what must stand afterwards.
//   @N caret to N, nothing selected    [a,b] selection from anchor a to b, caret at b
//   L R U D  arrows (sL sR sU sD with Shift)    Del sDel Ins BS Esc ^B (Ctrl+B)
//   'abc' typed letters (_ for a blank)    S'AC' typed with Shift held
//   undo redo cut copy paste all (through the commands)    clip=text (clipboard text, _ for a blank, | a line break)
struct EditCase {
    const char* name;
    char type;
    const char* start;
    const char* steps;
    const char* text;
    std::uint64_t selLow, selHigh, caret;
    std::size_t undo, redo;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class EditSequence : public EditorTest, public testing::WithParamInterface<EditCase> {
protected:
    static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(View(), key, mods); }

    static void Run(const QString& steps) {
        for (const QString& step : steps.split(' ', Qt::SkipEmptyParts)) {
            CTarvelleView* view = View();
            if (step.startsWith('@')) {
                view->MoveCaretTo(step.mid(1).toULongLong());
                view->m_nSelStart = view->m_nSelEnd = view->CaretIndex();
            } else if (step.startsWith('[')) {
                const QStringList ends = step.mid(1, step.size() - 2).split(',');
                view->m_nSelStart = ends[0].toULongLong();
                view->m_nSelEnd = ends[1].toULongLong();
                view->MoveCaretTo(view->m_nSelEnd);
                Settle();
            } else if (step.startsWith("S'")) {
                for (QChar c : step.mid(2, step.size() - 3))
                    QTest::keyClick(view, c.toLatin1(), Qt::ShiftModifier);
            } else if (step.startsWith('\'')) {
                QTest::keyClicks(view, step.mid(1, step.size() - 2).replace('_', ' '));
            } else if (step.startsWith("clip=")) {
                QString text = step.mid(5);
                text.replace('_', ' ').replace('|', '\n');
                QGuiApplication::clipboard()->setText(text);
            } else {
                static const std::map<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
                    {"L", {Qt::Key_Left, Qt::NoModifier}},       {"R", {Qt::Key_Right, Qt::NoModifier}},
                    {"U", {Qt::Key_Up, Qt::NoModifier}},         {"D", {Qt::Key_Down, Qt::NoModifier}},
                    {"sL", {Qt::Key_Left, Qt::ShiftModifier}},   {"sR", {Qt::Key_Right, Qt::ShiftModifier}},
                    {"sU", {Qt::Key_Up, Qt::ShiftModifier}},     {"sD", {Qt::Key_Down, Qt::ShiftModifier}},
                    {"Del", {Qt::Key_Delete, Qt::NoModifier}},   {"Ins", {Qt::Key_Insert, Qt::NoModifier}},
                    {"BS", {Qt::Key_Backspace, Qt::NoModifier}}, {"Esc", {Qt::Key_Escape, Qt::NoModifier}},
                    {"^B", {Qt::Key_B, Qt::ControlModifier}},    {"sDel", {Qt::Key_Delete, Qt::ShiftModifier}},
                };
                static const std::map<QString, int> commands = {
                    {"undo", fw::ID_EDIT_UNDO}, {"redo", fw::ID_EDIT_REDO},   {"cut", fw::ID_EDIT_CUT},
                    {"copy", fw::ID_EDIT_COPY}, {"paste", fw::ID_EDIT_PASTE}, {"all", fw::ID_EDIT_SELECT_ALL},
                };
                if (auto k = keys.find(step); k != keys.end()) {
                    Key(k->second.first, k->second.second);
                } else if (auto c = commands.find(step); c != commands.end()) {
                    Settle(); // the commands' rules read what was drawn
                    EXPECT_TRUE(Router().Execute(c->second)) << step.toStdString() << " was disabled";
                } else {
                    ADD_FAILURE() << "unknown step " << step.toStdString();
                }
            }
        }
    }
};

TEST_P(EditSequence, LeavesTextSelectionAndStacks) {
    const EditCase& c = GetParam();
    Load(c.start, c.type);
    Run(QString::fromLatin1(c.steps));
    Settle();
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(SelLow(), c.selLow);
    EXPECT_EQ(SelHigh(), c.selHigh);
    EXPECT_EQ(View()->CaretIndex(), c.caret);
    EXPECT_EQ(View()->m_pUndo->undo.size(), c.undo);
    EXPECT_EQ(View()->m_pUndo->redo.size(), c.redo);
    // Nothing ever stands outside the text.
    EXPECT_LE(View()->m_nSelStart, Text().size());
    EXPECT_LE(View()->m_nSelEnd, Text().size());
}

const std::string kHundred(100, 'A');

// clang-format off
const EditCase kEditCases[] = {
    // Typing: letters of the type's plain set, in the case typed; nothing is recorded.
    {"TypingIntoEmptyDna", 'D', "", "'gaTC'", "gaTC", 4, 4, 4, 0, 0},
    {"DnaRefusesN", 'D', "AC", "@1 'n'", "AC", 1, 1, 1, 0, 0},
    {"DegenerateDnaTakesN", 'G', "AC", "@1 'n'", "AnC", 2, 2, 2, 0, 0},
    {"RnaRefusesT", 'R', "AC", "@2 'tu'", "ACu", 3, 3, 3, 0, 0},
    {"ProteinRefusesDigitsBlanksAndB", 'P', "MK", "@2 '1_B_w'", "MKw", 3, 3, 3, 0, 0},
    {"ControlKeysChangeNothing", 'D', "ACGT", "@2 BS Esc ^B", "ACGT", 2, 2, 2, 0, 0},
    {"ShiftTypingSelectsTheTypedLetters", 'D', "GG", "@1 S'AC'", "GACG", 1, 3, 3, 0, 0},
    {"OverwriteReplacesAndKeepsTheCaret", 'D', "ACGT", "Ins @1 'tt'", "AtGT", 1, 1, 1, 0, 0},
    {"OverwriteAtTheEndAppends", 'D', "AC", "Ins @2 'g'", "ACg", 3, 3, 3, 0, 0},
    // Caret and selection keys.
    {"ArrowsStopAtBothEnds", 'D', "AC", "@0 L L R R R", "AC", 2, 2, 2, 0, 0},
    {"ShiftArrowsMoveTheEndFromTheAnchor", 'D', "ACGTACGT", "@2 sR sR sR sL", "ACGTACGT", 2, 4, 4, 0, 0},
    {"ShiftArrowsCrossTheAnchor", 'D', "ACGTACGT", "@3 sR sL sL sL", "ACGTACGT", 1, 3, 1, 0, 0},
    {"ArrowWithoutShiftCollapses", 'D', "ACGTACGT", "@2 sR sR L", "ACGTACGT", 3, 3, 3, 0, 0},
    {"UpAndDownKeepTheSlot", 'D', kHundred.c_str(), "@85 U", kHundred.c_str(), 5, 5, 5, 0, 0},
    {"DownOnTheLastLineStopsAtTheEnd", 'D', kHundred.c_str(), "@30 D D", kHundred.c_str(), 100, 100, 100, 0, 0},
    {"ShiftDownSelectsALine", 'D', kHundred.c_str(), "@3 sD", kHundred.c_str(), 3, 83, 83, 0, 0},
    {"SelectAllKeepsTheCaret", 'D', "ACGT", "@1 all", "ACGT", 0, 4, 1, 0, 0},
    // Deleting, with undo and redo.
    {"DeleteAtCaret", 'D', "ACGT", "@1 Del", "AGT", 1, 1, 1, 1, 0},
    {"ShiftDeleteCutsTheSelection", 'D', "ACGT", "[1,3] sDel", "AT", 1, 1, 1, 1, 0},
    {"ShiftDeleteWithoutSelectionDeletesNothing", 'D', "ACGT", "@1 sDel", "ACGT", 1, 1, 1, 0, 0},
    {"DeleteAtTheEndDoesNothing", 'D', "ACGT", "@4 Del", "ACGT", 4, 4, 4, 0, 0},
    {"UndoPutsTheLetterBack", 'D', "ACGT", "@1 Del undo", "ACGT", 1, 1, 1, 0, 1},
    {"UndoLeftToRightSelection", 'D', "ACGTAC", "[1,4] Del undo", "ACGTAC", 1, 4, 1, 0, 1},
    {"UndoRightToLeftSelection", 'D', "ACGTAC", "[4,1] Del undo", "ACGTAC", 1, 4, 1, 0, 1},
    {"RedoDeletesAgain", 'D', "ACGTAC", "[4,1] Del undo redo", "AAC", 1, 1, 1, 1, 0},
    {"UndoUndoRedo", 'D', "ACGT", "@0 Del Del undo undo redo", "CGT", 0, 0, 0, 1, 1},
    // A new edit empties the redo stack: its records were made for the text before it.
    {"NewEditEmptiesTheRedoStack", 'D', "ACGT", "@0 Del undo @3 Del", "ACG", 3, 3, 3, 1, 0},
    {"NewCutAfterUndoEmptiesTheRedoStack", 'D', "ACGT", "[2,4] Del undo [0,4] Del", "", 0, 0, 0, 1, 0},
    {"PasteAfterUndoEmptiesTheRedoStack", 'D', "GATTACA", "[1,4] cut undo @0 paste", "ATTGATTACA", 0, 0, 0, 1, 0},
    {"TypingEmptiesTheRedoStack", 'D', "ACGT", "@0 Del undo @2 'c'", "ACcGT", 3, 3, 3, 0, 0},
    {"PasteEmptiesTheRedoStack", 'D', "ACGT", "clip=g [2,4] Del undo @0 paste", "gACGT", 0, 0, 0, 1, 0},
    // The clipboard.
    {"PasteKeepsOnlyLettersOfTheType", 'D', "ACGT", "clip=acg_tn|12 @2 paste", "ACacgtGT", 2, 2, 2, 1, 0},
    {"PasteOverASelectionReplacesIt", 'D', "AAAA", "clip=tt [1,3] paste", "AttA", 1, 1, 1, 2, 0},
    {"OneUndoRemovesThePaste", 'D', "AAAA", "clip=tt [1,3] paste undo", "AA", 1, 1, 1, 1, 1},
    {"ProteinPasteDropsAmbiguityLetters", 'P', "", "clip=MKBXZ_W* paste", "MKW", 0, 0, 0, 1, 0},
    {"CutThenPasteMovesText", 'D', "GATTACA", "[1,4] cut @3 paste", "GACATTA", 3, 3, 3, 2, 0},
    {"CopyThenPasteDuplicates", 'D', "GATC", "[0,2] copy @4 paste", "GATCGA", 4, 4, 4, 1, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, EditSequence, testing::ValuesIn(kEditCases),
                         [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

using Editing = EditorTest;

// Where a click lands on the caret position before residue index p (window coordinates).
QPoint PointOf(CTarvelleView* view, std::uint64_t p) {
    const QPoint doc = view->GetLayout().CaretPoint(p);
    const long long top = static_cast<long long>(view->FirstVisibleLine()) * view->GetLayout().CharHeight();
    return QPoint(doc.x() - view->horizontalScrollBar()->value() + 1,
                  static_cast<int>(doc.y() - top) + view->GetLayout().CharHeight() / 2);
}

TEST_F(Editing, UndoKeepsTheConfiguredDepthAndANewEditEmptiesRedo) {
    theApp.m_nUndoLevels = 5; // the depth of windows opened from now on
    ASSERT_TRUE(Router().Execute(fw::ID_FILE_NEW));
    Load("ACGTACGTAC");
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(Text(), "TAC");
    ASSERT_EQ(View()->m_pUndo->undo.size(), 5u);
    // The two oldest deletions are gone: undoing all that is left brings back five letters.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Router().Execute(fw::ID_EDIT_UNDO));
    EXPECT_EQ(Text(), "GTACGTAC");
    EXPECT_FALSE(Enabled(fw::ID_EDIT_UNDO));
    // Redo puts the records back within the depth; after an undo, a new edit leaves nothing to redo.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Router().Execute(fw::ID_EDIT_REDO));
    EXPECT_EQ(Text(), "TAC");
    EXPECT_EQ(View()->m_pUndo->undo.size(), 5u);
    EXPECT_TRUE(Router().Execute(fw::ID_EDIT_UNDO));
    QTest::keyClick(View(), Qt::Key_Delete);
    Settle();
    EXPECT_FALSE(Enabled(fw::ID_EDIT_REDO));
    EXPECT_FALSE(Router().Execute(fw::ID_EDIT_REDO));
    EXPECT_EQ(View()->m_pUndo->undo.size(), 5u);
}

// The Undo page stores 0 when no item is chosen, and the loader keeps a stored 0: a window made then keeps
// the depth as stored, where a limit of 0 holds one step, not the first-run depth of 10.
TEST_F(Editing, ANewWindowTakesAStoredUndoDepthOfZeroAsIs) {
    theApp.m_nUndoLevels = 0;
    ASSERT_TRUE(Router().Execute(fw::ID_FILE_NEW));
    Load("ACGTACGTAC");
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(Text(), "TACGTAC");
    EXPECT_EQ(View()->m_pUndo->limit, 0u);
    ASSERT_EQ(View()->m_pUndo->undo.size(), 1u);
    EXPECT_TRUE(Router().Execute(fw::ID_EDIT_UNDO));
    EXPECT_EQ(Text(), "GTACGTAC");
    EXPECT_FALSE(Enabled(fw::ID_EDIT_UNDO));
}

// Cut residues 93 to 98, undo, paste them before residue 1, redo: nothing the user did not choose is deleted.
TEST_F(Editing, RedoAfterANewEditNeverActsOnOtherLetters) {
    std::string text;
    for (int i = 0; i < 120; ++i)
        text.push_back("ACGT"[i * 7 % 4]);
    Load(text);
    View()->m_nSelStart = 92;
    View()->m_nSelEnd = 98;
    View()->MoveCaretTo(98);
    Settle();
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_CUT));
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_UNDO));
    EXPECT_EQ(Text(), text);
    View()->MoveCaretTo(0);
    View()->m_nSelStart = View()->m_nSelEnd = 0;
    Settle();
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_PASTE));
    const std::string pasted = text.substr(92, 6) + text;
    EXPECT_EQ(Text(), pasted);
    Settle();
    EXPECT_FALSE(Enabled(fw::ID_EDIT_REDO));
    EXPECT_FALSE(Router().Execute(fw::ID_EDIT_REDO));
    EXPECT_EQ(Text(), pasted);
    // Undo takes back the paste, as before.
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_UNDO));
    EXPECT_EQ(Text(), text);
}

TEST_F(Editing, ShiftIsReadFromEachKeyNotFromAKeyUpThatNeverCame) {
    Load("ACGTACGT");
    View()->MoveCaretTo(2);
    View()->m_nSelStart = View()->m_nSelEnd = 2;
    QTest::keyPress(View(), Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(View(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(SelLow(), 2u);
    EXPECT_EQ(SelHigh(), 3u);
    // The Shift key-up went to another window: the next key without Shift moves without selecting.
    QTest::keyClick(View(), Qt::Key_Right);
    EXPECT_EQ(SelLow(), 4u);
    EXPECT_EQ(SelHigh(), 4u);
    QTest::keyClicks(View(), "a");
    EXPECT_EQ(Text(), "ACGTaACGT");
    EXPECT_EQ(SelLow(), SelHigh());
}

TEST_F(Editing, EditsUndoAndRedoMarkTheDocumentModified) {
    Load("ACGT");
    const QString title = Doc()->GetTitle();
    QTest::keyClicks(View(), "g");
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Doc()->GetTitle(), title + " *");
    Doc()->SetModifiedFlag(false);
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_TRUE(Doc()->IsModified());
    Doc()->SetModifiedFlag(false);
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_UNDO));
    EXPECT_TRUE(Doc()->IsModified());
    Doc()->SetModifiedFlag(false);
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_REDO));
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Doc()->GetTitle(), title + " *");
}

TEST_F(Editing, EditCommandsFollowStacksSelectionDrawingAndClipboard) {
    Load("");
    fw::Clipboard::Clear();
    Settle();
    for (int id : {fw::ID_EDIT_UNDO, fw::ID_EDIT_REDO, fw::ID_EDIT_CUT, fw::ID_EDIT_COPY, fw::ID_EDIT_PASTE,
                   fw::ID_EDIT_SELECT_ALL, fw::ID_EDIT_FIND})
        EXPECT_FALSE(Enabled(id)) << id;
    Load("ACGT");
    EXPECT_TRUE(Enabled(fw::ID_EDIT_SELECT_ALL));
    EXPECT_TRUE(Enabled(fw::ID_EDIT_FIND));
    EXPECT_FALSE(Enabled(fw::ID_EDIT_COPY));
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_SELECT_ALL));
    EXPECT_TRUE(Enabled(fw::ID_EDIT_CUT));
    EXPECT_TRUE(Enabled(fw::ID_EDIT_COPY));
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_COPY));
    EXPECT_TRUE(Enabled(fw::ID_EDIT_PASTE));
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_TRUE(Enabled(fw::ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(fw::ID_EDIT_REDO));
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_UNDO));
    EXPECT_TRUE(Enabled(fw::ID_EDIT_REDO));
    // A file list alone can be pasted too.
    fw::Clipboard::SetFileList({apptest::DataPath("short.fas")});
    EXPECT_TRUE(Enabled(fw::ID_EDIT_PASTE));
    // Degenerate DNA cannot be searched.
    Load("ACGN", 'G');
    EXPECT_FALSE(Enabled(fw::ID_EDIT_FIND));
}

TEST_F(Editing, ClickAndDragSelectAndFillTheStatusPanes) {
    Load(std::string(200, 'G'));
    CTarvelleView* view = View();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(view, 83));
    EXPECT_EQ(view->CaretIndex(), 83u);
    EXPECT_EQ(SelLow(), 83u);
    EXPECT_EQ(SelHigh(), 83u);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(view, 92));
    QMouseEvent move(QEvent::MouseMove, PointOf(view, 97), view->viewport()->mapToGlobal(PointOf(view, 97)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(view, 97));
    Settle();
    EXPECT_EQ(view->m_nSelStart, 92u);
    EXPECT_EQ(view->m_nSelEnd, 97u);
    fw::StatusBar* bar = theApp.m_pStatusBar;
    EXPECT_EQ(bar->GetPaneText(kPaneSelection), "Selection: 93 - 97; Length: 5");
    // Line of the lower end, position of the caret, both from 1.
    EXPECT_EQ(bar->GetPaneText(kPanePosition), "Ln: 2  Pos: 98");
    EXPECT_EQ(bar->GetPaneText(kPaneType), "DNA");
    EXPECT_EQ(bar->GetPaneText(kPaneTopology), "Linear");
}

// ---- The clipboard's forms ------------------------------------------------------------------------------------

TEST_F(Editing, CopyPutsTheSelectedLettersOnTheClipboardAsPlainText) {
    Load("GATTACAGATTACAGATTACAGATTACA");
    View()->m_nSelStart = 25;
    View()->m_nSelEnd = 5; // made from right to left
    Settle();
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_COPY));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("text/plain"));
    EXPECT_EQ(data->text(), "CAGATTACAGATTACAGATT");
    EXPECT_EQ(fw::Clipboard::GetText(), QByteArray("CAGATTACAGATTACAGATT"));
    EXPECT_EQ(Text(), "GATTACAGATTACAGATTACAGATTACA"); // Copy leaves the text
}

TEST_F(Editing, ClipboardTextAndFileListsRoundTrip) {
    // 8-bit text: each byte one character both ways.
    ASSERT_TRUE(fw::Clipboard::SetText(QByteArray("acgt\xE9")));
    EXPECT_TRUE(fw::Clipboard::HasText());
    EXPECT_FALSE(fw::Clipboard::HasFileList());
    EXPECT_EQ(fw::Clipboard::GetText(), QByteArray("acgt\xE9"));
    // A file list as a file manager leaves it: text/uri-list, not text.
    QTemporaryDir dir;
    const QStringList files = {dir.filePath("one two.fas"), dir.filePath("b.seq")};
    ASSERT_TRUE(fw::Clipboard::SetFileList(files));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("text/uri-list"));
    EXPECT_FALSE(fw::Clipboard::HasText());
    EXPECT_EQ(fw::Clipboard::GetFileList(), files);
    // Web addresses are no files.
    auto* mixed = new QMimeData;
    mixed->setUrls({QUrl("https://example.org/x.fas")});
    QGuiApplication::clipboard()->setMimeData(mixed);
    EXPECT_FALSE(fw::Clipboard::HasFileList());
}

// The clipboard as a file manager leaves it after copying files: the list and its text.
void PutFileListWithText(const QString& path) {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(apptest::DataPath("protein.txt"))});
    data->setText("TTTT");
    QGuiApplication::clipboard()->setMimeData(data);
}

TEST_F(Editing, PastingAFileListIntoAnUnmodifiedWindowReadsTheFirstFileIntoIt) {
    Load("GGGG");
    QTest::keyClick(View(), Qt::Key_Delete);
    Doc()->SetModifiedFlag(false);
    const QString title = Doc()->GetTitle();
    PutFileListWithText(apptest::DataPath("short.fas"));
    Settle();
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_PASTE));
    EXPECT_EQ(theApp.GetDocManager()->GetDocuments().size(), 1u);
    EXPECT_EQ(Text(), "ACGTACGTAACCGG");
    EXPECT_EQ(Doc()->GetType(), 'D');
    EXPECT_EQ(Doc()->GetTitle(), title + " *"); // the window keeps its name
    // Edits of the old text cannot be undone on the new one.
    EXPECT_FALSE(Enabled(fw::ID_EDIT_UNDO));
    EXPECT_EQ(SelLow(), 0u);
    EXPECT_EQ(SelHigh(), 0u);
}

TEST_F(Editing, PastingAFileListIntoAModifiedWindowOpensTheFileInANewOne) {
    Load("GGGG");
    QTest::keyClicks(View(), "c");
    CTarvelleDoc* first = Doc();
    PutFileListWithText(apptest::DataPath("circular.seq"));
    Settle();
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_PASTE));
    ASSERT_EQ(theApp.GetDocManager()->GetDocuments().size(), 2u);
    EXPECT_EQ(first->GetSequence(), "cGGGG");
    EXPECT_EQ(Doc()->GetTitle(), "circular.seq");
    EXPECT_EQ(Text(), "GATTACAGATTACA");
    EXPECT_EQ(Doc()->GetTopology(), 'C');
}

TEST_F(Editing, PastingAFileThatGivesNoLettersKeepsTheText) {
    QTemporaryDir dir;
    const QString empty = dir.filePath("numbers.txt");
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1 2 3 4\n");
    file.close();
    Load("GATC");
    fw::Clipboard::SetFileList({empty});
    Settle();
    ASSERT_TRUE(Router().Execute(fw::ID_EDIT_PASTE));
    EXPECT_EQ(Text(), "GATC");
    EXPECT_FALSE(Doc()->IsModified());
}

} // namespace

namespace {

using WritePath = EditorTest;

// Opening, typing, deleting, pasting, undoing and redoing each change the document through its one write
// path (its edit count goes up by one each), and each runs one layout of the view.
TEST_F(WritePath, EveryChangeIsOneEditOfTheDocumentAndOneLayout) {
    ASSERT_NE(theApp.OpenDocumentFile(apptest::DataPath("short.fas")), nullptr);
    Settle();
    CTarvelleDoc* doc = Doc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Text(), "ACGTACGTAACCGG");
    // Opening read the file in one edit, on top of the new document's emptying.
    EXPECT_GE(doc->GetEditCount(), 1u);
    EXPECT_LE(doc->GetEditCount(), 2u);
    View()->MoveCaretTo(0);
    View()->m_nSelStart = View()->m_nSelEnd = 0;
    Settle();

    struct Step {
        const char* name;
        std::function<void()> act;
        const char* text;
    };
    fw::Clipboard::SetText("tt");
    const std::vector<Step> steps = {
        {"type", [] { QTest::keyClicks(View(), "g"); }, "gACGTACGTAACCGG"},
        {"delete", [] { QTest::keyClick(View(), Qt::Key_Delete); }, "gCGTACGTAACCGG"},
        {"paste", [] { EXPECT_TRUE(Router().Execute(fw::ID_EDIT_PASTE)); }, "gttCGTACGTAACCGG"},
        {"undo", [] { EXPECT_TRUE(Router().Execute(fw::ID_EDIT_UNDO)); }, "gCGTACGTAACCGG"},
        {"redo", [] { EXPECT_TRUE(Router().Execute(fw::ID_EDIT_REDO)); }, "gttCGTACGTAACCGG"},
        {"uppercase", [] { EXPECT_TRUE(Router().Execute(ID_EDIT_UPPERCASE)); }, "GTTCGTACGTAACCGG"},
        {"circularize", [] { EXPECT_TRUE(Router().Execute(ID_CONVERT_CIRCULARIZE)); }, "GTTCGTACGTAACCGG"},
    };
    for (const Step& step : steps) {
        const std::uint64_t edits = doc->GetEditCount();
        const std::uint64_t layouts = View()->GetLayoutCount();
        step.act();
        EXPECT_EQ(Text(), step.text) << step.name;
        EXPECT_EQ(doc->GetEditCount(), edits + 1) << step.name;
        EXPECT_EQ(View()->GetLayoutCount(), layouts + 1) << step.name;
        Settle();
    }
    EXPECT_EQ(doc->GetTopology(), 'C');
    // A change that changes nothing is no edit.
    const std::uint64_t edits = doc->GetEditCount();
    doc->SetTopology('C');
    doc->DeleteText(100, 5);
    doc->InsertText(3, "");
    EXPECT_EQ(doc->GetEditCount(), edits);
}

// What the write path hands back is what an undo record needs.
TEST_F(WritePath, EditsReturnWhatTheyTookOutAndPutIn) {
    Load("ACGTACGT");
    CTarvelleDoc* doc = Doc();
    SequenceEditResult removed = doc->DeleteText(6, 10);
    EXPECT_TRUE(removed.changed);
    EXPECT_EQ(removed.position, 6u);
    EXPECT_EQ(removed.removed, "GT");
    EXPECT_EQ(removed.inserted, 0u);
    SequenceEditResult replaced = doc->ReplaceText(1, 3, "TTTTT");
    EXPECT_EQ(replaced.removed, "CGT");
    EXPECT_EQ(replaced.inserted, 5u);
    EXPECT_EQ(Text(), "ATTTTTAC");
    SequenceEditResult inserted = doc->InsertText(99, "G");
    EXPECT_EQ(inserted.position, 8u); // clamped to the end
    EXPECT_EQ(Text(), "ATTTTTACG");
    SequenceEditResult type = doc->SetType('G');
    EXPECT_EQ(type.previous, 'D');
    EXPECT_EQ(doc->GetType(), 'G');
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
