// The plot windows in the running program: the saved metafile read back by emf2svg-conv, the text export,
// the nucleosome worker, the clipboard, the context menu, the wheel and printing read back by poppler.
#include "AppState.h"
#include "AppTestSupport.h"
#include "Application.h"
#include "ChildFrame.h"
#include "CommandIds.h"
#include "ContextMenu.h"
#include "DocTemplate.h"
#include "DrewPlotDoc.h"
#include "DrewPlotView.h"
#include "FileDialog.h"
#include "HeldWorkers.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "NucleosomePositioning.h"
#include "ProgramRun.h"
#include "RandomText.h"
#include "SvgElements.h"
#include "TarvelleApp.h"

#include "CommandRouter.h"
#include "Printout.h"
#include "StatusBar.h"
#include "WorkerThread.h"
#include "engine/ToolSupport.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <thread>

using namespace apptest;

namespace {

using testtools::RandomDna;

// Runs a program and waits up to 60 seconds. It returns standard output only. The status receives
// the exit code after a normal exit and -1 after a crash.
QString RunTool(const QString& program, const QStringList& args, int* status = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each test gets a fresh temporary folder for the files it saves.
class PlotWindow : public ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override {
        // Clears the popup chooser that ContextMenuCopiesAndSaves installs, before the program run
        // ends.
        fw::SetPopupChooser({});
        ProgramRun::TearDown();
    }

    // A plot window whose client is that wide when it first paints its values.
    CDrewPlotDoc* OpenPlot(std::vector<float> values, std::int64_t firstX = 0, int clientWidth = 520,
                           int clientHeight = 400) {
        auto* doc = dynamic_cast<CDrewPlotDoc*>(theApp.m_pPlotTemplate->OpenDocumentFile(QString()));
        EXPECT_NE(doc, nullptr);
        if (!doc)
            return nullptr;
        CDrewPlotView* view = ViewOf(doc);
        fw::ChildFrame* frame = view->GetParentFrame();
        frame->showNormal();
        // Each pass grows or shrinks the frame by the difference still left between the wanted and
        // the actual viewport size. After three passes the expectation below reports any
        // difference that remains.
        for (int i = 0; i < 3 && view->viewport()->size() != QSize(clientWidth, clientHeight); ++i) {
            frame->resize(frame->size() + QSize(clientWidth, clientHeight) - view->viewport()->size());
            QApplication::processEvents();
        }
        EXPECT_EQ(view->viewport()->size(), QSize(clientWidth, clientHeight));
        // The values are set only after sizing, so the first layout already sees the final client
        // width.
        doc->SetValues(FloatValues(values.begin(), values.end()));
        doc->SetAxes("Residue Number", "Hydrophobicity", firstX);
        doc->SetTitle("Plot");
        QApplication::processEvents();
        return doc;
    }
    static CDrewPlotView* ViewOf(CDrewPlotDoc* doc) {
        // Returns the document's first view, or null when there is no document or no view.
        return doc && !doc->GetViews().empty() ? dynamic_cast<CDrewPlotView*>(doc->GetViews().front()) : nullptr;
    }
    QString SaveAs(CDrewPlotDoc* doc, const QString& name, bool* ok = nullptr) {
        const QString path = folder.filePath(name);
        // The responder checks that a save dialog was asked for with the two filters, the emf
        // suffix and overwrite confirmation. It then answers with a path in the temporary folder.
        fw::FileDialog::SetResponder([path](const fw::FileDialogRequest& r, QString& chosen) {
            EXPECT_EQ(r.filters, (QStringList{"Enhanced Metafile (*.emf)", "Text file (*.txt)"}));
            EXPECT_EQ(r.defaultSuffix, "emf");
            EXPECT_TRUE(r.confirmOverwrite);
            EXPECT_FALSE(r.open);
            chosen = path;
            return true;
        });
        // An empty name makes DoSave go through the file dialog, which the responder above
        // answers.
        const bool saved = doc->DoSave(QString());
        if (ok)
            *ok = saved;
        // The path is returned whether or not the save worked, so tests can check that no file was
        // left.
        return path;
    }
    QString ToSvg(const QString& emf, int* status) {
        // The SVG is written next to the metafile. An empty string comes back when the converter
        // wrote no file.
        const QString svg = emf + ".svg";
        RunTool("emf2svg-conv", {"-i", emf, "-o", svg}, status);
        QFile f(svg);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir folder;
};

std::vector<float> Wave(int count) {
    // Values around 1.5 with an amplitude of 1.4, so they stay between 0.1 and 2.9. For example, i
    // = 5 gives 1.5 + 1.4 x sin(1.5), about 2.90.
    std::vector<float> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        v[static_cast<std::size_t>(i)] = 1.5f + 1.4f * std::sin(i * 0.3f);
    return v;
}

TEST_F(PlotWindow, SavedMetafileIsTheUprightLayoutEnlarged) {
    CDrewPlotDoc* doc = OpenPlot(Wave(200));
    CDrewPlotView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    // Painting lays the plot out, so IsLaidOut and Layout are read only after it.
    view->viewport()->repaint();
    ASSERT_TRUE(view->IsLaidOut());
    EXPECT_EQ(view->Layout().width, 500);
    bool ok = false;
    const QString path = SaveAs(doc, "plot.emf", &ok);
    ASSERT_TRUE(ok);
    int status = -1;
    const QString svg = ToSvg(path, &status);
    ASSERT_EQ(status, 0);

    // A reader may join strokes into one path or a frame into one polyline: the picture is the same set of
    // straight segments, and the curves are the long runs among them.
    QStringList curves, segments;
    // Each d attribute is split before every "M " into runs. A run with more than four " L "
    // counts as a curve, and every run is also cut into two-point segments, so strokes the
    // converter joins compare the same as single strokes.
    for (const QString& path : Elements(svg, "path")) {
        const QString d = Attr(path, "d").trimmed();
        for (QString run : d.split(QRegularExpression("(?=\\bM )"), Qt::SkipEmptyParts)) {
            run = run.trimmed();
            if (run.count(" L ") > 4)
                curves << run;
            const QStringList corners = run.mid(2).split(" L ");
            for (qsizetype i = 1; i < corners.size(); ++i)
                segments << "M " + corners[i - 1].trimmed() + " L " + corners[i].trimmed();
        }
    }
    // 200 points fill three rows of 80, 80 and 40.
    ASSERT_EQ(curves.size(), 3);
    EXPECT_EQ(curves[0].count(" L ") + 1, 80);
    EXPECT_EQ(curves[1].count(" L ") + 1, 80);
    EXPECT_EQ(curves[2].count(" L ") + 1, 40);
    // The file is 1.5 times the on-screen layout: x 90 becomes 135.
    EXPECT_TRUE(curves[0].startsWith("M 135.0000,")); // the first point at x 90

    auto has = [&](double x1, double y1, double x2, double y2) {
        // The reader's form: coordinates times 1.5, four decimals, no padding.
        const QString d = QString("M %1,%2 L %3,%4")
                              .arg(x1 * 1.5, 0, 'f', 4)
                              .arg(y1 * 1.5, 0, 'f', 4)
                              .arg(x2 * 1.5, 0, 'f', 4)
                              .arg(y2 * 1.5, 0, 'f', 4);
        return segments.contains(d);
    };
    for (int row = 0; row < 3; ++row) {
        // Row baselines at 120, 280 and 440, with frame tops 85 above them at 35, 195 and 355.
        // Full rows end at 100 + 79 x 5 = 495 and the last row at 100 + 39 x 5 = 295.
        const int o = (row + 1) * 160 - 40;
        const int top = o - 85;
        const int right = row < 2 ? 100 + 79 * 5 : 100 + 39 * 5;
        EXPECT_TRUE(has(80, o, 80, top)) << row; // upright: the frame rises from its baseline
        EXPECT_TRUE(has(80, top, right, top)) << row;
        EXPECT_TRUE(has(right, top, right, o)) << row;
    }
    EXPECT_TRUE(has(90, 35, 90, 45)); // x 0: a multiple of 100
    EXPECT_TRUE(has(90, 120, 90, 110));
    EXPECT_TRUE(has(140, 35, 140, 40));   // x 10
    EXPECT_TRUE(has(95, 35, 95, 37));     // x 1
    EXPECT_TRUE(has(190, 195, 190, 205)); // x 100, row 1

    QString turned, xTitle;
    // Finds each text element by the CDATA that follows it in the SVG, so the two axis titles can
    // be told apart.
    for (const QString& text : Elements(svg, "text")) {
        const qsizetype at = svg.indexOf(text);
        const QString content = svg.mid(at + text.size(), 40);
        if (content.startsWith("<![CDATA[Hydrophobicity]]>"))
            turned = text;
        if (content.startsWith("<![CDATA[Residue Number]]>"))
            xTitle = text;
    }
    // The y title is turned a quarter turn and the x title is not.
    EXPECT_TRUE(Attr(turned, "transform").startsWith("rotate(-90"));
    EXPECT_FALSE(xTitle.isEmpty());
    EXPECT_FALSE(xTitle.contains("rotate"));
    EXPECT_EQ(doc->GetPathName(), QFileInfo(path).absoluteFilePath());
    // A saved plot sets its path name but adds nothing to the recent files.
    EXPECT_TRUE(theApp.GetRecentFileEntries().isEmpty());
}

// Two strokes a point for the ticks, a polyline's worth for the curve: long plots are saved in bytes, not in
// a record a stroke.
TEST_F(PlotWindow, SavedMetafileCostsAFewBytesAPoint) {
    constexpr int kPoints = 3000;
    CDrewPlotDoc* doc = OpenPlot(Wave(kPoints));
    ViewOf(doc)->viewport()->repaint();
    bool ok = false;
    const QString path = SaveAs(doc, "long.emf", &ok);
    ASSERT_TRUE(ok);
    // Under 60 bytes a point: 3000 points must fit in 180000 bytes.
    EXPECT_LT(QFileInfo(path).size(), 60 * kPoints);
    int status = -1;
    const QString svg = ToSvg(path, &status);
    ASSERT_EQ(status, 0);
    // Every point of the curve is still there, row by row.
    qsizetype points = 0;
    // Counts points over every long run, which covers rows the converter split into several paths.
    for (const QString& element : Elements(svg, "path"))
        for (const QString& run : Attr(element, "d").split(QRegularExpression("(?=\\bM )"), Qt::SkipEmptyParts))
            if (run.count(" L ") > 4)
                points += run.count(" L ") + 1;
    EXPECT_EQ(points, kPoints);
}

TEST(PlotText, SixDigitsInTheCLocale) {
    const std::vector<float> values{1.5f, -3.25f, 0.616f, 123456789.0f};
    // Six significant digits and CRLF line ends, so 123456789 is written as 1.23457e+08.
    const std::string expected = "1.5\r\n-3.25\r\n0.616\r\n1.23457e+08\r\n";
    EXPECT_EQ(CDrewPlotDoc::ValuesText(values), expected);
    ASSERT_TRUE(testtools::SetCommaLocale()) << testtools::kCommaLocale << " is not installed";
    // The C, C++ and Qt locales are all set to comma-decimal, so the text must not depend on any
    // of them.
    std::locale::global(std::locale(testtools::kCommaLocale));
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(CDrewPlotDoc::ValuesText(values), expected);
    // All three are restored before the last check, so later tests run in the C locale.
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    QLocale::setDefault(QLocale::c());
    // No values give an empty text, without even a line end.
    EXPECT_EQ(CDrewPlotDoc::ValuesText({}), "");
}

struct SaveCase {
    const char* name;
    const char* file;
    // True when the file is expected to be a metafile, false when it is expected to be the plain
    // value text.
    bool metafile;
};

class PlotSave : public PlotWindow, public testing::WithParamInterface<SaveCase> {};

TEST_P(PlotSave, ExtensionPicksTheForm) {
    const SaveCase& c = GetParam();
    CDrewPlotDoc* doc = OpenPlot({1.5f, -3.25f, 0.616f});
    bool ok = false;
    // The dialog gives a name typed without extension its filter's; the document's own rule sees the rest.
    const bool bare = !QString(c.file).contains('.');
    // A bare name goes straight to OnSaveDocument, because the dialog would have added its
    // filter's suffix.
    const QString path = bare ? folder.filePath(c.file) : SaveAs(doc, c.file, &ok);
    if (bare)
        ok = doc->OnSaveDocument(path);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(m_messages.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    if (c.metafile) {
        // An EMF header carries the signature " EMF" at byte offset 40.
        EXPECT_EQ(bytes.mid(40, 4), QByteArray(" EMF"));
        int status = -1;
        ToSvg(path, &status);
        EXPECT_EQ(status, 0);
    } else {
        EXPECT_EQ(bytes, QByteArray("1.5\r\n-3.25\r\n0.616\r\n"));
    }
    EXPECT_FALSE(doc->IsModified());
}

// The upper-case extension still gives a metafile, and a name without an extension gives the text
// form.
INSTANTIATE_TEST_SUITE_P(Cases, PlotSave,
                         testing::Values(SaveCase{"LowerEmf", "plot.emf", true}, SaveCase{"UpperEmf", "plot.EMF", true},
                                         SaveCase{"Txt", "plot.txt", false}, SaveCase{"NoExtension", "plot", false}),
                         [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST_F(PlotWindow, FailedSaveSaysSoAndKeepsThePath) {
    CDrewPlotDoc* doc = OpenPlot({1.0f});
    bool ok = true;
    // The subfolder "missing" does not exist, so the save cannot create the file.
    const QString path = SaveAs(doc, "missing/plot.txt", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(m_messages, QStringList{"Failed to save document."});
    EXPECT_FALSE(QFile::exists(path));
    // A failed save keeps the document's earlier path name, which here is empty.
    EXPECT_TRUE(doc->GetPathName().isEmpty());
}

TEST_F(PlotWindow, EmptyPlotSavesEmptyFiles) {
    CDrewPlotDoc* doc = OpenPlot({});
    bool ok = false;
    QString path = SaveAs(doc, "empty.emf", &ok);
    ASSERT_TRUE(ok);
    int status = -1;
    ToSvg(path, &status);
    EXPECT_EQ(status, 0);
    // Saving again under a .txt name gives the text form, and for an empty plot that is zero
    // bytes.
    path = SaveAs(doc, "empty.txt", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST_F(PlotWindow, NeverModifiedAndClosesWithoutAsking) {
    CDrewPlotDoc* doc = OpenPlot({1.0f, 2.0f});
    // Both calls are overridden: the title is shown without the " *" and the modified flag stays
    // false.
    doc->SetTitle("Plot *");
    doc->SetModifiedFlag(true);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "Plot");
    // SaveModified agrees to close without asking, since nothing counts as modified.
    EXPECT_TRUE(doc->SaveModified());
    // A plot document cannot be opened from a file, and the refusal raises no message.
    EXPECT_FALSE(doc->OnOpenDocument(folder.filePath("x.emf")));
    EXPECT_TRUE(m_messages.isEmpty());
}

// A closed window is deleted once control is back in the event loop; this does that part alone.
void CloseNow() {
    // Delivers only the pending deferred deletes, without running any other queued event.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs a nucleosome job on the document's worker and waits for its end.
bool RunNucleosome(CDrewPlotDoc* doc, const std::string& text, int start) {
    // The job is set before the worker starts. A false from StartNucleosomeWorker ends the run at
    // once.
    doc->SetNucleosomeJob(text, start);
    if (!doc->StartNucleosomeWorker())
        return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls in 10 ms slices for up to 60 seconds. The final processEvents delivers what the worker
    // posted when it ended.
    while (doc->IsWorkerRunning() && std::chrono::steady_clock::now() < until)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
    return !doc->IsWorkerRunning();
}

TEST_F(PlotWindow, WorkerFillsTheNucleosomePlot) {
    CDrewPlotDoc* doc = OpenPlot({});
    doc->SetAxes("Dyad Position", "Probability", doc->GetFirstX());
    const std::string text = RandomDna(126, 3);
    ASSERT_TRUE(RunNucleosome(doc, text, 0));
    // 126 bases give two scores, the first at x 63.
    EXPECT_EQ(doc->PointCount(), 2);
    EXPECT_EQ(doc->GetFirstX(), 63);
    EXPECT_EQ(doc->GetProgress(), 100);
    FloatValues direct;
    std::atomic<int> progress{0};
    // The same computation run directly must give the same values that the worker delivered.
    NucleosomePositioning(text, &direct, &progress, 0).Compute();
    EXPECT_EQ(doc->GetValues(), direct);
    CDrewPlotView* view = ViewOf(doc);
    view->viewport()->repaint();
    EXPECT_TRUE(view->IsLaidOut());
    EXPECT_EQ(view->Layout().pointCount, 2);

    // A selection's job starts at its first index; a second run of the same document ends the same way.
    ASSERT_TRUE(RunNucleosome(doc, text, 10));
    // A start of 10 moves the first x from 63 to 73.
    EXPECT_EQ(doc->GetFirstX(), 73);
}

TEST_F(PlotWindow, ShortJobFailsAndLeavesThePlotEmpty) {
    CDrewPlotDoc* doc = OpenPlot({});
    // 124 bases are too short: the run ends at progress 100 with no points.
    ASSERT_TRUE(RunNucleosome(doc, RandomDna(124, 4), 0));
    EXPECT_EQ(doc->PointCount(), 0);
    EXPECT_EQ(doc->GetProgress(), 100);
}

TEST_F(PlotWindow, ClosingDuringARunClosesAtOnceAndTheRunEndsOutOfSight) {
    const std::size_t plots = theApp.m_pPlotTemplate->GetDocuments().size();
    CDrewPlotDoc* doc = OpenPlot({});
    // Holds every worker at its start until Release, so the close below happens while the run is
    // still going.
    HeldWorkers held;
    doc->SetNucleosomeJob(RandomDna(1000, 5), 0);
    ASSERT_TRUE(doc->StartNucleosomeWorker());
    // A weak pointer, so it can show both that the run outlives its document and that it is freed
    // afterwards.
    const std::weak_ptr<const std::atomic<int>> progress = doc->RunProgress();
    ASSERT_FALSE(progress.expired());
    QPointer<fw::ChildFrame> frame = ViewOf(doc)->GetParentFrame();
    frame->close(); // never asks: nothing is modified
    CloseNow();

    // Closed with the run still held at its start: the window and its document are gone at once.
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(theApp.m_pPlotTemplate->GetDocuments().size(), plots);
    // The closed window's run is counted as released but still running.
    EXPECT_EQ(fw::WorkerThread::ReleasedRunning(), 1);
    held.Release();
    fw::WorkerThread::WaitForReleased();
    // TimedOut would mean the hold ran out, which would show that the close had waited for the
    // run.
    EXPECT_FALSE(held.TimedOut()) << "the close waited for the run";
    EXPECT_EQ(fw::WorkerThread::ReleasedRunning(), 0);
    {
        // The run went on to its end on its own counter.
        const std::shared_ptr<const std::atomic<int>> counter = progress.lock();
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->load(), 100);
    }
    // Its scores reach no window and are freed with the run.
    QApplication::processEvents();
    EXPECT_TRUE(progress.expired());
    EXPECT_EQ(theApp.m_pPlotTemplate->GetDocuments().size(), plots);
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(PlotWindow, QuittingWaitsForTheRunOfAClosedWindowAndSaysSo) {
    CDrewPlotDoc* doc = OpenPlot({});
    HeldWorkers held;
    doc->SetNucleosomeJob(RandomDna(1000, 6), 0);
    ASSERT_TRUE(doc->StartNucleosomeWorker());
    const std::weak_ptr<const std::atomic<int>> progress = doc->RunProgress();
    ViewOf(doc)->GetParentFrame()->close();
    CloseNow();
    // One run is left going after its window closed, and the quit must wait for it.
    ASSERT_EQ(fw::WorkerThread::ReleasedRunning(), 1);

    // The quit reaches its wait with the run still held; the hook reads the status bar there and lets the
    // run go, so the wait ends only after the run.
    QString shown;
    int counterAtWait = -1;
    // Runs inside the quit's wait. The counter still at 0 there shows that the wait began before
    // the run did.
    fw::WorkerThread::SetWaitHook([&] {
        shown = theApp.GetMainWnd()->GetStatusBar()->GetPaneText(0);
        if (const auto counter = progress.lock())
            counterAtWait = counter->load();
        held.Release();
    });
    theApp.GetMainWnd()->Router().Execute(fw::ID_APP_EXIT);
    // Cleared at once, so no later wait calls into this test's locals.
    fw::WorkerThread::SetWaitHook({});
    EXPECT_EQ(shown, "Waiting for the analyses still running to finish...");
    EXPECT_EQ(counterAtWait, 0);
    EXPECT_EQ(fw::WorkerThread::ReleasedRunning(), 0);
    const std::shared_ptr<const std::atomic<int>> counter = progress.lock();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->load(), 100);
    EXPECT_FALSE(held.TimedOut());
}

TEST_F(PlotWindow, CopyPutsMetafileAndPicture) {
    // Starting at x 4, the labels fall on multiples of 10, so 300 is drawn and 305 is not.
    CDrewPlotDoc* doc = OpenPlot(Wave(300), 4);
    CDrewPlotView* view = ViewOf(doc);
    view->setFocus();
    QApplication::processEvents();
    fw::CommandRouter& router = theApp.GetMainWnd()->Router();
    // With the plot focused, only Copy is enabled, not Cut or Paste.
    EXPECT_FALSE(router.Query(fw::ID_EDIT_CUT).m_bEnabled);
    EXPECT_FALSE(router.Query(fw::ID_EDIT_PASTE).m_bEnabled);
    ASSERT_TRUE(router.Query(fw::ID_EDIT_COPY).m_bEnabled);
    // Cleared first, so the formats found can only come from this copy.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(router.Execute(fw::ID_EDIT_COPY));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("image/x-emf"));
    EXPECT_TRUE(data->hasFormat("image/png"));
    // The metafile data is written to a file and run through the converter, so the clipboard copy
    // is checked as a readable metafile.
    const QByteArray emf = data->data("image/emf");
    const QString path = folder.filePath("copied.emf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(emf);
    f.close();
    int status = -1;
    const QString svg = ToSvg(path, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(svg.contains("<![CDATA[300]]>")); // first x 4: labels every 10
    EXPECT_FALSE(svg.contains("<![CDATA[305]]>"));
}

TEST_F(PlotWindow, ContextMenuCopiesAndSaves) {
    CDrewPlotDoc* doc = OpenPlot(Wave(100));
    CDrewPlotView* view = ViewOf(doc);
    view->setFocus();
    QApplication::processEvents();
    QStringList shown;
    int chosen = fw::ID_EDIT_COPY;
    // Records every item's text and returns the action whose data is the command in chosen. It
    // returns null when no item carries that command.
    fw::SetPopupChooser([&](QMenu& menu) -> QAction* {
        QAction* pick = nullptr;
        for (QAction* a : menu.actions()) {
            shown << a->text();
            if (a->data().toInt() == chosen)
                pick = a;
        }
        return pick;
    });
    QApplication::clipboard()->clear();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), view->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(view->viewport(), &event);
    EXPECT_EQ(shown, (QStringList{"&Copy\tCtrl+C", "Save &As..."}));
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("image/emf"));

    // The same event is sent again, now choosing Save As. The .txt name makes the plot save as
    // text.
    chosen = fw::ID_FILE_SAVE_AS;
    const QString path = folder.filePath("menu.txt");
    fw::FileDialog::SetResponder([path](const fw::FileDialogRequest&, QString& name) {
        name = path;
        return true;
    });
    QApplication::sendEvent(view->viewport(), &event);
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(PlotWindow, WheelNotchScrollsAPageThenTheStep) {
    CDrewPlotDoc* doc = OpenPlot(Wave(20000));
    CDrewPlotView* view = ViewOf(doc);
    view->viewport()->repaint();
    ASSERT_TRUE(view->IsLaidOut());
    QScrollBar* bar = view->verticalScrollBar();
    const int page = bar->pageStep();
    // One notch scrolls by the single step times the system's wheel lines, added to a page.
    const int step = bar->singleStep() * QApplication::wheelScrollLines();
    auto wheel = [&](int delta) {
        const QPointF at(50, 50);
        QWheelEvent e(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &e);
    };
    wheel(-120);
    EXPECT_EQ(bar->value(), page + step);
    bar->setValue(0);
    // Two half notches add up to one notch and scroll the same distance.
    wheel(-60);
    wheel(-60);
    EXPECT_EQ(bar->value(), page + step);
}

TEST_F(PlotWindow, PrintsRowsPageByPage) {
    TARVELLE_NEED_PROGRAM("pdftotext", "poppler-utils");
    // A page 5.25 inches wide lays out 80 points a row of 160; 8.5 inches hold 4 rows between the header and the
    // page numbers (7.5 inches less the gaps): 960 points, 12 rows.
    CDrewPlotDoc* doc = OpenPlot(Wave(960));
    CDrewPlotView* view = ViewOf(doc);
    const QString pdf = folder.filePath("plot.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(5.25, 8.5), QPageSize::Inch), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    ASSERT_TRUE(fw::Printout(printer).Print(*view));
    EXPECT_EQ(view->PageBreaks(), (std::vector<int>{0, 4, 8, 12}));
    const QString info = RunTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\b"))) << info.toStdString();
    for (int page = 1; page <= 3; ++page) {
        const QString text =
            RunTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-layout", pdf, "-"});
        EXPECT_TRUE(text.contains("Tarvelle")) << page;
        EXPECT_TRUE(text.contains(QString("%1 of 3").arg(page))) << text.toStdString();
        // The first row of each page: 80 points from x 320 (page 2) and 640 (page 3).
        const int firstLabel = (page - 1) * 320;
        // Looks for the label 10 past each page's first x: 10, 330 and 650.
        EXPECT_TRUE(text.contains(QRegularExpression(QString("\\b%1\\b").arg(firstLabel + 10)))) << page;
    }
}

} // namespace
