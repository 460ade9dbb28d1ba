// Start-up of the whole program: the main window, its bars and tabs, the command line, dropped files, the
// application's commands.
#include "AppTestSupport.h"
#include "ChildFrame.h"
#include "DocManager.h"
#include "DocTemplate.h"
#include "MainFrm.h"
#include "ResourceIds.h"
#include "ResultDoc.h"
#include "StatusBar.h"
#include "TabBar.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"
#include "TarvelleView.h"
#include "engine/ToolSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace apptest;

namespace {

// Each test starts from cleared settings and an empty list of opened URLs, so counts such as
// OpenedUrls().size() start from zero. TearDown ends the application only while theApp still
// returns a main window, since some tests end the run themselves.
class StartUp : public testing::Test {
protected:
    void SetUp() override {
        ClearSettings();
        OpenedUrls().clear();
    }
    void TearDown() override {
        if (theApp.GetMainWnd())
            EndApp();
    }
    static fw::MainFrame& Main() { return *theApp.GetMainWnd(); }
    static std::vector<fw::Document*> Documents() { return theApp.GetDocManager()->GetDocuments(); }
    // The tabs as the user sees them, once the event loop has brought them in step.
    static QStringList TabTexts() {
        QStringList texts;
        fw::TabBar* tabs = Main().GetTabBar();
        // The tab bar takes title and activation changes as posted events. Delivering them first
        // makes the texts match what the user would see; without this a renamed document could
        // still show its old tab text.
        QCoreApplication::sendPostedEvents(tabs);
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        return texts;
    }
};

// With no argument the start-up makes one new document. Its type and topology codes are the DNA
// and linear defaults, and the single child window is maximised under one tab.
TEST_F(StartUp, NoArgumentShowsOneEmptyLinearDnaDocumentNamedSequence1) {
    ASSERT_TRUE(StartApp());
    EXPECT_TRUE(Main().isVisible());
    ASSERT_EQ(Documents().size(), 1u);
    auto* doc = dynamic_cast<CTarvelleDoc*>(Documents()[0]);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Sequence 1");
    EXPECT_EQ(doc->GetType(), 'D');
    EXPECT_EQ(doc->GetTopology(), 'L');
    EXPECT_TRUE(doc->GetSequence().empty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(GetActiveSequenceDocument(), doc);
    // One child window, maximised, with one tab over it.
    ASSERT_EQ(Main().GetChildFrames().size(), 1u);
    EXPECT_TRUE(Main().GetChildFrames()[0]->isMaximized());
    EXPECT_TRUE(Main().GetTabBar()->isVisible());
    EXPECT_EQ(TabTexts(), QStringList{"Sequence 1"});
    EXPECT_TRUE(Main().windowTitle().startsWith("Tarvelle"));
}

TEST_F(StartUp, StatusBarHasTheMessagePaneAndFourPanesSizedByTheirBlanks) {
    ASSERT_TRUE(StartApp());
    fw::StatusBar* bar = Main().GetStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(theApp.m_pStatusBar, bar);
    ASSERT_EQ(bar->GetCount(), 5);
    EXPECT_EQ(bar->GetPaneText(0), "Ready");
    // Each pane must be at least as wide as its number of blanks in the bar's own font, and at
    // most 16 pixels wider. With 8-pixel spaces, pane 1 must lie between 592 and 608 pixels, and
    // pane 4 between 128 and 144.
    const int blanks[] = {74, 42, 36, 16};
    for (int pane = 1; pane <= 4; ++pane) {
        const int w = bar->GetPaneWidth(pane);
        const int text = bar->fontMetrics().horizontalAdvance(QString(blanks[pane - 1], QLatin1Char(' ')));
        EXPECT_GE(w, text) << pane;
        EXPECT_LE(w, text + 16) << pane;
    }
    // Using the 8-pixel example, pane 1 is at least 592 and four times pane 4 is at most 576, so
    // this holds.
    EXPECT_GT(bar->GetPaneWidth(1), 4 * bar->GetPaneWidth(4));
    // The position pane takes text written by the code, not only its blank sizing text.
    bar->SetPaneText(kPanePosition, "Ln: 1  Pos: 1");
    EXPECT_EQ(bar->GetPaneText(kPanePosition), "Ln: 1  Pos: 1");
}

TEST_F(StartUp, ToolbarButtonsInOrderWithTheirPrompts) {
    ASSERT_TRUE(StartApp());
    QToolBar* bar = Main().GetToolBar();
    ASSERT_NE(bar, nullptr);
    std::vector<int> ids;
    // Separators are recorded as 0, so the expected list marks each group break with 0. Every
    // other button carries its command id in data().
    for (QAction* a : bar->actions())
        ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
    const std::vector<int> expected = {fw::ID_FILE_NEW,
                                       fw::ID_FILE_OPEN,
                                       fw::ID_FILE_SAVE,
                                       0,
                                       fw::ID_EDIT_FIND,
                                       0,
                                       fw::ID_EDIT_UNDO,
                                       fw::ID_EDIT_REDO,
                                       0,
                                       fw::ID_EDIT_CUT,
                                       fw::ID_EDIT_COPY,
                                       fw::ID_EDIT_PASTE,
                                       0,
                                       ID_ANALYZE_FIND_PATTERN,
                                       ID_ANALYZE_RESTRICTION_MAPPING,
                                       ID_ANALYZE_ALIGN,
                                       ID_ANALYZE_NUCLEOSOME_POSITIONS,
                                       0,
                                       ID_HELP_CONTENTS,
                                       fw::ID_APP_EXIT};
    EXPECT_EQ(ids, expected);
    // One prompt string gives the button both its status-bar tip and its shorter tool tip.
    QAction* newButton = Main().Router().Action(fw::ID_FILE_NEW);
    EXPECT_EQ(newButton->statusTip(), "Create a new sequence file");
    EXPECT_EQ(newButton->toolTip(), "New");
    EXPECT_FALSE(newButton->icon().isNull());
    // A command nobody handles yet stays disabled; the application's own are enabled.
    Main().Router().UpdateAll();
    EXPECT_FALSE(Main().Router().Action(ID_ANALYZE_ALIGN)->isEnabled());
    EXPECT_TRUE(newButton->isEnabled());
    EXPECT_TRUE(Main().Router().Action(ID_HELP_CONTENTS)->isEnabled());
}

TEST_F(StartUp, FileArgumentOpensThatFile) {
    // The document keeps the absolute path even when the argument is relative. Its title is the
    // bare file name, and the topology comes from the file.
    ASSERT_TRUE(StartApp({DataPath("circular.seq")}));
    ASSERT_EQ(Documents().size(), 1u);
    auto* doc = dynamic_cast<CTarvelleDoc*>(Documents()[0]);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "circular.seq");
    EXPECT_EQ(doc->GetPathName(), QFileInfo(DataPath("circular.seq")).absoluteFilePath());
    EXPECT_EQ(doc->GetSequence(), "GATTACAGATTACA");
    EXPECT_EQ(doc->GetType(), 'D');
    EXPECT_EQ(doc->GetTopology(), 'C');
    EXPECT_EQ(TabTexts(), QStringList{"circular.seq"});

    // A second start with a protein text file: typed by its content.
    ASSERT_TRUE(StartApp({DataPath("protein.txt")}));
    auto* protein = dynamic_cast<CTarvelleDoc*>(GetActiveSequenceDocument());
    ASSERT_NE(protein, nullptr);
    EXPECT_EQ(protein->GetType(), 'P');
    EXPECT_EQ(protein->GetSequence(), "MKVLAAGIVGLLLA");
    EXPECT_EQ(protein->GetTitle(), "protein.txt");
}

TEST_F(StartUp, MissingFileEndsTheProgramWithoutAWindow) {
    // StartApp returns false when the named file cannot be opened. No document is made, and the
    // main window stays hidden.
    EXPECT_FALSE(StartApp({"/no/such/folder/none.seq"}));
    EXPECT_TRUE(Documents().empty());
    EXPECT_FALSE(Main().isVisible());
    EndApp();
    // The frame was made, so its destruction still wrote the settings back.
    EXPECT_TRUE(OpenSettings()->value("Path/Codon").isValid());
}

// Where the real program is not built, the test fails when the tools are required and is skipped otherwise.
void RequireProgram() {
    // FAIL() and GTEST_SKIP() only return from this helper, not from the calling test. Callers
    // must check IsSkipped() or HasFatalFailure() before going on.
    if (QFileInfo::exists(QStringLiteral(TARVELLE_BIN_DIR "/tarvelle")))
        return;
    if (testtools::ToolsRequired())
        FAIL() << "the tarvelle program is not built in " TARVELLE_BIN_DIR ", and TARVELLE_REQUIRE_TOOLS asks for it";
    GTEST_SKIP() << "the tarvelle program is not built in " TARVELLE_BIN_DIR;
}

// The real program, run offscreen as on a first run, with its settings and data in `config`.
void StartFirstRun(QProcess& process, const QTemporaryDir& config, const QStringList& arguments) {
    // The offscreen platform lets the program run without a display. Pointing both XDG directories
    // into the temporary folder means the run finds no earlier settings, and everything it writes
    // is removed with the folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("XDG_DATA_HOME", config.path() + "/data");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TARVELLE_BIN_DIR "/tarvelle"), arguments);
}

TEST_F(StartUp, MissingFileEndsTheRealProgramWithFailure) {
    // The check is needed because a fatal failure or skip inside RequireProgram does not stop this
    // test by itself.
    RequireProgram();
    if (IsSkipped() || HasFatalFailure())
        return;
    QTemporaryDir config;
    QProcess process;
    StartFirstRun(process, config, {"/no/such/folder/none.seq"});
    // The wait is capped at 20000 ms, so a program that hangs fails the test instead of blocking
    // the suite. A missing file must end the program normally with exit code 1.
    ASSERT_TRUE(process.waitForFinished(20000)) << "the program did not end";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    // The configuration file is written under the Tarvelle folder of XDG_CONFIG_HOME even though
    // the start failed.
    EXPECT_TRUE(QFileInfo::exists(config.path() + "/Tarvelle/Tarvelle.conf"));
    // The first run made the user's sequence folder with the samples laid beside the program copied in.
    for (const char* sample : {"pBAD30.gb", "sample-a.xdna", "hairpin-rna.seq"}) {
        QFile copied(config.path() + "/data/Tarvelle/sequences/" + sample);
        QFile original(QStringLiteral(TARVELLE_DATA_DIR "/sequences/") + sample);
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly)) << sample;
        ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << sample;
        EXPECT_EQ(copied.readAll(), original.readAll()) << sample;
    }
}

