// Many open windows, as an alignment of hundreds of sequences needs: opening many and closing some or all of
// them cost time linear in the windows, the tabs stay in step with the windows' titles, and the Window menu
// names them.
#include "ChildFrame.h"
#include "CommandIds.h"
#include "MainFrame.h"
#include "ProgramRun.h"
#include "TabBar.h"
#include "TarvelleApp.h"
#include "engine/Watchdog.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <gtest/gtest.h>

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

// A maximised window restored while shown walks the widgets of every window (updates off and on, the focus
// chain): each window opened over the last one did so, and opening many cost the square of their number.
class ShownRestores : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange && dynamic_cast<fw::ChildFrame*>(watched)) {
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            const auto* frame = static_cast<QWidget*>(watched);
            if ((change->oldState() & Qt::WindowMaximized) && !frame->isMaximized() && frame->isVisible())
                ++count;
        }
        return false;
    }
};

TEST_F(ManyWindows, OpeningManyRestoresNoShownWindowAndLeavesThemRestoredUnderTheActiveOne) {
    constexpr int kWindows = 300;
    ShownRestores restores;
    qApp->installEventFilter(&restores);
    {
        // Well under a second here; the watchdog only catches a cost far past that.
        const testtools::Watchdog guard(std::chrono::seconds(30), "opening 300 windows");
        for (int i = 1; i < kWindows; ++i)
            ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
        Settle();
    }
    qApp->removeEventFilter(&restores);
    EXPECT_EQ(restores.count, 0);
    const std::vector<fw::ChildFrame*> frames = Main().GetChildFrames();
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kWindows));
    // As when each was opened alone: the last one active and maximised, the others shown and restored.
    EXPECT_EQ(Main().MDIGetActive(), frames.back());
    EXPECT_TRUE(frames.back()->isMaximized());
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        if (frames[i]->isHidden() || frames[i]->isMaximized()) {
            ADD_FAILURE() << "window " << i << (frames[i]->isHidden() ? " hidden" : " maximised");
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
    ASSERT_TRUE(Main().Router().Execute(fw::ID_FILE_NEW));
    ASSERT_TRUE(Main().Router().Execute(fw::ID_WINDOW_TILE_HORZ));
    Settle();
    for (fw::ChildFrame* frame : Main().GetChildFrames()) {
        if (frame->isHidden() || frame->isMaximized()) {
            ADD_FAILURE() << "a tiled window is " << (frame->isHidden() ? "hidden" : "maximised");
            break;
        }
    }
    ExpectTabsFollowWindows();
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

} // namespace
