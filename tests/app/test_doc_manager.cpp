// The document manager: the Open and Save As dialogs' filters, File > New, the recent-file list, files
// already open, and names that belong to the plot and result templates.
#include "ChildFrame.h"
#include "ChildFrm.h"
#include "CommandRouter.h"
#include "DocTemplate.h"
#include "FileDialog.h"
#include "MainFrm.h"
#include "MessageBox.h"
#include "MultDocManager.h"
#include "ProgramRun.h"
#include "ResourceIds.h"
#include "ResultDoc.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"
#include "View.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// The Open dialog's filters, in order: the six sequence types, Strider included, then All Files
// last.
const QStringList kOpenFilters = {"Tarvelle files (*.seq)", "Text files (*.txt)",    "Fasta files (*.fas)",
                                  "GCG files (*.gcg)",      "GenBank files (*.gbk)", "Strider files (*.str)",
                                  "All Files (*)"};
// The same list as kOpenFilters with "Strider files (*.str)" left out, so Save As offers five
// written forms and All Files.
const QStringList kSaveFilters = {"Tarvelle files (*.seq)", "Text files (*.txt)",    "Fasta files (*.fas)",
                                  "GCG files (*.gcg)",      "GenBank files (*.gbk)", "All Files (*)"};

// Fixture of a running program whose file dialog is answered by a responder. The responder records
// each request and the name it was offered, then either answers with m_answer or cancels.
class DocManager : public ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        if (HasFatalFailure())
            return;
        // Cleared before the responder is installed, so each test sees only its own prompts.
        m_requests.clear();
        m_answer.clear();
        fw::FileDialog::SetResponder([this](const fw::FileDialogRequest& r, QString& name) {
            m_requests.push_back(r);
            m_proposed << name;
            // An empty m_answer stands for Cancel: the offered name is left as it was and false is
            // returned.
            if (m_answer.isEmpty())
                return false;
            name = m_answer;
            return true;
        });
    }
    // Reaches the application's manager as a CMultDocManager so its extension and description
    // lists can be read.
    static CMultDocManager& Manager() { return *dynamic_cast<CMultDocManager*>(theApp.GetDocManager()); }
    // Writes bytes to name inside dir and returns the full path, which tests then open or list.
    static QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
        const QString path = dir.path() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // Every file dialog request, in the order the program made them.
    std::vector<fw::FileDialogRequest> m_requests;
    // The name each dialog was offered before any answer replaced it.
    QStringList m_proposed;
    // The path the dialog answers with; empty means Cancel.
    QString m_answer;
};

TEST_F(DocManager, TypeListsEndWithTheirEndMark) {
    // Six types plus an empty end mark make seven extensions, with seven descriptions that also
    // end in "".
    EXPECT_EQ(Manager().m_extensions, (QStringList{".seq", ".txt", ".fas", ".gcg", ".gbk", ".str", ""}));
    EXPECT_EQ(Manager().m_descriptions.size(), 7);
    EXPECT_EQ(Manager().m_descriptions.back(), "");
    // Runs of ';' are one separator.
    CMultDocManager odd(";;.a;;.b;", "A (*.a);B (*.b)");
    EXPECT_EQ(odd.m_extensions, (QStringList{".a", ".b", ""}));
    EXPECT_EQ(odd.m_descriptions, (QStringList{"A (*.a)", "B (*.b)", ""}));
}

TEST_F(DocManager, OpenAndSaveDialogsListTheirTypesInOrderInTheSequenceFolder) {
    theApp.m_strSequenceDir = "/data/my sequences";
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_OPEN));
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_SAVE_AS));
    // Twice more: the type index starts at 0 for every prompt.
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_OPEN));
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_SAVE_AS));
    // Four prompts that alternate: even indices are Open requests and odd indices are Save As
    // requests.
    ASSERT_EQ(m_requests.size(), 4u);
    for (std::size_t i = 0; i < m_requests.size(); ++i) {
        const fw::FileDialogRequest& r = m_requests[i];
        const bool open = i % 2 == 0;
        EXPECT_EQ(r.open, open);
        EXPECT_EQ(r.title, open ? "Open" : "Save As");
        EXPECT_EQ(r.filters, open ? kOpenFilters : kSaveFilters);
        // Filter 0 each time: a filter chosen in an earlier prompt is not carried over.
        EXPECT_EQ(r.selectedFilter, 0);
        EXPECT_EQ(r.defaultSuffix, "seq");
        EXPECT_EQ(r.folder, "/data/my sequences");
        // Only Open requires the file to exist; both kinds confirm an overwrite.
        EXPECT_EQ(r.mustExist, open);
        EXPECT_TRUE(r.confirmOverwrite);
    }
    // Cancelled: nothing opened, nothing saved.
    EXPECT_EQ(Documents().size(), 1u);
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(DocManager, PromptReturnsFalseOnCancelAndTheChosenNameOnOk) {
    QString name = "proposed";
    // m_answer is still empty here, so the prompt cancels and name keeps its offered value.
    EXPECT_FALSE(Manager().DoPromptFileName(name, fw::AFX_IDS_OPENFILE, true, nullptr));
    EXPECT_EQ(m_proposed.back(), "proposed");
    EXPECT_EQ(name, "proposed");
    m_answer = "/tmp/chosen.fas";
    EXPECT_TRUE(Manager().DoPromptFileName(name, fw::AFX_IDS_SAVEFILE, false, nullptr));
    EXPECT_EQ(name, "/tmp/chosen.fas");
    // With a template named, only the first type is offered (and All Files).
    fw::DocTemplate* sequences = Manager().GetTemplates().front().get();
    // Now m_answer is set, so the prompt is answered with the chosen path.
    EXPECT_TRUE(Manager().DoPromptFileName(name, fw::AFX_IDS_OPENFILE, true, sequences));
    EXPECT_EQ(m_requests.back().filters, (QStringList{"Tarvelle files (*.seq)", "All Files (*)"}));
    // After this two-filter prompt, the manager's m_nNextFilter stands at 1.
    EXPECT_EQ(Manager().m_nNextFilter, 1);
}

