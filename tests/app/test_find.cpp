// The three find dialogs driven as a user drives them: typed into, buttons clicked, results read from the
// editor's selection and the messages shown. Positions are worked out by hand on the short sequences below.
#include "test_editing_fixture.h"

#include "FindDlg.h"
#include "FindDlgORF.h"
#include "FindDlgPattern.h"
#include "ResourceIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace edittest;

namespace {

class Find : public EditorTest {
protected:
    static CFindDialog& TextDialog() {
        EXPECT_TRUE(Router().Execute(fw::ID_EDIT_FIND));
        return *View()->m_findDialog;
    }
    static CFindORFDialog& OrfDialog() {
        EXPECT_TRUE(Router().Execute(ID_ANALYZE_FIND_ORFS));
        return *View()->m_orfDialog;
    }
    static CFindPatternDialog& PatternDialog() {
        EXPECT_TRUE(Router().Execute(ID_ANALYZE_FIND_PATTERN));
        return *View()->m_patternDialog;
    }
    static void Click(CFindToolDialog& dialog, int id) {
        auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void Type(CFindToolDialog& dialog, int id, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static QLineEdit* Edit(CFindToolDialog& dialog, int id) { return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id)); }
    static QComboBox* List(CFindToolDialog& dialog, int id) { return qobject_cast<QComboBox*>(dialog.GetDlgItem(id)); }
    static QStringList Items(CFindToolDialog& dialog, int id) {
        QStringList items;
        QComboBox* list = List(dialog, id);
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    }
    static QString Label(CFindToolDialog& dialog, int id) {
        return qobject_cast<QLabel*>(dialog.GetDlgItem(id))->text();
    }
    static void Choose(CFindToolDialog& dialog, int id, int index) { List(dialog, id)->setCurrentIndex(index); }
    // The selection as (lower end, length).
    static std::pair<std::uint64_t, std::uint64_t> Selected() { return {SelLow(), SelHigh() - SelLow()}; }
    static QString LastMessage() { return Messages().empty() ? QString() : Messages().back(); }
    static void PutCaret(std::uint64_t p) {
        View()->MoveCaretTo(p);
        View()->m_nSelStart = View()->m_nSelEnd = p;
    }
};

using Pair = std::pair<std::uint64_t, std::uint64_t>;

// ---- The dialogs as windows ---------------------------------------------------------------------------------

TEST_F(Find, DialogsAreToolWindowsAboveTheMainWindowOneAtATime) {
    Load("GATTACA");
    CFindDialog& text = TextDialog();
    EXPECT_TRUE(text.isVisible());
    EXPECT_FALSE(text.isModal());
    EXPECT_EQ(text.windowTitle(), "Tarvelle");
    EXPECT_TRUE(text.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(text.windowType(), Qt::Tool);
    EXPECT_EQ(text.parentWidget(), &Main());
    // The offscreen platform draws no translucency: the dialog is an ordinary tool window there.
    EXPECT_FALSE(CFindToolDialog::CanBeTranslucent());
    EXPECT_DOUBLE_EQ(text.windowOpacity(), 1.0);

    CFindORFDialog& orf = OrfDialog();
    EXPECT_EQ(orf.windowTitle(), "Find ORF");
    EXPECT_TRUE(orf.isVisible());
    EXPECT_FALSE(text.isVisible());
    CFindPatternDialog& pattern = PatternDialog();
    EXPECT_EQ(pattern.windowTitle(), "Find Pattern");
    EXPECT_FALSE(orf.isVisible());
    Click(pattern, IDCANCEL_FIND);
    EXPECT_FALSE(pattern.isVisible());

    // Contents stay between uses.
    Type(TextDialog(), IDC_FIND_TEXT, "tac");
    qobject_cast<QRadioButton*>(text.GetDlgItem(IDC_FIND_FROM_CURSOR))->setChecked(true);
    Click(text, IDCANCEL_FIND);
    CFindDialog& again = TextDialog();
    EXPECT_EQ(&again, &text);
    EXPECT_EQ(Edit(again, IDC_FIND_TEXT)->text(), "tac");
    EXPECT_TRUE(qobject_cast<QRadioButton*>(again.GetDlgItem(IDC_FIND_FROM_CURSOR))->isChecked());
}

TEST_F(Find, DialogsGoWithTheirWindow) {
    Load("GATTACA");
    QPointer<CFindDialog> dialog = &TextDialog();
    ASSERT_TRUE(Router().Execute(fw::ID_FILE_CLOSE));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

// ---- Text ---------------------------------------------------------------------------------------------------

TEST_F(Find, TextFindAndFindNextWalkTheOccurrences) {
    Load("GATTACAGATTACAGATTACA");
    CFindDialog& dialog = TextDialog();
    Type(dialog, IDC_FIND_TEXT, "tta"); // any case
    Click(dialog, IDC_FIND_FIND);
    EXPECT_EQ(Selected(), Pair(2, 3));
    EXPECT_EQ(View()->CaretIndex(), 2u);
    Click(dialog, IDC_FIND_NEXT);
    EXPECT_EQ(Selected(), Pair(9, 3));
    Click(dialog, IDC_FIND_NEXT);
    EXPECT_EQ(Selected(), Pair(16, 3));
    EXPECT_TRUE(Messages().empty());
    Click(dialog, IDC_FIND_NEXT);
    EXPECT_EQ(LastMessage(), "There are no further occurrences of the search string.");
    EXPECT_EQ(Selected(), Pair(16, 3)); // the selection stays
    Click(dialog, IDC_FIND_FIND);
    EXPECT_EQ(Selected(), Pair(2, 3));
    Type(dialog, IDC_FIND_TEXT, "CCC");
    Click(dialog, IDC_FIND_FIND);
    EXPECT_EQ(LastMessage(), "Search string does not occur.");
}

TEST_F(Find, TextFromCursorStartsAtTheSelection) {
    Load("GATTACAGATTACAGATTACA");
    CFindDialog& dialog = TextDialog();
    Type(dialog, IDC_FIND_TEXT, "GATT");
    qobject_cast<QRadioButton*>(dialog.GetDlgItem(IDC_FIND_FROM_CURSOR))->setChecked(true);
    PutCaret(7);
    Click(dialog, IDC_FIND_FIND); // from 7 on, 7 itself included
    EXPECT_EQ(Selected(), Pair(7, 4));
    Click(dialog, IDC_FIND_NEXT); // after 7
    EXPECT_EQ(Selected(), Pair(14, 4));
    Click(dialog, IDC_FIND_NEXT);
    EXPECT_EQ(LastMessage(), "There are no further occurrences of the search string.");
    PutCaret(15);
    Click(dialog, IDC_FIND_FIND);
    EXPECT_EQ(LastMessage(), "Search string does not occur.");
}

TEST_F(Find, TextAcrossTheOriginOfACircularSequenceSelectsWithinTheText) {
    Load("TACGGGGGAT", 'D', 'C');
    CFindDialog& dialog = TextDialog();
    Type(dialog, IDC_FIND_TEXT, "ATTA");
    Click(dialog, IDC_FIND_FIND);
    EXPECT_TRUE(Messages().empty());
    // The hit starts at 8 and runs on over the origin; the selection ends with the text.
    EXPECT_EQ(Selected(), Pair(8, 2));
    Load("TACGGGGGAT", 'D', 'L');
    Click(dialog, IDC_FIND_FIND);
    EXPECT_EQ(LastMessage(), "Search string does not occur.");
}

TEST_F(Find, SearchSequenceReportsPositionAndLength) {
    CFindDialog dialog;
    dialog.m_strFind = "gc";
    EXPECT_EQ(dialog.SearchSequence("AAGCAGC", 'D', 'L', -1), std::make_pair(2, 2));
    EXPECT_EQ(dialog.SearchSequence("AAGCAGC", 'D', 'L', 2), std::make_pair(5, 2));
    EXPECT_GE(dialog.SearchSequence("AAGCAGC", 'D', 'L', 5).first, 7); // none: not before the end
    dialog.m_strFind.clear();
    EXPECT_GE(dialog.SearchSequence("AAGCAGC", 'D', 'L', -1).first, 7);
}

// ---- ORFs ---------------------------------------------------------------------------------------------------

struct OrfCase {
    const char* name;
    char type;
    const char* text;
    std::uint64_t from; // caret for the From Cursor scope; 0 with Global
    bool fromCursor;
    std::uint64_t start, length; // the selection; length 0: "No ORFs were found"
};

class FindOrf : public Find, public testing::WithParamInterface<OrfCase> {};

TEST_P(FindOrf, SelectsTheFirstFrame) {
    const OrfCase& c = GetParam();
    // A window made now reads the standard code.
    theApp.m_strCodonFile = QStringLiteral(TARVELLE_DATA_DIR "/Codon/default.txt");
    ASSERT_TRUE(Router().Execute(fw::ID_FILE_NEW));
    ASSERT_TRUE(Doc()->GetCodonTable().IsValidForConversion());
    Load(c.text, c.type);
    CFindORFDialog& dialog = OrfDialog();
    qobject_cast<QRadioButton*>(dialog.GetDlgItem(c.fromCursor ? IDC_ORF_FROM_CURSOR : IDC_ORF_GLOBAL))
        ->setChecked(true);
    PutCaret(c.from);
    Click(dialog, IDC_ORF_FIND);
    if (c.length == 0) {
        EXPECT_EQ(LastMessage(), "No ORFs were found");
        return;
    }
    EXPECT_TRUE(Messages().empty()) << LastMessage().toStdString();
    EXPECT_EQ(Selected(), Pair(c.start, c.length));
    EXPECT_EQ(View()->CaretIndex(), c.start);
    Click(dialog, IDC_ORF_NEXT);
    EXPECT_EQ(LastMessage(), "There are no further ORFs in the sequence");
    EXPECT_EQ(Selected(), Pair(c.start, c.length));
}

// The frames of the standard code, from the start codon up to the first base of the stop codon.
const OrfCase kOrfCases[] = {
    {"StopInFrame", 'D', "ATGAAATAGCCC", 0, false, 0, 6},
    {"NoStopRunsToTheEnd", 'D', "CCATGAAA", 0, false, 2, 6},
    {"StopOutOfFrame", 'D', "ATGCTAAGG", 0, false, 0, 9},
    {"Rna", 'R', "AUGUAG", 0, false, 0, 3},
    {"NoStartCodon", 'D', "CCCCTAA", 0, false, 0, 0},
    {"FromCursorSkipsEarlierFrames", 'D', "ATGAAATAGCATGCCCTAA", 1, true, 10, 6},
    {"FromCursorFindsNothingPastTheLast", 'D', "ATGAAATAGCCC", 1, true, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, FindOrf, testing::ValuesIn(kOrfCases),
                         [](const testing::TestParamInfo<OrfCase>& info) { return std::string(info.param.name); });

// Find Next steps through every frame Find listed (frames worked out by hand on the standard code), then says
// there are no more; after an edit it searches anew.
TEST_F(Find, OrfFindNextStepsThroughEveryListedFrame) {
    theApp.m_strCodonFile = QStringLiteral(TARVELLE_DATA_DIR "/Codon/default.txt");
    ASSERT_TRUE(Router().Execute(fw::ID_FILE_NEW));
    Load("ATGAAATAGCCATGCCCTAAGATGTGACC");
    CFindORFDialog& dialog = OrfDialog();
    Click(dialog, IDC_ORF_FIND);
    EXPECT_EQ(Selected(), Pair(0, 6));
    Click(dialog, IDC_ORF_NEXT);
    EXPECT_EQ(Selected(), Pair(11, 6));
    EXPECT_EQ(View()->CaretIndex(), 11u);
    Click(dialog, IDC_ORF_NEXT);
    EXPECT_EQ(Selected(), Pair(21, 3));
    EXPECT_TRUE(Messages().empty()) << LastMessage().toStdString();
    Click(dialog, IDC_ORF_NEXT);
    EXPECT_EQ(LastMessage(), "There are no further ORFs in the sequence");
    EXPECT_EQ(Selected(), Pair(21, 3));
    // Find starts the list again from its first frame.
    Click(dialog, IDC_ORF_FIND);
    EXPECT_EQ(Selected(), Pair(0, 6));
    // A deleted letter moves the frames: Find Next searches the new text and shows its first frame.
    PutCaret(0);
    QTest::keyClick(View(), Qt::Key_Delete);
    Click(dialog, IDC_ORF_NEXT);
    EXPECT_EQ(Selected(), Pair(10, 6));
}

// ---- Patterns -----------------------------------------------------------------------------------------------

TEST_F(Find, PatternFieldDropsOnlyTheLettersTheTypeRefuses) {
    Load("ACGT");
    CFindPatternDialog& dialog = PatternDialog();
    QLineEdit* edit = Edit(dialog, IDC_PATTERN_TEXT);
    QTest::keyClicks(edit, "ACX");
    EXPECT_EQ(edit->text(), "AC");
    // A refused letter typed between two others goes; the last letter stays.
    edit->setCursorPosition(1);
    QTest::keyClicks(edit, "J");
    EXPECT_EQ(edit->text(), "AC");
    EXPECT_EQ(edit->cursorPosition(), 1);
    QTest::keyClicks(edit, "n");
    EXPECT_EQ(edit->text(), "AnC");
    // A whole refused text pasted at once leaves the allowed letters.
    edit->selectAll();
    edit->insert("GA1T X");
    EXPECT_EQ(edit->text(), "GAT");
}

TEST_F(Find, PatternListsFollowThePatternLength) {
    Load("ACGT");
    CFindPatternDialog& dialog = PatternDialog();
    Type(dialog, IDC_PATTERN_TEXT, "ACGT");
    EXPECT_EQ(Items(dialog, IDC_PATTERN_GAPS), QStringList({"0", "1", "2", "3"}));
    EXPECT_EQ(Items(dialog, IDC_PATTERN_GAP_SIZE), QStringList({"0", "1", "2", "3", "4"}));
    EXPECT_EQ(Items(dialog, IDC_PATTERN_MISMATCHES), QStringList({"0", "1", "2", "3", "4"}));
    EXPECT_TRUE(List(dialog, IDC_PATTERN_GAPS)->isEnabled());
    EXPECT_EQ(Label(dialog, IDC_PATTERN_GAP_LABEL), "gaps");
    EXPECT_EQ(Label(dialog, IDC_PATTERN_MISMATCH_LABEL), "mismatches");
    EXPECT_EQ(Label(dialog, IDC_PATTERN_GAP_SIZE_LABEL), "nucleotides maximum gap size");
    // The choices stay while they fit, and words follow the numbers.
    Choose(dialog, IDC_PATTERN_GAPS, 1);
    Choose(dialog, IDC_PATTERN_GAP_SIZE, 1);
    Choose(dialog, IDC_PATTERN_MISMATCHES, 4);
    QTest::keyClick(Edit(dialog, IDC_PATTERN_TEXT), Qt::Key_Backspace);
    EXPECT_EQ(Label(dialog, IDC_PATTERN_GAP_LABEL), "gap");
    EXPECT_EQ(Label(dialog, IDC_PATTERN_GAP_SIZE_LABEL), "nucleotide maximum gap size");
    EXPECT_EQ(List(dialog, IDC_PATTERN_MISMATCHES)->currentText(), "3"); // 4 no longer offered: the last one
    Type(dialog, IDC_PATTERN_TEXT, "A");
    EXPECT_EQ(Items(dialog, IDC_PATTERN_GAPS), QStringList({"0"}));
    EXPECT_EQ(Items(dialog, IDC_PATTERN_GAP_SIZE), QStringList({"0"}));
    EXPECT_EQ(Items(dialog, IDC_PATTERN_MISMATCHES), QStringList({"0", "1"}));
    // Emptying the field on the way left 0 mismatches chosen.
    EXPECT_EQ(List(dialog, IDC_PATTERN_MISMATCHES)->currentText(), "0");
    EXPECT_EQ(Label(dialog, IDC_PATTERN_MISMATCH_LABEL), "mismatches");

    Load("MKWAAHK", 'P');
    CFindPatternDialog& protein = PatternDialog();
    Type(protein, IDC_PATTERN_TEXT, "MW");
    EXPECT_EQ(Label(protein, IDC_PATTERN_GAP_SIZE_LABEL), "amino acids maximum gap size");
}

TEST_F(Find, PatternFindWalksHitsInOrderOfPosition) {
    Load("AAAAGGTCAAAAGCTC");
    CFindPatternDialog& dialog = PatternDialog();
    Type(dialog, IDC_PATTERN_TEXT, "GCTC");
    Click(dialog, IDC_PATTERN_FIND);
    EXPECT_EQ(Selected(), Pair(12, 4));
    Click(dialog, IDC_PATTERN_NEXT);
    EXPECT_EQ(LastMessage(), "No further occurrences of the pattern");
    // One mismatch: windows GGTC (4) and GCTC (12); no other window of four differs in one letter.
    Choose(dialog, IDC_PATTERN_MISMATCHES, 1);
    Click(dialog, IDC_PATTERN_FIND);
    EXPECT_EQ(Selected(), Pair(4, 4));
    Click(dialog, IDC_PATTERN_NEXT);
    EXPECT_EQ(Selected(), Pair(12, 4));
    Click(dialog, IDC_PATTERN_NEXT);
    Click(dialog, IDC_PATTERN_NEXT);
    EXPECT_EQ(LastMessage(), "No further occurrences of the pattern");
    Messages().clear();
    // Typing a letter in the window makes Find next search again, from the first hit.
    PutCaret(0);
    QTest::keyClicks(View(), "c");
    Click(dialog, IDC_PATTERN_NEXT);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Selected(), Pair(5, 4));
    Type(dialog, IDC_PATTERN_TEXT, "TTTTTT");
    Click(dialog, IDC_PATTERN_FIND);
    EXPECT_EQ(LastMessage(), "Pattern does not occur");
}

TEST_F(Find, FindPatternAgainStartsWithTheFirstHit) {
    Load("ACGAACGAACGAACG");
    CFindPatternDialog& dialog = PatternDialog();
    Type(dialog, IDC_PATTERN_TEXT, "ACG");
    Click(dialog, IDC_PATTERN_FIND);
    Click(dialog, IDC_PATTERN_NEXT);
    Click(dialog, IDC_PATTERN_NEXT);
    EXPECT_EQ(Selected(), Pair(8, 3));
    Click(dialog, IDCANCEL_FIND);
    PatternDialog();
    Click(dialog, IDC_PATTERN_NEXT);
    EXPECT_EQ(Selected(), Pair(0, 3));
    // Deleting letters makes the old hits stale: Find next searches the new text.
    Click(dialog, IDC_PATTERN_NEXT);
    EXPECT_EQ(Selected(), Pair(4, 3));
    View()->m_nSelStart = 0;
    View()->m_nSelEnd = 12;
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(Text(), "ACG");
    Click(dialog, IDC_PATTERN_NEXT);
    EXPECT_EQ(Selected(), Pair(0, 3));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Find, PatternGapsFillWithTheTypesAnyLetter) {
    Load("TTACAGTTACCGTT");
    CFindPatternDialog& dialog = PatternDialog();
    Type(dialog, IDC_PATTERN_TEXT, "ACG");
    Choose(dialog, IDC_PATTERN_GAPS, 1);
    Choose(dialog, IDC_PATTERN_GAP_SIZE, 2);
    Click(dialog, IDC_PATTERN_FIND);
    // Variants ACG, ACNG, ACNNG, ANCG, ANNCG: ACAG at 2 and ACCG at 8.
    EXPECT_EQ(Selected(), Pair(2, 4));
    Click(dialog, IDC_PATTERN_NEXT);
    EXPECT_EQ(Selected(), Pair(8, 4));

    Load("MKWAAHK", 'P');
    CFindPatternDialog& protein = PatternDialog();
    Type(protein, IDC_PATTERN_TEXT, "MW");
    Choose(protein, IDC_PATTERN_GAPS, 1);
    Choose(protein, IDC_PATTERN_GAP_SIZE, 1);
    Click(protein, IDC_PATTERN_FIND);
    EXPECT_EQ(Selected(), Pair(0, 3)); // MXW
}

TEST_F(Find, ComplementaryStrandIsForDnaAndReportsEachSiteOnce) {
    Load("CCGAATTCGGTTCAGGAATTC");
    CFindPatternDialog& dialog = PatternDialog();
    auto* complement = qobject_cast<QCheckBox*>(dialog.GetDlgItem(IDC_PATTERN_COMPLEMENT));
    EXPECT_TRUE(complement->isEnabled());
    complement->setChecked(true);
    Type(dialog, IDC_PATTERN_TEXT, "GAATTC"); // its own reverse complement
    Click(dialog, IDC_PATTERN_FIND);
    EXPECT_EQ(View()->m_hitPositions, (std::vector<int>{2, 15}));
    EXPECT_TRUE(complement->isEnabled());
    // CTGAA is found through its reverse complement TTCAG at 10.
    Type(dialog, IDC_PATTERN_TEXT, "CTGAA");
    Click(dialog, IDC_PATTERN_FIND);
    EXPECT_EQ(Selected(), Pair(10, 5));

    // Once the window holds RNA the box is greyed and cleared, and the search is of the pattern alone.
    Load("GAAUUCCUGAA", 'R');
    PatternDialog();
    EXPECT_FALSE(complement->isEnabled());
    EXPECT_FALSE(complement->isChecked());
    Type(dialog, IDC_PATTERN_TEXT, "GAAUUC");
    Click(dialog, IDC_PATTERN_FIND);
    EXPECT_EQ(View()->m_hitPositions, (std::vector<int>{0}));
    Load("GAATTC");
    PatternDialog();
    EXPECT_TRUE(complement->isEnabled());
    EXPECT_FALSE(complement->isChecked());
}

TEST_F(Find, PatternAcrossTheOriginAndTooManyVariants) {
    Load("TCGGGGGGAA", 'D', 'C');
    CFindPatternDialog& dialog = PatternDialog();
    Type(dialog, IDC_PATTERN_TEXT, "AATC");
    Click(dialog, IDC_PATTERN_FIND);
    EXPECT_EQ(Selected(), Pair(8, 2)); // from 8 over the origin, selected up to the end

    Load(std::string(40, 'A'));
    Type(PatternDialog(), IDC_PATTERN_TEXT, QString(30, 'A'));
    Choose(dialog, IDC_PATTERN_GAPS, 29);
    Choose(dialog, IDC_PATTERN_GAP_SIZE, 30);
    Click(dialog, IDC_PATTERN_FIND);
    EXPECT_TRUE(LastMessage().contains("too many variants")) << LastMessage().toStdString();
    EXPECT_TRUE(View()->m_hitPositions.empty());
}

TEST_F(Find, SearchReadsTheDialogThatWasUsedInTheActiveWindow) {
    Load("GGGGTTTT");
    CFindDialog& first = TextDialog();
    Type(first, IDC_FIND_TEXT, "TT");
    ASSERT_TRUE(Router().Execute(fw::ID_FILE_NEW));
    Load("AATTAA");
    Click(first, IDC_FIND_FIND); // the new window is the active one
    EXPECT_EQ(Selected(), Pair(2, 2));
    EXPECT_EQ(Text(), "AATTAA");
}

} // namespace
