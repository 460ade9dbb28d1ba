// The commands that open plot windows from a sequence (the profiles, Nucleosome Positions), the database
// link and the help, driven through the command route of the running program.
#include "AppState.h"
#include "AppTestSupport.h"
#include "ChildFrame.h"
#include "CodonTable.h"
#include "CommandRouter.h"
#include "DocTemplate.h"
#include "DrewPlotDoc.h"
#include "HeldWorkers.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "NucleosomePositioning.h"
#include "ProgramRun.h"
#include "ProgressDialog.h"
#include "PropertyProfile.h"
#include "RandomText.h"
#include "ResourceIds.h"
#include "Resources.h"
#include "ResultDoc.h"
#include "ResultView.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"
#include "TarvelleView.h"
#include "TextMapModel.h"
#include "WorkerThread.h"
#include "engine/ToolSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocumentFragment>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using namespace apptest;

namespace {

using testtools::RandomDna;

// Fixture over the sequence window run. Each test loads text into the window's document, sets a
// selection, runs an Analyze command through the main window's router and then inspects the
// document of whichever window became active.
class AnalysisWindows : public SequenceWindowRun {
protected:
    // The pending quit is cleared before the base class's own setup runs.
    void SetUp() override {
        ClearPendingQuit();
        SequenceWindowRun::SetUp();
    }
    // The progress log is reset before the base teardown because several tests point it at a
    // vector local to the test body, which no longer exists once the test returns.
    void TearDown() override {
        fw::ProgressDialog::SetLog(nullptr);
        SequenceWindowRun::TearDown();
    }
    fw::CommandRouter& Router() { return theApp.GetMainWnd()->Router(); }
    // The title keeps its extension here; the windows opened from it drop it, so "Seq1.fas" gives
    // "Translation - Seq1". Processing events lets the type, text and focus changes settle before
    // the next command runs.
    void Load(const std::string& text, char type, const QString& title) {
        doc->SetType(type);
        doc->SetSequence(text);
        doc->SetTitle(title);
        view->setFocus();
        QApplication::processEvents();
    }
    // Raw anchor and end are written as given, so the anchor may lie past the end. The commands
    // work from the lower end: Select(20, 10) covers zero-based 10 to 19.
    void Select(std::uint64_t anchor, std::uint64_t end) {
        view->m_nSelStart = anchor;
        view->m_nSelEnd = end;
    }
    // The plot document of the active window, if it is one.
    static CDrewPlotDoc* ActivePlot() { return dynamic_cast<CDrewPlotDoc*>(theApp.GetMainWnd()->GetActiveDocument()); }
    // Counts the child frames whose active document is a plot. Tests compare it before and after a
    // refused command to show no window opened.
    int PlotCount() const {
        int n = 0;
        for (fw::ChildFrame* frame : theApp.GetMainWnd()->GetChildFrames())
            n += dynamic_cast<CDrewPlotDoc*>(frame->GetActiveDocument()) ? 1 : 0;
        return n;
    }
    // Runs a command from the sequence window (made active again first).
    bool RunFromSequence(int id) {
        // The frame is brought back first because the router sends the command to the active
        // document, and the previous command will have left a result or plot window in front.
        view->GetParentFrame()->ActivateFrame();
        view->setFocus();
        QApplication::processEvents();
        return Router().Execute(id);
    }
};

TEST_F(AnalysisWindows, TranslationWindowsTitledAndFilled) {
    Load(RandomDna(60, 21), 'D', "Seq1.fas");
    ASSERT_TRUE(RunFromSequence(ID_ANALYZE_TRANSLATE_1PHASE));
    auto* first = dynamic_cast<CResultDoc*>(theApp.GetMainWnd()->GetActiveDocument());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTitle(), "Translation - Seq1");
    // A whole-sequence run starts at position 1, the one-based first letter.
    EXPECT_EQ(first->GetStart(), 1);
    EXPECT_EQ(first->GetSequence(), doc->GetSequence());
    EXPECT_EQ(first->GetFrames(), 1);

