// Analyze > Align... end to end in the running program: the sequence choice, the progress dialog, the
// alignment window's rows, names and marks, failures, closing during a run, and saving.
#include "AlignTestSupport.h"

#include "ChildFrame.h"
#include "FileDialog.h"
#include "HeldWorkers.h"
#include "MemoryBudget.h"
#include "MessageBox.h"
#include "WorkerThread.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace aligntest;
using apptest::HeldWorkers;

namespace {

std::string WithoutGaps(const std::string& row) {
    std::string out;
    for (char c : row)
        if (c != '-' && c != ' ')
            out += c;
    return out;
}

class AlignCommand : public AlignWindow {
protected:
    // Runs Analyze > Align... on every open document with the run held at its start (the caller holds it),
    // closes the window from the progress dialog's loop, then calls afterClose. Returns the run's shared
    // progress, taken from the window before the close; closedAtOnce tells whether the window was gone, with
    // its run going, when the close returned.
    std::shared_ptr<AlignProgress> CloseDuringTheRun(const std::function<void()>& afterClose, bool& closedAtOnce) {
        std::shared_ptr<AlignProgress> progress;
        closedAtOnce = false;
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            const std::vector<CAlignDoc*> docs = AlignDocuments();
            if (docs.empty() || !docs.back()->IsWorkerRunning())
                return;
            closer.stop();
            progress = docs.back()->GetProgress();
            docs.back()->OnCloseDocument();
            closedAtOnce = AlignDocuments().empty() && fw::WorkerThread::ReleasedRunning() == 1;
            afterClose();
        });
        closer.start();
        CAlignDialog::SetResponder([](CAlignDialog& dialog) {
            for (int row = 0; row < dialog.ItemTexts().size(); ++row)
                dialog.ClickItem(row);
            return true;
        });
        theApp.GetMainWnd()->Router().Execute(ID_ANALYZE_ALIGN);
        return progress;
    }
};

TEST_F(AlignCommand, ThreeGlobinsAlignWithTheirNamesRowsMarksAndCountedTitles) {
    const std::vector<FastaRecord> globins = ReadFasta(Globins());
    ASSERT_GE(globins.size(), 3u);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(NewSequence(QString::fromStdString(globins[i].name), globins[i].sequence, 'P'), nullptr);
    EXPECT_TRUE(theApp.GetMainWnd()->Router().Query(ID_ANALYZE_ALIGN).m_bEnabled);

    CAlignDoc* doc = Align({0, 1, 2});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Alignment");
    EXPECT_FALSE(doc->IsWorkerRunning());
    EXPECT_TRUE(m_messages.isEmpty());

    // The dialog showed "Calculating.." first and the marking stage last, at 100, and ended at the first poll
    // that saw the run's end: the marking stage counts below 100, so only that poll shows it at 100.
    ASSERT_GE(m_log.size(), 2u);
    EXPECT_EQ(m_log.front().text, "Calculating..");
    EXPECT_EQ(m_log.back().text, "Identifying amino acid similarities");
    EXPECT_EQ(m_log.back().percent, 100);
    const auto ended = std::count_if(m_log.begin(), m_log.end(), [](const fw::ProgressLogEntry& entry) {
        return entry.text == "Identifying amino acid similarities" && entry.percent == 100;
    });
    EXPECT_EQ(ended, 1);

    ASSERT_EQ(doc->GetRowCount(), 4);
    ASSERT_EQ(doc->GetSequenceNames().size(), 3u);
    for (int r = 0; r < 3; ++r) {
        const int input = doc->GetEngine().m_outputIndex[r];
        ASSERT_GE(input, 1);
        EXPECT_EQ(doc->GetSequenceNames()[input - 1], m_listTexts[input - 1]);
        const std::string name = m_listTexts[input - 1].toStdString();
        const auto record = std::find_if(globins.begin(), globins.end(), [&](auto& g) { return g.name == name; });
        ASSERT_NE(record, globins.end());
        EXPECT_EQ(WithoutGaps(*doc->GetAlignedSequence(r)), record->sequence) << r;
    }
    EXPECT_EQ(doc->GetAlignedSequence(4), nullptr);
    // At 100% the identical columns are exactly the conservation line's '*' columns.
    const std::string& conservation = *doc->GetAlignedSequence(3);
    for (int c = 0; c < doc->GetAlignLength(); ++c) {
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(doc->GetMarks()[r][c] == kMarkIdentical, conservation[c] == '*') << "row " << r << " col " << c;
    }
    // The plain text names each row by its list text.
    const std::string text = ViewOf(doc)->GetAlignmentText();
    for (const QString& name : m_listTexts)
        EXPECT_NE(text.find(name.toStdString() + "  1 "), std::string::npos) << name.toStdString();

    CAlignDoc* second = Align({0, 2});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetTitle(), "Alignment [1]");
    EXPECT_EQ(second->GetRowCount(), 3);
}

