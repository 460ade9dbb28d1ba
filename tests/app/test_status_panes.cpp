// Status panes 1 to 4 belong to the sequence windows: whenever a result, plot or alignment window is the
// active one they are blank, however it became active (a command that opened it, its tab, the end of an
// alignment run), and the sequence window's own panes come back with it.
#include "AlignTestSupport.h"
#include "ChildFrame.h"
#include "CommandRouter.h"
#include "DrewPlotDoc.h"
#include "RandomText.h"
#include "ResultDoc.h"
#include "StatusBar.h"
#include "StatusPanes.h"
#include "TabBar.h"
#include "TarvelleView.h"

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>

using namespace aligntest;

namespace {

using testtools::RandomText;

class StatusPanes : public AlignWindow {
protected:
    void SetUp() override {
        apptest::ClearPendingQuit();
        AlignWindow::SetUp();
    }
    static fw::MainFrame& Main() { return *theApp.GetMainWnd(); }
    static QString Pane(int pane) { return Main().GetStatusBar()->GetPaneText(pane); }
    // Panes 1 to 4, joined by " | ".
    static std::string Panes() {
        QStringList panes;
        for (int pane = kPaneSelection; pane <= kPaneTopology; ++pane)
            panes << Pane(pane);
        return panes.join(" | ").toStdString();
    }
    static std::string Blank() { return " |  |  | "; }
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // A sequence window in front, with the focus, showing its panes.
    static CTarvelleView* Editor(CTarvelleDoc* doc) {
        if (!doc || doc->GetViews().empty())
            return nullptr;
        auto* view = dynamic_cast<CTarvelleView*>(doc->GetViews().front());
        view->GetParentFrame()->ActivateFrame();
        view->setFocus();
        Settle();
        view->viewport()->repaint();
        Settle();
        return view;
    }
    // Clicks the tab of the frame, as the user does.
    static void ClickTab(fw::ChildFrame* frame) {
        fw::TabBar* tabs = Main().GetTabBar();
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->WindowAt(i) == frame) {
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
                Settle();
                return;
            }
        }
        FAIL() << "no tab for the window";
    }
    static bool ActiveIsSequence() { return dynamic_cast<CTarvelleDoc*>(Main().GetActiveDocument()) != nullptr; }
};

// While it lives no widget hears that it got the focus, as under a window manager that leaves the focus
// where it was when the program brings a window to the front: the panes must not depend on it.
class NoFocusNews : public QObject {
public:
    NoFocusNews() { qApp->installEventFilter(this); }
    ~NoFocusNews() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::FocusIn; }
};

struct OpeningCommand {
    const char* name;
    int command;
    char type;
    std::size_t length;
};

void PrintTo(const OpeningCommand& c, std::ostream* os) {
    *os << c.name;
}

class PanesAfterACommand : public StatusPanes, public testing::WithParamInterface<OpeningCommand> {};

TEST_P(PanesAfterACommand, TheWindowItOpensShowsThemBlank) {
    const OpeningCommand& c = GetParam();
    CTarvelleDoc* doc =
        NewSequence("Sequence 1", RandomText(c.length, 5, c.type == 'P' ? "ACDEFGHIKLMNPQRSTVWY" : "GATC"), c.type);
    ASSERT_NE(Editor(doc), nullptr);
    ASSERT_EQ(Pane(kPaneTopology), "Linear");
    ASSERT_EQ(Pane(kPanePosition), "Ln: 1  Pos: 1");

    NoFocusNews noFocus;
    ASSERT_TRUE(Main().Router().Execute(c.command));
    Settle();
    ASSERT_FALSE(ActiveIsSequence());
    EXPECT_EQ(Panes(), Blank());
}

INSTANTIATE_TEST_SUITE_P(Commands, PanesAfterACommand,
                         testing::Values(OpeningCommand{"List", ID_ANALYZE_LIST, 'D', 300},
                                         OpeningCommand{"Translate", ID_ANALYZE_TRANSLATE_3PHASE, 'D', 300},
                                         OpeningCommand{"Nucleosomes", ID_ANALYZE_NUCLEOSOME_POSITIONS, 'D', 300},
                                         OpeningCommand{"Hydrophobicity", ID_ANALYZE_HYDROPHOBICITY, 'P', 60}),
                         [](const testing::TestParamInfo<OpeningCommand>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StatusPanes, ATabClickBlanksThemAndTheSequenceTabBringsThemBack) {
    CTarvelleDoc* doc = NewSequence("Sequence 1", RandomText(200, 7, "GATC"), 'D');
    CTarvelleView* editor = Editor(doc);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(Main().Router().Execute(ID_ANALYZE_LIST));
    Settle();
    fw::ChildFrame* list = Main().MDIGetActive();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(dynamic_cast<CResultDoc*>(list->GetActiveDocument()), nullptr);

    ClickTab(editor->GetParentFrame());
    ASSERT_TRUE(ActiveIsSequence());
    EXPECT_EQ(Pane(kPanePosition), "Ln: 1  Pos: 1");
    EXPECT_EQ(Pane(kPaneType), "DNA");
    EXPECT_EQ(Pane(kPaneTopology), "Linear");

    NoFocusNews noFocus;
    ClickTab(list);
    ASSERT_EQ(Main().MDIGetActive(), list);
    EXPECT_EQ(Panes(), Blank());

    // Back again: the sequence window's panes, its selection included.
    editor->m_nSelStart = 10;
    editor->m_nSelEnd = 4;
    ClickTab(editor->GetParentFrame());
    editor->viewport()->repaint();
    Settle();
    EXPECT_EQ(Pane(kPaneSelection), "Selection: 5 - 10; Length: 6");
    EXPECT_EQ(Pane(kPaneType), "DNA");
    EXPECT_EQ(Pane(kPaneTopology), "Linear");
}

TEST_F(StatusPanes, TheAlignmentWindowShowsThemBlankAtTheEndOfItsRun) {
    const std::vector<FastaRecord> globins = ReadFasta(Globins());
    ASSERT_GE(globins.size(), 2u);
    CTarvelleDoc* first = NewSequence("first", globins[0].sequence, 'P');
    ASSERT_NE(NewSequence("second", globins[1].sequence, 'P'), nullptr);
    ASSERT_NE(Editor(first), nullptr);
    ASSERT_EQ(Pane(kPaneType), "Protein");

    NoFocusNews noFocus;
    CAlignDoc* alignment = Align({0, 1});
    ASSERT_NE(alignment, nullptr);
    Settle();
    ASSERT_EQ(Main().GetActiveDocument(), alignment);
    EXPECT_EQ(Panes(), Blank());
}

TEST_F(StatusPanes, ASequenceChangedBehindAPlotWritesNothingThere) {
    CTarvelleDoc* doc = NewSequence("Sequence 1", RandomText(60, 9, "ACDEFGHIKLMNPQRSTVWY"), 'P');
    ASSERT_NE(Editor(doc), nullptr);
    ASSERT_TRUE(Main().Router().Execute(ID_ANALYZE_HYDROPHILICITY));
    Settle();
    ASSERT_NE(dynamic_cast<CDrewPlotDoc*>(Main().GetActiveDocument()), nullptr);
    doc->SetTopology('C');
    doc->UpdateAllViews(nullptr);
    Settle();
    EXPECT_EQ(Panes(), Blank());
}

} // namespace
