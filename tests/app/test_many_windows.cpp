// Many open windows, as an alignment of hundreds of sequences needs: opening many and closing some or all of
// them cost time linear in the windows, the tabs stay in step with the windows' titles, and the Window menu
// names them.
#include "AlignDlg.h"
#include "ChildFrame.h"
#include "CommandIds.h"
#include "FileDialog.h"
#include "FrameStyle.h"
#include "MainFrame.h"
#include "ProgramRun.h"
#include "ResourceIds.h"
#include "TabBar.h"
#include "TarvelleApp.h"
#include "View.h"
#include "engine/Watchdog.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDropEvent>
#include <QKeyEvent>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindowStateChangeEvent>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

using namespace apptest;

namespace {

struct WindowList {
    QStringList texts;
    QStringList checked;
    std::vector<QAction*> actions;
};

class ManyWindows : public ProgramRun {
protected:
    static void Settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Each tab's text and tooltip is its window's full title, in the order the windows were opened.
    static void ExpectTabsFollowWindows() {
        Settle();
        const std::vector<fw::ChildFrame*> frames = Main().GetChildFrames();
        fw::TabBar* tabs = Main().GetTabBar();
        ASSERT_EQ(tabs->count(), static_cast<int>(frames.size()));
        for (int i = 0; i < tabs->count(); ++i) {
            fw::ChildFrame* frame = frames[static_cast<std::size_t>(i)];
            const QString title = frame->GetActiveDocument()->GetTitle();
            if (tabs->tabText(i) != title || tabs->tabToolTip(i) != title || tabs->WindowAt(i) != frame) {
                ADD_FAILURE() << "tab " << i << " shows \"" << tabs->tabText(i).toStdString() << "\" with tooltip \""
                              << tabs->tabToolTip(i).toStdString() << "\" for \"" << title.toStdString() << "\"";
                break;
            }
        }
        EXPECT_EQ(tabs->WindowAt(tabs->currentIndex()), Main().MDIGetActive());
    }
    // The window list of the Window menu as it shows: the items after Close All, with their check marks.
    static WindowList ShowWindowMenu() {
        WindowList list;
        QMenu* menu = nullptr;
        for (QAction* a : Main().menuBar()->actions()) {
            if (a->text() == "&Window")
                menu = a->menu();
        }
        if (!menu) {
            ADD_FAILURE() << "no Window menu";
            return list;
        }
        emit menu->aboutToShow();
        bool after = false;
        for (QAction* a : menu->actions()) {
            if (after && !a->isSeparator()) {
                list.texts << a->text();
                if (a->isChecked())
                    list.checked << a->text();
                list.actions.push_back(a);
            }
            after = after || a->text() == "Close All";
        }
        return list;
    }
};

// Closing laid the whole bar out once per window and once more for every tab whose title moved: 500 windows
// took minutes to quit. Now closing some and quitting take well under a second; the watchdog allows far more.
TEST_F(ManyWindows, ClosingSomeAndQuittingStayFast) {
    constexpr int kWindows = 500;
    for (int i = 1; i < kWindows; ++i)
        ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
    Settle();
    ASSERT_EQ(Main().GetChildFrames().size(), static_cast<std::size_t>(kWindows));
    {
        const testtools::Watchdog guard(std::chrono::seconds(8), "closing windows among 500");
        // The first, some in the middle and the active last one.
        for (std::size_t index : {std::size_t{0}, std::size_t{200}, std::size_t{200}, std::size_t{496}}) {
            Main().GetChildFrames()[index]->close();
            Settle();
        }
        ExpectTabsFollowWindows();
        EXPECT_EQ(Main().GetTabBar()->tabText(0), "Sequence 2");
        EXPECT_EQ(Main().GetTabBar()->tabText(199), "Sequence 201");
        EXPECT_EQ(Main().GetTabBar()->tabText(200), "Sequence 204");
        ASSERT_TRUE(Main().Router().Execute(fw::ID_APP_EXIT));
    }
    EXPECT_TRUE(Documents().empty());
}

// Qt's MDI area raises a window by walking all its windows against each other, places a new one against
// every shown one, and a maximised window restored or hidden walks every widget of the main window: opening
// each window over the last cost the square of the windows open, their cube in all. Covered windows now leave
// the area, so what Qt walks stays the same however many windows are open: the area's windows and the focus
// chain of the main window (every widget in it).
struct WhatQtWalks {
    int areaWindows = 0;
    int focusChain = 0;
};

WhatQtWalks Walked() {
    WhatQtWalks walked;
    walked.areaWindows = static_cast<int>(theApp.GetMainWnd()->MdiClient()->subWindowList().size());
    QWidget* main = theApp.GetMainWnd();
    for (QWidget* w = main->nextInFocusChain(); w && w != main && walked.focusChain < 1000000; w = w->nextInFocusChain())
        ++walked.focusChain;
    return walked;
}

TEST_F(ManyWindows, OpeningManyLeavesThemRestoredUnderTheActiveOneAndTheAreaAsSmallAsForOne) {
    constexpr int kWindows = 300;
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
    Settle();
    const WhatQtWalks withTwo = Walked();
    {
        // Well under a second here; the watchdog only catches a cost far past that.
        const testtools::Watchdog guard(std::chrono::seconds(30), "opening 300 windows");
        for (int i = 2; i < kWindows; ++i)
            ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
        Settle();
    }
    const WhatQtWalks withMany = Walked();
    EXPECT_EQ(withMany.areaWindows, withTwo.areaWindows);
    EXPECT_EQ(withMany.focusChain, withTwo.focusChain);
    const std::vector<fw::ChildFrame*> frames = Main().GetChildFrames();
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kWindows));
    // As when each was opened alone: the last one active and maximised, the others restored beneath it, out
    // of sight.
    EXPECT_EQ(Main().MDIGetActive(), frames.back());
    EXPECT_TRUE(frames.back()->isMaximized());
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        if (frames[i]->isVisible() || frames[i]->isMaximized()) {
            ADD_FAILURE() << "window " << i << (frames[i]->isVisible() ? " seen" : " maximised");
            break;
        }
    }
    EXPECT_EQ(Main().windowTitle(), "Tarvelle - [Sequence 300]");
    ExpectTabsFollowWindows();
    // A tab, a window closed and tiling reach windows opened in the same burst.
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
    Main().GetTabBar()->Sync();
    Main().GetTabBar()->setCurrentIndex(kWindows);
    EXPECT_EQ(Main().GetActiveDocument()->GetTitle(), "Sequence 301");
    EXPECT_TRUE(Main().MDIGetActive()->isMaximized());
    Main().MDIGetActive()->close();
    Settle();
    ASSERT_NE(Main().MDIGetActive(), nullptr);
    EXPECT_EQ(Main().GetActiveDocument()->GetTitle(), "Sequence 302");
    EXPECT_TRUE(Main().MDIGetActive()->isMaximized());
    // The active window restored by the user: the others come back, restored, beneath it.
    fw::ChildFrame* restored = Main().MDIGetActive();
    restored->showNormal();
    Settle();
    EXPECT_EQ(Main().MdiClient()->subWindowList().size(), static_cast<qsizetype>(Main().GetChildFrames().size()));
    EXPECT_EQ(Main().MdiClient()->subWindowList(QMdiArea::StackingOrder).back(), restored);
    EXPECT_EQ(Main().MDIGetActive(), restored);
    for (fw::ChildFrame* frame : Main().GetChildFrames()) {
        if (frame->isHidden() || frame->isMaximized()) {
            ADD_FAILURE() << "a window under the restored one is " << (frame->isHidden() ? "hidden" : "maximised");
            break;
        }
    }
    restored->showMaximized();
    Settle();
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
    ASSERT_TRUE(Main().Router().Execute(fw::ID_WINDOW_TILE_HORZ));
    Settle();
    for (fw::ChildFrame* frame : Main().GetChildFrames()) {
        if (frame->isHidden() || frame->isMaximized()) {
            ADD_FAILURE() << "a tiled window is " << (frame->isHidden() ? "hidden" : "maximised");
            break;
        }
    }
    EXPECT_EQ(Main().MdiClient()->subWindowList().size(), static_cast<qsizetype>(Main().GetChildFrames().size()));
    ExpectTabsFollowWindows();
}

