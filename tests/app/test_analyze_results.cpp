// Analyze > List, Restriction Mapping and Transcription Factors up to their result windows: titles, numbering,
// first positions, display flags and the hit set the windows share. pBAD30 positions come from Biopython's
// Bio.Restriction (as in the scan tests); the circular EcoRI case is worked out by hand.
#include "test_options_fixture.h"

#include "ChildFrame.h"
#include "ResultDoc.h"

#include <QFile>
#include <QTemporaryDir>

using namespace optionstest;

namespace {

class AnalyzeResults : public OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        theApp.m_strEnzymeFile = QStringLiteral(TARVELLE_DATA_DIR "/Enzymes/default.txt");
        theApp.m_strTransFacFile = QStringLiteral(TARVELLE_DATA_DIR "/transfac.db");
        theApp.m_transFacFormat = TransFacFormat{1, 0, 0, 0};
        theApp.GetEnzymeOptions().allEnzymes = 1;
        theApp.GetEnzymeOptions().selectedOnly = 0;
    }
    // The result windows open now, in the order they were made.
    static std::vector<CResultDoc*> Results() {
        std::vector<CResultDoc*> out;
        for (fw::ChildFrame* frame : Main().GetChildFrames()) {
            fw::View* view = frame->GetActiveView();
            if (auto* doc = view ? dynamic_cast<CResultDoc*>(view->GetDocument()) : nullptr)
                out.push_back(doc);
        }
        return out;
    }
    // Brings the editor window back to the front, as a click on its tab does.
    static void Activate(fw::ChildFrame* editor) {
        editor->ActivateFrame();
        Settle();
    }
    static void Select(std::uint64_t anchor, std::uint64_t end) {
        View()->m_nSelStart = anchor;
        View()->m_nSelEnd = end;
        Settle();
    }
    static const SiteHit* Hit(const SiteHitSet& set, const std::string& name) {
        for (const SiteHit& hit : set.hits)
            if (hit.name == name)
                return &hit;
        return nullptr;
    }
};

TEST_F(AnalyzeResults, ListingsAreNumberedAndStartAtTheLowerSelectionEnd) {
    Load("ACGTACGTAC", 'D', 'C');
    Doc()->SetTitle("a.b.seq");
    fw::ChildFrame* editor = Main().MDIGetActive();
    ASSERT_TRUE(Router().Execute(ID_ANALYZE_LIST));
    Activate(editor);
    Select(8, 3); // right to left
    ASSERT_TRUE(Router().Execute(ID_ANALYZE_LIST));
    const std::vector<CResultDoc*> results = Results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->GetTitle(), "Sequence List - a.b");
    EXPECT_EQ(results[0]->GetSequence(), "ACGTACGTAC");
    EXPECT_EQ(results[0]->GetStart(), 1);
    EXPECT_EQ(results[0]->GetTopology(), 'C');
    EXPECT_EQ(results[0]->GetDisplayFlags(), 2);
    EXPECT_EQ(results[0]->GetMapOptions(), 0x4000);
    EXPECT_EQ(results[0]->GetHitSet(), nullptr);
    EXPECT_EQ(results[1]->GetTitle(), "Sequence List - a.b [1]");
    EXPECT_EQ(results[1]->GetSequence(), "TACGT");
    EXPECT_EQ(results[1]->GetStart(), 4);
    EXPECT_EQ(results[1]->GetLength(), 5);
    // A part of a circular molecule is not a circle of its own.
    EXPECT_EQ(results[1]->GetTopology(), 'L');
}

