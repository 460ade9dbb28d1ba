// The editor's Convert commands and Randomize, driven through the menu commands of a running program.
// Expected texts are worked out by hand from the standard code and the IUPAC complements (ATG GCC TAA gives
// M A and a stop, as Biopython's translate(to_stop=True); MWLSR reverse-translates to ATG TGG YTN WSN MGN, as
// EMBOSS backtranambig writes it; the degenerate reverse complement is what EMBOSS revseq gives).
#include "test_editing_fixture.h"

#include "ResourceIds.h"
#include "engine/ToolSupport.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

using namespace edittest;

void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString kTruncated = "The converted sequence will be truncated \nat an in-frame STOP codon.";
const QString kBadTable = "The current codon table in not valid";
const QString kNotConvertible = "The sequence holds letters that cannot be converted.";

struct ConvertCase {
    const char* name;
    char type;
    char topology;
    std::string text;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> selection; // anchor, moving end
    int command;
    int conversionOutput;
    bool breakCodonTable;
    // What the user then sees: the active window's letters, type and topology, and whether it is a new one.
    std::string expected;
    char expectedType;
    char expectedTopology;
    bool newWindow;
    QString message;
};

const ConvertCase kCases[] = {
    {"DnaToProteinStopsAtTheFirstStop",
     'D',
     'L',
     "ATGGCCTAAGGG",
     {},
     ID_CONVERT_DNA_TO_PROTEIN,
     1,
     false,
     "MA",
     'P',
     'L',
     false,
     kTruncated},
    {"LowerCaseRnaToProtein", 'R', 'L', "auggcc", {}, ID_CONVERT_RNA_TO_PROTEIN, 1, false, "MA", 'P', 'L', false, {}},
    {"DnaSelectionToRnaOpensANewWindow",
     'D',
     'L',
     "ACGTTGCA",
     {{6, 2}},
     ID_CONVERT_DNA_TO_RNA,
     1,
     false,
     "GUUG",
     'R',
     'L',
     true,
     {}},
    {"DnaToRnaInPlaceKeepsCase",
     'D',
     'L',
     "ACGTacgt",
     {},
     ID_CONVERT_DNA_TO_RNA,
     1,
     false,
     "ACGUacgu",
     'R',
     'L',
     false,
     {}},
    {"RnaToDnaKeepsCircular", 'R', 'C', "GAUU", {}, ID_CONVERT_RNA_TO_DNA, 1, false, "GATT", 'D', 'C', false, {}},
    {"ReverseTranslate",
     'P',
     'L',
     "MWLSR",
     {},
     ID_CONVERT_REVERSE_TRANSLATE,
     1,
     false,
     "ATGTGGYTNWSNMGN",
     'G',
     'L',
     false,
     {}},
    {"ReverseTranslateLowerCase",
     'P',
     'L',
     "mwlsr",
     {},
     ID_CONVERT_REVERSE_TRANSLATE,
     1,
     false,
     "ATGTGGYTNWSNMGN",
     'G',
     'L',
     false,
     {}},
    {"ReverseTranslateSelection",
     'P',
     'L',
     "MWLSR",
     {{1, 3}},
     ID_CONVERT_REVERSE_TRANSLATE,
     1,
     false,
     "TGGYTN",
     'G',
     'L',
     true,
     {}},
    {"DegenerateReverseComplement",
     'G',
     'L',
     "ACGTRYKMBVDHSWNacgtn",
     {},
     ID_CONVERT_REVERSE_COMPLEMENT,
     1,
     false,
     "nacgtNWSDHBVKMRYACGT",
     'G',
     'L',
     false,
     {}},
    {"SelectionReverseComplementInPlace",
     'D',
     'L',
     "AAACCGTT",
     {{2, 5}},
     ID_CONVERT_REVERSE_COMPLEMENT,
     0,
     false,
     "AAGGTGTT",
     'D',
     'L',
     false,
     {}},
    {"SelectionReverseComplementToANewWindow",
     'D',
     'C',
     "AAACCGTT",
     {{5, 2}},
     ID_CONVERT_REVERSE_COMPLEMENT,
     1,
     false,
     "GGT",
     'D',
     'L',
     true,
     {}},
    {"CodonTableMissingACodon",
     'D',
     'L',
     "ATGGCC",
     {},
     ID_CONVERT_DNA_TO_PROTEIN,
     1,
     true,
     "ATGGCC",
     'D',
     'L',
     false,
     kBadTable},
    {"CodonTableMissingACodonReverseTranslate",
     'P',
     'L',
     "MW",
     {},
     ID_CONVERT_REVERSE_TRANSLATE,
     1,
     true,
     "MW",
     'P',
     'L',
     false,
     kBadTable},
    {"CircularDnaToProteinIsLinear",
     'D',
     'C',
     "ATGGCC",
     {},
     ID_CONVERT_DNA_TO_PROTEIN,
     1,
     false,
     "MA",
     'P',
     'L',
     false,
     {}},
    // Letters with no counterpart: nothing is written.
    {"RnaWithTCannotBeComplemented",
     'R',
     'L',
     "ACGUT",
     {},
     ID_CONVERT_REVERSE_COMPLEMENT,
     1,
     false,
     "ACGUT",
     'R',
     'L',
     false,
     kNotConvertible},
    {"DnaWithNCannotBecomeRna",
     'D',
     'L',
     "ACNGT",
     {{1, 4}},
     ID_CONVERT_DNA_TO_RNA,
     1,
     false,
     "ACNGT",
     'D',
     'L',
     false,
     kNotConvertible},
};

