// The file an open dialog opens for a typed name: the name as typed when such a file exists, the default
// extension added only when it does not; and File > Open with the real dialog, typing the full path of a file
// without an extension under the sequence filter and under All Files.
#include "FileDialog.h"
#include "ProgramRun.h"
#include "ResourceIds.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

const QByteArray kFasta = ">x\nACGTAC\n";

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct NameCase {
    const char* name;
    const char* typed;
    const char* suffix;
    const char* opened;
};

class OpenedName : public testing::TestWithParam<NameCase> {};

TEST_P(OpenedName, IsTheTypedFileWhenItExists) {
    QTemporaryDir dir;
    for (const char* file : {"noext", "both", "both.seq", "only.seq", "a.b"})
        Write(dir.filePath(file), kFasta);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const QString typed = dir.filePath(GetParam().typed);
    EXPECT_EQ(fw::OpenedFileName(typed, GetParam().suffix), dir.filePath(GetParam().opened));
}

INSTANTIATE_TEST_SUITE_P(Names, OpenedName,
                         testing::Values(NameCase{"ExistingWithoutExtension", "noext", "seq", "noext"},
                                         NameCase{"ExistingBesideOneWithTheSuffix", "both", "seq", "both"},
                                         NameCase{"OnlyWithTheSuffix", "only", "seq", "only.seq"},
                                         NameCase{"MissingWithoutExtension", "missing", "seq", "missing.seq"},
                                         NameCase{"MissingWithAnExtension", "missing.fas", "seq", "missing.fas"},
                                         NameCase{"ExistingWithAnExtension", "a.b", "seq", "a.b"},
                                         NameCase{"NoSuffixToAdd", "missing", "", "missing"},
                                         NameCase{"Folder", "folder", "seq", "folder"}),
                         [](const auto& info) { return std::string(info.param.name); });

// File > Open with the real dialog: the name typed into the name box, the filter chosen, Open clicked.
struct DialogCase {
    const char* name;
    const char* filter;
    const char* typed;
    const char* title;   // of the window opened; "" when none opens
    const char* message; // what the dialog says; "" when nothing
};

const DialogCase kDialogCases[] = {
    {"SequenceFilter", "Tarvelle files (*.seq)", "noext", "noext", ""},
    {"AllFiles", "All Files (*)", "noext", "noext", ""},
    {"DefaultExtensionAdded", "Tarvelle files (*.seq)", "only", "only.seq", ""},
    {"Missing", "All Files (*)", "missing", "",
     "missing.seq\nFile not found.\nPlease verify the correct file name was given."},
};

// One run of the program for all cases: once a run has ended, a modal dialog of the same process no longer
// waits for its user.
class OpenDialog : public ProgramRun {
protected:
    void OpenTyped(const QTemporaryDir& dir, const DialogCase& c) {
        m_messages.clear();
        QStringList said;
        bool typed = false;
        bool openEnabled = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                said << box->text();
                box->done(QMessageBox::Ok);
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return;
            if (typed) {
                dialog->reject();
                return;
            }
            typed = true;
            dialog->selectNameFilter(c.filter);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(name, nullptr);
            ASSERT_NE(buttons, nullptr);
            name->setFocus();
            name->setText(dir.filePath(c.typed));
            QPushButton* open = buttons->button(QDialogButtonBox::Open);
            ASSERT_NE(open, nullptr);
            openEnabled = open->isEnabled();
            open->click();
        });
        poll.start(20);
        const std::size_t before = Documents().size();
        ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_OPEN));
        poll.stop();
        EXPECT_TRUE(typed);
        EXPECT_TRUE(openEnabled);
        said << m_messages;
        EXPECT_EQ(said.join(" | ").toStdString(), c.message);
        auto* doc = dynamic_cast<CTarvelleDoc*>(GetActiveSequenceDocument());
        if (*c.title) {
            ASSERT_EQ(Documents().size(), before + 1);
            ASSERT_NE(doc, nullptr);
            EXPECT_EQ(doc->GetTitle(), c.title);
            EXPECT_EQ(doc->GetSequence(), "ACGTAC");
            doc->OnCloseDocument(); // the next case opens it again
        } else {
            EXPECT_EQ(Documents().size(), before);
        }
    }
};

TEST_F(OpenDialog, OpensTheFileTypedWhereOneExists) {
    QTemporaryDir dir;
    Write(dir.filePath("noext"), kFasta);
    Write(dir.filePath("only.seq"), "Tarvelle;Version 3.09;D;L;;ACGTAC");
    fw::FileDialog::SetResponder(std::function<bool(const fw::FileDialogRequest&, QString&)>());
    for (const DialogCase& c : kDialogCases) {
        SCOPED_TRACE(c.name);
        OpenTyped(dir, c);
    }
}

} // namespace
