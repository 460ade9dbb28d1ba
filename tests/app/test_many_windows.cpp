// Many open windows, as an alignment of hundreds of sequences needs: closing some or all of them costs time
// linear in the windows, and the tabs stay in step with the windows' titles.
#include "ChildFrame.h"
#include "CommandIds.h"
#include "MainFrame.h"
#include "ProgramRun.h"
#include "TabBar.h"
#include "TarvelleApp.h"
#include "engine/Watchdog.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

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

} // namespace