class ConvertCommands : public EditorTest, public testing::WithParamInterface<ConvertCase> {};

TEST_P(ConvertCommands, GiveTheConvertedLettersWhereTheUserExpectsThem) {
    const ConvertCase& c = GetParam();
    theApp.m_nConversionOutput = c.conversionOutput;
    Load(c.text, c.type, c.topology);
    CTarvelleDoc* original = Doc();
    CodonTable table(TARVELLE_DATA_DIR "/Codon/default.txt");
    ASSERT_TRUE(table.IsValidForConversion());
    if (c.breakCodonTable)
        table.code[17] = kUnnamedCodon;
    original->SetCodonTable(table);
    if (c.selection) {
        View()->m_nSelStart = c.selection->first;
        View()->m_nSelEnd = c.selection->second;
        Settle();
    }
    ASSERT_TRUE(Enabled(c.command));
    ASSERT_TRUE(Router().Execute(c.command));
    Settle();
    if (c.message.isEmpty())
        EXPECT_TRUE(Messages().empty()) << Messages().front().toStdString();
    else
        EXPECT_EQ(Messages(), std::vector<QString>{c.message});
    EXPECT_EQ(Text(), c.expected);
    EXPECT_EQ(Doc()->GetType(), c.expectedType);
    EXPECT_EQ(Doc()->GetTopology(), c.expectedTopology);
    EXPECT_EQ(Doc() != original, c.newWindow);
    const bool changed = c.expected != c.text || c.expectedType != c.type;
    EXPECT_EQ(Doc()->IsModified(), changed);
    if (c.newWindow) {
        EXPECT_TRUE(Doc()->GetTitle().startsWith("Sequence ")) << Doc()->GetTitle().toStdString();
        EXPECT_EQ(original->GetSequence(), c.text);
        EXPECT_EQ(original->GetType(), c.type);
        EXPECT_FALSE(original->IsModified());
    }
    // A type conversion in place leaves nothing to undo or redo: the records were for other letters.
    if (!c.newWindow && c.expectedType != c.type) {
        EXPECT_FALSE(Enabled(fw::ID_EDIT_UNDO));
        EXPECT_FALSE(Enabled(fw::ID_EDIT_REDO));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ConvertCommands, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ConvertCase>& info) { return std::string(info.param.name); });

class ConvertUndo : public EditorTest {
protected:
    static void SelectRange(std::uint64_t anchor, std::uint64_t end) {
        View()->m_nSelStart = anchor;
        View()->m_nSelEnd = end;
        Settle();
    }
    static void Run(int id) {
        ASSERT_TRUE(Router().Execute(id));
        Settle();
    }
};

TEST_F(ConvertUndo, WholeReverseComplementUndoesToTheExactText) {
    Load("GATTACAGGC");
    EXPECT_FALSE(Router().Execute(fw::ID_EDIT_UNDO)); // nothing recorded yet
    Run(ID_CONVERT_REVERSE_COMPLEMENT);
    EXPECT_EQ(Text(), "GCCTGTAATC");
    EXPECT_TRUE(Doc()->GetTitle().endsWith(" *"));
    Run(fw::ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "GATTACAGGC");
    EXPECT_EQ(SelLow(), SelHigh());
    EXPECT_FALSE(Enabled(fw::ID_EDIT_UNDO));
    Run(fw::ID_EDIT_REDO);
    EXPECT_EQ(Text(), "GCCTGTAATC");
    EXPECT_FALSE(Enabled(fw::ID_EDIT_REDO));
}