// Under a file-size limit smaller than the samples a first run copies, those copies fail as on a full disk;
// the program goes on and ends as it would without the limit, and leaves no part of a copy behind.
TEST_F(StartUp, WritesPastTheFileSizeLimitFailWithoutEndingTheRealProgram) {
    RequireProgram();
    if (IsSkipped() || HasFatalFailure())
        return;
    QTemporaryDir config;
    QProcess process;
    // As prlimit --fsize=8192 would; the largest sample is 31 kB.
    process.setChildProcessModifier([] {
        rlimit limit{8192, 8192};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    StartFirstRun(process, config, {"/no/such/folder/none.seq"});
    ASSERT_TRUE(process.waitForFinished(20000)) << "the program did not end";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QDir copies(config.path() + "/data/Tarvelle/sequences");
    // This sample must be absent: per the comment above, a copy that failed past the limit is not
    // left behind.
    EXPECT_FALSE(copies.exists("NC_005816_pPCP1.gb"));
    // Hidden files are listed too. A leftover temporary copy has no installed original of that
    // name, so opening the original fails and so does the test. Every file present must match its
    // original in full.
    for (const QFileInfo& file : copies.entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile copied(file.filePath());
        QFile original(QStringLiteral(TARVELLE_DATA_DIR "/sequences/") + file.fileName());
        ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
        EXPECT_EQ(copied.readAll(), original.readAll()) << file.fileName().toStdString();
    }
}

// New documents are numbered in one sequence regardless of type. The start-up document is Sequence
// 1, so the RNA, DNA and degenerate DNA commands make Sequences 2, 3 and 4. The newest becomes
// active, with tab index 3.
TEST_F(StartUp, FileNewCommandsNumberDocumentsAndSetTheirType) {
    ASSERT_TRUE(StartApp());
    fw::CommandRouter& router = Main().Router();
    EXPECT_TRUE(router.Execute(ID_FILE_NEW_RNA));
    EXPECT_TRUE(router.Execute(fw::ID_FILE_NEW));
    EXPECT_TRUE(router.Execute(ID_FILE_NEW_DEGENERATE_DNA));
    ASSERT_EQ(Documents().size(), 4u);
    auto type = [](fw::Document* d) { return static_cast<CTarvelleDoc*>(d)->GetType(); };
    EXPECT_EQ(Documents()[1]->GetTitle(), "Sequence 2");
    EXPECT_EQ(type(Documents()[1]), 'R');
    EXPECT_EQ(type(Documents()[2]), 'D');
    EXPECT_EQ(Documents()[3]->GetTitle(), "Sequence 4");
    EXPECT_EQ(type(Documents()[3]), 'G');
    EXPECT_EQ(static_cast<CTarvelleDoc*>(Documents()[3])->GetTopology(), 'L');
    EXPECT_EQ(GetActiveSequenceDocument(), Documents()[3]);
    EXPECT_EQ(TabTexts(), (QStringList{"Sequence 1", "Sequence 2", "Sequence 3", "Sequence 4"}));
    EXPECT_EQ(Main().GetTabBar()->currentIndex(), 3);
}

TEST_F(StartUp, TabBarFollowsTitlesActivationAndClosing) {
    ASSERT_TRUE(StartApp());
    Main().Router().Execute(fw::ID_FILE_NEW);
    ASSERT_EQ(Documents().size(), 2u);
    fw::Document* first = Documents()[0];
    // A title change made directly on the document reaches its tab. TabTexts delivers the posted
    // update.
    first->SetTitle("Renamed");
    EXPECT_EQ(TabTexts(), (QStringList{"Renamed", "Sequence 2"}));

    // Clicking a tab activates its window.
    Main().GetTabBar()->setCurrentIndex(0);
    EXPECT_EQ(GetActiveSequenceDocument(), first);

    // Closing a window removes its tab and its document; the last one gone hides the bar.
    Main().GetChildFrames()[0]->close();
    // Closing a child leaves its deletion to deferred-delete events. Sending them now removes the
    // frame and its document before the counts below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Documents().size(), 1u);
    EXPECT_EQ(TabTexts(), QStringList{"Sequence 2"});
    EXPECT_TRUE(Main().GetTabBar()->isVisible());
    // ID_FILE_CLOSE closes the active window. Once the last one is gone, the tab bar empties and
    // hides.
    Main().Router().Execute(fw::ID_FILE_CLOSE);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(Main().GetTabBar()->count(), 0);
    EXPECT_FALSE(Main().GetTabBar()->isVisible());
    // With no document open the main frame's own menu bar shows.
    QStringList menus;
    // The main frame's menu lacks Edit, Convert, Analyze and Window, which appear only while a
    // sequence window is active.
    for (QAction* a : Main().menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Options", "&View", "&Help"}));
}

TEST_F(StartUp, SequenceWindowShowsTheSequenceMenuBar) {
    ASSERT_TRUE(StartApp());
    // Processing events lets the active child's menu bar replace the frame's before it is read.
    // Actions with empty text are skipped, so only named menus are compared.
    QCoreApplication::processEvents();
    QStringList menus;
    for (QAction* a : Main().menuBar()->actions()) {
        if (!a->text().isEmpty())
            menus << a->text();
    }
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&Convert", "&Analyze", "&Options", "&View", "&Window", "&Help"}));
}

TEST_F(StartUp, DroppedFilesAreOpened) {
    ASSERT_TRUE(StartApp());
    EXPECT_TRUE(Main().acceptDrops());
    // Only local file URLs are opened. The https URL adds nothing, so the count is the start-up
    // document plus two files, opened in drop order.
    Main().OnDropFiles({QUrl::fromLocalFile(DataPath("short.fas")), QUrl::fromLocalFile(DataPath("protein.txt")),
                        QUrl("https://example.org/not-a-file.fas")});
    ASSERT_EQ(Documents().size(), 3u);
    EXPECT_EQ(Documents()[1]->GetTitle(), "short.fas");
    EXPECT_EQ(static_cast<CTarvelleDoc*>(Documents()[1])->GetSequence(), "ACGTACGTAACCGG");
    EXPECT_EQ(Documents()[2]->GetTitle(), "protein.txt");
    // A file that is already open activates its window instead.
    Main().OnDropFiles({QUrl::fromLocalFile(DataPath("short.fas"))});
    EXPECT_EQ(Documents().size(), 3u);
    EXPECT_EQ(GetActiveSequenceDocument(), Documents()[1]);
}

TEST_F(StartUp, HelpCommandsOpenTheHelpFileAndThePages) {
    ASSERT_TRUE(StartApp());
    fw::CommandRouter& router = Main().Router();
    ASSERT_TRUE(router.Execute(ID_HELP_CONTENTS));
    ASSERT_TRUE(router.Execute(ID_HELP_ENTREZ));
    ASSERT_TRUE(router.Execute(ID_HELP_BLAST));
    ASSERT_EQ(OpenedUrls().size(), 3u);
    // The help path is built by plain concatenation, which relies on GetProgramFolder() ending in
    // a separator. The two web commands open https pages whose hosts are checked by name only.
    EXPECT_EQ(OpenedUrls()[0], QUrl::fromLocalFile(GetProgramFolder() + "Help/tarvelle.html"));
    EXPECT_EQ(OpenedUrls()[1].scheme(), "https");
    EXPECT_TRUE(OpenedUrls()[1].host().contains("pubmed"));
    EXPECT_TRUE(OpenedUrls()[2].host().contains("blast"));
}

TEST_F(StartUp, ExitCommandEndsTheRunAndWritesTheSettings) {
    ASSERT_TRUE(StartApp());
    // A non-default value makes it visible whether the exit path really wrote the settings.
    theApp.m_nGroupsPerLine = 4;
    ASSERT_TRUE(Main().Router().Execute(fw::ID_APP_EXIT));
    EXPECT_TRUE(Main().IsDestroyed());
    EXPECT_EQ(OpenSettings()->value("Options/NumberOfGroups").toInt(), 4);
}

TEST_F(StartUp, ResultTemplateOpensEmptyWindowsAndTheirFilesOpenNothing) {
    ASSERT_TRUE(StartApp());
    // An empty path asks the result template for a new, empty document rather than a file. That
    // result document is the second document open.
    ASSERT_NE(dynamic_cast<CResultDoc*>(theApp.m_pResultTemplate->OpenDocumentFile(QString())), nullptr);
    EXPECT_EQ(Documents().size(), 2u);
    // The result and plot documents take no file: such a name opens nothing.
    EXPECT_EQ(theApp.OpenDocumentFile(DataPath("map.emf")), nullptr);
    EXPECT_EQ(theApp.OpenDocumentFile(DataPath("map.wmf")), nullptr);
    EXPECT_EQ(Documents().size(), 2u);
}

} // namespace

namespace {

// The panes and the main window's title follow the active document at once.
class ActiveFollowing : public StartUp {
protected:
    static QString Pane(int pane) { return Main().GetStatusBar()->GetPaneText(pane); }
    // One round of event processing may post further events, such as an activation that then
    // updates the title. Five rounds let such chains finish before a pane or title is read.
    static void Settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    static CTarvelleDoc* Active() { return dynamic_cast<CTarvelleDoc*>(GetActiveSequenceDocument()); }
};

// Circularising and linearising update the topology pane without Settle(). New documents change
// the type pane once their activation events have run.
TEST_F(ActiveFollowing, TypeAndTopologyPanesFollowTheDocumentAtOnce) {
    ASSERT_TRUE(StartApp());
    Active()->InsertText(0, "ACGTACGT");
    Settle();
    EXPECT_EQ(Pane(kPaneTopology), "Linear");
    ASSERT_TRUE(Main().Router().Execute(ID_CONVERT_CIRCULARIZE));
    EXPECT_EQ(Pane(kPaneTopology), "Circular");
    ASSERT_TRUE(Main().Router().Execute(ID_CONVERT_LINEARIZE));
    EXPECT_EQ(Pane(kPaneTopology), "Linear");
    ASSERT_TRUE(Main().Router().Execute(ID_FILE_NEW_PROTEIN));
    Settle();
    EXPECT_EQ(Active()->GetType(), 'P');
    EXPECT_EQ(Pane(kPaneType), "Protein");
    ASSERT_TRUE(Main().Router().Execute(ID_FILE_NEW_RNA));
    Settle();
    EXPECT_EQ(Pane(kPaneType), "RNA");
}

// The arguments are a zero-based start and an exclusive end. (92, 98) shows 93 to 98 with length
// 98 − 92 = 6, and an empty selection such as (5, 5) gives an empty string.
TEST(SelectionPane, CountsResiduesFromOne) {
    // Residues 93 to 98 are the indexes 92 to 97.
    EXPECT_EQ(SelectionPaneText(92, 98), "Selection: 93 - 98; Length: 6");
    EXPECT_EQ(SelectionPaneText(0, 1), "Selection: 1 - 1; Length: 1");
    EXPECT_EQ(SelectionPaneText(5, 5), "");
}

TEST_F(ActiveFollowing, MainTitleNamesTheActiveDocumentOnly) {
    // Opening a copy in a temporary folder leaves the installed sample untouched.
    QTemporaryDir dir;
    const QString path = dir.path() + "/pBAD30.gb";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELLE_DATA_DIR "/sequences/pBAD30.gb"), path));
    ASSERT_TRUE(StartApp());
    fw::ChildFrame* first = Main().GetChildFrames().at(0);
    ASSERT_TRUE(first->isMaximized());
    // While the child is maximised, the active title appears in square brackets after the program
    // name.
    EXPECT_EQ(Main().windowTitle(), "Tarvelle - [Sequence 1]");
    ASSERT_NE(theApp.OpenDocumentFile(path), nullptr);
    Settle();
    EXPECT_EQ(Main().windowTitle(), "Tarvelle - [pBAD30.gb]");
    // Back to Sequence 1, then a change of its title.
    Main().GetTabBar()->setCurrentIndex(0);
    Settle();
    EXPECT_EQ(Main().windowTitle(), "Tarvelle - [Sequence 1]");
    Active()->InsertText(0, "A");
    Settle();
    // An edit marks the document modified, which adds " *" to its title in the main window.
    EXPECT_EQ(Main().windowTitle(), "Tarvelle - [Sequence 1 *]");
    // Tiled, nothing is maximised: the active title alone, never one kept from before.
    ASSERT_TRUE(Main().Router().Execute(fw::ID_WINDOW_TILE_HORZ));
    Settle();
    ASSERT_FALSE(Main().MDIGetActive()->isMaximized());
    EXPECT_EQ(Main().windowTitle(), "Tarvelle - " + Main().MDIGetActive()->GetActiveDocument()->GetTitle());
    Active()->SetModifiedFlag(false);
    Settle();
    EXPECT_EQ(Main().windowTitle(), "Tarvelle - " + Main().MDIGetActive()->GetActiveDocument()->GetTitle());
}