TEST_F(DocManager, FileOpenOpensTheChosenFile) {
    m_answer = DataPath("short.fas");
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_OPEN));
    // Two documents: the empty window the program starts with, plus the opened file.
    ASSERT_EQ(Documents().size(), 2u);
    auto* doc = dynamic_cast<CTarvelleDoc*>(GetActiveSequenceDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "short.fas");
    EXPECT_EQ(doc->GetSequence(), "ACGTACGTAACCGG");
}

TEST_F(DocManager, FileNewNeverAsksForATemplateAndNumbersItsDocuments) {
    // The startup window is Sequence 1, so these three windows take 2 to 4 and the protein takes
    // 5.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
    ASSERT_TRUE(Main().Router().Execute(ID_FILE_NEW_PROTEIN));
    ASSERT_EQ(Documents().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        auto* doc = dynamic_cast<CTarvelleDoc*>(Documents()[i]);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetTitle(), QStringLiteral("Sequence %1").arg(i + 1));
        EXPECT_EQ(doc->GetType(), i == 4 ? 'P' : 'D');
        EXPECT_EQ(doc->GetTopology(), 'L');
        EXPECT_TRUE(doc->GetSequence().empty());
        EXPECT_FALSE(doc->IsModified());
    }
    // File New brings up no file dialog at all.
    EXPECT_TRUE(m_requests.empty());
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(DocManager, FileNewWithoutTemplatesSaysSo) {
    // This manager has no templates added, so File New cannot make a document and reports that in
    // a message.
    CMultDocManager bare(".seq", "Tarvelle files (*.seq)");
    bare.OnFileNew();
    EXPECT_EQ(m_messages, QStringList{"Failed to create empty document."});
}

TEST_F(DocManager, FileAlreadyOpenActivatesItsWindow) {
    QTemporaryDir dir;
    const QString a = Write(dir, "a.fas", ">a\r\nACGT\r\n");
    const QString b = Write(dir, "b.fas", ">b\r\nGGCC\r\n");
    fw::Document* docA = theApp.OpenDocumentFile(a);
    fw::Document* docB = theApp.OpenDocumentFile(b);
    ASSERT_NE(docA, nullptr);
    ASSERT_NE(docB, nullptr);
    ASSERT_EQ(GetActiveSequenceDocument(), docB);
    // Named another way, the same file is still the open one.
    EXPECT_EQ(theApp.OpenDocumentFile(dir.path() + "/./a.fas"), docA);
    EXPECT_EQ(GetActiveSequenceDocument(), docA);
    EXPECT_EQ(Documents().size(), 3u);
    EXPECT_EQ(Main().GetChildFrames().size(), 3u);
}

TEST_F(DocManager, RecentFileListKeepsTheFourNewestAndReopensThem) {
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 1; i <= 5; ++i)
        paths << Write(dir, QStringLiteral("s%1.fas").arg(i), ">s\r\nACGT\r\n");
    for (const QString& p : paths)
        ASSERT_NE(theApp.OpenDocumentFile(p), nullptr);
    const QStringList expected = {paths[4], paths[3], paths[2], paths[1]};
    EXPECT_EQ(theApp.GetRecentFileEntries(), expected);

    // Closing a window and choosing its entry opens it again; an entry whose file is open activates it.
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_CLOSE)); // s5
    EXPECT_EQ(Documents().size(), 5u);
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_MRU_FILE1));
    EXPECT_EQ(Documents().size(), 6u);
    ASSERT_NE(GetActiveSequenceDocument(), nullptr);
    EXPECT_EQ(GetActiveSequenceDocument()->GetTitle(), "s5.fas");
    // The third entry, s3, is already open, so it is only activated.
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_MRU_FILE1 + 2)); // s3, open
    EXPECT_EQ(Documents().size(), 6u);
    EXPECT_EQ(GetActiveSequenceDocument()->GetTitle(), "s3.fas");
    EXPECT_EQ(theApp.GetRecentFileEntries().size(), 4);

    // The list is stored when the run ends.
    EndApp();
    auto settings = OpenSettings();
    EXPECT_EQ(settings->value("Recent File List/File1").toString(), paths[4]);
    EXPECT_EQ(settings->value("Recent File List/File4").toString(), paths[1]);
    EXPECT_FALSE(settings->contains("Recent File List/File5"));
}

