// Result, plot and alignment documents save whether or not a window shows them: a document with no view writes
// the same bytes as the same document shown in a window.
#include "AlignDoc.h"
#include "AlignView.h"
#include "AppTestSupport.h"
#include "DocTemplate.h"
#include "DrewPlotDoc.h"
#include "DrewPlotView.h"
#include "PageFrame.h"
#include "RestrictionScan.h"
#include "ResultDoc.h"
#include "ResultView.h"
#include "TarvelleApp.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace apptest;

namespace {

// Checks that a result, alignment or plot document saves the same bytes whether or not a window
// shows it. Each test fills two documents from the same content. The first is opened through the
// application's template, which gives it a view; the second is constructed directly and has no
// views. ExpectSameFile then saves both into a per-test temporary folder and compares what ReadAll
// reads back. ReadAll returns an empty array when a file cannot be opened, so a missing file fails
// the non-empty check instead of stopping the run.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SaveWithoutView : public testing::Test {
protected:
    // Settings are cleared first so every test starts from first-run defaults. processEvents lets
    // the new application handle its queued events before documents are opened. A failed assert
    // here ends the test before its body runs.
    void SetUp() override {
        ClearSettings();
        ASSERT_TRUE(StartApp());
        QApplication::processEvents();
        ASSERT_TRUE(folder.isValid());
    }
    // EndApp is called only while a main window exists, so a start that failed in SetUp is not
    // ended a second time.
    void TearDown() override {
        if (theApp.GetMainWnd())
            EndApp();
    }

    // Saves the shown document and the unshown one under the extension; both must write, and the same bytes.
    void ExpectSameFile(fw::Document& shown, fw::Document& unshown, const QString& extension) {
        // A test calls this helper once per extension, so the trace names which extension failed.
        SCOPED_TRACE(extension.toStdString());
        const QString a = folder.filePath("shown." + extension);
        const QString b = folder.filePath("unshown." + extension);
        // An ASSERT in a helper returns only from the helper, so a failed save skips the
        // comparison but the caller still goes on to its next extension.
        ASSERT_TRUE(shown.OnSaveDocument(a));
        ASSERT_TRUE(unshown.OnSaveDocument(b));
        const QByteArray bytes = ReadAll(a);
        // Without this check, two saves that both wrote nothing would compare equal and pass.
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_EQ(ReadAll(b), bytes);
    }

    // QTemporaryDir deletes the folder and the saved files when the fixture is destroyed; SetUp
    // asserts it was created.
    QTemporaryDir folder;
};

// One parameter row: the display flags and map options copied into the result content, whether the
// scan's hits are attached, and the extensions to save under.
struct ResultCase {
    const char* name;
    std::uint16_t flags;
    int mapOptions;
    bool hits;
    std::vector<QString> extensions;
};

// Lets gtest print a failing case by its name instead of the struct's raw bytes.
void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultSaveWithoutView : public SaveWithoutView, public testing::WithParamInterface<ResultCase> {};

TEST_P(ResultSaveWithoutView, WritesWhatTheWindowWrites) {
    const ResultCase& c = GetParam();
    const Scan scan = ScanFile("pBAD30.gb");
    // With hits off, as in the Listing row, the content carries a null hit set.
    const std::shared_ptr<const SiteHitSet> hits = c.hits ? scan.hits : nullptr;
    const QString title = QStringLiteral("Restriction Map - pBAD30");

    const ResultContent content{.text = scan.sequence,
                                .start = 1,
                                .displayFlags = c.flags,
                                .mapOptions = c.mapOptions,
                                .hits = hits,
                                .type = 'D',
                                .topology = 'C'};
    // Opening an empty path through the result template makes a new document with a view; the
    // dynamic_cast gives null if another type comes back, which the next line catches.
    auto* shown = dynamic_cast<CResultDoc*>(theApp.m_pResultTemplate->OpenDocumentFile(QString()));
    ASSERT_NE(shown, nullptr);
    shown->SetResults(content);
    shown->SetTitle(title);
    // The view is found from the document, resized and rendered with grab so that it lays itself
    // out; IsLaidOut confirms the shown document is saved with a laid-out view.
    CResultView* view = CResultView::Of(shown);
    ASSERT_NE(view, nullptr);
    view->resize(800, 600);
    view->grab();
    ASSERT_TRUE(view->IsLaidOut());

    CResultDoc unshown;
    unshown.SetResults(content);
    unshown.SetTitle(title);
    ASSERT_TRUE(unshown.GetViews().empty());
    for (const QString& extension : c.extensions)
        ExpectSameFile(*shown, unshown, extension);
}