// The tab bar measured every tab's title again whenever one tab came or went: opened one by one, with the
// events handled between them as the user opens them, thousands of windows cost the square of their number.
// Counted here as the tab sizes asked of the style while windows open, early and late.
class TabSizeCount : public QProxyStyle {
public:
    int count = 0;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        if (type == CT_TabBarTab)
            ++const_cast<TabSizeCount*>(this)->count;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};

TEST_F(ManyWindows, EachWindowOpenedWithTheEventsBetweenCostsAsMuchAsTheFirst) {
    constexpr int kBatch = 50;
    TabSizeCount style;
    Main().GetTabBar()->setStyle(&style);
    const auto openBatch = [this, &style] {
        const int before = style.count;
        for (int i = 0; i < kBatch; ++i) {
            EXPECT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
            QCoreApplication::processEvents();
        }
        return style.count - before;
    };
    int early = 0;
    int late = 0;
    WhatQtWalks walkedEarly;
    {
        const testtools::Watchdog guard(std::chrono::seconds(60), "opening 400 windows one by one");
        early = openBatch();
        walkedEarly = Walked();
        for (int i = 0; i < 6; ++i)
            openBatch();
        late = openBatch();
    }
    const WhatQtWalks walkedLate = Walked();
    Main().GetTabBar()->setStyle(nullptr);
    ASSERT_EQ(Main().GetChildFrames().size(), static_cast<std::size_t>(1 + 8 * kBatch));
    EXPECT_LE(late, early + kBatch) << "tab sizes: " << early << " for windows 2 to 51, " << late
                                   << " for windows 352 to 401";
    EXPECT_EQ(walkedLate.areaWindows, walkedEarly.areaWindows);
    EXPECT_EQ(walkedLate.focusChain, walkedEarly.focusChain);
    ExpectTabsFollowWindows();
    EXPECT_EQ(Main().GetTabBar()->WindowAt(Main().GetTabBar()->currentIndex()), Main().GetChildFrames().back());
}