TEST_F(AlignCommand, ChoiceListOrderKeysAndTheOneTypeRule) {
    NewSequence("Sequence 2", "ACGT", 'D');
    NewSequence("Sequence 10", "ACGA", 'D');
    NewSequence("Sequence 1", "ACGG", 'D');
    CTarvelleDoc* earlier = NewSequence("abc.seq", "MKV", 'P');
    CTarvelleDoc* later = NewSequence("abc.fas", "MRV", 'P');
    NewSequence("rna", "ACGU", 'R');
    NewSequence("deg", "ACGN", 'G');
    CAlignDialog dialog;
    dialog.CollectSequenceDocuments();
    EXPECT_EQ(dialog.m_docsByTitle.at("abc"), later);
    EXPECT_NE(dialog.m_docsByTitle.at("abc"), earlier);
    bool shown = false;
    CAlignDialog::SetResponder([&](CAlignDialog& d) {
        shown = true;
        EXPECT_EQ(d.ItemTexts(), QStringList({"Sequence 1", "Sequence 10", "Sequence 2", "abc", "deg", "rna"}));
        EXPECT_EQ(d.ItemImage(0), 0);
        EXPECT_EQ(d.ItemImage(3), 4);
        EXPECT_EQ(d.ItemImage(4), 6);
        EXPECT_EQ(d.ItemImage(5), 2);
        d.ClickItem(1); // DNA fixes the type
        d.ClickItem(3);
        d.ClickItem(4);
        d.ClickItem(5);
        EXPECT_EQ(d.ItemImage(3), 5);
        EXPECT_EQ(d.ItemImage(4), 7);
        EXPECT_EQ(d.ItemImage(5), 3);
        d.ClickItem(3); // still refused, icon kept
        EXPECT_EQ(d.ItemImage(3), 5);
        d.ClickItem(0);
        return true;
    });
    ASSERT_TRUE(dialog.Run());
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog.m_selectedNames, (std::vector<QString>{"Sequence 1", "Sequence 10"}));
    EXPECT_EQ(dialog.GetSelectedSequences(), (std::vector<std::string>{" ACGG", " ACGA"}));
}

TEST_F(AlignCommand, ItemsThreeAndFourOfFourAlignInListOrderAndOneItemGivesOneRow) {
    NewSequence("d", "acgtacgtaa", 'D');
    NewSequence("c", "ACGTTCGTAA", 'D');
    NewSequence("b", "ACGTACGAA", 'D');
    NewSequence("a", "ACGTACGTA", 'D');
    CAlignDoc* doc = Align({2, 3}); // c and d
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetSequenceNames(), (std::vector<QString>{"c", "d"}));
    EXPECT_EQ(doc->GetEngine().m_input, (std::vector<std::string>{" ACGTTCGTAA", " ACGTACGTAA"}));
    ASSERT_EQ(doc->GetRowCount(), 3);

    CAlignDoc* single = Align({1});
    ASSERT_NE(single, nullptr);
    ASSERT_EQ(single->GetRowCount(), 2);
    EXPECT_EQ(*single->GetAlignedSequence(0), "ACGTACGAA");
}