TEST_F(ConvertUndo, SelectionUndoBringsBackTheLettersSelected) {
    theApp.m_nConversionOutput = 0;
    Load("AAAACCCGGGTTTT");
    SelectRange(10, 4); // right to left
    Run(ID_CONVERT_REVERSE_COMPLEMENT);
    EXPECT_EQ(Text(), "AAAACCCGGGTTTT"); // CCCGGG is its own reverse complement
    SelectRange(2, 6);
    Run(ID_CONVERT_REVERSE_COMPLEMENT);
    EXPECT_EQ(Text(), "AAGGTTCGGGTTTT");
    EXPECT_EQ(SelLow(), 2u);
    EXPECT_EQ(SelHigh(), 6u);
    SelectRange(0, 0);
    Run(fw::ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "AAAACCCGGGTTTT");
    EXPECT_EQ(SelLow(), 2u);
    EXPECT_EQ(SelHigh(), 6u);
    Run(fw::ID_EDIT_REDO);
    EXPECT_EQ(Text(), "AAGGTTCGGGTTTT");
    Run(fw::ID_EDIT_UNDO);
    Run(fw::ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "AAAACCCGGGTTTT");
    EXPECT_EQ(SelLow(), 4u);
    EXPECT_EQ(SelHigh(), 10u);
}

// Shuffles of selections and of the whole text, more of them than the undo depth: each Undo restores the text
// and selection before it, down to the depth, and Redo replays the shuffles. Every shuffle keeps the letters.
TEST_F(ConvertUndo, RandomizeUndoesThroughAHistoryDeeperThanTheDepth) {
    theApp.m_nUndoLevels = 3;
    theApp.m_nConversionOutput = 0;
    ASSERT_TRUE(Router().Execute(fw::ID_FILE_NEW));
    std::string start;
    for (int i = 0; i < 200; ++i)
        start.push_back("GATC"[(i * i + 3 * i) % 4]);
    Load(start);
    std::string sorted = start;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> states{Text()};
    const std::pair<std::uint64_t, std::uint64_t> ranges[] = {{0, 0}, {5, 190}, {150, 20}, {0, 0}, {100, 101}};
    for (const auto& [anchor, end] : ranges) {
        SelectRange(anchor, end);
        Run(ID_ANALYZE_RANDOMIZE);
        std::string now = Text();
        std::sort(now.begin(), now.end());
        ASSERT_EQ(now, sorted);
        if (anchor != end) {
            EXPECT_EQ(Text().substr(0, std::min(anchor, end)), states.back().substr(0, std::min(anchor, end)));
        }
        states.push_back(Text());
    }
    for (int k = 4; k >= 2; --k) {
        Run(fw::ID_EDIT_UNDO);
        EXPECT_EQ(Text(), states[k]) << k;
    }
    EXPECT_FALSE(Enabled(fw::ID_EDIT_UNDO));
    // The last undone shuffle was of the selection 20..150: its letters are selected again.
    EXPECT_EQ(SelLow(), 20u);
    EXPECT_EQ(SelHigh(), 150u);
    for (int k = 3; k <= 5; ++k) {
        Run(fw::ID_EDIT_REDO);
        EXPECT_EQ(Text(), states[k]) << k;
    }
    EXPECT_FALSE(Enabled(fw::ID_EDIT_REDO));
}

TEST_F(ConvertUndo, ProteinsCannotBeReverseComplemented) {
    ASSERT_TRUE(Router().Execute(ID_FILE_NEW_PROTEIN));
    Load("MKVLA", 'P');
    EXPECT_FALSE(Enabled(ID_CONVERT_REVERSE_COMPLEMENT));
    EXPECT_TRUE(Enabled(ID_ANALYZE_RANDOMIZE));
    Load("ACGT", 'G');
    EXPECT_TRUE(Enabled(ID_CONVERT_REVERSE_COMPLEMENT));
}