// The raster engine drew every new window's scroll bar line by line, pixel by pixel, handing each few hundred
// pixels to its thread pool and waiting for a thread: on a busy machine, half of what a window opened with the
// events between cost. Counted here as the scroll bars that reach the platform style, early and late: each new
// window's is the same picture as the last one's.
class ScrollBarDrawCount : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int drawn = 0;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control == CC_ScrollBar)
            ++const_cast<ScrollBarDrawCount*>(this)->drawn;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

// The name of the platform style beneath the application's proxies (a proxy has no name of its own).
QString PlatformStyleName() {
    const QStyle* style = QApplication::style();
    while (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    return style->name();
}

// The application's style over a counting platform style, for one test.
class CountedStyle {
public:
    CountedStyle() : m_name(PlatformStyleName()), m_count(new ScrollBarDrawCount(QStyleFactory::create(m_name))) {
        QApplication::setStyle(new fw::FrameStyle(m_count));
    }
    ~CountedStyle() { QApplication::setStyle(new fw::FrameStyle(QStyleFactory::create(m_name))); }
    int Drawn() const { return m_count->drawn; }

private:
    QString m_name;
    ScrollBarDrawCount* m_count; // owned by the application's style
};

TEST_F(ManyWindows, NewWindowsScrollBarsAreDrawnOnceWhateverTheirNumber) {
    const CountedStyle style;
    const auto openBatch = [&style](int windows) {
        const int before = style.Drawn();
        for (int i = 0; i < windows; ++i) {
            EXPECT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
            QCoreApplication::processEvents();
        }
        return style.Drawn() - before;
    };
    const int early = openBatch(10);
    const int late = openBatch(40);
    ASSERT_EQ(Main().GetChildFrames().size(), 51u);
    // The new window's scroll bar was seen, drawn or copied.
    auto* view = dynamic_cast<QAbstractScrollArea*>(Main().GetActiveView()->GetWidget());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible() || view->verticalScrollBar()->isVisible());
    EXPECT_LE(late, 2) << "scroll bars drawn by the style: " << early << " for windows 2 to 11, " << late
                       << " for windows 12 to 51";
    EXPECT_LE(late, early);
}

