// The sequence document: opening every file form, saving the five written forms, the type question, the
// " *" title rule, saves that fail, the document's commands and its enabling rules.
#include "AtomicFile.h"
#include "ChildFrame.h"
#include "Clipboard.h"
#include "CommandRouter.h"
#include "DocManager.h"
#include "FileDialog.h"
#include "MainFrm.h"
#include "MessageBox.h"
#include "ProgramRun.h"
#include "ResourceIds.h"
#include "SeqTypeDlg.h"
#include "TabBar.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"
#include "View.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>

using namespace apptest;

namespace {

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class Document : public ProgramRun {
protected:
    static CTarvelleDoc* Open(const QString& path) {
        return dynamic_cast<CTarvelleDoc*>(theApp.OpenDocumentFile(path));
    }
    static CTarvelleDoc* Active() { return dynamic_cast<CTarvelleDoc*>(GetActiveSequenceDocument()); }
    // The Save As dialog answers with this path.
    static void AnswerSaveAs(const QString& path, fw::FileDialogRequest* seen = nullptr) {
        fw::FileDialog::SetResponder([path, seen](const fw::FileDialogRequest& r, QString& name) {
            if (seen)
                *seen = r;
            name = path;
            return true;
        });
    }
    static QString FrameTitle(CTarvelleDoc* doc) { return doc->GetViews().front()->GetParentFrame()->windowTitle(); }
};

// ---- Opening each form --------------------------------------------------------------------------------

struct OpenCase {
    const char* name;
    QString path;
    const char* sequence; // expected, or empty to check only the length
    std::size_t length;
    char type;
    char topology;
    const char* comment;
};

class OpenForm : public Document, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenForm, ReadsSequenceTypeTopologyAndComment) {
    const OpenCase& c = GetParam();
    CTarvelleDoc* doc = Open(c.path);
    ASSERT_NE(doc, nullptr) << c.path.toStdString();
    EXPECT_EQ(doc->GetSequence().size(), c.length);
    if (*c.sequence) {
        EXPECT_EQ(doc->GetSequence(), c.sequence);
    }
    EXPECT_EQ(doc->GetType(), c.type);
    EXPECT_EQ(doc->GetTopology(), c.topology);
    EXPECT_EQ(doc->GetName(), c.comment);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), QFileInfo(c.path).fileName());
    EXPECT_EQ(Active(), doc);
    EXPECT_TRUE(m_messages.isEmpty());
}

const QString kApp = QStringLiteral(TARVELLE_TEST_DATA "/app/");
const QString kFiles = QStringLiteral(TARVELLE_TEST_DATA "/files/");
const QString kSamples = QStringLiteral(TARVELLE_DATA_DIR "/sequences/");

// Expected values worked out by hand from the fixtures; the sample lengths are those of the public records
// (data/sequences/README.md).
INSTANTIATE_TEST_SUITE_P(
    Fixtures, OpenForm,
    testing::Values(
        OpenCase{"Native", kApp + "circular.seq", "GATTACAGATTACA", 14, 'D', 'C', "a note"},
        OpenCase{"Text", kApp + "protein.txt", "MKVLAAGIVGLLLA", 14, 'P', 'L', ""},
        OpenCase{"Fasta", kApp + "short.fas", "ACGTACGTAACCGG", 14, 'D', 'L', ""},
        OpenCase{"Gcg", kFiles + "sample.gcg", "GATCCTCCATATACAACGGTATCTCCACCTCAGGTTTAGA", 40, 'D', 'L', ""},
        // Line numbers and blanks of the ORIGIN block go.
        OpenCase{"GenBank", kApp + "tiny.gbk", "GATTACAGATTACAGATTACAGAT", 24, 'D', 'L', ""},
        // The length field says 12, so the 13th letter is not read; Strider letters keep their case.
        OpenCase{"Strider", kApp + "tiny.str", "gattacaGATTA", 12, 'D', 'L', ""},
        // No extension: FASTA by its content.
        OpenCase{"NoExtension", kApp + "rna-by-content", "GGAUCCGGAUCC", 12, 'R', 'L', ""},
        // Digits and '-' are no DNA letters: removed, and the document is not modified by it.
        OpenCase{"InvalidLettersRemoved", kApp + "dirty.txt", "ACGTACGTACGT", 12, 'D', 'L', ""},
        OpenCase{"SampleNative", kSamples + "hairpin-rna.seq", "GGACUCGAGCUAGCACGUUCGCGUGCUAGCUCGAGAAUCGAUCCAUGGUACUAA",
                 54, 'R', 'L', "Designed hairpin RNA with a UUCG loop"},
        // Both plasmids are circular by their LOCUS lines.
        OpenCase{"SampleGenBank", kSamples + "pBAD30.gb", "", 4923, 'D', 'C', ""},
        OpenCase{"SampleGenBank2", kSamples + "NC_005816_pPCP1.gb", "", 9609, 'D', 'C', ""},
        OpenCase{"SampleFasta", kSamples + "NC_005816_proteins.faa", "", 340, 'P', 'L', ""},
        OpenCase{"SampleStrider", kSamples + "sample-a.xdna", "", 1000, 'D', 'L', ""}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST_F(Document, UnreadableFileOpensNoWindowAndShowsNoMessage) {
    const std::size_t before = theApp.GetDocManager()->GetDocuments().size();
    EXPECT_EQ(Open("/no/such/folder/x.seq"), nullptr);
    EXPECT_EQ(Open(kApp), nullptr); // a folder
    EXPECT_EQ(theApp.GetDocManager()->GetDocuments().size(), before);
    EXPECT_EQ(Main().GetChildFrames().size(), before);
    EXPECT_TRUE(m_messages.isEmpty());
}

// An opened document holds no more memory than its letters need, twice their number at most: not the room of a
// file that shrank while it was read (another program cut it after its size was asked), nor of a file whose
// bytes were mostly no letters of its type. The files are 4 MB; a document keeping their room fails.
TEST_F(Document, AnOpenedDocumentHoldsOnlyTheRoomOfItsLetters) {
    QTemporaryDir dir;
    const std::string letters(4u << 20, 'G');
    const QString cut = dir.filePath("cut.txt");
    WriteBytes(cut, QByteArray::fromStdString(letters));
    const QString numbers = dir.filePath("numbers.txt");
    WriteBytes(numbers, "ACGT" + QByteArray(4 << 20, '7'));
    SetReadRegularFileHook([&](const std::string& read) {
        if (read == QFile::encodeName(cut).toStdString()) {
            ASSERT_TRUE(QFile::resize(cut, 1000));
        }
    });
    const CTarvelleDoc* shrunk = Open(cut);
    SetReadRegularFileHook({});
    const CTarvelleDoc* cleaned = Open(numbers);
    for (const auto& [doc, expected] :
         {std::pair{shrunk, std::string(1000, 'G')}, std::pair{cleaned, std::string("ACGT")}}) {
        ASSERT_NE(doc, nullptr);
        const std::string& sequence = doc->GetSequence();
        EXPECT_EQ(sequence, expected);
        EXPECT_LE(sequence.capacity(), std::max<std::size_t>(2 * sequence.size(), 15))
            << doc->GetTitle().toStdString() << " holds " << sequence.capacity() << " bytes for " << sequence.size()
            << " letters";
    }
}

// ---- The type question --------------------------------------------------------------------------------

// Answers the next type dialog: checks what it shows, then presses the keys.
void AnswerTypeDialog(std::function<void(QDialog*, QComboBox*)> answer, QString* seenTitle, QString* seenSelection) {
    // An earlier run of the program ended with the application's exit, which makes every later modal loop
    // return at once; a main loop run to its end clears that.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<CSequenceTypeDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        auto* list = dialog->findChild<QComboBox*>();
        *seenTitle = dialog->windowTitle();
        *seenSelection = list->currentText();
        answer(dialog, list);
    });
    timer->start();
}