// Three windows are made so that, after the maximised one closes, two remain and the next active
// one can be checked.
TEST_F(ActiveFollowing, ClosingAMaximisedWindowLeavesTheNextMaximised) {
    ASSERT_TRUE(StartApp());
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
    Settle();
    ASSERT_EQ(Main().GetChildFrames().size(), 3u);
    // The active window is maximised explicitly, so the test does not depend on new windows
    // opening maximised.
    Main().MDIGetActive()->showMaximized();
    Settle();
    ASSERT_TRUE(Main().MDIGetActive()->isMaximized());
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_CLOSE));
    Settle();
    ASSERT_EQ(Main().GetChildFrames().size(), 2u);
    ASSERT_NE(Main().MDIGetActive(), nullptr);
    EXPECT_TRUE(Main().MDIGetActive()->isMaximized());
    EXPECT_EQ(Main().windowTitle(), "Tarvelle - [" + Main().MDIGetActive()->GetActiveDocument()->GetTitle() + "]");
    // A window that was not maximised leaves the next as it was.
    Main().MDIGetActive()->showNormal();
    Settle();
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_CLOSE));
    Settle();
    ASSERT_EQ(Main().GetChildFrames().size(), 1u);
    EXPECT_FALSE(Main().MDIGetActive()->isMaximized());
}

} // namespace
