// The tab bar over the MDI area: one tab per child window, in the order they were opened, showing its title
// (the whole title as the tab's tooltip, since many tabs shrink to a few letters).
#pragma once

#include <QTabBar>

#include <functional>
#include <vector>

class QMdiArea;
class QMdiSubWindow;

namespace fw {

class TabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TabBar(QMdiArea* area, QWidget* parent = nullptr);

    // The bar shows from this many child windows on.
    void SetMinViews(int count) { m_nMinViews = count; }
    // Runs before a tab activates its window (windows hidden for a while come back first).
    void SetBeforeActivate(std::function<void()> before) { m_beforeActivate = std::move(before); }
    // A new child window: its tab goes last and follows the window's title from now on.
    void Add(QMdiSubWindow* window);
    // A child window is going away: its tab goes.
    void Forget(QMdiSubWindow* window);
    // The active window's tab is to be marked.
    void Update();
    // The tabs catch up with the windows at once. Otherwise they do when the event loop next runs, so that
    // many windows opened or closed together lay the bar out once rather than once for each tab: each
    // change of a shown bar lays out all its tabs. Linear in the windows. A tab shown already takes its
    // window's new title at once.
    void Sync();

    // The window of a tab as the bar shows it.
    QMdiSubWindow* WindowAt(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Schedule();
    static int Find(const std::vector<QMdiSubWindow*>& windows, const QMdiSubWindow* window);

    QMdiArea* m_area;
    std::vector<QMdiSubWindow*> m_windows; // the open windows, in the order they were opened
    std::vector<QMdiSubWindow*> m_shown;   // the window of each tab
    std::function<void()> m_beforeActivate;
    int m_nMinViews = 1;
    bool m_bScheduled = false;
    bool m_bUpdating = false;
};

} // namespace fw