TEST_F(DocManager, MetafileNamesOpenNothingAndSayNothing) {
    QTemporaryDir dir;
    // The .emf and .wmf extensions, upper case included, are routed away whatever the file holds.
    // No window opens and no message appears.
    const QString emf = Write(dir, "map.emf", "not a sequence");
    const QString wmf = Write(dir, "map.wmf", "ACGT");
    const QString upper = Write(dir, "MAP.EMF", "ACGT");
    EXPECT_EQ(theApp.OpenDocumentFile(emf), nullptr);
    EXPECT_EQ(theApp.OpenDocumentFile(wmf), nullptr);
    EXPECT_EQ(theApp.OpenDocumentFile(upper), nullptr);
    EXPECT_EQ(Documents().size(), 1u);
    EXPECT_EQ(Main().GetChildFrames().size(), 1u);
    EXPECT_TRUE(m_messages.isEmpty());
    // Any other name is the sequence template's.
    auto* doc = dynamic_cast<CTarvelleDoc*>(theApp.OpenDocumentFile(Write(dir, "map.emf.txt", "ACGT")));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetSequence(), "ACGT");
}

TEST_F(DocManager, FourTemplatesShareTheChildFrameInTheirOrder) {
    const auto& templates = Manager().GetTemplates();
    // Templates in order: sequence, plot, result, align.
    ASSERT_EQ(templates.size(), 4u);
    EXPECT_EQ(templates[0]->GetResourceId(), IDR_TARVELTYPE);
    EXPECT_EQ(templates[1].get(), theApp.m_pPlotTemplate);
    EXPECT_EQ(templates[2].get(), theApp.m_pResultTemplate);
    EXPECT_EQ(templates[3].get(), theApp.m_pAlignTemplate);
    EXPECT_EQ(templates[0]->GetDocString(fw::DocTemplate::docName), "Sequence ");
    // The plot and align templates own .emf and .wmf, which is why those names open no sequence.
    EXPECT_EQ(templates[1]->GetDocString(fw::DocTemplate::filterExt), ".emf");
    EXPECT_EQ(templates[3]->GetDocString(fw::DocTemplate::filterExt), ".wmf");
    // Every window opens maximised in a CChildFrame.
    ASSERT_NE(dynamic_cast<CResultDoc*>(theApp.m_pResultTemplate->OpenDocumentFile(QString())), nullptr);
    for (fw::ChildFrame* frame : Main().GetChildFrames())
        EXPECT_NE(dynamic_cast<CChildFrame*>(frame), nullptr);
    // The startup window plus the result window; the newer one is maximised and active.
    ASSERT_EQ(Main().GetChildFrames().size(), 2u);
    EXPECT_TRUE(Main().GetChildFrames()[1]->isMaximized());
    EXPECT_EQ(Main().MDIGetActive(), Main().GetChildFrames()[1]);
}

TEST_F(DocManager, TemplatesAndDocumentsAreToldTheirManagerAndMainFrame) {
    EXPECT_EQ(Main().GetApplication(), &theApp);
    const auto& templates = Manager().GetTemplates();
    ASSERT_EQ(templates.size(), 4u);
    for (const auto& t : templates) {
        EXPECT_EQ(t->GetDocManager(), &Manager());
        EXPECT_EQ(t->GetMainFrame(), &Main());
    }
    // A window of another template, beside the first sequence window.
    ASSERT_NE(templates[2]->OpenDocumentFile(QString()), nullptr);
    ASSERT_EQ(Documents().size(), 2u);
    for (fw::Document* doc : Documents()) {
        EXPECT_EQ(doc->GetDocManager(), &Manager());
        EXPECT_EQ(doc->GetMainFrame(), &Main());
        ASSERT_EQ(doc->GetViews().size(), 1u);
        EXPECT_EQ(doc->GetViews().front()->GetParentFrame()->GetMDIFrame(), &Main());
    }
    // A template added while the frame stands hears of both at once.
    fw::DocTemplate* late =
        Manager().AddDocTemplate(std::make_unique<fw::DocTemplate>(0, QString(), fw::DocTemplate::Classes{}));
    EXPECT_EQ(late->GetDocManager(), &Manager());
    EXPECT_EQ(late->GetMainFrame(), &Main());
}

} // namespace