// A scroll bar copied from its kept picture looks as the platform style draws it, in each state it shows
// (both ways, the slider at either end and between, the window active or not, disabled), also the second
// time, from the picture.
TEST(FrameStyle, AScrollBarFromItsPictureIsTheOneTheStyleDraws) {
    const QString name = PlatformStyleName();
    auto* counted = new ScrollBarDrawCount(QStyleFactory::create(name));
    fw::FrameStyle framed(counted);
    std::unique_ptr<QStyle> plain(QStyleFactory::create(name));
    ASSERT_NE(plain, nullptr) << name.toStdString();
    struct Case {
        Qt::Orientation orientation;
        QSize size;
        int value;
        bool enabled;
    };
    const Case cases[] = {
        {Qt::Horizontal, {300, 16}, 0, true},  {Qt::Horizontal, {300, 16}, 50, true},
        {Qt::Horizontal, {300, 16}, 100, true}, {Qt::Vertical, {16, 420}, 30, true},
        {Qt::Vertical, {16, 420}, 100, false},  {Qt::Horizontal, {751, 14}, 7, true},
    };
    for (const Case& c : cases) {
        QScrollBar bar(c.orientation);
        bar.setRange(0, 100);
        bar.setPageStep(20);
        bar.setValue(c.value);
        bar.setEnabled(c.enabled);
        bar.resize(c.size);
        const auto drawn = [&bar](QStyle* style) {
            bar.setStyle(style);
            QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::red);
            bar.render(&image);
            return image;
        };
        const QImage expected = drawn(plain.get());
        const int before = counted->drawn;
        const QImage first = drawn(&framed);
        const QImage again = drawn(&framed);
        EXPECT_EQ(counted->drawn - before, 1) << "drawn by the style for two paints";
        bar.setStyle(nullptr);
        EXPECT_TRUE(first == expected) << (c.orientation == Qt::Horizontal ? "horizontal" : "vertical") << " at "
                                       << c.value;
        EXPECT_TRUE(again == expected) << "from the picture, at " << c.value;
    }
}

// After one window closed, every covered window came back into the area, restored and shown, and closing all
// then walked all of them for each window it closed (and activated and maximised the next when the active
// one went): quitting cost the square of the windows. Counted, for two numbers of windows, as the windows
// shown, maximised and activated from the close to the end of File > Exit, and what Qt walks meanwhile.
class Activations : public QObject {
public:
    int shown = 0;
    int maximised = 0;
    int activated = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!dynamic_cast<fw::ChildFrame*>(watched))
            return false;
        if (event->type() == QEvent::Show)
            ++shown;
        if (event->type() == QEvent::WindowStateChange) {
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            if (!(change->oldState() & Qt::WindowMaximized) && static_cast<QWidget*>(watched)->isMaximized())
                ++maximised;
        }
        return false;
    }
};

TEST_F(ManyWindows, QuittingAfterClosesOpensAndActivationsCostsNothingPerWindow) {
    std::vector<std::array<int, 5>> counts;
    for (const int windows : {40, 200}) {
        SCOPED_TRACE(windows);
        if (!theApp.GetMainWnd()) {
            ASSERT_TRUE(StartApp());
        }
        for (int i = 1; i < windows; ++i)
            ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
        Settle();
        Activations seen;
        QObject::connect(Main().MdiClient(), &QMdiArea::subWindowActivated, &seen, [&seen] { ++seen.activated; });
        qApp->installEventFilter(&seen);
        // A window in the middle by its tab, File > Close, another by the Window menu, one more opened.
        Main().GetTabBar()->setCurrentIndex(windows / 2);
        Settle();
        ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_CLOSE));
        Settle();
        const WhatQtWalks afterClose = Walked();
        ShowWindowMenu().actions[2]->trigger();
        Settle();
        ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
        Settle();
        ASSERT_EQ(Main().GetChildFrames().size(), static_cast<std::size_t>(windows));
        {
            const testtools::Watchdog guard(std::chrono::seconds(30), "quitting");
            ASSERT_TRUE(Main().Router().Execute(fw::ID_APP_EXIT));
            Settle();
        }
        qApp->removeEventFilter(&seen);
        EXPECT_TRUE(Documents().empty());
        counts.push_back({seen.shown, seen.maximised, seen.activated, afterClose.areaWindows, afterClose.focusChain});
        EndApp();
    }
    // Three windows came to the front (the one after the closed, the chosen, the new one), each with a few
    // steps of its own and of the one it covers: the same for five times the windows, and far fewer steps than
    // windows.
    EXPECT_EQ(counts[1], counts[0]) << "windows shown, maximised, activated; the area's windows, the focus chain";
    EXPECT_LT(counts[1][0], 40) << "windows shown";
    EXPECT_LT(counts[1][1], 40) << "windows maximised";
    EXPECT_LT(counts[1][2], 40) << "windows activated";
}

