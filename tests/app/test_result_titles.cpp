// The titles of the windows the analysis commands open from a sequence: the sequence window's title without
// its extension and without its modified mark, whichever command made them; an alignment names its rows the
// same way. A result, plot or alignment window is never modified, so its title never ends in " *".
#include "test_options_fixture.h"

#include "AlignTestSupport.h"
#include "AppState.h"
#include "ChildFrame.h"
#include "DrewPlotDoc.h"
#include "RandomText.h"
#include "ResultDoc.h"

#include <QTimer>

#include <set>

using namespace optionstest;

namespace {

using testtools::RandomText;

// Chooses how a command is started: None runs it straight through the router, while the other two
// open a property sheet first and confirm it.
enum class Sheet { None, Enzymes, Factors };

// One analysis command under test; type is the sequence kind handed to Load, 'D' or 'P', and
// decides which random text is loaded.
struct TitledCommand {
    const char* name;
    int command;
    char type;
    Sheet sheet;
    std::vector<const char*> titles; // of the windows opened, in order; %1 is the sequence's base name
};

// One way of naming the sequence window: "Sequence 1" has no extension, so its base stays whole,
// while "x.seq" loses ".seq" and becomes "x".
struct Titling {
    const char* name;
    const char* title; // given to the sequence window before it is modified
    const char* base;  // what the windows made from it name it
};

// Gives gtest a short label for the parameter in failure output instead of a dump of the struct's
// bytes.
void PrintTo(const TitledCommand& c, std::ostream* os) {
    *os << c.name;
}

void PrintTo(const Titling& t, std::ostream* os) {
    *os << t.title;
}

// Each case pairs one command with one titling; the instantiation below gives 8 × 2 = 16 cases.
class ResultTitles : public OptionsTest, public testing::WithParamInterface<std::tuple<TitledCommand, Titling>> {
protected:
    void SetUp() override {
        apptest::ClearPendingQuit();
        OptionsTest::SetUp();
        // The enzyme and TransFac files must be set so the restriction and factor commands find
        // their data when their sheets are confirmed.
        theApp.m_strEnzymeFile = QStringLiteral(TARVELLE_DATA_DIR "/Enzymes/default.txt");
        theApp.m_strTransFacFile = QStringLiteral(TARVELLE_DATA_DIR "/transfac.db");
        theApp.m_transFacFormat = TransFacFormat{1, 0, 0, 0};
        // All enzymes and not only the selected ones, so confirming the enzyme sheet unchanged
        // still scans with a full set.
        theApp.GetEnzymeOptions().allEnzymes = 1;
        theApp.GetEnzymeOptions().selectedOnly = 0;
        // Each case is the first window of its kind in a run of the program.
        for (int CAppState::*counter :
             {&CAppState::m_nListCount, &CAppState::m_nTranslationCount, &CAppState::m_nNucleosomeCount,
              &CAppState::m_nRestrictionCount, &CAppState::m_nTransFacCount})
            AppState().*counter = -1;
    }
    // Snapshot of the open frames, so the test can tell which frames a command added.
    static std::set<fw::ChildFrame*> Frames() {
        const std::vector<fw::ChildFrame*> frames = Main().GetChildFrames();
        return {frames.begin(), frames.end()};
    }
};

TEST_P(ResultTitles, NameTheSequenceWithoutExtensionOrMark) {
    const auto& [c, t] = GetParam();
    // A stretch with factor and enzyme sites, long enough for the nucleosome windows.
    const std::string text = c.type == 'P' ? RandomText(80, 3, "ACDEFGHIKLMNPQRSTVWY")
                                           : "GGTATAAAAGCCACGTGAACCAATCCGAATTC" + RandomText(300, 4, "GATC");
    Load(text, c.type);
    Doc()->SetTitle(QString::fromLatin1(t.title));
    // Marks the sequence modified so its title gains " *"; the assert proves the mark is there,
    // which gives meaning to the later check that result titles lack it.
    Doc()->SetModifiedFlag(true);
    ASSERT_EQ(Doc()->GetTitle(), QString::fromLatin1(t.title) + " *");

    const std::set<fw::ChildFrame*> before = Frames();
    switch (c.sheet) {
    case Sheet::None:
        ASSERT_TRUE(Router().Execute(c.command));
        break;
    case Sheet::Enzymes:
        RunSheet(c.command, [](fw::PropertySheet& sheet) { sheet.PressOK(); });
        break;
    case Sheet::Factors:
        RunSheet(c.command, [](fw::PropertySheet& sheet) {
            // The factor command's settings are on page 2 of its sheet, so that page is made
            // active before OK.
            sheet.SetActivePage(2);
            sheet.PressOK();
        });
        break;
    }
    // Lets queued work finish so every window the command opens exists before the frames are read.
    Settle();
    QStringList opened;
    // Frames are read in the order GetChildFrames returns them, and the titles are compared in
    // that order, so two-window commands must open theirs in the listed order.
    for (fw::ChildFrame* frame : Main().GetChildFrames()) {
        if (before.count(frame))
            continue;
        fw::Document* doc = frame->GetActiveDocument();
        ASSERT_NE(doc, nullptr);
        EXPECT_FALSE(doc->IsModified());
        opened << doc->GetTitle();
        // The frame's caption must match the document title exactly, so a mark or extension cannot
        // reappear in the caption alone.
        EXPECT_EQ(frame->windowTitle(), doc->GetTitle());
    }
    QStringList expected;
    // For example, "Graphic Map - %1" with base "x" becomes "Graphic Map - x".
    for (const char* title : c.titles)
        expected << QString::fromLatin1(title).arg(QString::fromLatin1(t.base));
    // Comparing the joined strings shows every opened title in one failure message.
    EXPECT_EQ(opened.join(" / ").toStdString(), expected.join(" / ").toStdString());
    // None of these commands may raise a message box.
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ResultTitles,
    testing::Combine(
        testing::Values(
            TitledCommand{"List", ID_ANALYZE_LIST, 'D', Sheet::None, {"Sequence List - %1"}},
            TitledCommand{"Translate", ID_ANALYZE_TRANSLATE_6PHASE, 'D', Sheet::None, {"Translation - %1"}},
            TitledCommand{
                "Nucleosomes", ID_ANALYZE_NUCLEOSOME_POSITIONS, 'D', Sheet::None, {"Nucleosome Positions - %1"}},
            TitledCommand{
                "Hydrophobicity", ID_ANALYZE_HYDROPHOBICITY, 'P', Sheet::None, {"Hydrophobicity Profile - %1"}},
            TitledCommand{
                "Hydrophilicity", ID_ANALYZE_HYDROPHILICITY, 'P', Sheet::None, {"Hydrophilicity Profile - %1"}},
            TitledCommand{"Antigenicity", ID_ANALYZE_ANTIGENICITY, 'P', Sheet::None, {"Antigenicity Profile - %1"}},
            TitledCommand{"RestrictionMapping",
                          ID_ANALYZE_RESTRICTION_MAPPING,
                          'D',
                          Sheet::Enzymes,
                          {"Graphic Map - %1", "Restriction Map - %1"}},
            TitledCommand{"TranscriptionFactors",
                          ID_ANALYZE_TRANSCRIPTION_FACTORS,
                          'D',
                          Sheet::Factors,
                          {"TransFac Graphic Map - %1", "TransFac Analysis - %1"}}),
        testing::Values(Titling{"Untitled", "Sequence 1", "Sequence 1"}, Titling{"Titled", "x.seq", "x"})),
    [](const testing::TestParamInfo<std::tuple<TitledCommand, Titling>>& info) {
        // Test names join the two names, such as "ListUntitled" or "TranscriptionFactorsTitled".
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

class AlignmentTitles : public aligntest::AlignWindow {};

TEST_F(AlignmentTitles, RowsAreNamedWithoutExtensionOrMark) {
    const std::vector<aligntest::FastaRecord> globins = aligntest::ReadFasta(aligntest::Globins());
    // The alignment needs at least two records, one for each naming case.
    ASSERT_GE(globins.size(), 2u);
    CTarvelleDoc* untitled = NewSequence("Sequence 1", globins[0].sequence, 'P');
    CTarvelleDoc* titled = NewSequence("x.seq", globins[1].sequence, 'P');
    ASSERT_TRUE(untitled && titled);
    untitled->SetModifiedFlag(true);
    titled->SetModifiedFlag(true);
    ASSERT_EQ(untitled->GetTitle(), "Sequence 1 *");
    ASSERT_EQ(titled->GetTitle(), "x.seq *");

    // Aligns the two sequences opened above, by their indices 0 and 1.
    CAlignDoc* doc = Align({0, 1});
    ASSERT_NE(doc, nullptr);
    // The list the alignment dialog shows already uses the stripped names, before the alignment
    // document holds them.
    EXPECT_EQ(m_listTexts.join(" / ").toStdString(), "Sequence 1 / x");
    ASSERT_EQ(doc->GetSequenceNames().size(), 2u);
    EXPECT_EQ(doc->GetSequenceNames()[0].toStdString(), "Sequence 1");
    EXPECT_EQ(doc->GetSequenceNames()[1].toStdString(), "x");
    // The alignment window keeps its own fixed title rather than taking one from its sequences.
    EXPECT_EQ(doc->GetTitle(), "Alignment");
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