    Select(20, 10); // dragged leftwards
    ASSERT_TRUE(RunFromSequence(ID_ANALYZE_TRANSLATE_3PHASE));
    auto* second = dynamic_cast<CResultDoc*>(theApp.GetMainWnd()->GetActiveDocument());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->GetTitle(), "Translation - Seq1 [1]");
    // Selection 20..10 has lower end 10, so the window starts at one-based 11 and holds the 10
    // letters substr(10, 10).
    EXPECT_EQ(second->GetStart(), 11);
    EXPECT_EQ(second->GetLength(), 10);
    EXPECT_EQ(second->GetSequence(), doc->GetSequence().substr(10, 10));
    EXPECT_EQ(second->GetDisplayFlags(), 0x20);
    EXPECT_EQ(second->GetMapOptions(), 0x4000);
    EXPECT_EQ(second->GetType(), 'D');
    EXPECT_EQ(second->GetTopology(), 'L');
    EXPECT_EQ(second->GetFrames(), 3);
    EXPECT_EQ(second->GetHitSet(), nullptr);
    ASSERT_NE(second->GetCodonTable(), nullptr);

    // The result window keeps its own codon table: closing the sequence first leaves it whole.
    view->GetParentFrame()->close();
    QApplication::processEvents();
    // The views of the result document are updated and repainted at once, after the sequence
    // window is gone, so they draw with the codon table the result document holds.
    second->UpdateAllViews(nullptr);
    for (fw::View* v : second->GetViews())
        v->GetWidget()->repaint();
    // From a result window the commands do nothing.
    const std::size_t results = theApp.m_pResultTemplate->GetDocuments().size();
    const std::size_t plots = theApp.m_pPlotTemplate->GetDocuments().size();
    // The result window is now active, so both commands are sent to it; their return values are
    // not checked, only that neither template gained a document.
    Router().Execute(ID_ANALYZE_TRANSLATE_1PHASE);
    Router().Execute(ID_ANALYZE_HYDROPHOBICITY);
    EXPECT_EQ(theApp.m_pResultTemplate->GetDocuments().size(), results);
    EXPECT_EQ(theApp.m_pPlotTemplate->GetDocuments().size(), plots);
}

const std::string kProtein = "MKTAYIAKQRQISFVKSHFSRQLEERLGLIEVQAPILSRVGDGTQDNLSGAEKAVQVKVKALPDAQ";

TEST_F(AnalysisWindows, ProfileOfTheWholeProteinAndOfASelection) {
    // With a 7-residue window each point covers residues i..i+6.
    theApp.m_nHydrophilicityWindow = 7;
    Load(kProtein, 'P', "Prot.fas");
    ASSERT_TRUE(RunFromSequence(ID_ANALYZE_HYDROPHILICITY));
    CDrewPlotDoc* whole = ActivePlot();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetTitle(), "Hydrophilicity Profile - Prot");
    // The first point sits at the middle of residues 1..7, which is 4.
    EXPECT_EQ(whole->GetFirstX(), 4);
    EXPECT_EQ(whole->GetPointCountSetting(), -1);
    EXPECT_EQ(whole->GetXTitle(), "Residue Number");
    EXPECT_EQ(whole->GetYTitle(), "Hydrophilicity");
    // One value per window position: for n residues and window 7 that is n - 7 + 1.
    EXPECT_EQ(whole->GetValues().size(), kProtein.size() - 7 + 1);

    Select(30, 9); // dragged leftwards: lo is 9
    ASSERT_TRUE(RunFromSequence(ID_ANALYZE_HYDROPHILICITY));
    CDrewPlotDoc* part = ActivePlot();
    ASSERT_NE(part, whole);
    // Lower end 9 means residue 10 is the first; the middle of 10..16 is 13.
    EXPECT_EQ(part->GetFirstX(), 13);
    EXPECT_EQ(part->GetTitle(), "Hydrophilicity Profile - Prot [13]");
    // The engine run directly on the 21 selected residues must give exactly the plotted values.
    PropertyProfile direct;
    direct.sequence = kProtein.substr(9, 21);
    direct.window = 7;
    direct.InitHydrophilicity();
    FloatValues expected;
    direct.ComputeHydrophilicity(expected);
    EXPECT_EQ(part->GetValues(), expected);
}