TEST_F(ManyWindows, WindowMenuNumbersTheWindowsChecksTheActiveOneAndActivatesTheChosen) {
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
    Settle();
    WindowList list = ShowWindowMenu();
    EXPECT_EQ(list.texts, (QStringList{"&1 Sequence 1", "&2 Sequence 2", "&3 Sequence 3"}));
    EXPECT_EQ(list.checked, QStringList{"&3 Sequence 3"});
    ExpectTabsFollowWindows();

    ASSERT_EQ(list.actions.size(), 3u);
    list.actions[0]->trigger();
    Settle();
    ASSERT_NE(Main().GetActiveDocument(), nullptr);
    EXPECT_EQ(Main().GetActiveDocument()->GetTitle(), "Sequence 1");
    list = ShowWindowMenu();
    EXPECT_EQ(list.texts.size(), 3);
    EXPECT_EQ(list.checked, QStringList{"&1 Sequence 1"});

    // A new title shows the next time the menu opens and on the tab at once; '&' is a letter of it.
    Documents()[1]->SetTitle("R&D notes.seq");
    EXPECT_EQ(ShowWindowMenu().texts, (QStringList{"&1 Sequence 1", "&2 R&&D notes.seq", "&3 Sequence 3"}));
    EXPECT_EQ(Main().GetTabBar()->tabToolTip(1), "R&D notes.seq");
    ExpectTabsFollowWindows();

    // A closed window leaves the list.
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_CLOSE));
    Settle();
    EXPECT_EQ(ShowWindowMenu().texts, (QStringList{"&1 R&&D notes.seq", "&2 Sequence 3"}));
}

// Ctrl+Tab goes back through the windows in the order they were active, while Ctrl is held; Ctrl+Shift+Tab
// the other way. The MDI area did it, and does it only among the windows it holds.
TEST_F(ManyWindows, CtrlTabGoesBackThroughTheWindowsActiveBefore) {
    for (int i = 1; i < 4; ++i)
        ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
    Settle();
    Main().GetTabBar()->setCurrentIndex(1);
    Settle();
    const auto active = [] { return Main().GetActiveDocument()->GetTitle().toStdString(); };
    ASSERT_EQ(active(), "Sequence 2");
    // Tab pressed and let go with Ctrl held down (a key click would let Ctrl go too).
    const auto press = [](int key, Qt::KeyboardModifiers modifiers) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, modifiers);
            QApplication::sendEvent(Main().GetActiveView()->GetWidget(), &event);
        }
        Settle();
    };
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(active(), "Sequence 4");
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(active(), "Sequence 3");
    EXPECT_TRUE(Main().MDIGetActive()->isMaximized());
    const auto letGoOfCtrl = [] {
        QKeyEvent event(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(Main().GetActiveView()->GetWidget(), &event);
    };
    letGoOfCtrl();
    // Now 3, 4, 2, 1 from the last active.
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(active(), "Sequence 4");
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(active(), "Sequence 3");
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(active(), "Sequence 1");
    letGoOfCtrl();
    ExpectTabsFollowWindows();
}

TEST_F(ManyWindows, PastNineWindowsMoreWindowsOffersThemAll) {
    for (int i = 1; i < 11; ++i)
        ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
    Settle();
    const WindowList list = ShowWindowMenu();
    ASSERT_EQ(list.texts.size(), 10);
    EXPECT_EQ(list.texts[8], "&9 Sequence 9");
    EXPECT_EQ(list.texts[9], "&More Windows...");
    // The active eleventh window is past the list.
    EXPECT_TRUE(list.checked.isEmpty());

    QStringList offered;
    ClearPendingQuit();
    QTimer::singleShot(0, [&offered] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* rows = dialog->findChild<QListWidget*>();
        ASSERT_NE(rows, nullptr);
        for (int i = 0; i < rows->count(); ++i)
            offered << rows->item(i)->text();
        EXPECT_EQ(rows->currentRow(), 10);
        rows->setCurrentRow(9);
        dialog->accept();
    });
    list.actions[9]->trigger();
    Settle();
    ASSERT_EQ(offered.size(), 11);
    EXPECT_EQ(offered.front(), "Sequence 1");
    EXPECT_EQ(offered.back(), "Sequence 11");
    ASSERT_NE(Main().GetActiveDocument(), nullptr);
    EXPECT_EQ(Main().GetActiveDocument()->GetTitle(), "Sequence 10");
}

