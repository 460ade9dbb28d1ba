// The tab bar over the MDI area: one tab per child window, in the order they were opened, showing its title.
#pragma once

#include <QTabBar>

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
    // Reads the child windows' titles into the tabs and marks the active one.
    void Update();
    // A child window is going away: drop its tab now.
    void Forget(QMdiSubWindow* window);
    QMdiSubWindow* WindowAt(int index) const;

private:
    QMdiArea* m_area;
    std::vector<QMdiSubWindow*> m_windows;
    QMdiSubWindow* m_gone = nullptr;
    int m_nMinViews = 1;
    bool m_bUpdating = false;
};

} // namespace fw