TEST_F(AnalysisWindows, SelectionShorterThanTheWindowGivesAMessage) {
    theApp.m_nAntigenicityWindow = 7;
    Load(kProtein, 'P', "Prot");
    // Positions 5 to 11 cover six residues, one fewer than the window of 7.
    Select(5, 11); // six residues
    const int before = PlotCount();
    // The return value is not asserted because the command is refused with a message.
    RunFromSequence(ID_ANALYZE_ANTIGENICITY);
    EXPECT_EQ(m_messages, QStringList{"The selection is shorter than the profile window (7 residues)."});
    EXPECT_EQ(PlotCount(), before);
    // Exactly as long as the window: one point.
    Select(5, 12);
    ASSERT_TRUE(RunFromSequence(ID_ANALYZE_ANTIGENICITY));
    ASSERT_NE(ActivePlot(), nullptr);
    EXPECT_EQ(ActivePlot()->GetValues().size(), 1u);
}

// Frame rows of a translation window read back by column, against Biopython's translate() of each frame.
// The default format puts the numbers above: frames 2, 1, 0 over the numbers, 3, 4, 5 under the complement.
TEST_F(AnalysisWindows, TranslationWindowFramesAgreeWithBiopython) {
    TARVELLE_NEED_PYTHON_MODULE("Bio.Seq");
    QFile gb(QStringLiteral(TARVELLE_DATA_DIR "/sequences/pBAD30.gb"));
    ASSERT_TRUE(gb.open(QIODevice::ReadOnly));
    // Only letters after the ORIGIN line are kept, uppercased, up to 300 of them. The six letters
    // of the word ORIGIN itself count toward the 300, so 294 bases are left once it is erased.
    const QByteArray all = gb.readAll();
    std::string bases;
    for (char c : all.mid(all.indexOf("\nORIGIN")))
        if (std::isalpha(static_cast<unsigned char>(c)) && bases.size() < 300)
            bases += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bases.erase(0, 6); // "ORIGIN"
    // 294 is 98 codons, so frame 0 translates without a partial codon.
    bases = bases.substr(0, 294);
    ASSERT_EQ(bases.size(), 294u);

    QProcess python;
    // The script prints six lines: frames from offsets 0, 1 and 2 of the sequence, then the same
    // offsets of its reverse complement. expected[j] is frame j.
    python.start("/usr/bin/python3", {"-c",
                                      "import sys, warnings\nwarnings.simplefilter('ignore')\nfrom Bio.Seq import Seq\n"
                                      "s = Seq(sys.argv[1])\n"
                                      "for j in range(3): print(s[j:].translate())\n"
                                      "for j in range(3): print(s.reverse_complement()[j:].translate())",
                                      QString::fromStdString(bases)});
    // Waits up to 60 seconds for the script to finish.
    ASSERT_TRUE(python.waitForFinished(60000));
    const QStringList expected = QString::fromLatin1(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(expected.size(), 6) << python.readAllStandardError().toStdString();

    Load(bases, 'D', "pBAD30.gb");
    // The test program's folder holds no codon table; take the one laid beside the real program.
    doc->SetCodonTable(CodonTable(TARVELLE_DATA_DIR "/Codon/default.txt"));
    for (int frames : {3, 6}) {
        // The same reading runs on the 3-frame window and then on the 6-frame window.
        ASSERT_TRUE(RunFromSequence(frames == 3 ? ID_ANALYZE_TRANSLATE_3PHASE : ID_ANALYZE_TRANSLATE_6PHASE));
        auto* result = dynamic_cast<CResultDoc*>(theApp.GetMainWnd()->GetActiveDocument());
        ASSERT_NE(result, nullptr);
        CResultView* window = CResultView::Of(result);
        ASSERT_NE(window, nullptr);
        window->viewport()->repaint();
        const MapRows rows = window->Rows().ToRows();
        ASSERT_FALSE(rows.empty());
        // Each line: frame rows, number rows, the sequence, its complement, frame rows, an empty row.
        auto digits = [](const MapRow& row) {
            for (const MapRun& run : row)
                if (run.text.empty() || run.text.find_first_not_of("0123456789") != std::string::npos)
                    return false;
            return !row.empty();
        };
        // Rebuilds a row as one string by padding with spaces up to each run's column, so runs at
        // columns 0 "M" and 3 "K" give "M  K".
        auto spread = [](const MapRow& row) {
            std::string out;
            for (const MapRun& run : row) {
                if (out.size() < static_cast<std::size_t>(run.column))
                    out.resize(static_cast<std::size_t>(run.column), ' ');
                out += run.text;
            }
            return out;
        };
        // One string per frame; letters of every line block are appended in order.
        std::vector<std::string> read(static_cast<std::size_t>(frames));
        std::size_t row = 0;
        // Each pass reads one line block; the loop ends at the last row or at the final empty row.
        while (row < rows.size() && !(rows[row] == EmptyMapRow() && row + 1 == rows.size())) {
            std::vector<const MapRow*> above;
            // Rows before the first number row are the frame rows above the sequence.
            while (row < rows.size() && !digits(rows[row]))
                above.push_back(&rows[row++]);
            while (row < rows.size() && digits(rows[row]))
                ++row;
            // After the number rows there must be a sequence row and its complement row.
            ASSERT_LT(row + 1, rows.size());
            const std::string sequence = spread(rows[row]);
            row += 2; // the sequence and its complement
            std::vector<const MapRow*> below;
            // Rows up to the empty separator are the frame rows below the complement; the next
            // line skips that separator.
            while (row < rows.size() && !(rows[row] == EmptyMapRow()))
                below.push_back(&rows[row++]);
            ++row;
            ASSERT_EQ(above.size(), 3u);
            ASSERT_EQ(below.size(), frames == 6 ? 3u : 0u);
            // Letters of each frame left to right; the reverse frames are read backwards at the end.
            for (std::size_t k = 0; k < 3; ++k) {
                // above[2 - k] is frame k, because the rows stack 2, 1, 0 from the top.
                for (char c : spread(*above[2 - k]))
                    if (c != ' ')
                        read[k] += c;
            }
            for (std::size_t k = 0; k < below.size(); ++k) {
                for (char c : spread(*below[k]))
                    if (c != ' ')
                        read[3 + k] += c;
            }
            EXPECT_FALSE(sequence.empty());
        }
        // Reverse frames were gathered left to right along the top strand, so they are reversed to
        // match the reading from the reverse complement's start.
        for (int j = 0; j < frames; ++j) {
            std::string got = read[static_cast<std::size_t>(j)];
            // Only frames 3 to 5 are reversed; forward frames compare as read.
            if (j >= 3)
                std::reverse(got.begin(), got.end());
            EXPECT_EQ(QString::fromStdString(got), expected[j]) << frames << " frames, frame " << j;
        }
    }
}

TEST_F(AnalysisWindows, HydrophobicityEqualsTheIndependentScale) {
    TARVELLE_NEED_PYTHON_MODULE("Bio.SeqUtils.ProtParam");
    QFile faa(QStringLiteral(TARVELLE_DATA_DIR "/sequences/NC_005816_proteins.faa"));
    ASSERT_TRUE(faa.open(QIODevice::ReadOnly));
    // Splitting on '>' leaves the text before the first record in records[0], so records[1] is the
    // first protein.
    const QList<QByteArray> records = faa.readAll().split('>');
    ASSERT_GE(records.size(), 2);
    QList<QByteArray> lines = records[1].split('\n');
    // The header line is dropped and the remaining lines are joined into one residue string.
    lines.removeFirst();
    const std::string protein = lines.join().toStdString();
    ASSERT_GT(protein.size(), 60u);
    // Matches Select(10, 60): zero-based residues 10..59, fifty in all.
    const std::string selection = protein.substr(10, 50);

    theApp.m_nHydrophobicityWindow = 9;
    Load(protein, 'P', "NC_005816_proteins.faa");
    Select(10, 60);
    ASSERT_TRUE(RunFromSequence(ID_ANALYZE_HYDROPHOBICITY));
    CDrewPlotDoc* plot = ActivePlot();
    ASSERT_NE(plot, nullptr);
    // The first selected residue is one-based 11, and half of the 9-residue window adds 4, giving
    // 15.
    EXPECT_EQ(plot->GetFirstX(), 10 + 4 + 1);

    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import sys\nfrom Bio.SeqUtils.ProtParam import ProteinAnalysis\nfrom Bio.SeqUtils.ProtParamData "
                  "import kd\nfor v in ProteinAnalysis(sys.argv[1]).protein_scale(kd, 9): print(v * 9)",
                  QString::fromStdString(selection)});
    ASSERT_TRUE(python.waitForFinished(60000));
    const QStringList values = QString::fromLatin1(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(static_cast<std::size_t>(values.size()), plot->GetValues().size())
        << python.readAllStandardError().toStdString();
    // Each point must agree within 1e-3; the index is printed on failure.
    for (qsizetype i = 0; i < values.size(); ++i)
        EXPECT_NEAR(plot->GetValues()[static_cast<std::size_t>(i)], values[i].toDouble(), 1e-3) << i;
}