TEST_F(Document, TypeDialogAsksWhenTheFileDoesNotTellAndProteinIsTaken) {
    QString title, selection;
    QStringList items;
    AnswerTypeDialog(
        [&items](QDialog* dialog, QComboBox* list) {
            for (int i = 0; i < list->count(); ++i)
                items << list->itemText(i);
            // "DNA" is selected: two steps down is "Protein".
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Down);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        },
        &title, &selection);
    CTarvelleDoc* doc = Open(kApp + "numbers.txt");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(title, "Ambiguous Sequence Type");
    EXPECT_EQ(selection, "DNA");
    EXPECT_EQ(items, (QStringList{"Degenerate DNA", "DNA", "RNA", "Protein"}));
    EXPECT_EQ(doc->GetType(), 'P');
    EXPECT_EQ(doc->GetTypeName(), "Protein");
    // Digits are letters of no type.
    EXPECT_TRUE(doc->GetSequence().empty());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(Document, TypeDialogClosedWithoutOkGivesDnaWhateverWasSelected) {
    QString title, selection;
    AnswerTypeDialog(
        [](QDialog* dialog, QComboBox* list) {
            QTest::keyClick(list, Qt::Key_Up); // "Degenerate DNA", then leave
            dialog->reject();
        },
        &title, &selection);
    CTarvelleDoc* doc = Open(kApp + "numbers.txt");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(title, "Ambiguous Sequence Type");
    EXPECT_EQ(doc->GetType(), 'D');
}

TEST(SequenceTypeDialog, IndexesGiveTheirTypeLetters) {
    EXPECT_EQ(CSequenceTypeDialog::TypeOfIndex(0), 'G');
    EXPECT_EQ(CSequenceTypeDialog::TypeOfIndex(1), 'D');
    EXPECT_EQ(CSequenceTypeDialog::TypeOfIndex(2), 'R');
    EXPECT_EQ(CSequenceTypeDialog::TypeOfIndex(3), 'P');
    EXPECT_EQ(CSequenceTypeDialog::TypeOfIndex(-1), 'D');
}

// ---- Saving -------------------------------------------------------------------------------------------

struct SaveCase {
    const char* name;
    const char* extension;
    QByteArray bytes; // the whole file, or empty when only the round trip is checked
    char topologyBack;
    const char* commentBack;
};

class SaveForm : public Document, public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveForm, SaveAsWritesTheFormAndReopensTheSameSequence) {
    const SaveCase& c = GetParam();
    QTemporaryDir dir;
    CTarvelleDoc* doc = Open(kApp + "circular.seq");
    ASSERT_NE(doc, nullptr);
    doc->InsertText(0, "CC");
    ASSERT_TRUE(doc->IsModified());

    const QString path = dir.path() + "/copy." + c.extension;
    AnswerSaveAs(path);
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_SAVE_AS));
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), QFileInfo(path).fileName());
    EXPECT_EQ(FrameTitle(doc), QFileInfo(path).fileName());
    EXPECT_EQ(doc->GetPathName(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(theApp.GetRecentFileEntries().value(0), QFileInfo(path).absoluteFilePath());
    if (!c.bytes.isEmpty()) {
        EXPECT_EQ(FileBytes(path), c.bytes);
    }

    // Closed and opened again: the same letters and type.
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_CLOSE));
    CTarvelleDoc* back = Open(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSequence(), "CCGATTACAGATTACA");
    EXPECT_EQ(back->GetType(), 'D');
    EXPECT_EQ(back->GetTopology(), c.topologyBack);
    EXPECT_EQ(back->GetName(), c.commentBack);
}