// A window opened over a maximised one, in each way a window opens. Once the events are handled, the new
// window is the active one, maximised and on top; the others are restored beneath it, and none of them shows
// anywhere in the area: what the user sees there, and what a click there reaches, is the new window. The
// covered window used to come back restored on top of the new one, over its top left, taking the clicks there.
class ManyWindowsOpen;

struct Opening {
    const char* name;
    // Run with "Sequence 1" open; leaves the window to check active, and returns its title.
    std::function<QString(ManyWindowsOpen&)> open;
};

class ManyWindowsOpen : public ProgramRun, public testing::WithParamInterface<Opening> {
public:
    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // A copy of a sample sequence in a fresh folder, opened by File > Open as the user picks it.
    QString Sample(const QString& name) {
        const QString path = m_folder.filePath(name);
        if (!QFile::exists(path)) {
            EXPECT_TRUE(QFile::copy(QStringLiteral(TARVELLE_DATA_DIR "/sequences/") + name, path));
        }
        return path;
    }
    static void FileOpen(const QString& path) {
        fw::FileDialog::SetResponder([path](const fw::FileDialogRequest&, QString& chosen) {
            chosen = path;
            return true;
        });
        EXPECT_TRUE(Main().Router().Execute(fw::ID_FILE_OPEN));
        Settle();
    }
    static CTarvelleDoc* NewSequence(int command, const std::string& letters) {
        EXPECT_TRUE(Main().Router().Execute(command));
        Settle();
        auto* doc = dynamic_cast<CTarvelleDoc*>(Main().GetActiveDocument());
        if (doc)
            doc->ApplyEdit({.kind = SequenceEdit::Kind::Load,
                            .text = letters,
                            .letter = doc->GetType(),
                            .topology = doc->GetTopology(),
                            .name = doc->GetName(),
                            .modifies = false});
        Settle();
        return doc;
    }

    QTemporaryDir m_folder;
};

std::string Protein(std::size_t length) {
    const std::string residues = "ACDEFGHIKLMNPQRSTVWY";
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += residues[(i * 7 + i / 3) % residues.size()];
    return text;
}

TEST_P(ManyWindowsOpen, TheNewWindowAloneIsSeenAndTakesTheClicks) {
    ASSERT_TRUE(m_folder.isValid());
    Main().resize(900, 700);
    Settle();
    ASSERT_NE(Main().MDIGetActive(), nullptr);
    ASSERT_TRUE(Main().MDIGetActive()->isMaximized());
    const QString title = GetParam().open(*this);
    Settle();
    fw::ChildFrame* top = Main().MDIGetActive();
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->GetActiveDocument()->GetTitle(), title);
    EXPECT_TRUE(top->isMaximized());
    EXPECT_TRUE(top->isVisible());
    EXPECT_EQ(Main().windowTitle(), "Tarvelle - [" + title + "]");
    ASSERT_GE(Main().GetChildFrames().size(), 2u);
    QMdiArea* area = Main().MdiClient();
    const QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
    ASSERT_FALSE(stacked.isEmpty());
    EXPECT_EQ(stacked.back(), top);
    for (fw::ChildFrame* frame : Main().GetChildFrames()) {
        if (frame != top) {
            EXPECT_FALSE(frame->isMaximized()) << frame->windowTitle().toStdString();
        }
    }
    // Over the whole area, the top left corner first, where a restored window sits.
    QWidget* viewport = area->viewport();
    std::vector<QPoint> points{{12, 12}, {40, 30}, {150, 100}};
    for (int x = 1; x < 6; ++x)
        for (int y = 1; y < 6; ++y)
            points.emplace_back(viewport->width() * x / 6, viewport->height() * y / 6);
    for (const QPoint& p : points) {
        QWidget* hit = viewport->childAt(p);
        if (!hit || (hit != top && !top->isAncestorOf(hit))) {
            QWidget* frame = hit;
            while (frame && !dynamic_cast<fw::ChildFrame*>(frame))
                frame = frame->parentWidget();
            ADD_FAILURE() << "at " << p.x() << "," << p.y() << " the area shows "
                          << (frame ? frame->windowTitle().toStdString() : std::string(hit ? "another widget" : "nothing"));
            break;
        }
    }
    // A click at the top left, delivered where the application delivers it, leaves the new window active.
    const QPoint corner(40, 30);
    QWidget* clicked = viewport->childAt(corner);
    ASSERT_NE(clicked, nullptr);
    QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->mapFrom(viewport, corner));
    Settle();
    EXPECT_EQ(Main().MDIGetActive(), top);
    EXPECT_TRUE(top->isMaximized());
}