TEST_F(AnalysisWindows, NucleosomeScoresAtTheirDyads) {
    std::vector<fw::ProgressLogEntry> log;
    // The progress dialog records each text and percent into this local vector.
    fw::ProgressDialog::SetLog(&log);
    const std::string dna = RandomDna(126, 11);
    Load(dna, 'D', "Frag.gb");
    ASSERT_TRUE(RunFromSequence(ID_ANALYZE_NUCLEOSOME_POSITIONS));
    CDrewPlotDoc* plot = ActivePlot();
    ASSERT_NE(plot, nullptr);
    // The scores are computed on a worker; joining it before reading the plot keeps the values and
    // point count final.
    plot->JoinWorker();
    EXPECT_EQ(plot->GetTitle(), "Nucleosome Positions - Frag");
    // Points are length minus 124: 126 - 124 = 2.
    EXPECT_EQ(plot->PointCount(), 2);
    // The first dyad is the middle of letters 1..125, (1 + 125) / 2 = 63.
    EXPECT_EQ(plot->GetFirstX(), 63);
    EXPECT_EQ(plot->GetXTitle(), "Dyad Position");
    EXPECT_EQ(plot->GetYTitle(), "Probability");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().text, "Calculating..");
    EXPECT_EQ(log.back().text, "Done !!");
    EXPECT_EQ(log.back().percent, 100);

    // A 125-letter selection from index 10 gives one score at x 73; the second plot is numbered.
    Load(RandomDna(300, 12), 'D', "Frag.gb");
    // Lower end 10 and end 135 give 125 letters, the shortest length that is accepted.
    Select(135, 10);
    ASSERT_TRUE(RunFromSequence(ID_ANALYZE_NUCLEOSOME_POSITIONS));
    plot = ActivePlot();
    ASSERT_NE(plot, nullptr);
    plot->JoinWorker();
    EXPECT_EQ(plot->GetTitle(), "Nucleosome Positions - Frag [1]");
    EXPECT_EQ(plot->PointCount(), 1);
    // The middle of one-based letters 11..135 is 73.
    EXPECT_EQ(plot->GetFirstX(), 73);

    Select(10, 134); // 124 letters
    const int before = PlotCount();
    RunFromSequence(ID_ANALYZE_NUCLEOSOME_POSITIONS);
    // The refusal text is the only message, and the plot count is unchanged.
    EXPECT_EQ(m_messages, QStringList{"Length of sequence or\nselection must be larger\nthan 124bp."});
    EXPECT_EQ(PlotCount(), before);
}