// Bytes written out by hand from the file forms: native record; bare letters; '>' title and lines of 60
// with CR LF; the GCG header line and numbered lines of 50 in blocks of 10.
INSTANTIATE_TEST_SUITE_P(FiveForms, SaveForm,
                         testing::Values(SaveCase{"Native", "seq", "Tarvelle;Version 3.09;D;C;a note;CCGATTACAGATTACA",
                                                  'C', "a note"},
                                         SaveCase{"Text", "txt", "CCGATTACAGATTACA", 'L', ""},
                                         SaveCase{"Fasta", "fas", ">copy\r\nCCGATTACAGATTACA\r\n", 'L', ""},
                                         // Check 9654, as EMBOSS seqret writes it for these letters.
                                         SaveCase{"Gcg", "gcg",
                                                  "copy  Length: 16  Type: N  Check: 9654  ..\r\n\r\n"
                                                  "       1  CCGATTACAG ATTACA\r\n\r\n",
                                                  'L', ""},
                                         // The LOCUS line carries today's date: only the round trip is checked.
                                         SaveCase{"GenBank", "gbk", QByteArray(), 'C', ""}),
                         [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST_F(Document, SaveWritesToTheDocumentsOwnFileWithoutAsking) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/own.fas";
    WriteBytes(path, ">own\r\nACGT\r\n");
    CTarvelleDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    doc->InsertText(4, "GG");
    bool asked = false;
    fw::FileDialog::SetResponder([&asked](const fw::FileDialogRequest&, QString&) { return asked = true; });
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_SAVE));
    EXPECT_FALSE(asked);
    EXPECT_EQ(FileBytes(path), ">own\r\nACGTGG\r\n");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(Document, SaveAsProposesTheNameWithoutItsExtension) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/x.fas";
    WriteBytes(path, ">x\r\nACGT\r\n");
    CTarvelleDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    QString proposed;
    fw::FileDialogRequest request;
    fw::FileDialog::SetResponder([&](const fw::FileDialogRequest& r, QString& name) {
        request = r;
        proposed = name;
        return false;
    });
    EXPECT_FALSE(doc->DoSave(QString()));
    EXPECT_EQ(proposed, QFileInfo(path).absolutePath() + "/x");
    EXPECT_EQ(request.title, "Save As");
    EXPECT_FALSE(request.open);
    EXPECT_TRUE(m_messages.isEmpty()); // cancelling is no failure to report

    // An untitled document proposes its title cut before the first blank; a dot in a folder name is cut
    // as well when the file name has none.
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
    EXPECT_EQ(Active()->ProposedSaveName(true), "Sequence");
    EXPECT_EQ(Active()->ProposedSaveName(false), "");
}

TEST_F(Document, StriderFileIsNeverOverwrittenBySave) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/tiny.str";
    ASSERT_TRUE(QFile::copy(kApp + "tiny.str", path));
    const QByteArray before = FileBytes(path);
    CTarvelleDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    doc->InsertText(0, "A");
    // Save says what would be lost and asks for a name instead, proposing the native form in the same folder.
    QString proposed;
    fw::FileDialog::SetResponder([&](const fw::FileDialogRequest&, QString& name) {
        proposed = name;
        return true;
    });
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_SAVE));
    EXPECT_EQ(m_messages, QStringList{"Saving over \"tiny.str\" would lose its Strider form, which Tarvelle reads "
                                      "but cannot write.\n\nChoose a name to save the sequence under."});
    m_messages.clear();
    EXPECT_EQ(proposed, QFileInfo(path).absolutePath() + "/tiny.seq");
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(FileBytes(dir.path() + "/tiny.seq"), "Tarvelle;Version 3.09;D;L;;AgattacaGATTA");
    EXPECT_EQ(doc->GetTitle(), "tiny.seq");

    // A Strider name chosen in Save As is refused with the message; nothing is written.
    AnswerSaveAs(dir.path() + "/other.str");
    doc->InsertText(0, "A");
    EXPECT_FALSE(doc->DoSave(QString()));
    EXPECT_EQ(m_messages, QStringList{"Failed to save document."});
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/other.str"));
    EXPECT_TRUE(doc->IsModified());
}

// Files the program cannot write back whole: Save says what would be lost and goes on as Save As with a
// native name; the original stays byte for byte until the user saves under a writable name.
struct UnkeptCase {
    const char* name;
    const char* file; // in data/sequences
    const char* lost; // worked out by reading the file
};

class SaveOverUnkept : public Document, public testing::WithParamInterface<UnkeptCase> {};

TEST_P(SaveOverUnkept, SaveAsksNamingWhatWouldBeLostAndKeepsTheOriginal) {
    const UnkeptCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.path() + '/' + c.file;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELLE_DATA_DIR "/sequences/") + c.file, path));
    const QByteArray original = FileBytes(path);
    CTarvelleDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    const std::size_t length = doc->GetLength();
    doc->InsertText(0, "A"); // one letter typed, then Ctrl+S
    const QString question = QStringLiteral("Saving over \"%1\" would lose %2.\n\nChoose a name to save the sequence "
                                            "under.")
                                 .arg(c.file, c.lost);

    // Cancelled at the question: no dialog, nothing written.
    int dialogs = 0;
    QString proposed;
    fw::FileDialog::SetResponder([&](const fw::FileDialogRequest&, QString& name) {
        ++dialogs;
        proposed = name;
        return false;
    });
    fw::MessageBox::SetResponder([this](const fw::MessageBoxRequest& r) {
        m_messages << r.text;
        EXPECT_EQ(r.buttons, fw::MessageButtons::OkCancel);
        return int(fw::IDCANCEL);
    });
    EXPECT_FALSE(Main().Router().Execute(fw::ID_FILE_SAVE) && !doc->IsModified());
    EXPECT_EQ(m_messages, QStringList{question});
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(FileBytes(path), original);
    EXPECT_TRUE(doc->IsModified());

    // Gone on with: Save As proposes the native form; cancelled there, still nothing written.
    m_messages.clear();
    fw::MessageBox::SetResponder([this](const fw::MessageBoxRequest& r) {
        m_messages << r.text;
        return int(fw::IDOK);
    });
    Main().Router().Execute(fw::ID_FILE_SAVE);
    EXPECT_EQ(m_messages, QStringList{question});
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(proposed, QFileInfo(path).absolutePath() + '/' + QFileInfo(path).completeBaseName() + ".seq");
    EXPECT_EQ(FileBytes(path), original);

    // Saved under the proposed name: the native file holds the edited sequence, the original is untouched.
    AnswerSaveAs(proposed);
    m_messages.clear();
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_SAVE));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(FileBytes(path), original);
    EXPECT_EQ(doc->GetPathName(), proposed);
    EXPECT_EQ(doc->GetTitle(), QFileInfo(proposed).fileName());
    EXPECT_TRUE(FileBytes(proposed).startsWith("Tarvelle;Version 3.09;"));
    // Its own native file is saved again without a question.
    doc->InsertText(0, "C");
    m_messages.clear();
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_SAVE));
    EXPECT_TRUE(m_messages.isEmpty());
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_CLOSE));
    CTarvelleDoc* back = Open(proposed);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetLength(), length + 2);
    EXPECT_EQ(back->GetSequence().substr(0, 2), "CA");
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveOverUnkept,
    testing::Values(UnkeptCase{"GenBankWithFeatures", "pBAD30.gb",
                               "its SOURCE, COMMENT and FEATURES lines, which Tarvelle does not keep"},
                    UnkeptCase{"StriderFamily", "sample-a.xdna",
                               "its Strider form, which Tarvelle reads but cannot write"},
                    UnkeptCase{"FastaOfTenRecords", "NC_005816_proteins.faa",
                               "its title line and further records, which Tarvelle does not keep"},
                    UnkeptCase{"RefSeqRecord", "NC_005816_pPCP1.gb",
                               "its DEFINITION, ACCESSION, VERSION, DBLINK, KEYWORDS, SOURCE, REFERENCE, COMMENT and "
                               "FEATURES lines, which Tarvelle does not keep"}),
    [](const testing::TestParamInfo<UnkeptCase>& info) { return std::string(info.param.name); });