TEST_F(AlignCommand, NothingChosenOrCancelOpensNothing) {
    NewSequence("a", "ACGT", 'D');
    NewSequence("b", "ACGA", 'D');
    const int counter = theApp.m_nAlignCount;
    EXPECT_EQ(Align({}), nullptr);
    CAlignDialog::SetResponder([](CAlignDialog& d) {
        d.ClickItem(0);
        return false;
    });
    theApp.GetMainWnd()->Router().Execute(ID_ANALYZE_ALIGN);
    EXPECT_TRUE(AlignDocuments().empty());
    EXPECT_EQ(theApp.m_nAlignCount, counter);
}

TEST_F(AlignCommand, EnabledOnlyWithTwoSequenceDocuments) {
    NewSequence("a", "ACGT", 'D');
    EXPECT_FALSE(theApp.GetMainWnd()->Router().Query(ID_ANALYZE_ALIGN).m_bEnabled);
    NewSequence("b", "ACGT", 'D');
    EXPECT_TRUE(theApp.GetMainWnd()->Router().Query(ID_ANALYZE_ALIGN).m_bEnabled);
}

TEST_F(AlignCommand, AProteinChoiceWithAnEmptyDocumentIsReportedAndLeavesAnEmptyWindow) {
    NewSequence("a", "MKVLA", 'P');
    NewSequence("b", "", 'P');
    CAlignDoc* doc = Align({0, 1});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetRowCount(), 0);
    EXPECT_TRUE(doc->RunFailed());
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].startsWith("The sequences could not be aligned:\n")) << m_messages[0].toStdString();
    EXPECT_GT(m_messages[0].size(), QString("The sequences could not be aligned:\n").size());
    EXPECT_EQ(m_log.back().percent, 100);
    EXPECT_TRUE(ViewOf(doc)->GetAlignmentText().empty());
}

TEST_F(AlignCommand, ADnaChoiceWithAnEmptyDocumentAlignsItAsABlankRow) {
    NewSequence("a", "ACGTACGT", 'D');
    NewSequence("b", "", 'D');
    CAlignDoc* doc = Align({0, 1});
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(m_messages.isEmpty());
    ASSERT_EQ(doc->GetRowCount(), 3);
    ASSERT_EQ(doc->GetEngine().m_outputIndex.size(), 2u);
    // Each row by the input it holds: a's letters whole, b's row all blanks (end gaps), of one length.
    for (int r = 0; r < 2; ++r) {
        const std::string& row = *doc->GetAlignedSequence(r);
        const int input = doc->GetEngine().m_outputIndex[r];
        ASSERT_TRUE(input == 1 || input == 2) << input;
        EXPECT_EQ(row, input == 1 ? "ACGTACGT" : std::string(8, ' ')) << "row " << r;
    }
    EXPECT_NE(doc->GetEngine().m_outputIndex[0], doc->GetEngine().m_outputIndex[1]);
}