// Circularize and Linearize are changes the files keep: closing asks about them, and Yes writes the new
// topology to the window's file (the GenBank LOCUS line as Biopython reads it; the native file's topology
// field by hand). Undo has nothing to take back: its history holds letters only.
class TopologyChange : public EditorTest {
protected:
    // Closing the window's document as the close box does, answering the question with answer.
    QStringList Close(int answer) {
        QStringList asked;
        fw::MessageBox::SetResponder([&](const fw::MessageBoxRequest& r) {
            asked << r.text;
            return answer;
        });
        const bool closes = Doc()->SaveModified();
        EXPECT_EQ(closes, answer != fw::IDCANCEL);
        fw::MessageBox::SetResponder([](const fw::MessageBoxRequest&) { return int(fw::IDOK); });
        return asked;
    }
    static QString BiopythonTopology(const QString& path) {
        QProcess python;
        python.start("/usr/bin/python3", {"-c",
                                          "import sys, warnings\nwarnings.simplefilter('ignore')\n"
                                          "from Bio import SeqIO\nr = SeqIO.read(sys.argv[1], 'genbank')\n"
                                          "print(r.annotations.get('topology'), r.seq)",
                                          path});
        EXPECT_TRUE(python.waitForFinished(120000));
        return QString::fromLatin1(python.readAllStandardOutput()).trimmed();
    }
};

TEST_F(TopologyChange, MarksTheDocumentAndIsSavedWhenClosingSaysYes) {
    TARVELLE_NEED_PYTHON_MODULE("Bio");
    QTemporaryDir dir;
    const QString gbk = dir.filePath("ring.gbk");
    Load("ACGTACGTAAGG");
    ASSERT_TRUE(Doc()->DoSave(gbk));
    ASSERT_EQ(BiopythonTopology(gbk), "linear ACGTACGTAAGG");

    ASSERT_TRUE(Router().Execute(ID_CONVERT_CIRCULARIZE));
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Doc()->GetTitle(), "ring.gbk *");
    EXPECT_FALSE(Enabled(fw::ID_EDIT_UNDO));
    EXPECT_EQ(Close(fw::IDCANCEL), QStringList{"Save changes to ring.gbk?"});
    EXPECT_EQ(Close(fw::IDYES), QStringList{"Save changes to ring.gbk?"});
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(BiopythonTopology(gbk), "circular ACGTACGTAAGG");

    const QString native = dir.filePath("ring.seq");
    ASSERT_TRUE(Doc()->DoSave(native));
    ASSERT_TRUE(Router().Execute(ID_CONVERT_LINEARIZE));
    EXPECT_EQ(Close(fw::IDYES), QStringList{"Save changes to ring.seq?"});
    QFile file(native);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Tarvelle;Version 3.09;D;L;;ACGTACGTAAGG"));
}

// Circularize of a ring and Linearize of a line have nothing to do. The menu greys them, a click on the greyed
// item does nothing, the key path is refused, and the command reaching the document all the same (an item not
// yet brought up to date) leaves it as it was: not marked, nothing to undo, nothing asked at closing, and the
// file written again byte for byte (the native file's bytes by hand).
TEST_F(TopologyChange, TheTopologyTheSequenceAlreadyHasChangesNothing) {
    struct Case {
        const char* name;
        char topology;
        int command;
    };
    for (const Case& c :
         {Case{"Circularize", 'C', ID_CONVERT_CIRCULARIZE}, Case{"Linearize", 'L', ID_CONVERT_LINEARIZE}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("same.seq");
        const QByteArray bytes = QByteArray("Tarvelle;Version 3.09;D;") + c.topology + ";;ACGTACGTAAGG";
        auto written = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        Load("ACGTACGTAAGG", 'D', c.topology);
        ASSERT_TRUE(Doc()->DoSave(path));
        ASSERT_EQ(written(), bytes);
        Settle();

        QAction* item = Router().Action(c.command);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isEnabled());
        item->trigger();
        EXPECT_FALSE(Router().Execute(c.command));
        EXPECT_TRUE(Doc()->ExecuteCommand(c.command));
        Settle();

        EXPECT_EQ(Doc()->GetTopology(), c.topology);
        EXPECT_EQ(Text(), "ACGTACGTAAGG");
        EXPECT_FALSE(Doc()->IsModified());
        EXPECT_EQ(Doc()->GetTitle(), QStringLiteral("same.seq"));
        EXPECT_FALSE(Enabled(fw::ID_EDIT_UNDO));
        EXPECT_EQ(Close(fw::IDYES), QStringList{});
        ASSERT_TRUE(Doc()->DoSave(path));
        EXPECT_EQ(written(), bytes);
    }
}

} // namespace
