// The tab bar over the MDI area: one tab per child window, in the order they were opened, showing its title
// (the whole title as the tab's tooltip, since a long title is cut short on its tab). With more tabs than the
// bar holds, two arrows scroll it, and the active window's tab is always brought into view.
//
// Drawn here rather than by QTabBar, which lays out every tab, measuring each title again, whenever one tab is
// added or removed: thousands of windows, as an alignment of thousands of sequences opens, cost the square of
// their number. Here a tab's width is measured once, when its title changes, and only the tabs in view are
// drawn, so a window opened or closed costs the same however many are open.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QStyleOptionTab;
class QToolButton;

namespace fw {

class TabBar : public QWidget {
    Q_OBJECT
public:
    explicit TabBar(QMdiArea* area, QWidget* parent = nullptr);

    // The bar shows from this many child windows on.
    void SetMinViews(int count) { m_nMinViews = count; }
    // What choosing a tab does with its window: activate it (the window may be out of the area).
    void SetActivate(std::function<void(QMdiSubWindow*)> activate) { m_activate = std::move(activate); }
    // A new child window: its tab goes last and follows the window's title from now on.
    void Add(QMdiSubWindow* window);
    // A child window is going away: its tab goes.
    void Forget(QMdiSubWindow* window);
    // The active window's tab is to be marked.
    void Update();
    // The tabs catch up with the windows at once; otherwise they do when the event loop next runs, once for
    // however many windows opened, closed or were activated meanwhile.
    void Sync();

    // The tabs as the bar shows them (closed windows' tabs gone).
    int count() const;
    QString tabText(int index) const;
    QString tabToolTip(int index) const;
    int currentIndex() const;
    // Marks the tab and, unless the bar is catching up, activates its window: a click on the tab.
    void setCurrentIndex(int index);
    // Where the tab is drawn, in the bar's coordinates (empty when scrolled out of view).
    QRect tabRect(int index) const;
    int tabAt(const QPoint& position) const;
    // The window of a tab as the bar shows it.
    QMdiSubWindow* WindowAt(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Tab {
        QMdiSubWindow* window = nullptr; // null once its window has gone, until the bar catches up
        QString text;
        QString shown; // the text as it fits on the tab
        int width = 0;
    };

    void Schedule();
    void Compact() const;
    int Find(const QMdiSubWindow* window) const;
    // Sizes a tab for its title: its width and the text it shows, measured once for each title.
    void Measure(Tab& tab) const;
    void InitTabOption(QStyleOptionTab* option, int index) const;
    // The left edge of each tab on the strip of all tabs, brought up to date from the first changed tab.
    void EnsurePositions() const;
    int StripWidth() const;
    void ScrollTo(int first);
    void MakeVisible(int index);
    void LayOutButtons();

    QMdiArea* m_area;
    QToolButton* m_pLeft;
    QToolButton* m_pRight;
    mutable std::vector<Tab> m_tabs;
    mutable std::vector<int> m_x; // m_x[i]: left edge of tab i on the strip; m_x[count]: the strip's width
    mutable std::size_t m_nPositionsFrom = 0;
    mutable std::size_t m_nForgotten = 0;
    QMdiSubWindow* m_current = nullptr; // the window of the marked tab
    int m_nFirst = 0; // the first tab in view
    std::function<void(QMdiSubWindow*)> m_activate;
    int m_nMinViews = 1;
    bool m_bScheduled = false;
    bool m_bUpdating = false;
};

} // namespace fw