TEST_F(AlignCommand, ClosingTheWindowDuringARunClosesAtOnceAndTheRunEndsOutOfSight) {
    NewSequence("a", "MKVLAAGHWQR", 'P');
    NewSequence("b", "MRVLAGHWQK", 'P');
    NewSequence("c", "MKVIAGHWR", 'P');
    HeldWorkers held;
    bool closedAtOnce = false;
    const std::shared_ptr<AlignProgress> progress = CloseDuringTheRun([&] { held.Release(); }, closedAtOnce);
    ASSERT_NE(progress, nullptr);
    // The dialog ended with its window, and nothing was reported about the run.
    EXPECT_TRUE(closedAtOnce);
    EXPECT_FALSE(held.TimedOut()) << "the close waited for the run";
    EXPECT_TRUE(AlignDocuments().empty());
    EXPECT_TRUE(m_messages.isEmpty());

    // The run went on to its end out of sight; its result reaches no window, and everything else that held
    // the progress (the run, its engine, the dialog) has let go of it.
    fw::WorkerThread::WaitForReleased();
    QApplication::processEvents();
    EXPECT_EQ(progress->counter.load(), AlignProgress::kDone);
    EXPECT_EQ(progress.use_count(), 1);
    EXPECT_TRUE(AlignDocuments().empty());
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(AlignCommand, QuittingWaitsForTheRunOfAClosedWindow) {
    NewSequence("a", "MKVLAAGHWQR", 'P');
    NewSequence("b", "MRVLAGHWQK", 'P');
    // Held past the close, until the quit waits for it.
    HeldWorkers held;
    bool closedAtOnce = false;
    const std::shared_ptr<AlignProgress> progress = CloseDuringTheRun([] {}, closedAtOnce);
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(closedAtOnce);
    EXPECT_EQ(fw::WorkerThread::ReleasedRunning(), 1);
    int counterAtWait = -1;
    fw::WorkerThread::SetWaitHook([&] {
        counterAtWait = progress->counter.load();
        held.Release();
    });
    theApp.GetMainWnd()->Router().Execute(fw::ID_APP_EXIT);
    fw::WorkerThread::SetWaitHook({});
    // The quit began to wait with the run still at its start and ended after it.
    EXPECT_EQ(counterAtWait, 0);
    EXPECT_EQ(fw::WorkerThread::ReleasedRunning(), 0);
    EXPECT_EQ(progress->counter.load(), AlignProgress::kDone);
    EXPECT_FALSE(held.TimedOut());
}

// Edit > Copy puts the RTF on the clipboard and, for the programs that read no RTF, the text export beside it.
TEST_F(AlignCommand, CopyPutsTheTextExportBesideTheRtf) {
    NewSequence("first", "MKVLAAGH", 'P');
    NewSequence("second", "MRVLAGH", 'P');
    CAlignView* view = ViewOf(Align({0, 1}));
    ASSERT_NE(view, nullptr);
    QGuiApplication::clipboard()->clear();
    theApp.GetMainWnd()->Router().Execute(fw::ID_EDIT_COPY);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const std::string text = view->GetAlignmentText();
    ASSERT_NE(text.find("first"), std::string::npos);
    EXPECT_TRUE(data->data("text/rtf") == QByteArray::fromStdString(view->GetAlignmentRtf()));
    ASSERT_TRUE(data->hasFormat("text/plain"));
    EXPECT_TRUE(data->text() == QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

// Copy is checked against the memory there is as opening a window is: with too little, the message names what it
// would take and what there is, and the clipboard keeps what it held.
TEST_F(AlignCommand, CopyWithTooLittleMemoryNamesItsNeedAndLeavesTheClipboard) {
    NewSequence("first", "MKVLAAGHMKVLAAGHMKVLAAGH", 'P');
    NewSequence("second", "MRVLAGHMRVLAGHMRVLAGH", 'P');
    CAlignView* view = ViewOf(Align({0, 1}));
    ASSERT_NE(view, nullptr);
    const std::size_t made = view->GetAlignmentRtf().size() + view->GetAlignmentText().size();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    std::vector<QString> messages;
    fw::MessageBox::SetResponder([&](const fw::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return int(fw::IDOK);
    });
    SetAvailableMemoryForTesting(made / 2);
    theApp.GetMainWnd()->Router().Execute(fw::ID_EDIT_COPY);
    SetAvailableMemoryForTesting(std::nullopt);
    fw::MessageBox::SetResponder({});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("This result needs about "))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("only %1 is available").arg(MemorySizeText(made / 2))))
        << messages[0].toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

// A worker thread that cannot be made fails the command, not the program: the message names it and no empty
// alignment window is left behind; the next Align runs.
TEST_F(AlignCommand, AWorkerThatCannotStartLeavesNoWindow) {
    NewSequence("first", "MKVLAAGH", 'P');
    NewSequence("second", "MRVLAGH", 'P');
    std::vector<QString> messages;
    fw::MessageBox::SetResponder([&](const fw::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return int(fw::IDOK);
    });
    const std::size_t frames = theApp.GetMainWnd()->GetChildFrames().size();
    fw::WorkerThread::SetStartFailureForTesting(true);
    CAlignDoc* failed = Align({0, 1});
    fw::WorkerThread::SetStartFailureForTesting(false);
    fw::MessageBox::SetResponder({});
    EXPECT_EQ(failed, nullptr);
    EXPECT_TRUE(AlignDocuments().empty());
    EXPECT_EQ(theApp.GetMainWnd()->GetChildFrames().size(), frames);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Not enough memory for Align"))) << messages[0].toStdString();
    EXPECT_NE(ViewOf(Align({0, 1})), nullptr);
}

TEST_F(AlignCommand, SavesRtfOrTextByExtensionNeverShowsAStarAndNeverAsks) {
    NewSequence("a", "MKVLAAGH", 'P');
    NewSequence("b", "MRVLAGH", 'P');
    CAlignDoc* doc = Align({0, 1});
    ASSERT_NE(doc, nullptr);
    QTemporaryDir dir;
    const std::string text = ViewOf(doc)->GetAlignmentText();
    const std::string rtf = ViewOf(doc)->GetAlignmentRtf();
    ASSERT_FALSE(text.empty());
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    };
    for (const QString name : {"x.rtf", "y.RTF", "z.txt", "noext"}) {
        const QString path = dir.filePath(name);
        fw::FileDialogRequest seen;
        fw::FileDialog::SetResponder([&](const fw::FileDialogRequest& r, QString& chosen) {
            seen = r;
            chosen = path;
            return true;
        });
        ASSERT_TRUE(doc->DoSave(QString()));
        // A name typed without extension takes the chosen filter's, here the first: RTF.
        const QString saved = name == "noext" ? path + ".rtf" : path;
        EXPECT_EQ(read(saved), name.endsWith("txt") ? text : rtf) << name.toStdString();
        EXPECT_EQ(seen.filters, QStringList({"Rich Text Format (RTF) (*.rtf)", "Text file (*.txt)"}));
        EXPECT_EQ(seen.defaultSuffix, "rtf");
        EXPECT_EQ(doc->GetPathName(), QFileInfo(saved).absoluteFilePath());
    }
    // File > Save writes the existing file without asking.
    QFile::remove(doc->GetPathName());
    QFile(doc->GetPathName()).open(QIODevice::WriteOnly);
    fw::FileDialog::SetResponder([](const fw::FileDialogRequest&, QString&) {
        ADD_FAILURE() << "asked for a name";
        return false;
    });
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_EQ(read(doc->GetPathName()), rtf);

    // An unwritable place: the message, the path kept.
    const QString kept = doc->GetPathName();
    fw::FileDialog::SetResponder([&](const fw::FileDialogRequest&, QString& chosen) {
        chosen = dir.filePath("missing/folder/w.rtf");
        return true;
    });
    EXPECT_FALSE(doc->DoSave(QString()));
    EXPECT_EQ(m_messages, QStringList({"Failed to save document."}));
    EXPECT_EQ(doc->GetPathName(), kept);

    doc->SetModifiedFlag(true);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->GetTitle().endsWith(" *"));
    m_messages.clear();
    doc->OnCloseDocument();
    EXPECT_TRUE(m_messages.isEmpty());
    fw::FileDialog::SetResponder([](const fw::FileDialogRequest&, QString&) { return false; });
}

} // namespace