TEST_F(AnalysisWindows, LongNucleosomeRunEqualsTheEngine) {
    std::vector<fw::ProgressLogEntry> log;
    fw::ProgressDialog::SetLog(&log);
    const std::string dna = RandomDna(100000, 13);
    Load(dna, 'D', "Long");
    ASSERT_TRUE(RunFromSequence(ID_ANALYZE_NUCLEOSOME_POSITIONS));
    CDrewPlotDoc* plot = ActivePlot();
    ASSERT_NE(plot, nullptr);
    plot->JoinWorker();
    // 100000 letters give 100000 - 124 scores.
    ASSERT_EQ(plot->PointCount(), 100000 - 124);
    FloatValues direct;
    std::atomic<int> progress{0};
    // The engine runs directly on the same text with its own progress counter, and its values must
    // equal the plot exactly.
    NucleosomePositioning(dna, &direct, &progress, 0).Compute();
    EXPECT_EQ(plot->GetValues(), direct);
    int last = -1;
    // Logged percents must never go down across the run.
    for (const fw::ProgressLogEntry& entry : log) {
        EXPECT_GE(entry.percent, last);
        last = entry.percent;
    }
    EXPECT_EQ(log.back().text, "Done !!");
}

TEST_F(AnalysisWindows, ClosingThePlotDuringARunEndsTheDialogAtOnce) {
    std::vector<fw::ProgressLogEntry> log;
    fw::ProgressDialog::SetLog(&log);
    Load(RandomDna(2000, 14), 'D', "Closing");
    const int before = PlotCount();
    // While held, workers wait at their start until Release is called.
    HeldWorkers held;
    bool closed = false;
    // Closes the plot window from the dialog's own event loop while its run is held at its start.
    QTimer closer;
    // A zero interval fires on every pass of the event loop the progress dialog runs inside
    // RunFromSequence.
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (fw::ChildFrame* frame : theApp.GetMainWnd()->GetChildFrames()) {
            auto* plot = dynamic_cast<CDrewPlotDoc*>(frame->GetActiveDocument());
            // Acts only once a plot's worker is running; stopping the timer first keeps the close
            // to a single time.
            if (plot && plot->IsWorkerRunning()) {
                closer.stop();
                frame->close();
                // The deletion the closed window asked for, as the event loop would do it next.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                // Passes only if the plot window is already gone and exactly one released worker
                // is still running.
                closed = PlotCount() == before && fw::WorkerThread::ReleasedRunning() == 1;
                break;
            }
        }
    });
    closer.start();
    // Blocks in the dialog until it ends; the timer does its work inside this call.
    RunFromSequence(ID_ANALYZE_NUCLEOSOME_POSITIONS);
    // The dialog ended with its window while the run was still held: it never saw the run's end.
    EXPECT_TRUE(closed);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().text, "Done !!");
    // After the hold is lifted, the test waits for the released worker and then delivers anything
    // it posted.
    held.Release();
    fw::WorkerThread::WaitForReleased();
    QApplication::processEvents();
    // A timed-out hold would mean the close waited on the held run instead of returning.
    EXPECT_FALSE(held.TimedOut()) << "the close waited for the run";
    EXPECT_EQ(PlotCount(), before);
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(AnalysisWindows, TranscriptionFactorLinkNeedsADocumentWindow) {
    // URLs opened by the program are recorded here, so the list is emptied before the command.
    OpenedUrls().clear();
    ASSERT_TRUE(RunFromSequence(ID_OPTIONS_TRANSCRIPTION_FACTORS));
    ASSERT_EQ(OpenedUrls().size(), 1u);
    EXPECT_EQ(OpenedUrls().front(), QUrl(QString::fromLatin1(kDatabaseEditorUrl)));
    theApp.CloseAllDocuments(false);
    QApplication::processEvents();
    // With no document window left, the router reports the command disabled.
    EXPECT_FALSE(Router().Query(ID_OPTIONS_TRANSCRIPTION_FACTORS).m_bEnabled);
}

