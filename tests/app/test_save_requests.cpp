// What each kind of document asks when it is saved: the dialog's filters and extension, whether the saved name
// enters the recent-file list, whether File > Save asks again, and the failure reported in the string table's
// words.
#include "AlignTestSupport.h"
#include "CommandIds.h"
#include "DrewPlotDoc.h"
#include "FileDialog.h"
#include "Resources.h"
#include "ResultDoc.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using namespace aligntest;

namespace {

// One case for each kind of document. Empty filters stand for the document manager's dialog, for
// which only the folder is checked. file is the bare name the dialog answers with inside the
// temporary folder, and the name the document must keep afterwards.
struct SaveRequestCase {
    const char* name;
    QStringList filters;
    QString suffix;
    bool mustExist;
    bool recent;       // the saved name enters the recent-file list
    bool saveAsksAgain; // File > Save of a saved document shows the dialog again
    const char* file;
};

// Every dialog DoSave opens is answered by the responder installed in SetUp, so each test counts
// and inspects the requests instead of showing a real dialog.
class SaveRequests : public AlignWindow, public testing::WithParamInterface<SaveRequestCase> {
protected:
    void SetUp() override {
        AlignWindow::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Each request is recorded so the test can count how many dialogs a save showed. The
        // answer is whatever m_answer holds at that moment, so the test sets m_answer before each
        // save.
        fw::FileDialog::SetResponder([this](const fw::FileDialogRequest& r, QString& chosen) {
            m_requests.push_back(r);
            chosen = m_answer;
            return true;
        });
    }
    void TearDown() override {
        // The responder installed in SetUp captures this. Replacing it with one that refuses keeps
        // a dialog after this fixture is gone from reaching a destroyed object.
        fw::FileDialog::SetResponder([](const fw::FileDialogRequest&, QString&) { return false; });
        AlignWindow::TearDown();
    }

    // Dispatches on the case's name. Any name other than Sequence, Result or Plot opens an
    // alignment, which is how "Alignment" is reached. A null return means the template did not
    // give the expected document type.
    fw::Document* Open(const std::string& kind) {
        if (kind == "Sequence")
            return NewSequence("Sequence", "ACGTACGT", 'D');
        if (kind == "Result") {
            auto* doc = dynamic_cast<CResultDoc*>(theApp.m_pResultTemplate->OpenDocumentFile(QString()));
            if (doc) {
                doc->SetResults({.text = "ACGTACGTAC", .displayFlags = kShowSequenceList, .mapOptions = kMapNoSites});
                doc->SetTitle("Sequence List - x");
            }
            return doc;
        }
        if (kind == "Plot") {
            auto* doc = dynamic_cast<CDrewPlotDoc*>(theApp.m_pPlotTemplate->OpenDocumentFile(QString()));
            if (doc) {
                doc->SetValues({1.5f, -3.25f});
                doc->SetTitle("Plot");
            }
            return doc;
        }
        auto* doc = dynamic_cast<CAlignDoc*>(theApp.m_pAlignTemplate->OpenDocumentFile(QString()));
        if (doc) {
            doc->SetInput({}, {QStringLiteral("a"), QStringLiteral("b")}, 'P', nullptr);
            doc->SetAlignment({"MKV", "MRV", "*.*"}, {1, 2});
            doc->SetTitle("Alignment");
        }
        return doc;
    }

    QTemporaryDir folder;
    QString m_answer;
    std::vector<fw::FileDialogRequest> m_requests;
};

TEST_P(SaveRequests, SaveAsSaveAndFailure) {
    const SaveRequestCase& c = GetParam();
    fw::Document* doc = Open(c.name);
    ASSERT_NE(doc, nullptr);
    QApplication::processEvents();

    m_answer = folder.filePath(c.file);
    ASSERT_TRUE(doc->DoSave(QString()));
    // Save As with an empty path must show exactly one dialog.
    ASSERT_EQ(m_requests.size(), 1u);
    const fw::FileDialogRequest& asked = m_requests.front();
    EXPECT_FALSE(asked.open);
    EXPECT_TRUE(asked.confirmOverwrite);
    if (c.filters.isEmpty()) {
        EXPECT_EQ(asked.folder, theApp.m_strSequenceDir); // the document manager's dialog
    } else {
        EXPECT_EQ(asked.filters, c.filters);
        EXPECT_EQ(asked.selectedFilter, 0);
        EXPECT_EQ(asked.defaultSuffix, c.suffix);
        EXPECT_EQ(asked.mustExist, c.mustExist);
    }
    EXPECT_TRUE(QFileInfo::exists(m_answer));
    EXPECT_EQ(QFileInfo(doc->GetPathName()).fileName(), c.file);
    EXPECT_EQ(theApp.GetRecentFileEntries().contains(doc->GetPathName()), c.recent);

    // File > Save of the saved document.
    ASSERT_TRUE(doc->ExecuteCommand(fw::ID_FILE_SAVE));
    // Only the Plot case sets saveAsksAgain, so its count goes from 1 to 2. The other documents
    // write to their known path without asking.
    EXPECT_EQ(m_requests.size(), c.saveAsksAgain ? 2u : 1u);
    // A save that succeeds reports no message.
    EXPECT_TRUE(m_messages.isEmpty());

    // A folder that does not exist: the failure in the string table's words, once.
    m_answer = folder.filePath(QStringLiteral("missing/") + c.file);
    EXPECT_FALSE(doc->DoSave(QString()));
    EXPECT_EQ(fw::LoadString(fw::AFX_IDP_FAILED_TO_SAVE_DOC), "Failed to save document.");
    EXPECT_EQ(m_messages, QStringList{"Failed to save document."});
    EXPECT_EQ(QFileInfo(doc->GetPathName()).fileName(), c.file);
}

const QString kRtf = QStringLiteral("Rich Text Format (RTF) (*.rtf)");
const QString kText = QStringLiteral("Text file (*.txt)");
const QString kEmf = QStringLiteral("Enhanced Metafile (*.emf)");

// Of these cases, only Sequence enters the recent-file list, only Plot asks again on File > Save,
// and only Alignment requires the file to exist.
INSTANTIATE_TEST_SUITE_P(Documents, SaveRequests,
                         testing::Values(SaveRequestCase{"Sequence", {}, "", false, true, false, "s.fas"},
                                         SaveRequestCase{"Result", {kRtf, kText}, "rtf", false, false, false, "r.txt"},
                                         SaveRequestCase{"Plot", {kEmf, kText}, "emf", false, false, true, "p.txt"},
                                         SaveRequestCase{"Alignment", {kRtf, kText}, "rtf", true, false, false,
                                                         "a.txt"}),
                         [](const testing::TestParamInfo<SaveRequestCase>& info) {
                             // The case name becomes the test's suffix, and Open also dispatches
                             // on it.
                             return std::string(info.param.name);
                         });

} // namespace