// The name lambda uses each row's name, so failures read as GraphicMap, MapAndTables or Listing.
INSTANTIATE_TEST_SUITE_P(
    Windows, ResultSaveWithoutView,
    testing::Values(ResultCase{"GraphicMap", 0x04, 0x5000, true, {"emf"}},
                    ResultCase{"MapAndTables", 0x02 | 0x08, 0x1000, true, {"rtf", "txt", "emf"}},
                    ResultCase{"Listing", 0x02, 0x4000, false, {"rtf", "txt"}}),
    [](const testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

TEST_F(SaveWithoutView, AlignmentWritesWhatTheWindowWrites) {
    // Two aligned rows of ten columns with gaps, plus a last marker row; the index vector is
    // passed with them to SetAlignment.
    const std::vector<std::string> rows = {"MKVLAAGIV-", "-RVLAAGIVA", " .******* "};
    const std::vector<int> index = {2, 1};
    // The same fill is used on both documents, so any difference in the saved bytes can only come
    // from having a view.
    auto fill = [&](CAlignDoc& doc) {
        doc.SetInput({}, {QStringLiteral("second"), QStringLiteral("first")}, 'P', nullptr);
        doc.SetAlignment(rows, index);
    };
    auto* shown = dynamic_cast<CAlignDoc*>(theApp.m_pAlignTemplate->OpenDocumentFile(QString()));
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(shown->GetViews().empty());
    fill(*shown);
    // Lets the shown view handle whatever the fill queued before the document is saved.
    QApplication::processEvents();
    CAlignDoc unshown;
    fill(unshown);
    ASSERT_TRUE(unshown.GetViews().empty());
    ExpectSameFile(*shown, unshown, "rtf");
    ExpectSameFile(*shown, unshown, "txt");
}

// A window lays its plot out for its client width; a document without one for a page 8 inches wide.
TEST_F(SaveWithoutView, PlotWritesWhatAWindowOfAPageWidthWrites) {
    const std::vector<float> values = {1.5f, -3.25f, 0.616f, 2.0f, 4.75f, -1.0f, 0.0f, 3.5f};
    // Eight inches at the screen's logical DPI; at 96 dpi that is 768 pixels.
    const int pageWidth = 8 * ScreenMetricsDevice()->logicalDpiX();
    auto fill = [&](CDrewPlotDoc& doc) {
        doc.SetValues(FloatValues(values.begin(), values.end()));
        doc.SetAxes("Residue Number", "Hydrophobicity", 4);
        doc.SetTitle("Plot");
    };
    auto* shown = dynamic_cast<CDrewPlotDoc*>(theApp.m_pPlotTemplate->OpenDocumentFile(QString()));
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(shown->GetViews().empty());
    fill(*shown);
    auto* view = dynamic_cast<CDrewPlotView*>(shown->GetViews().front());
    ASSERT_NE(view, nullptr);
    // The window is laid out at the page width, which is the width the document without a window
    // uses, so both plots are laid out alike.
    ASSERT_TRUE(view->LayOut(pageWidth));
    CDrewPlotDoc unshown;
    fill(unshown);
    ExpectSameFile(*shown, unshown, "emf");
    ExpectSameFile(*shown, unshown, "txt");
    // The unshown plot's own layout is 20 pixels narrower than the page, for example 748 when the
    // page is 768.
    EXPECT_EQ(unshown.Renderer().Layout().width, pageWidth - 20);
}

} // namespace