// The help's text, tags removed and entities decoded.
QString HelpText(const QString& html) {
    // Collapsing whitespace lets an item name broken across source lines still match.
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

// Walks every level of the menu, skipping separators. The key text after a tab and each '&' are
// removed, so "&Open\tCtrl+O" is collected as "Open".
void CollectItems(const std::vector<fw::MenuItem>& items, QSet<QString>& texts) {
    for (const fw::MenuItem& item : items) {
        if (item.IsSeparator())
            continue;
        QString text = item.text;
        if (const qsizetype tab = text.indexOf('\t'); tab >= 0)
            text.truncate(tab);
        texts.insert(text.remove('&'));
        CollectItems(item.items, texts);
    }
}

TEST_F(AnalysisWindows, HelpCoversEveryMenuItemAndItsLinksResolve) {
    OpenedUrls().clear();
    // Help contents is run from whatever window is active and must open exactly one URL.
    ASSERT_TRUE(Router().Execute(ID_HELP_CONTENTS));
    ASSERT_EQ(OpenedUrls().size(), 1u);
    const QUrl url = OpenedUrls().front();
    ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
    // Asked beside the running program (here the test); the build lays the file beside the real one.
    EXPECT_EQ(QFileInfo(url.toLocalFile()).absoluteFilePath(),
              QFileInfo(GetProgramFolder() + "Help/tarvelle.html").absoluteFilePath());
    // The contents are read from the build's copy of the help file.
    const QString path = QStringLiteral(TARVELLE_BIN_DIR "/Help/tarvelle.html");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    const QString text = HelpText(html);

    QSet<QString> items;
    for (int menu : {int(IDR_MAINFRAME), int(IDR_TARVELTYPE), int(IDR_PLOTTYPE), int(IDR_RESULTTYPE)})
        CollectItems(fw::LoadMenu(menu), items);
    // Guards against menus that failed to load, which would make the coverage loop pass with
    // nothing to check.
    ASSERT_GT(items.size(), 40);
    for (const QString& item : items)
        EXPECT_TRUE(text.contains(item)) << item.toStdString();

    EXPECT_FALSE(html.contains("<script", Qt::CaseInsensitive));
    // No src or href may start with http:, https: or a bare "//".
    EXPECT_FALSE(html.contains(QRegularExpression("(src|href)=\"(https?:)?//")));
    QSet<QString> anchors;
    static const QRegularExpression id("\\bid=\"([^\"]+)\"");
    // Every id in the page is collected so fragment links can be checked against it.
    for (auto it = id.globalMatch(html); it.hasNext();)
        anchors.insert(it.next().captured(1));
    static const QRegularExpression href("\\bhref=\"([^\"]*)\"");
    int links = 0;
    for (auto it = href.globalMatch(html); it.hasNext(); ++links) {
        const QString target = it.next().captured(1);
        const qsizetype hash = target.indexOf('#');
        const QString filePart = hash < 0 ? target : target.left(hash);
        const QString anchor = hash < 0 ? QString() : target.mid(hash + 1);
        // A link with a file part must name a file that exists beside the help page.
        if (!filePart.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(QFileInfo(path).dir().filePath(filePart))) << target.toStdString();
        }
        // A fragment-only link must name an id collected above; a link with both a file and a
        // fragment has only its file checked.
        if (!anchor.isEmpty() && filePart.isEmpty()) {
            EXPECT_TRUE(anchors.contains(anchor)) << target.toStdString();
        }
    }
    // More than 10 links must have been checked.
    EXPECT_GT(links, 10);
}