TEST_F(Document, SaveAsOntoAFileHoldingMoreAsksTheSame) {
    QTemporaryDir dir;
    const QString annotated = dir.path() + "/pBAD30.gb";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELLE_DATA_DIR "/sequences/pBAD30.gb"), annotated));
    const QByteArray original = FileBytes(annotated);
    CTarvelleDoc* doc = Active();
    doc->InsertText(0, "ACGT");
    // The first answer names the annotated file; after the question the dialog proposes a native name.
    QStringList proposals;
    fw::FileDialog::SetResponder([&](const fw::FileDialogRequest&, QString& name) {
        proposals << name;
        if (proposals.size() == 1)
            name = annotated;
        return true;
    });
    ASSERT_TRUE(doc->DoSave(QString()));
    EXPECT_EQ(m_messages, QStringList{"Saving over \"pBAD30.gb\" would lose its SOURCE, COMMENT and FEATURES lines, "
                                      "which Tarvelle does not keep.\n\nChoose a name to save the sequence under."});
    ASSERT_EQ(proposals.size(), 2);
    EXPECT_EQ(proposals[1], dir.path() + "/pBAD30.seq");
    EXPECT_EQ(FileBytes(annotated), original);
    EXPECT_EQ(FileBytes(dir.path() + "/pBAD30.seq"), "Tarvelle;Version 3.09;D;L;;ACGT");
}

TEST_F(Document, SaveWritesTheFormTheFileWasReadIn) {
    // A GenBank record with nothing but its letters, under a name that names no form: read by content as
    // GenBank and written back as GenBank.
    QTemporaryDir dir;
    const QString path = dir.path() + "/bare.gb";
    WriteBytes(path, "LOCUS       bare 8 bp DNA linear\nORIGIN\n        1 acgtacgt\n//\n");
    CTarvelleDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetSequence(), "ACGTACGT");
    doc->InsertText(8, "GG");
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_SAVE));
    EXPECT_TRUE(m_messages.isEmpty());
    const QByteArray saved = FileBytes(path);
    EXPECT_TRUE(saved.startsWith("LOCUS")) << saved.constData();
    EXPECT_TRUE(saved.contains("ORIGIN"));
    EXPECT_TRUE(saved.contains("acgtacgtgg"));
    // FASTA by content, its title the file's name: FASTA again.
    const QString fasta = dir.path() + "/reads";
    WriteBytes(fasta, ">reads\nACGT\n");
    CTarvelleDoc* second = Open(fasta);
    ASSERT_NE(second, nullptr);
    second->InsertText(0, "T");
    ASSERT_TRUE(second->DoSave(second->GetPathName()));
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(FileBytes(fasta), ">reads\r\nTACGT\r\n");
}

// A file pasted into an unmodified window is read into it, but the window's own file is still the one a Save
// writes over: what that would lose is the own file's, not the pasted one's.
TEST_F(Document, APastedFileLeavesTheOwnFilesSaveCheck) {
    QTemporaryDir dir;
    const QString annotated = dir.path() + "/pBAD30.gb";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELLE_DATA_DIR "/sequences/pBAD30.gb"), annotated));
    const QByteArray original = FileBytes(annotated);
    const QString native = dir.path() + "/b.seq";
    WriteBytes(native, "Tarvelle;Version 3.09;D;L;;ACGT");
    const QString titled = dir.path() + "/t.fas";
    WriteBytes(titled, ">a title\nGGCC\n");

    ASSERT_NE(Open(annotated), nullptr);
    ASSERT_TRUE(fw::Clipboard::SetFileList({native}));
    ASSERT_TRUE(Main().Router().Execute(fw::ID_EDIT_PASTE));
    ASSERT_EQ(Active()->GetSequence(), "ACGT");
    Active()->SetModifiedFlag(false);
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_SAVE));
    EXPECT_EQ(m_messages, QStringList{"Saving over \"pBAD30.gb\" would lose its SOURCE, COMMENT and FEATURES lines, "
                                      "which Tarvelle does not keep.\n\nChoose a name to save the sequence under."});
    EXPECT_EQ(FileBytes(annotated), original);

    // A native file loses nothing, whatever the pasted file held.
    m_messages.clear();
    ASSERT_NE(Open(native), nullptr);
    ASSERT_TRUE(fw::Clipboard::SetFileList({titled}));
    ASSERT_TRUE(Main().Router().Execute(fw::ID_EDIT_PASTE));
    ASSERT_EQ(Active()->GetSequence(), "GGCC");
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_SAVE));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
    const QByteArray saved = FileBytes(native);
    EXPECT_TRUE(saved.startsWith("Tarvelle;Version 3.09;D;L;")) << saved.constData();
    EXPECT_TRUE(saved.endsWith(";GGCC")) << saved.constData();
}

// The Save As dialog gives a name typed without extension the chosen filter's; the file is then written in
// that form.
struct FilterCase {
    const char* name;
    int filter; // index in the save dialog's filters
    const char* typed;
    const char* written;
    const char* bytes;
};

class SaveAsFilter : public Document, public testing::WithParamInterface<FilterCase> {};

