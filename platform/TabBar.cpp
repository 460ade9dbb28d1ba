#include "TabBar.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace fw {

TabBar::TabBar(QMdiArea* area, QWidget* parent) : QTabBar(parent), m_area(area) {
    setShape(QTabBar::RoundedNorth);
    setDrawBase(true);
    setExpanding(false);
    setElideMode(Qt::ElideRight);
    setUsesScrollButtons(true);
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (m_bUpdating)
            return;
        if (QMdiSubWindow* w = WindowAt(index))
            m_area->setActiveSubWindow(w);
    });
    hide();
}

QMdiSubWindow* TabBar::WindowAt(int index) const {
    return index >= 0 && index < static_cast<int>(m_windows.size()) ? m_windows[static_cast<std::size_t>(index)]
                                                                    : nullptr;
}

void TabBar::Forget(QMdiSubWindow* window) {
    m_gone = window;
    Update();
    m_gone = nullptr;
}

void TabBar::Update() {
    m_bUpdating = true;
    m_windows.clear();
    for (QMdiSubWindow* w : m_area->subWindowList(QMdiArea::CreationOrder)) {
        if (w != m_gone)
            m_windows.push_back(w);
    }
    while (count() > static_cast<int>(m_windows.size()))
        removeTab(count() - 1);
    QMdiSubWindow* current = m_area->currentSubWindow();
    for (std::size_t i = 0; i < m_windows.size(); ++i) {
        const int index = static_cast<int>(i);
        const QString title = m_windows[i]->windowTitle();
        if (index >= count())
            addTab(title);
        else if (tabText(index) != title)
            setTabText(index, title);
        if (m_windows[i] == current)
            setCurrentIndex(index);
    }
    setVisible(count() >= m_nMinViews);
    m_bUpdating = false;
}

} // namespace fw