// The text of an item or a popup as the help writes it: no '&', no key after the tab.
QString PlainItemText(const fw::MenuItem& item) {
    QString text = item.text;
    if (const qsizetype tab = text.indexOf('\t'); tab >= 0)
        text.truncate(tab);
    return text.remove('&');
}

// Searches one level only, without descending into popups, and returns the first match or nullptr.
const fw::MenuItem* FindItem(const std::vector<fw::MenuItem>& items, const QString& text) {
    for (const fw::MenuItem& item : items)
        if (!item.IsSeparator() && PlainItemText(item) == text)
            return &item;
    return nullptr;
}

// Every row of the command tables in the help's menu sections names items of that menu, as the menu writes them
// ("New > DNA, RNA" for the items of a popup), and its keys column gives exactly the keys bound to them.
TEST_F(AnalysisWindows, HelpCommandTablesNameTheMenuItemsAndTheirKeys) {
    QFile file(QStringLiteral(TARVELLE_BIN_DIR "/Help/tarvelle.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    const std::vector<fw::MenuItem> menus = fw::LoadMenu(IDR_TARVELTYPE);
    QMap<int, QStringList> keysOf;
    // One command id can have several bound keys; each is stored as portable text in accelerator
    // order.
    for (const fw::Accelerator& accelerator : fw::LoadAccelerators(IDR_MAINFRAME))
        keysOf[accelerator.id] << accelerator.keys.toString(QKeySequence::PortableText);

    static const QRegularExpression sectionStart(QStringLiteral("<h2 id=\"([a-z-]+)\">"));
    // Non-greedy matching takes the first two cells of each row; DotMatchesEverythingOption lets a
    // cell span lines.
    static const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td><td>(.*?)</td>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression key(QStringLiteral("<kbd>([^<]+)</kbd>"));
    const QMap<QString, QString> menuOfSection = {
        {"file", "File"},       {"edit", "Edit"}, {"convert", "Convert"}, {"analyze", "Analyze"},
        {"options", "Options"}, {"view", "View"}, {"window", "Window"},   {"help", "Help"}};
    int rows = 0;
    QSet<QString> sections;
    for (auto it = sectionStart.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch start = it.next();
        const QString id = start.captured(1);
        if (!menuOfSection.contains(id))
            continue;
        sections.insert(id);
        // A section runs to the next "<h2" or to the end of the page.
        const qsizetype end = html.indexOf(QStringLiteral("<h2"), start.capturedEnd());
        const QString section = html.mid(start.capturedEnd(), end < 0 ? -1 : end - start.capturedEnd());
        const fw::MenuItem* menu = FindItem(menus, menuOfSection[id]);
        ASSERT_TRUE(menu) << id.toStdString();
        // Only tables with a Keys header have their keys checked; the others are checked for names
        // only.
        const bool keyed = section.contains(QStringLiteral("<th>Keys</th>"));
        for (auto r = row.globalMatch(section); r.hasNext(); ++rows) {
            const QRegularExpressionMatch match = r.next();
            const QString names = HelpText(match.captured(1));
            SCOPED_TRACE(names.toStdString());
            std::vector<const fw::MenuItem*> named;
            const qsizetype arrow = names.indexOf(QStringLiteral(" > "));
            // "New > DNA, RNA" looks up popup "New" and then items "DNA" and "RNA" inside it;
            // without " > " the names are looked up in the menu itself.
            const fw::MenuItem* popup = arrow < 0 ? menu : FindItem(menu->items, names.left(arrow));
            ASSERT_TRUE(popup) << "no such popup";
            for (const QString& name : names.mid(arrow < 0 ? 0 : arrow + 3).split(QStringLiteral(", "))) {
                const fw::MenuItem* item = FindItem(popup->items, name);
                // A named entry must exist and must be a command, not a popup.
                EXPECT_TRUE(item && !item->IsPopup()) << name.toStdString() << ": no such item";
                if (item)
                    named.push_back(item);
            }
            if (!keyed)
                continue;
            QStringList bound, written;
            // Bound keys follow item order and then each item's own key order; an item with no key
            // adds nothing. The joined strings must match exactly, order included.
            for (const fw::MenuItem* item : named)
                bound << keysOf.value(item->id);
            for (auto k = key.globalMatch(match.captured(2)); k.hasNext();)
                written << k.next().captured(1);
            EXPECT_EQ(written.join(", ").toStdString(), bound.join(", ").toStdString());
        }
    }
    // All eight menu sections must be present in the help.
    EXPECT_EQ(sections.size(), menuOfSection.size());
    EXPECT_GT(rows, 40);
}

} // namespace