TEST_F(AnalyzeResults, RestrictionMappingOfPbad30OpensTwoWindowsOfOneScan) {
    auto* opened =
        dynamic_cast<CTarvelleDoc*>(theApp.OpenDocumentFile(QStringLiteral(TARVELLE_DATA_DIR "/sequences/pBAD30.gb")));
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->GetTopology(), 'C');
    const std::string plasmid = opened->GetSequence();
    fw::ChildFrame* editor = Main().MDIGetActive();
    CTarvelleView* view = View();
    RunSheet(ID_ANALYZE_RESTRICTION_MAPPING, [](fw::PropertySheet& sheet) { sheet.PressOK(); });
    std::vector<CResultDoc*> results = Results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->GetTitle(), "Graphic Map - pBAD30");
    EXPECT_EQ(results[0]->GetDisplayFlags(), 4);
    EXPECT_EQ(results[1]->GetTitle(), "Restriction Map - pBAD30");
    EXPECT_EQ(results[1]->GetDisplayFlags(), 0x1A);
    for (CResultDoc* result : results) {
        EXPECT_EQ(result->GetHitSet().get(), view->GetHitSet());
        EXPECT_EQ(result->GetSequence(), plasmid);
        EXPECT_EQ(result->GetStart(), 1);
        EXPECT_EQ(result->GetTopology(), 'C');
    }
    const SiteHit* ecoRI = Hit(*results[1]->GetHitSet(), "EcoRI");
    ASSERT_NE(ecoRI, nullptr);
    EXPECT_EQ(std::vector<int>(ecoRI->positions.begin(), ecoRI->positions.end()), std::vector<int>({2292}));

    // A second run: both windows carry the same number; the first windows keep their own hit set.
    const SiteHitSet* first = view->GetHitSet();
    Activate(editor);
    RunSheet(ID_ANALYZE_RESTRICTION_MAPPING, [](fw::PropertySheet& sheet) { sheet.PressOK(); });
    results = Results();
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[2]->GetTitle(), "Graphic Map - pBAD30 [1]");
    EXPECT_EQ(results[3]->GetTitle(), "Restriction Map - pBAD30 [1]");
    EXPECT_EQ(results[0]->GetHitSet().get(), first);
    EXPECT_NE(results[2]->GetHitSet().get(), first);
    EXPECT_EQ(results[2]->GetHitSet(), results[3]->GetHitSet());

    // Selected enzymes only, none marked: the message, and no window.
    Activate(editor);
    theApp.GetEnzymeOptions().allEnzymes = 0;
    theApp.GetEnzymeOptions().selectedOnly = 1;
    Messages().clear();
    RunSheet(ID_ANALYZE_RESTRICTION_MAPPING, [](fw::PropertySheet& sheet) { sheet.PressOK(); });
    EXPECT_EQ(Messages(),
              std::vector<QString>{"You chose to use only the selected enzymes,\nbut did not select any enzymes."});
    EXPECT_EQ(Results().size(), 4u);
}

// ATTCAAAAGA read as a circle holds GAATTC across its end (at 9); a selection of those letters does not.
TEST_F(AnalyzeResults, ASelectionIsScannedAsLinear) {
    theApp.m_transFacFormat = TransFacFormat{0, 0, 0, 1};
    Load("CCATTCAAAAGACC", 'D', 'C');
    Select(2, 12);
    fw::ChildFrame* editor = Main().MDIGetActive();
    RunSheet(ID_ANALYZE_RESTRICTION_MAPPING, [](fw::PropertySheet& sheet) { sheet.PressOK(); });
    std::vector<CResultDoc*> results = Results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->GetTitle().left(18), "Restriction Map - ");
    EXPECT_EQ(results[0]->GetDisplayFlags(), 8);
    EXPECT_EQ(results[0]->GetStart(), 3);
    EXPECT_EQ(results[0]->GetTopology(), 'L');
    const SiteHit* ecoRI = Hit(*results[0]->GetHitSet(), "EcoRI");
    ASSERT_NE(ecoRI, nullptr);
    EXPECT_TRUE(ecoRI->positions.empty());

    Activate(editor);
    Load("ATTCAAAAGA", 'D', 'C');
    RunSheet(ID_ANALYZE_RESTRICTION_MAPPING, [](fw::PropertySheet& sheet) { sheet.PressOK(); });
    results = Results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1]->GetTopology(), 'C');
    ecoRI = Hit(*results[1]->GetHitSet(), "EcoRI");
    ASSERT_NE(ecoRI, nullptr);
    EXPECT_EQ(std::vector<int>(ecoRI->positions.begin(), ecoRI->positions.end()), std::vector<int>({9}));
}

TEST_F(AnalyzeResults, FactorSearchWindowsShareTheirNumber) {
    Load("GGTATAAAAGCCACGTGAACCAATCC");
    Doc()->SetTitle("x");
    RunSheet(ID_ANALYZE_TRANSCRIPTION_FACTORS, [](fw::PropertySheet& sheet) {
        sheet.SetActivePage(2);
        sheet.PressOK();
    });
    const std::vector<CResultDoc*> results = Results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->GetTitle(), "TransFac Graphic Map - x");
    EXPECT_EQ(results[1]->GetTitle(), "TransFac Analysis - x");
    EXPECT_EQ(results[0]->GetDisplayFlags(), 4);
    EXPECT_EQ(results[1]->GetDisplayFlags(), 0x1A);
    EXPECT_EQ(results[0]->GetHitSet(), results[1]->GetHitSet());
    EXPECT_FALSE(results[0]->GetHitSet()->hits.empty());
}

} // namespace
