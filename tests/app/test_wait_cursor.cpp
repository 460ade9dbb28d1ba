// What the user sees while a file is read or saved: the wait cursor and a status line naming the file, painted
// before the step blocks the program, and both gone when it ends, whatever way the file came and however the
// step ended. The read is watched from inside the reader (its hook runs once the file's size is known).
#include "AtomicFile.h"
#include "Clipboard.h"
#include "CommandIds.h"
#include "CommandRouter.h"
#include "ProgramRun.h"
#include "WaitCursor.h"
#include "WaitSeen.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <new>

using namespace apptest;

namespace {

fw::MainFrame& Main() {
    return *theApp.GetMainWnd();
}

class WaitCursorRun : public ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        ASSERT_TRUE(dir.isValid());
        QApplication::processEvents();
    }
    void TearDown() override {
        SetReadRegularFileHook({});
        ProgramRun::TearDown();
    }
    QString Write(const QString& name, const QByteArray& bytes) const {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    static CTarvelleDoc* ActiveSequence() { return dynamic_cast<CTarvelleDoc*>(Main().GetActiveDocument()); }

    QTemporaryDir dir;
};

// ---------------------------------------------------------------------------------------------------------
// Reading

struct OpenWay {
    const char* name;
    std::function<void(const QString& path)> open;
    // The main frame is on the screen while the file is read: the command line's file is read before it shows.
    bool shown = true;
    // What comes before, unwatched.
    std::function<void(const QString& path)> before = {};
};

void PrintTo(const OpenWay& way, std::ostream* os) {
    *os << way.name;
}

class ReadingAFile : public WaitCursorRun, public testing::WithParamInterface<OpenWay> {};

TEST_P(ReadingAFile, ShowsTheWaitCursorAndTheFileNamePaintedWhileItIsRead) {
    const OpenWay& way = GetParam();
    const QString path = Write("pBAD30.fas", ">pBAD30\nGATTACA\n");
    if (way.before)
        way.before(path);
    const WaitWatch watch;
    const QString before = watch.Now().status;
    std::vector<WaitSeen> seen;
    SetReadRegularFileHook([&](const std::string& read) {
        if (read == QFile::encodeName(path).toStdString())
            seen.push_back(watch.Now());
    });
    way.open(path);
    SetReadRegularFileHook({});

    ASSERT_EQ(seen.size(), 1u) << "the file was not read once";
    const QString line = QStringLiteral("Reading pBAD30.fas...");
    EXPECT_EQ(seen[0], (WaitSeen{true, line, way.shown ? line : QString()}));
    // Afterwards the cursor is the arrow again and the status bar shows what it showed before.
    EXPECT_FALSE(WaitWatch::AnyOverrideCursor());
    if (way.shown) {
        EXPECT_EQ(watch.Now().status, before);
    }
    ASSERT_NE(ActiveSequence(), nullptr);
    EXPECT_EQ(ActiveSequence()->GetSequence(), "GATTACA");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReadingAFile,
    testing::Values(
        OpenWay{"OpenCommand",
                [](const QString& path) {
                    fw::FileDialog::SetResponder([path](const fw::FileDialogRequest&, QString& name) {
                        name = path;
                        return true;
                    });
                    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_OPEN));
                }},
        OpenWay{"RecentFile", [](const QString&) { ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_MRU_FILE1)); },
                true,
                [](const QString& path) {
                    ASSERT_NE(theApp.OpenDocumentFile(path), nullptr);
                    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_CLOSE));
                }},
        OpenWay{"DroppedFile", [](const QString& path) { Main().OnDropFiles({QUrl::fromLocalFile(path)}); }},
        OpenWay{"PastedFileList",
                [](const QString& path) {
                    // Read into the unmodified start-up window.
                    ASSERT_TRUE(fw::Clipboard::SetFileList({path}));
                    ASSERT_TRUE(Main().Router().Execute(fw::ID_EDIT_PASTE));
                }},
        OpenWay{"CommandLine", [](const QString& path) { ASSERT_TRUE(StartApp({path})); }, false}),
    [](const testing::TestParamInfo<OpenWay>& info) { return std::string(info.param.name); });

// Counts the paints of one widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCount() override {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    int Count() const { return m_count; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        m_count += event->type() == QEvent::Paint;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    int m_count = 0;
};

