// The name Save As writes under: in the result, plot and alignment windows, which write only the forms they
// offer, a name whose extension is none of theirs takes the chosen form's, so that no file claims another form
// than the one it holds; a name without extension takes it in every window, the sequence window included,
// whose dialog offers all files as well. The expected names are worked out by hand.
#include "AlignTestSupport.h"
#include "ChildFrame.h"
#include "DrewPlotDoc.h"
#include "FileDialog.h"
#include "RecognitionSite.h"
#include "RestrictionScan.h"
#include "ResultDoc.h"
#include "ResultView.h"
#include "SequenceFile.h"
#include "SiteScan.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

using namespace aligntest;

namespace {

const QString kEmf = QStringLiteral("Enhanced Metafile (*.emf)");
const QString kRtf = QStringLiteral("Rich Text Format (RTF) (*.rtf)");
const QString kTxt = QStringLiteral("Text file (*.txt)");
const QStringList kSequenceFilters = {"Tarvelle files (*.seq)", "Text files (*.txt)",    "Fasta files (*.fas)",
                                      "GCG files (*.gcg)",      "GenBank files (*.gbk)", "All Files (*)"};

struct NameCase {
    const char* name;
    const char* typed;
    QStringList filters;
    int chosen;
    const char* suffix;
    const char* saved;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.typed;
}

class SavedName : public testing::TestWithParam<NameCase> {};

TEST_P(SavedName, ClaimsTheFormWritten) {
    const NameCase& c = GetParam();
    EXPECT_EQ(fw::SavedFileName(c.typed, c.filters, c.chosen, c.suffix).toStdString(), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavedName,
    testing::Values(
        NameCase{"MapAlone", "x.txt", {kEmf}, 0, "emf", "x.txt.emf"},
        NameCase{"MapAloneBare", "x", {kEmf}, 0, "emf", "x.emf"},
        NameCase{"MapAloneTrailingDot", "x.", {kEmf}, 0, "emf", "x.emf"},
        NameCase{"MapAloneOwnInCapitals", "x.EMF", {kEmf}, 0, "emf", "x.EMF"},
        NameCase{"MapAndTextOffered", "x.txt", {kEmf, kRtf, kTxt}, 0, "emf", "x.txt"},
        NameCase{"TextWindowOtherName", "x.doc", {kRtf, kTxt}, 0, "rtf", "x.doc.rtf"},
        NameCase{"TextWindowOtherNameAsText", "x.doc", {kRtf, kTxt}, 1, "rtf", "x.doc.txt"},
        NameCase{"PlotMetafileName", "x.emf", {kEmf, kTxt}, 1, "emf", "x.emf"},
        NameCase{"DotInTheFolderOnly", "/data/v1.2/plot", {kEmf, kTxt}, 0, "emf", "/data/v1.2/plot.emf"},
        NameCase{"DotInTheName", "/data/run 1.2", {kEmf, kTxt}, 1, "emf", "/data/run 1.2.txt"},
        // The sequence dialog offers all files as well: a typed extension stands, a missing one follows the filter.
        NameCase{"SequenceOtherName", "x.abc", kSequenceFilters, 2, "seq", "x.abc"},
        NameCase{"SequenceReadOnlyForm", "x.str", kSequenceFilters, 0, "seq", "x.str"},
        NameCase{"SequenceBare", "x", kSequenceFilters, 2, "seq", "x.fas"},
        NameCase{"SequenceAllFilesBare", "x", kSequenceFilters, 5, "seq", "x.seq"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool IsMetafile(const QByteArray& bytes) {
    return bytes.mid(40, 4) == QByteArray(" EMF");
}

bool IsRtf(const QByteArray& bytes) {
    return bytes.startsWith("{\\rtf1");
}

class SaveAsName : public AlignWindow {
protected:
    void SetUp() override {
        apptest::ClearPendingQuit();
        AlignWindow::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override {
        fw::FileDialog::SetResponder([](const fw::FileDialogRequest&, QString&) { return false; });
        AlignWindow::TearDown();
    }
    // Answers the next Save As with the name typed in the folder and the filter chosen.
    void Answer(const QString& typed, int chosen) {
        fw::FileDialog::SetResponder([this, typed, chosen](const fw::FileDialogRequest&, QString& name, int& filter) {
            name = folder.filePath(typed);
            filter = chosen;
            return true;
        });
    }
    // The files in the folder, by name, joined by " / ".
    std::string Files() const {
        return QDir(folder.path()).entryList(QDir::Files, QDir::Name).join(" / ").toStdString();
    }
    // Whether the file holds exactly these bytes (not printed: the texts are long).
    bool Holds(const QString& name, const std::string& bytes) const {
        return ReadAll(folder.filePath(name)) == QByteArray::fromStdString(bytes);
    }

    // A result window of the restriction scan of pBAD30 with these display flags, laid out.
    static CResultDoc* OpenResult(std::uint16_t flags) {
        const apptest::Scan content = apptest::ScanFile("pBAD30.gb");
        const std::shared_ptr<const SiteHitSet>& hits = content.hits;
        CResultDoc* doc = dynamic_cast<CResultDoc*>(theApp.m_pResultTemplate->OpenDocumentFile(QString()));
        if (!doc)
            return nullptr;
        doc->SetResults({.text = content.sequence,
                         .start = 1,
                         .displayFlags = flags,
                         .mapOptions = 0x5000,
                         .hits = hits,
                         .type = 'D',
                         .topology = 'C'});
        doc->SetTitle("Graphic Map - pBAD30");
        CResultView::Of(doc)->resize(800, 600);
        CResultView::Of(doc)->grab();
        return doc;
    }

    QTemporaryDir folder;
};

TEST_F(SaveAsName, AGraphicMapTypedAsTextIsAMetafileNamedSo) {
    CResultDoc* map = OpenResult(4);
    ASSERT_NE(map, nullptr);
    Answer("x.txt", 0);
    ASSERT_TRUE(map->DoSave(QString()));
    EXPECT_EQ(Files(), "x.txt.emf");
    EXPECT_TRUE(IsMetafile(ReadAll(folder.filePath("x.txt.emf"))));
    EXPECT_EQ(map->GetPathName().toStdString(), folder.filePath("x.txt.emf").toStdString());
}

TEST_F(SaveAsName, AResultTextWindowKeepsOfferedNamesAndNamesOthersByTheChosenForm) {
    CResultDoc* text = OpenResult(2 | 8);
    ASSERT_NE(text, nullptr);
    Answer("a.txt", 0); // RTF chosen, a text name typed: the name decides
    ASSERT_TRUE(text->DoSave(QString()));
    Answer("b.doc", 0);
    ASSERT_TRUE(text->DoSave(QString()));
    Answer("c.emf", 1);
    ASSERT_TRUE(text->DoSave(QString()));
    EXPECT_EQ(Files(), "a.txt / b.doc.rtf / c.emf.txt");
    const std::string plain = CResultView::Of(text)->WriteText();
    EXPECT_TRUE(Holds("a.txt", plain));
    EXPECT_TRUE(IsRtf(ReadAll(folder.filePath("b.doc.rtf"))));
    EXPECT_TRUE(Holds("c.emf.txt", plain));
}

TEST_F(SaveAsName, APlotTypedWithAnotherExtensionGetsTheChosenOne) {
    auto* plot = dynamic_cast<CDrewPlotDoc*>(theApp.m_pPlotTemplate->OpenDocumentFile(QString()));
    ASSERT_NE(plot, nullptr);
    plot->SetValues({1.5f, -3.25f});
    plot->SetTitle("Plot");
    plot->UpdateAllViews(nullptr);
    QApplication::processEvents();
    Answer("p.dat", 0);
    ASSERT_TRUE(plot->DoSave(QString()));
    Answer("q.rtf", 1);
    ASSERT_TRUE(plot->DoSave(QString()));
    EXPECT_EQ(Files(), "p.dat.emf / q.rtf.txt");
    EXPECT_TRUE(IsMetafile(ReadAll(folder.filePath("p.dat.emf"))));
    EXPECT_EQ(ReadAll(folder.filePath("q.rtf.txt")), QByteArray("1.5\r\n-3.25\r\n"));
}

TEST_F(SaveAsName, AnAlignmentTypedWithAnotherExtensionGetsTheChosenOne) {
    const std::vector<FastaRecord> globins = ReadFasta(Globins());
    ASSERT_GE(globins.size(), 2u);
    ASSERT_NE(NewSequence("first", globins[0].sequence, 'P'), nullptr);
    ASSERT_NE(NewSequence("second", globins[1].sequence, 'P'), nullptr);
    CAlignDoc* doc = Align({0, 1});
    ASSERT_NE(doc, nullptr);
    Answer("a.doc", 0);
    ASSERT_TRUE(doc->DoSave(QString()));
    Answer("b.emf", 1);
    ASSERT_TRUE(doc->DoSave(QString()));
    Answer("c.txt", 0);
    ASSERT_TRUE(doc->DoSave(QString()));
    EXPECT_EQ(Files(), "a.doc.rtf / b.emf.txt / c.txt");
    EXPECT_TRUE(IsRtf(ReadAll(folder.filePath("a.doc.rtf"))));
    EXPECT_TRUE(Holds("b.emf.txt", ViewOf(doc)->GetAlignmentText()));
    EXPECT_TRUE(Holds("c.txt", ViewOf(doc)->GetAlignmentText()));
}

TEST_F(SaveAsName, ASequenceKeepsATypedExtensionAndGetsTheFiltersWhenItHasNone) {
    CTarvelleDoc* doc = NewSequence("Sequence 1", "ACGTACGTAA", 'D');
    ASSERT_NE(doc, nullptr);
    Answer("x", 2); // Fasta files
    ASSERT_TRUE(doc->DoSave(QString(), false));
    Answer("y.abc", 2); // any name may be chosen there: written as the plain sequence
    ASSERT_TRUE(doc->DoSave(QString(), false));
    EXPECT_EQ(Files(), "x.fas / y.abc");
    EXPECT_EQ(ReadAll(folder.filePath("x.fas")).left(1), QByteArray(">"));
    EXPECT_EQ(ReadAll(folder.filePath("y.abc")).trimmed(), QByteArray("ACGTACGTAA"));
}

// The dialog itself, as the user meets it: the question before replacing a file names the file written.
class SaveAsDialog : public SaveAsName {
protected:
    // Runs Save As of the document with the real dialog: the name is typed once and OK pressed; the question
    // before replacing is answered as given; the dialog, if it is still open then, is cancelled.
    bool SaveWithTheDialog(fw::Document* doc, const QString& typed, int answer) {
        fw::FileDialog::SetResponder(std::function<bool(const fw::FileDialogRequest&, QString&)>());
        fw::MessageBox::SetResponder([this, answer](const fw::MessageBoxRequest& r) {
            m_questions << r.text;
            return answer;
        });
        bool typedOnce = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                // The dialog's own question, if it asks one.
                m_questions << box->text();
                box->done(answer == fw::IDYES ? QMessageBox::Yes : QMessageBox::No);
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return;
            if (typedOnce) {
                dialog->reject();
                return;
            }
            typedOnce = true;
            // Typed into the name box, as the user does (the box keeps what is typed while it has the focus).
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(folder.filePath(typed));
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        poll.start(20);
        const bool saved = doc->DoSave(QString());
        poll.stop();
        EXPECT_TRUE(typedOnce);
        return saved;
    }

    QStringList m_questions;
};

TEST_F(SaveAsDialog, TheQuestionBeforeReplacingNamesTheFileReallyWritten) {
    CResultDoc* map = OpenResult(4);
    ASSERT_NE(map, nullptr);
    for (const char* name : {"x.txt", "x.txt.emf"}) {
        QFile old(folder.filePath(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // No: nothing is written and the dialog stays open.
    EXPECT_FALSE(SaveWithTheDialog(map, "x.txt", fw::IDNO));
    ASSERT_EQ(m_questions.size(), 1);
    EXPECT_EQ(m_questions[0].toStdString(), "x.txt.emf already exists.\nDo you want to replace it?");
    EXPECT_TRUE(Holds("x.txt.emf", "old"));
    // Yes: the metafile replaces it; the text file of the typed name is neither asked about nor touched.
    m_questions.clear();
    EXPECT_TRUE(SaveWithTheDialog(map, "x.txt", fw::IDYES));
    EXPECT_EQ(m_questions.size(), 1);
    EXPECT_EQ(Files(), "x.txt / x.txt.emf");
    EXPECT_TRUE(Holds("x.txt", "old"));
    EXPECT_TRUE(IsMetafile(ReadAll(folder.filePath("x.txt.emf"))));
    EXPECT_EQ(map->GetPathName().toStdString(), folder.filePath("x.txt.emf").toStdString());
}

} // namespace
