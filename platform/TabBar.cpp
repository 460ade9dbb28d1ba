#include "TabBar.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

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
        if (QMdiSubWindow* w = WindowAt(index)) {
            if (m_beforeActivate)
                m_beforeActivate();
            m_area->setActiveSubWindow(w);
        }
    });
    hide();
}

int TabBar::Find(const std::vector<QMdiSubWindow*>& windows, const QMdiSubWindow* window) {
    const auto it = std::find(windows.begin(), windows.end(), window);
    return it == windows.end() ? -1 : static_cast<int>(it - windows.begin());
}

QMdiSubWindow* TabBar::WindowAt(int index) const {
    return index >= 0 && index < static_cast<int>(m_shown.size()) ? m_shown[static_cast<std::size_t>(index)] : nullptr;
}

void TabBar::Add(QMdiSubWindow* window) {
    if (!window || Find(m_windows, window) >= 0)
        return;
    m_windows.push_back(window);
    window->installEventFilter(this);
    Schedule();
}

void TabBar::Forget(QMdiSubWindow* window) {
    const int index = Find(m_windows, window);
    if (index < 0)
        return;
    window->removeEventFilter(this);
    m_windows.erase(m_windows.begin() + index);
    // Until the tab goes, it leads nowhere.
    const int shown = Find(m_shown, window);
    if (shown >= 0)
        m_shown[static_cast<std::size_t>(shown)] = nullptr;
    Schedule();
}

void TabBar::Update() {
    Schedule();
}

void TabBar::Schedule() {
    if (m_bScheduled)
        return;
    m_bScheduled = true;
    QMetaObject::invokeMethod(this, &TabBar::Sync, Qt::QueuedConnection);
}

void TabBar::Sync() {
    m_bScheduled = false;
    m_bUpdating = true;
    // Windows only ever join at the end and leave anywhere, so one walk pairs the tabs with the windows.
    std::vector<bool> keep(m_shown.size(), false);
    std::size_t paired = 0;
    for (std::size_t i = 0; i < m_shown.size() && paired < m_windows.size(); ++i) {
        if (m_shown[i] == m_windows[paired]) {
            keep[i] = true;
            ++paired;
        }
    }
    // A hidden bar only notes that its layout is stale: many tabs come or go for the price of one layout.
    const std::size_t changes = (m_shown.size() - paired) + (m_windows.size() - paired);
    if (changes > 1 && isVisible() && !hasFocus())
        hide();
    // From the end, where a tab leaves without moving the others.
    for (std::size_t i = m_shown.size(); i-- > 0;) {
        if (!keep[i])
            removeTab(static_cast<int>(i));
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        if (keep[i])
            m_shown[kept++] = m_shown[i];
    }
    m_shown.resize(kept);
    for (std::size_t i = 0; i < m_windows.size(); ++i) {
        const int index = static_cast<int>(i);
        const QString title = m_windows[i]->windowTitle();
        if (i >= m_shown.size()) {
            m_shown.push_back(m_windows[i]);
            addTab(title);
            setTabToolTip(index, title);
        } else if (tabText(index) != title) {
            setTabText(index, title);
            setTabToolTip(index, title);
        }
    }
    const int current = Find(m_shown, m_area->currentSubWindow());
    if (current >= 0 && current != currentIndex())
        setCurrentIndex(current);
    setVisible(count() >= m_nMinViews);
    m_bUpdating = false;
}

bool TabBar::eventFilter(QObject* watched, QEvent* event) {
    // A shown tab takes its window's new title at once (one layout); a tab still to come takes it then.
    if (event->type() == QEvent::WindowTitleChange) {
        const int index = Find(m_shown, qobject_cast<QMdiSubWindow*>(watched));
        if (index >= 0) {
            const QString title = m_shown[static_cast<std::size_t>(index)]->windowTitle();
            if (tabText(index) != title)
                setTabText(index, title);
            setTabToolTip(index, title);
        }
    }
    return QTabBar::eventFilter(watched, event);
}

} // namespace fw