TEST_P(SaveAsFilter, NameWithoutExtensionTakesTheChosenFiltersExtension) {
    const FilterCase& c = GetParam();
    QTemporaryDir dir;
    CTarvelleDoc* doc = Active();
    doc->InsertText(0, "ACGT");
    QStringList filters;
    fw::FileDialog::SetResponder([&](const fw::FileDialogRequest& r, QString& name, int& chosen) {
        filters = r.filters;
        chosen = c.filter;
        name = dir.path() + '/' + c.typed;
        return true;
    });
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_SAVE_AS));
    ASSERT_GT(filters.size(), c.filter);
    EXPECT_EQ(doc->GetPathName(), dir.path() + '/' + c.written);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{c.written});
    EXPECT_EQ(FileBytes(dir.path() + '/' + c.written), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Filters, SaveAsFilter,
                         testing::Values(FilterCase{"Fasta", 2, "x", "x.fas", ">x\r\nACGT\r\n"},
                                         FilterCase{"Text", 1, "x", "x.txt", "ACGT"},
                                         FilterCase{"Native", 0, "x", "x.seq", "Tarvelle;Version 3.09;D;L;;ACGT"},
                                         // All Files names no extension: the dialog's default, "seq".
                                         FilterCase{"AllFiles", 5, "x", "x.seq", "Tarvelle;Version 3.09;D;L;;ACGT"},
                                         // A typed extension is kept, whatever the filter.
                                         FilterCase{"TypedExtensionKept", 2, "x.txt", "x.txt", "ACGT"}),
                         [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST_F(Document, SaveIntoReadOnlyFolderKeepsTheOldFileAndTheModifiedState) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/keep.fas";
    const QByteArray old = ">keep\r\nACGTACGT\r\n";
    WriteBytes(path, old);
    // The file's own bits let "nobody" write it: only the folder stands in the way.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    CTarvelleDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    doc->DeleteText(0, 4);
    ASSERT_EQ(doc->GetTitle(), "keep.fas *");
    // Readable and enterable by everyone, writable by nobody but its owner.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    // The file itself may look unwritable too: Save then goes through Save As with the same name.
    AnswerSaveAs(path);
    bool saved = true;
    {
        AsUnprivileged drop;
        ASSERT_TRUE(drop.Ok());
        saved = Main().Router().Execute(fw::ID_FILE_SAVE) && !doc->IsModified();
    }
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(saved);
    EXPECT_EQ(m_messages, QStringList{"Failed to save document."});
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "keep.fas *");
    EXPECT_EQ(doc->GetPathName(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.fas"}); // no temporary left behind
}

// The folder may be written, the file may not: Save As onto it fails as any failed save does and leaves the
// file and its folder as they were. A file the user may write is replaced, its bits kept. As root the save runs
// as "nobody", to whom the root-owned file's bits for others apply.
TEST_F(Document, SaveAsOntoAFileTheUserMayNotWriteKeepsIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    const QString path = dir.path() + "/target.txt";
    const QByteArray old = "GGGG";
    CTarvelleDoc* doc = Active();
    ASSERT_NE(doc, nullptr);
    doc->InsertText(0, "ACGT");
    const struct {
        const char* name;
        QFile::Permissions bits;
        bool replaced;
    } cases[] = {
        {"read-only", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther, false},
        {"writable", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        WriteBytes(path, old);
        ASSERT_TRUE(QFile::setPermissions(path, c.bits));
        AnswerSaveAs(path);
        m_messages.clear();
        bool saved = !c.replaced;
        {
            AsUnprivileged drop;
            ASSERT_TRUE(drop.Ok());
            saved = Main().Router().Execute(fw::ID_FILE_SAVE_AS) && !doc->IsModified();
        }
        EXPECT_EQ(saved, c.replaced);
        EXPECT_EQ(m_messages, c.replaced ? QStringList() : QStringList{"Failed to save document."});
        EXPECT_EQ(FileBytes(path), c.replaced ? QByteArray("ACGT") : old);
        EXPECT_EQ(QFile::permissions(path) & QFile::Permissions(0x7077), c.bits);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"target.txt"});
    }
}

// In a sticky shared folder another user's link to the user's own file is not followed: Save As onto it fails as
// any failed save does and the file it points to keeps its text. The user's own link there is followed. The user
// is "nobody" (made so by root); the other user is a made-up id.
TEST_F(Document, SaveAsThroughAnotherUsersLinkInASharedFolderKeepsTheFileItPointsTo) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a link of another user";
    constexpr uid_t kNobody = 65534;
    constexpr uid_t kOtherUser = 60002;
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
    const QString home = dir.path() + "/home";
    const QString shared = dir.path() + "/shared";
    ASSERT_TRUE(QDir().mkdir(home));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chown(QFile::encodeName(home).constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString important = home + "/important.txt";
    const QString link = shared + "/result.txt";
    ASSERT_TRUE(QFile::link(important, link));
    CTarvelleDoc* doc = Active();
    ASSERT_NE(doc, nullptr);
    doc->InsertText(0, "ACGT");
    for (const uid_t linkOwner : {kOtherUser, kNobody}) {
        const bool followed = linkOwner == kNobody;
        SCOPED_TRACE(followed ? "the user's own link" : "another user's link");
        QFile::remove(important);
        WriteBytes(important, "private");
        ASSERT_EQ(::chown(QFile::encodeName(important).constData(), kNobody, kNobody), 0);
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), linkOwner, linkOwner), 0);
        doc->SetModifiedFlag(true);
        AnswerSaveAs(link);
        m_messages.clear();
        bool saved = !followed;
        {
            AsUnprivileged drop;
            ASSERT_TRUE(drop.Ok());
            saved = Main().Router().Execute(fw::ID_FILE_SAVE_AS) && !doc->IsModified();
        }
        EXPECT_EQ(saved, followed);
        EXPECT_EQ(m_messages, followed ? QStringList() : QStringList{"Failed to save document."});
        EXPECT_EQ(FileBytes(important), followed ? QByteArray("ACGT") : QByteArray("private"));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"result.txt"});
        EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"important.txt"});
    }
}