const Opening kOpenings[] = {
    {"FileNew",
     [](ManyWindowsOpen&) {
         EXPECT_TRUE(theApp.GetMainWnd()->Router().Execute(fw::ID_FILE_NEW));
         return QStringLiteral("Sequence 2");
     }},
    {"FileOpen",
     [](ManyWindowsOpen& test) {
         ManyWindowsOpen::FileOpen(test.Sample("pBAD30.gb"));
         return QStringLiteral("pBAD30.gb");
     }},
    {"RecentFile",
     [](ManyWindowsOpen& test) {
         ManyWindowsOpen::FileOpen(test.Sample("pBAD30.gb"));
         EXPECT_TRUE(theApp.GetMainWnd()->Router().Execute(fw::ID_FILE_CLOSE));
         ManyWindowsOpen::Settle();
         EXPECT_TRUE(theApp.GetMainWnd()->Router().Execute(fw::ID_FILE_MRU_FILE1));
         return QStringLiteral("pBAD30.gb");
     }},
    {"DroppedFile",
     [](ManyWindowsOpen& test) {
         QMimeData mime;
         mime.setUrls({QUrl::fromLocalFile(test.Sample("pBAD30.gb"))});
         // As a drag from a file manager ends: it enters the window, then drops.
         QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(theApp.GetMainWnd(), &enter);
         EXPECT_TRUE(enter.isAccepted());
         QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(theApp.GetMainWnd(), &drop);
         return QStringLiteral("pBAD30.gb");
     }},
    {"OpenedAgain",
     [](ManyWindowsOpen& test) {
         ManyWindowsOpen::FileOpen(test.Sample("pBAD30.gb"));
         EXPECT_TRUE(theApp.GetMainWnd()->Router().Execute(fw::ID_FILE_NEW));
         ManyWindowsOpen::Settle();
         ManyWindowsOpen::FileOpen(test.Sample("pBAD30.gb"));
         return QStringLiteral("pBAD30.gb");
     }},
    {"ResultWindow",
     [](ManyWindowsOpen& test) {
         ManyWindowsOpen::FileOpen(test.Sample("pBAD30.gb"));
         EXPECT_TRUE(theApp.GetMainWnd()->Router().Execute(ID_ANALYZE_TRANSLATE_1PHASE));
         return QStringLiteral("Translation - pBAD30");
     }},
    {"PlotWindow",
     [](ManyWindowsOpen&) {
         ManyWindowsOpen::NewSequence(ID_FILE_NEW_PROTEIN, Protein(120));
         EXPECT_TRUE(theApp.GetMainWnd()->Router().Execute(ID_ANALYZE_HYDROPHOBICITY));
         return QStringLiteral("Hydrophobicity Profile - Sequence 2");
     }},
    {"AlignmentWindow",
     [](ManyWindowsOpen&) {
         ManyWindowsOpen::NewSequence(ID_FILE_NEW_PROTEIN, Protein(60));
         ManyWindowsOpen::NewSequence(ID_FILE_NEW_PROTEIN, Protein(50));
         ClearPendingQuit();
         CAlignDialog::SetResponder([](CAlignDialog& dialog) {
             for (int row = 0; row < dialog.ItemTexts().size(); ++row)
                 dialog.ClickItem(row);
             return true;
         });
         EXPECT_TRUE(theApp.GetMainWnd()->Router().Execute(ID_ANALYZE_ALIGN));
         CAlignDialog::SetResponder({});
         return QStringLiteral("Alignment");
     }},
};

INSTANTIATE_TEST_SUITE_P(EachWay, ManyWindowsOpen, testing::ValuesIn(kOpenings),
                         [](const testing::TestParamInfo<Opening>& info) { return std::string(info.param.name); });

} // namespace