// The Open dialog is off the screen, and the windows it covered painted again, before the file is read: the
// dialog here is a real window that closes as the user's OK closes it, leaving its place to be painted.
TEST_F(WaitCursorRun, TheOpenDialogIsGoneAndWhatItCoveredIsPaintedBeforeTheRead) {
    const QString path = Write("pBAD30.fas", ">pBAD30\nGATTACA\n");
    // The start-up window's text, under the dialog.
    auto* editor = dynamic_cast<QAbstractScrollArea*>(Main().GetActiveView()->GetWidget());
    ASSERT_NE(editor, nullptr);
    QWidget* covered = editor->viewport();
    const PaintCount paints(covered);
    QPointer<QDialog> dialog;
    int paintsAtClose = -1;
    fw::FileDialog::SetResponder([&](const fw::FileDialogRequest&, QString& name) {
        dialog = new QDialog(&Main());
        dialog->show();
        QApplication::processEvents();
        dialog->hide();
        covered->update(); // what the window system asks for when a window over it goes
        paintsAtClose = paints.Count();
        name = path;
        return true;
    });
    bool dialogShown = true;
    int paintsAtRead = -1;
    SetReadRegularFileHook([&](const std::string& read) {
        if (read != QFile::encodeName(path).toStdString())
            return;
        dialogShown = dialog && dialog->isVisible();
        paintsAtRead = paints.Count();
    });
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_OPEN));
    SetReadRegularFileHook({});
    delete dialog;
    ASSERT_GE(paintsAtClose, 0);
    EXPECT_FALSE(dialogShown);
    EXPECT_GT(paintsAtRead, paintsAtClose) << "the area the dialog covered was not painted before the read";
}

// ---------------------------------------------------------------------------------------------------------
// Saving: every window saves through the one save of the framework; a sequence window's is watched here

// A sequence document whose save lets the test look while it runs.
class WatchedSequence : public CTarvelleDoc {
public:
    std::function<void()> whileSaving;
    bool OnSaveDocument(const QString& path) override {
        if (whileSaving)
            whileSaving();
        return CTarvelleDoc::OnSaveDocument(path);
    }
};

TEST_F(WaitCursorRun, SavingShowsTheWaitCursorAndTheFileNamePaintedWhileItIsWritten) {
    WatchedSequence doc;
    doc.SetSequence("GATTACA");
    const QString path = dir.filePath("pBAD30.seq");
    const WaitWatch watch;
    const QString before = watch.Now().status;
    std::vector<WaitSeen> seen;
    doc.whileSaving = [&] { seen.push_back(watch.Now()); };
    ASSERT_TRUE(doc.DoSave(path));
    ASSERT_EQ(seen.size(), 1u);
    const QString line = QStringLiteral("Saving pBAD30.seq...");
    EXPECT_EQ(seen[0], (WaitSeen{true, line, line}));
    EXPECT_FALSE(WaitWatch::AnyOverrideCursor());
    EXPECT_EQ(watch.Now().status, before);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().endsWith(";GATTACA"));
}

// A save that throws (memory ran out while the file was made) leaves no wait cursor and puts the status line
// back; inside another long step it leaves that step's cursor and line until the step ends.
TEST_F(WaitCursorRun, ASaveThatThrowsLeavesNoWaitCursorAndPutsTheStatusLineBack) {
    WatchedSequence doc;
    doc.SetSequence("GATTACA");
    doc.whileSaving = [] { throw std::bad_alloc(); };
    const WaitWatch watch;
    const QString before = watch.Now().status;
    EXPECT_THROW(doc.DoSave(dir.filePath("thrown.seq")), std::bad_alloc);
    EXPECT_FALSE(WaitWatch::AnyOverrideCursor());
    EXPECT_EQ(watch.Now().status, before);
    {
        const fw::WaitCursor outer(QStringLiteral("Mapping restriction sites..."));
        EXPECT_THROW(doc.DoSave(dir.filePath("thrown.seq")), std::bad_alloc);
        EXPECT_TRUE(watch.Now().waitCursor);
        EXPECT_EQ(watch.Now().status, "Mapping restriction sites...");
    }
    EXPECT_FALSE(WaitWatch::AnyOverrideCursor());
    EXPECT_EQ(watch.Now().status, before);
    EXPECT_FALSE(QFile::exists(dir.filePath("thrown.seq")));
}

// A message shown in the middle of a long step (a scan that ran out of memory says so before its guard goes) is
// read and answered with the arrow; the wait cursor comes back for the rest of the step.
TEST_F(WaitCursorRun, AMessageInTheMiddleOfALongStepIsAnsweredWithTheArrow) {
    std::vector<int> shapes;
    fw::MessageBox::SetResponder([&](const fw::MessageBoxRequest&) {
        const QCursor* cursor = QApplication::overrideCursor();
        shapes.push_back(cursor ? int(cursor->shape()) : -1);
        return int(fw::IDOK);
    });
    const WaitWatch watch;
    {
        const fw::WaitCursor wait(QStringLiteral("Mapping restriction sites..."));
        fw::MessageBox::Show(QStringLiteral("Not enough memory"));
        EXPECT_TRUE(watch.Now().waitCursor);
    }
    EXPECT_EQ(shapes, std::vector<int>{int(Qt::ArrowCursor)});
    EXPECT_FALSE(WaitWatch::AnyOverrideCursor());
}

} // namespace