// A file of another member of the user's group, writable by the group and with a second name: Save keeps it that
// member's, in the group, with its bits and both names. The user is "nobody" in the group "nogroup" (made so by
// root); the other member is a made-up id.
TEST_F(Document, SaveOfAFileSharedByAGroupKeepsItsOwnerGroupModeAndNames) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user";
    constexpr gid_t kNogroup = 65534;
    constexpr uid_t kOtherMember = 60002;
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(::chown(folder.constData(), kOtherMember, kNogroup), 0);
    ASSERT_EQ(::chmod(folder.constData(), 0775), 0);
    const QString path = dir.path() + "/shared.fas";
    const QString twin = dir.path() + "/twin.fas";
    WriteBytes(path, ">ACGTACGT\r\n");
    const QByteArray file = QFile::encodeName(path);
    ASSERT_EQ(::chown(file.constData(), kOtherMember, kNogroup), 0);
    ASSERT_EQ(::chmod(file.constData(), 0664), 0);
    ASSERT_EQ(::link(file.constData(), QFile::encodeName(twin).constData()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file.constData(), &before), 0);
    CTarvelleDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    doc->DeleteText(0, 4);
    bool saved = false;
    {
        AsUnprivileged drop;
        ASSERT_TRUE(drop.Ok());
        saved = Main().Router().Execute(fw::ID_FILE_SAVE) && !doc->IsModified();
    }
    EXPECT_TRUE(saved);
    EXPECT_TRUE(m_messages.isEmpty());
    struct stat after {};
    ASSERT_EQ(::stat(file.constData(), &after), 0);
    EXPECT_EQ(after.st_uid, kOtherMember);
    EXPECT_EQ(after.st_gid, kNogroup);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(FileBytes(path), ">shared\r\nACGT\r\n"); // the title is the file's name
    EXPECT_EQ(FileBytes(twin), ">shared\r\nACGT\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"shared.fas", "twin.fas"}));
}

TEST_F(Document, SaveCutShortByTheFileSizeLimitNeverTruncatesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/big.txt";
    const QByteArray old(3000, 'A');
    WriteBytes(path, old);
    CTarvelleDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    doc->SetSequence(std::string(5000, 'C'));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = doc->DoSave(path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    EXPECT_EQ(m_messages, QStringList{"Failed to save document."});
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"big.txt"});
}

// ---- The title rule and the edits ---------------------------------------------------------------------

TEST_F(Document, TitleEndsInStarExactlyWhileModified) {
    CTarvelleDoc* doc = Active();
    ASSERT_NE(doc, nullptr);
    fw::TabBar* tabs = Main().GetTabBar();
    ASSERT_EQ(doc->GetTitle(), "Sequence 1");

    doc->InsertText(0, "ACGT");
    EXPECT_EQ(doc->GetTitle(), "Sequence 1 *");
    EXPECT_EQ(FrameTitle(doc), "Sequence 1 *");
    EXPECT_EQ(tabs->tabText(0), "Sequence 1 *");
    // A second change adds no second star.
    doc->InsertText(4, "GG");
    EXPECT_EQ(doc->GetTitle(), "Sequence 1 *");
    doc->SetModifiedFlag(false);
    EXPECT_EQ(doc->GetTitle(), "Sequence 1");
    EXPECT_EQ(tabs->tabText(0), "Sequence 1");

    // Circularize and Linearize are changes the files keep: each marks the document.
    ASSERT_TRUE(Main().Router().Execute(ID_CONVERT_CIRCULARIZE));
    EXPECT_EQ(doc->GetTopology(), 'C');
    EXPECT_EQ(doc->GetTitle(), "Sequence 1 *");
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(Main().Router().Execute(ID_CONVERT_LINEARIZE));
    EXPECT_EQ(doc->GetTopology(), 'L');
    EXPECT_EQ(doc->GetTitle(), "Sequence 1 *");
    doc->SetModifiedFlag(false);

    // Case changes do, and change every letter.
    ASSERT_TRUE(Main().Router().Execute(ID_EDIT_LOWERCASE));
    EXPECT_EQ(doc->GetSequence(), "acgtgg");
    EXPECT_EQ(doc->GetTitle(), "Sequence 1 *");

    // Saving clears the star; the title becomes the file name.
    QTemporaryDir dir;
    AnswerSaveAs(dir.path() + "/saved.seq");
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_SAVE));
    EXPECT_EQ(doc->GetTitle(), "saved.seq");
    EXPECT_EQ(tabs->tabText(0), "saved.seq");
    ASSERT_TRUE(Main().Router().Execute(ID_EDIT_UPPERCASE));
    EXPECT_EQ(doc->GetSequence(), "ACGTGG");
    EXPECT_EQ(doc->GetTitle(), "saved.seq *");
}

// Only the " *" at the end of a title is the modified mark; one inside a file name is the name's own.
struct TitleCase {
    const char* name;
    const char* file;
    const char* modified;
    const char* content;
    const char* saved;
};

class TitleMark : public Document, public testing::WithParamInterface<TitleCase> {};

TEST_P(TitleMark, ModifiedAddsTheMarkAndSavingRemovesOnlyIt) {
    const TitleCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.path() + '/' + c.file;
    WriteBytes(path, c.content);
    CTarvelleDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), c.file);
    doc->InsertText(0, "G");
    EXPECT_EQ(doc->GetTitle(), c.modified);
    EXPECT_EQ(FrameTitle(doc), c.modified);
    // The new window's tab comes with the next pass of the event loop.
    QCoreApplication::sendPostedEvents(Main().GetTabBar());
    EXPECT_EQ(Main().GetTabBar()->tabText(Main().GetTabBar()->currentIndex()), c.modified);
    doc->InsertText(0, "G");
    EXPECT_EQ(doc->GetTitle(), c.modified);

    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_SAVE));
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(doc->GetTitle(), c.file);
    EXPECT_EQ(FrameTitle(doc), c.file);
    EXPECT_EQ(FileBytes(path), c.saved);
    // Closing after a new change asks by the name as it is.
    doc->InsertText(0, "T");
    int asked = 0;
    fw::MessageBox::SetResponder([&](const fw::MessageBoxRequest& r) {
        m_messages << r.text;
        ++asked;
        return int(fw::IDCANCEL);
    });
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m_messages.value(0), QStringLiteral("Save changes to %1?").arg(c.file));
}

INSTANTIATE_TEST_SUITE_P(Names, TitleMark,
                         testing::Values(TitleCase{"Plain", "a.seq", "a.seq *", "Tarvelle;Version 3.09;D;L;;ACGT",
                                                   "Tarvelle;Version 3.09;D;L;;GGACGT"},
                                         TitleCase{"StarInside", "my *notes.txt", "my *notes.txt *", "ACGT", "GGACGT"},
                                         TitleCase{"StarBeforeTheExtension", "x *.txt", "x *.txt *", "ACGT", "GGACGT"},
                                         TitleCase{"NameEndingInStar", "notes *", "notes * *", "ACGT", "GGACGT"}),
                         [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST_F(Document, ClosingAModifiedDocumentAsksByItsNameWithoutTheStar) {
    CTarvelleDoc* doc = Active();
    ASSERT_NE(doc, nullptr);
    doc->InsertText(0, "ACGT");
    int answer = fw::IDCANCEL;
    fw::MessageBox::SetResponder([&](const fw::MessageBoxRequest& r) {
        m_messages << r.text;
        return answer;
    });
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_CLOSE));
    EXPECT_EQ(m_messages, QStringList{"Save changes to Sequence 1?"});
    ASSERT_EQ(theApp.GetDocManager()->GetDocuments().size(), 1u); // cancelled: still open
    answer = fw::IDNO;
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_CLOSE));
    EXPECT_TRUE(theApp.GetDocManager()->GetDocuments().empty());
}

TEST_F(Document, EditsClampToTheTextAndKeepTheStringObject) {
    CTarvelleDoc* doc = Active();
    ASSERT_NE(doc, nullptr);
    const std::string* text = &doc->GetSequence();
    doc->InsertText(99, "ACGT"); // past the end: appended
    doc->InsertText(0, "TT");
    EXPECT_EQ(doc->GetSequence(), "TTACGT");
    doc->ReplaceText(2, 99, "G");
    EXPECT_EQ(doc->GetSequence(), "TTG");
    doc->DeleteText(1, 99);
    EXPECT_EQ(doc->GetSequence(), "T");
    doc->SetModifiedFlag(false);
    // Edits that change nothing leave the flag alone.
    doc->DeleteText(5, 1);
    doc->InsertText(0, "");
    doc->ReplaceText(3, 0, "");
    EXPECT_FALSE(doc->IsModified());
    doc->SetSequence(std::string(1000, 'A'));
    EXPECT_EQ(doc->GetLength(), 1000u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(&doc->GetSequence(), text);
}

TEST_F(Document, NewDocumentIsEmptyLinearDnaAndClearingKeepsTheComment) {
    CTarvelleDoc* doc = Open(kApp + "circular.seq");
    ASSERT_NE(doc, nullptr);
    doc->DeleteContents();
    EXPECT_EQ(doc->GetType(), 'D');
    EXPECT_EQ(doc->GetTopology(), 'L');
    EXPECT_TRUE(doc->GetSequence().empty());
    EXPECT_EQ(doc->GetName(), "a note");
    EXPECT_EQ(doc->GetTypeName(), "DNA");
    doc->SetType('G');
    EXPECT_EQ(doc->GetTypeName(), "Degenerate DNA");
    doc->SetType('R');
    EXPECT_EQ(doc->GetTypeName(), "RNA");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(Document, CodonTableComesFromTheSettingWhenTheDocumentIsMade) {
    theApp.m_strCodonFile = QStringLiteral(TARVELLE_DATA_DIR "/Codon/default.txt");
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
    const CTarvelleDoc* first = Active();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->GetCodonTable().IsValidForConversion());
    // Standard code, by hand: GGG (index 0) glycine, TAA stop, ATG methionine.
    EXPECT_EQ(first->GetCodonTable().code[0], 'G');
    EXPECT_EQ(first->GetCodonTable().code[16 * 2 + 4 * 1 + 1], '*');
    EXPECT_EQ(first->GetCodonTable().code[16 * 1 + 4 * 2 + 0], 'M');
    // A missing file gives a table with no amino acids; earlier documents keep theirs.
    theApp.m_strCodonFile = "/no/such/codon.txt";
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
    EXPECT_NE(Active(), first);
    EXPECT_FALSE(Active()->GetCodonTable().IsValidForConversion());
    EXPECT_TRUE(first->GetCodonTable().IsValidForConversion());
}

// ---- Enabling rules -----------------------------------------------------------------------------------

struct RuleCase {
    const char* name;
    char type;
    char topology;
    std::size_t length;
    std::vector<int> enabled; // every other ruled command is disabled
};

const std::vector<int> kRuled = {ID_CONVERT_DNA_TO_RNA,
                                 ID_CONVERT_DNA_TO_PROTEIN,
                                 ID_CONVERT_RNA_TO_DNA,
                                 ID_CONVERT_RNA_TO_PROTEIN,
                                 ID_CONVERT_CIRCULARIZE,
                                 ID_CONVERT_LINEARIZE,
                                 ID_CONVERT_REVERSE_TRANSLATE,
                                 ID_ANALYZE_FIND_PATTERN,
                                 ID_ANALYZE_TRANSLATE_1PHASE,
                                 ID_ANALYZE_TRANSLATE_3PHASE,
                                 ID_ANALYZE_TRANSLATE_6PHASE,
                                 ID_ANALYZE_RESTRICTION_MAPPING,
                                 ID_ANALYZE_TRANSCRIPTION_FACTORS,
                                 ID_ANALYZE_FIND_ORFS,
                                 ID_ANALYZE_PHYSICOCHEMICAL,
                                 ID_ANALYZE_HYDROPHOBICITY,
                                 ID_ANALYZE_HYDROPHILICITY,
                                 ID_ANALYZE_ANTIGENICITY,
                                 ID_ANALYZE_LIST,
                                 ID_ANALYZE_NUCLEOSOME_POSITIONS};

class EnablingRule : public Document, public testing::WithParamInterface<RuleCase> {};

TEST_P(EnablingRule, DocumentEnablesExactlyTheCommandsOfItsTypeTopologyAndLength) {
    const RuleCase& c = GetParam();
    // Profile windows 9, 11 and 7.
    theApp.m_nHydrophobicityWindow = 9;
    theApp.m_nHydrophilicityWindow = 11;
    theApp.m_nAntigenicityWindow = 7;
    CTarvelleDoc* doc = Active();
    ASSERT_NE(doc, nullptr);
    doc->SetType(c.type);
    doc->SetTopology(c.topology);
    doc->SetSequence(std::string(c.length, c.type == 'P' ? 'M' : 'A'));
    for (int id : kRuled) {
        const bool expected = std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
        fw::CmdUI ui(id);
        ASSERT_TRUE(doc->UpdateCommand(ui)) << id;
        EXPECT_EQ(ui.m_bEnabled, expected) << "command " << id;
        EXPECT_EQ(doc->IsCommandEnabled(id), expected) << "command " << id;
    }
    // The document's own commands reach the menus through the command route.
    fw::CommandRouter& router = Main().Router();
    EXPECT_TRUE(router.Query(ID_EDIT_UPPERCASE).m_bEnabled);
    EXPECT_TRUE(router.Query(ID_EDIT_LOWERCASE).m_bEnabled);
    EXPECT_EQ(router.Query(ID_CONVERT_CIRCULARIZE).m_bEnabled, c.type == 'D' && c.topology == 'L');
    EXPECT_EQ(router.Query(ID_CONVERT_LINEARIZE).m_bEnabled, c.type == 'D' && c.topology == 'C');
}

using namespace std::string_literals;
const std::vector<int> kDnaAnalyses = {
    ID_ANALYZE_FIND_PATTERN,     ID_ANALYZE_TRANSLATE_1PHASE,    ID_ANALYZE_TRANSLATE_3PHASE,
    ID_ANALYZE_TRANSLATE_6PHASE, ID_ANALYZE_RESTRICTION_MAPPING, ID_ANALYZE_TRANSCRIPTION_FACTORS,
    ID_ANALYZE_FIND_ORFS,        ID_ANALYZE_PHYSICOCHEMICAL,     ID_ANALYZE_LIST};

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnablingRule,
    testing::Values(
        RuleCase{
            "EmptyLinearDna", 'D', 'L', 0, {ID_CONVERT_DNA_TO_RNA, ID_CONVERT_DNA_TO_PROTEIN, ID_CONVERT_CIRCULARIZE}},
        RuleCase{"LinearDna", 'D', 'L', 10,
                 Join({ID_CONVERT_DNA_TO_RNA, ID_CONVERT_DNA_TO_PROTEIN, ID_CONVERT_CIRCULARIZE}, kDnaAnalyses)},
        RuleCase{"CircularDna", 'D', 'C', 10,
                 Join({ID_CONVERT_DNA_TO_RNA, ID_CONVERT_DNA_TO_PROTEIN, ID_CONVERT_LINEARIZE}, kDnaAnalyses)},
        // Nucleosome positions need more than 125 letters.
        RuleCase{"Dna125", 'D', 'L', 125,
                 Join({ID_CONVERT_DNA_TO_RNA, ID_CONVERT_DNA_TO_PROTEIN, ID_CONVERT_CIRCULARIZE}, kDnaAnalyses)},
        RuleCase{"Dna126", 'D', 'L', 126,
                 Join({ID_CONVERT_DNA_TO_RNA, ID_CONVERT_DNA_TO_PROTEIN, ID_CONVERT_CIRCULARIZE,
                       ID_ANALYZE_NUCLEOSOME_POSITIONS},
                      kDnaAnalyses)},
        RuleCase{"Rna",
                 'R',
                 'L',
                 10,
                 {ID_CONVERT_RNA_TO_DNA, ID_CONVERT_RNA_TO_PROTEIN, ID_ANALYZE_FIND_PATTERN, ID_ANALYZE_FIND_ORFS,
                  ID_ANALYZE_PHYSICOCHEMICAL, ID_ANALYZE_LIST}},
        RuleCase{"CircularRna",
                 'R',
                 'C',
                 10,
                 {ID_CONVERT_RNA_TO_DNA, ID_CONVERT_RNA_TO_PROTEIN, ID_ANALYZE_FIND_PATTERN, ID_ANALYZE_FIND_ORFS,
                  ID_ANALYZE_PHYSICOCHEMICAL, ID_ANALYZE_LIST}},
        RuleCase{"EmptyProtein", 'P', 'L', 0, {ID_CONVERT_REVERSE_TRANSLATE}},
        // Windows 9, 11 and 7: a protein exactly as long as a window cannot be profiled with it.
        RuleCase{"Protein7",
                 'P',
                 'L',
                 7,
                 {ID_CONVERT_REVERSE_TRANSLATE, ID_ANALYZE_FIND_PATTERN, ID_ANALYZE_PHYSICOCHEMICAL, ID_ANALYZE_LIST}},
        RuleCase{"Protein9",
                 'P',
                 'L',
                 9,
                 {ID_CONVERT_REVERSE_TRANSLATE, ID_ANALYZE_FIND_PATTERN, ID_ANALYZE_PHYSICOCHEMICAL, ID_ANALYZE_LIST,
                  ID_ANALYZE_ANTIGENICITY}},
        RuleCase{"Protein11",
                 'P',
                 'L',
                 11,
                 {ID_CONVERT_REVERSE_TRANSLATE, ID_ANALYZE_FIND_PATTERN, ID_ANALYZE_PHYSICOCHEMICAL, ID_ANALYZE_LIST,
                  ID_ANALYZE_ANTIGENICITY, ID_ANALYZE_HYDROPHOBICITY}},
        RuleCase{"Protein12",
                 'P',
                 'L',
                 12,
                 {ID_CONVERT_REVERSE_TRANSLATE, ID_ANALYZE_FIND_PATTERN, ID_ANALYZE_PHYSICOCHEMICAL, ID_ANALYZE_LIST,
                  ID_ANALYZE_ANTIGENICITY, ID_ANALYZE_HYDROPHOBICITY, ID_ANALYZE_HYDROPHILICITY}},
        // Degenerate DNA: no find, no conversion, no analysis but the listing.
        RuleCase{"DegenerateDna", 'G', 'L', 10, {ID_ANALYZE_LIST}}),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

} // namespace
