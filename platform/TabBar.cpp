/*
 * Draws a scrollable row of tabs, one per tracked MDI child window, without using QTabBar's
 * layout. Add and Forget change the tab list and schedule a single queued Sync. Sync drops gaps
 * left by Forget, takes the marked tab from the area's current window, shows or hides the bar and
 * scrolls that tab into view. m_x holds cumulative left edges and is rebuilt only from
 * m_nPositionsFrom onward. Hit testing, painting and scrolling all measure from m_nFirst, the
 * first tab in view.
 */
#include "TabBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace fw {

// The arrow buttons start hidden and auto-repeat, so holding one keeps scrolling. The bar itself
// stays hidden until Sync finds enough windows.
TabBar::TabBar(QMdiArea* area, QWidget* parent)
    : QWidget(parent), m_area(area), m_pLeft(new QToolButton(this)), m_pRight(new QToolButton(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    for (QToolButton* button : {m_pLeft, m_pRight}) {
        button->setAutoRepeat(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
    }
    m_pLeft->setArrowType(Qt::LeftArrow);
    m_pRight->setArrowType(Qt::RightArrow);
    // Each click moves the first tab in view by one; ScrollTo clamps the value, so clicks past
    // either end change nothing.
    connect(m_pLeft, &QToolButton::clicked, this, [this] { ScrollTo(m_nFirst - 1); });
    connect(m_pRight, &QToolButton::clicked, this, [this] { ScrollTo(m_nFirst + 1); });
    hide();
}

// A null window gives -1. This also keeps the null slots left by Forget from ever matching.
int TabBar::Find(const QMdiSubWindow* window) const {
    // From both ends at once: new windows are last, and closing all goes from the first.
    if (!window)
        return -1;
    const int n = static_cast<int>(m_tabs.size());
    // i and j meet in the middle, so with 5 tabs the slots are tested in the order 4, 0, 3, 1, 2.
    for (int i = 0, j = n - 1; i <= j; ++i, --j) {
        if (m_tabs[static_cast<std::size_t>(j)].window == window)
            return j;
        if (m_tabs[static_cast<std::size_t>(i)].window == window)
            return i;
    }
    return -1;
}

// Does nothing unless Forget left gaps, and then erases them in one pass, keeping the order of the
// rest. Because it is const over mutable members, every reader can call it first, so the indices a
// caller sees never count a gap.
void TabBar::Compact() const {
    if (m_nForgotten == 0)
        return;
    const auto gone = std::remove_if(m_tabs.begin(), m_tabs.end(), [](const Tab& tab) { return !tab.window; });
    m_nPositionsFrom = std::min(m_nPositionsFrom, static_cast<std::size_t>(gone - m_tabs.begin()));
    m_tabs.erase(gone, m_tabs.end());
    m_nForgotten = 0;
}

// The width is what the style asks for to hold the full title, plus two thirds of the style's
// horizontal tab spacing, clamped between 6 and 28 average character widths. With an 8-pixel
// average character, that range is 48 to 224 pixels.
void TabBar::Measure(Tab& tab) const {
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    option.text = tab.text;
    const QFontMetrics metrics = fontMetrics();
    const QSize content(metrics.horizontalAdvance(tab.text), metrics.height());
    const int padding = 2 * style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this) / 3;
    const int width = style()->sizeFromContents(QStyle::CT_TabBarTab, &option, content, this).width() + padding;
    // A long title is cut short, as a tab of a few words.
    const int narrowest = metrics.averageCharWidth() * 6;
    tab.width = std::clamp(width, narrowest, std::max(narrowest, metrics.averageCharWidth() * 28));
    // The shown text is elided to the width minus that padding on both sides, so a title past the
    // cap ends in an ellipsis.
    tab.shown = metrics.elidedText(tab.text, Qt::ElideRight, std::max(tab.width - 2 * padding, 0));
}

// Null or already-tracked windows are ignored, so adding a window twice never makes a second tab.
void TabBar::Add(QMdiSubWindow* window) {
    if (!window || Find(window) >= 0)
        return;
    Tab tab{window, window->windowTitle(), {}, 0};
    Measure(tab);
    m_tabs.push_back(std::move(tab));
    // Only the new last edge needs computing, so positions are marked stale from this tab's index
    // at most.
    m_nPositionsFrom = std::min(m_nPositionsFrom, m_tabs.size() - 1);
    // The filter lets eventFilter follow this window's title changes.
    window->installEventFilter(this);
    Schedule();
}

void TabBar::Forget(QMdiSubWindow* window) {
    const int index = Find(window);
    if (index < 0)
        return;
    window->removeEventFilter(this);
    // Clearing m_current keeps the mark off a window that is going away; the next Sync takes the
    // area's current window instead.
    if (m_current == window)
        m_current = nullptr;
    // The last tab goes at once; any other leaves a gap that the bar closes when it catches up.
    if (index + 1 == static_cast<int>(m_tabs.size())) {
        // Popping the last tab leaves no gap, so Compact has nothing to do for it.
        m_tabs.pop_back();
        m_nPositionsFrom = std::min(m_nPositionsFrom, m_tabs.size());
    } else {
        // Nulling the slot keeps every other index unchanged until Compact runs.
        m_tabs[static_cast<std::size_t>(index)].window = nullptr;
        ++m_nForgotten;
    }
    Schedule();
}

void TabBar::Update() {
    Schedule();
}

// m_bScheduled folds any number of requests made before the event loop runs into one queued Sync.
// Sync clears it first, so a request made during Sync queues another.
void TabBar::Schedule() {
    if (m_bScheduled)
        return;
    m_bScheduled = true;
    QMetaObject::invokeMethod(this, &TabBar::Sync, Qt::QueuedConnection);
}

void TabBar::Sync() {
    m_bScheduled = false;
    // While this is set, setCurrentIndex marks a tab without activating its window.
    m_bUpdating = true;
    Compact();
    // The mark follows the area's current window only when that window has a tab; otherwise
    // nothing is marked.
    m_current = Find(m_area->currentSubWindow()) >= 0 ? m_area->currentSubWindow() : nullptr;
    // With the default minimum of 1, the bar shows once one window has a tab and hides when none
    // do.
    setVisible(count() >= m_nMinViews);
    LayOutButtons();
    MakeVisible(currentIndex());
    update();
    m_bUpdating = false;
}

int TabBar::count() const {
    Compact();
    return static_cast<int>(m_tabs.size());
}

QString TabBar::tabText(int index) const {
    Compact();
    return index >= 0 && index < static_cast<int>(m_tabs.size()) ? m_tabs[static_cast<std::size_t>(index)].text
                                                                   : QString();
}

QString TabBar::tabToolTip(int index) const {
    return tabText(index);
}

QMdiSubWindow* TabBar::WindowAt(int index) const {
    Compact();
    return index >= 0 && index < static_cast<int>(m_tabs.size()) ? m_tabs[static_cast<std::size_t>(index)].window
                                                                   : nullptr;
}

int TabBar::currentIndex() const {
    Compact();
    return Find(m_current);
}

void TabBar::setCurrentIndex(int index) {
    // An index out of range gives no window and is ignored.
    QMdiSubWindow* window = WindowAt(index);
    if (!window)
        return;
    const bool changed = window != m_current;
    m_current = window;
    MakeVisible(index);
    update();
    // Choosing the already-marked tab activates nothing. Otherwise activation goes through the
    // installed callback when there is one, or straight to the area.
    if (changed && !m_bUpdating) {
        if (m_activate)
            m_activate(window);
        else
            m_area->setActiveSubWindow(window);
    }
}

// m_x has one more entry than there are tabs. Entries up to m_nPositionsFrom are kept, and the
// rest are rebuilt as running sums: widths 50, 70 and 60 give edges 0, 50, 120 and 180. Once done,
// everything is current, so repeated calls cost nothing until a tab changes.
void TabBar::EnsurePositions() const {
    Compact();
    const std::size_t n = m_tabs.size();
    m_x.resize(n + 1);
    // A stale mark past the end, left after tabs were removed, is pulled back to the count.
    if (m_nPositionsFrom > n)
        m_nPositionsFrom = n;
    if (m_nPositionsFrom == 0)
        m_x[0] = 0;
    for (std::size_t i = m_nPositionsFrom; i < n; ++i)
        m_x[i + 1] = m_x[i] + m_tabs[i].width;
    m_nPositionsFrom = n;
}

int TabBar::StripWidth() const {
    // The room for tabs is the bar's width minus both arrows when they are shown, and never
    // negative.
    const int buttons = m_pLeft->isVisibleTo(this) ? m_pLeft->width() + m_pRight->width() : 0;
    return std::max(0, width() - buttons);
}

QRect TabBar::tabRect(int index) const {
    EnsurePositions();
    // A tab before the first one in view, or one starting at or past the strip's right edge, gets
    // an empty rectangle. A tab only partly in view keeps its full width and is clipped when
    // painted.
    if (index < m_nFirst || index >= static_cast<int>(m_tabs.size()))
        return {};
    const int left = m_x[static_cast<std::size_t>(index)] - m_x[static_cast<std::size_t>(m_nFirst)];
    if (left >= StripWidth())
        return {};
    return {left, 0, m_tabs[static_cast<std::size_t>(index)].width, height()};
}

int TabBar::tabAt(const QPoint& position) const {
    EnsurePositions();
    if (position.y() < 0 || position.y() >= height() || position.x() < 0 || position.x() >= StripWidth() ||
        m_nFirst >= static_cast<int>(m_tabs.size()))
        return -1;
    // The point is shifted onto the whole strip, and then upper_bound finds the last edge not
    // beyond it. With edges 0, 50, 120 and 180 and x at 60, the result is tab 1.
    const int x = m_x[static_cast<std::size_t>(m_nFirst)] + position.x();
    const auto after = std::upper_bound(m_x.begin(), m_x.end(), x);
    const int index = static_cast<int>(after - m_x.begin()) - 1;
    // A point at or past the last tab's right edge lands on m_x's final entry and is rejected
    // here.
    return index < static_cast<int>(m_tabs.size()) ? index : -1;
}

void TabBar::ScrollTo(int first) {
    EnsurePositions();
    const int n = static_cast<int>(m_tabs.size());
    // The last tabs fill the bar: no scrolling past the point where the last one shows whole.
    const auto fits = std::lower_bound(m_x.begin(), m_x.end(), m_x.back() - StripWidth());
    // last is where scrolling stops. With edges 0, 50, 120 and 180 and a strip 100 wide, the first
    // edge at or past 80 is index 2, so tab 2 is the farthest first tab.
    const int last = std::max(0, std::min(n - 1, static_cast<int>(fits - m_x.begin())));
    m_nFirst = std::clamp(first, 0, last);
    // The arrows disable at each end, so auto-repeat has no further effect there.
    m_pLeft->setEnabled(m_nFirst > 0);
    m_pRight->setEnabled(m_nFirst < last);
    update();
}

void TabBar::MakeVisible(int index) {
    EnsurePositions();
    // An index out of range only re-clamps the current scroll, which matters after tabs go or the
    // bar is resized.
    if (index < 0 || index >= static_cast<int>(m_tabs.size())) {
        ScrollTo(m_nFirst);
        return;
    }
    // A tab left of the view becomes the first tab in view.
    if (index < m_nFirst) {
        ScrollTo(index);
        return;
    }
    // The first tab from which the whole of this one fits.
    const int right = m_x[static_cast<std::size_t>(index) + 1];
    if (right - m_x[static_cast<std::size_t>(m_nFirst)] <= StripWidth()) {
        ScrollTo(m_nFirst);
        return;
    }
    // With edges 0, 50, 120 and 180, a strip 100 wide and index 2, right minus the strip is 80, so
    // tab 2 becomes first. The min keeps a tab wider than the strip as the first.
    const auto from = std::lower_bound(m_x.begin(), m_x.end(), right - StripWidth());
    ScrollTo(std::min(index, static_cast<int>(from - m_x.begin())));
}

void TabBar::LayOutButtons() {
    EnsurePositions();
    // The arrows appear when all the tabs together are wider than the whole bar, measured without
    // the buttons. They sit square at the right end, each side equal to the bar's height.
    const bool scroll = m_x.back() > width();
    const int side = height();
    m_pRight->setGeometry(width() - side, 0, side, side);
    m_pLeft->setGeometry(width() - 2 * side, 0, side, side);
    m_pLeft->setVisible(scroll);
    m_pRight->setVisible(scroll);
}

QSize TabBar::sizeHint() const {
    QStyleOptionTab option;
    InitTabOption(&option, -1);
    const QFontMetrics metrics = fontMetrics();
    const QSize tab = style()->sizeFromContents(QStyle::CT_TabBarTab, &option,
                                                QSize(metrics.averageCharWidth() * 8, metrics.height()), this);
    // The preferred width is four tabs of 8 average characters each, as the style sizes them;
    // minimumSizeHint asks for three heights.
    return {tab.width() * 4, tab.height()};
}

QSize TabBar::minimumSizeHint() const {
    return {sizeHint().height() * 3, sizeHint().height()};
}

void TabBar::InitTabOption(QStyleOptionTab* option, int index) const {
    option->initFrom(this);
    // Focus and hover states are removed, so no tab draws a focus frame or hover highlight. Index
    // -1 fills only the shared fields, which is what sizeHint needs.
    option->state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option->shape = QTabBar::RoundedNorth;
    option->documentMode = false;
    if (index < 0)
        return;
    const int n = static_cast<int>(m_tabs.size());
    option->rect = tabRect(index);
    const int current = currentIndex();
    if (index == current)
        option->state |= QStyle::State_Selected;
    // Beginning and End refer to the whole list, not to the tabs in view.
    option->position = n == 1                ? QStyleOptionTab::OnlyOneTab
                       : index == 0          ? QStyleOptionTab::Beginning
                       : index == n - 1      ? QStyleOptionTab::End
                                             : QStyleOptionTab::Middle;
    option->selectedPosition = current == index - 1   ? QStyleOptionTab::PreviousIsSelected
                               : current == index + 1 ? QStyleOptionTab::NextIsSelected
                                                      : QStyleOptionTab::NotAdjacent;
    option->text = m_tabs[static_cast<std::size_t>(index)].shown;
}

void TabBar::paintEvent(QPaintEvent*) {
    EnsurePositions();
    QStylePainter painter(this);
    QStyleOptionTabBarBase base;
    base.initFrom(this);
    base.shape = QTabBar::RoundedNorth;
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    // The base line runs along the bottom overlap and gets the marked tab's rectangle only when
    // that tab is in view.
    base.rect = QRect(0, height() - overlap, width(), overlap);
    const int current = currentIndex();
    if (QRect selected = tabRect(current); !selected.isEmpty())
        base.selectedTabRect = selected;
    base.tabBarRect = QRect(0, 0, StripWidth(), height());
    painter.drawPrimitive(QStyle::PE_FrameTabBarBase, base);
    // Only the tabs in view; the marked one last, over its neighbours.
    const int strip = StripWidth();
    painter.setClipRect(QRect(0, 0, strip, height()));
    for (int i = m_nFirst; i < static_cast<int>(m_tabs.size()); ++i) {
        // Tabs run left to right, so once one starts past the strip, none after it can show.
        if (m_x[static_cast<std::size_t>(i)] - m_x[static_cast<std::size_t>(m_nFirst)] >= strip)
            break;
        if (i == current)
            continue;
        QStyleOptionTab option;
        InitTabOption(&option, i);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
    if (!tabRect(current).isEmpty()) {
        QStyleOptionTab option;
        InitTabOption(&option, current);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
}

void TabBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can show or hide the arrows and change where the marked tab must scroll, so both
    // are redone.
    LayOutButtons();
    MakeVisible(currentIndex());
}

void TabBar::mousePressEvent(QMouseEvent* event) {
    // Only a left press picks a tab; ignoring other buttons passes them on to the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int index = tabAt(event->position().toPoint());
    if (index >= 0)
        setCurrentIndex(index);
    event->accept();
}

void TabBar::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // One wheel notch is 120 units and the larger axis wins, so a notch up scrolls back one tab,
    // while movements under a notch do nothing.
    const int steps = (std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y()) / 120;
    if (steps != 0)
        ScrollTo(m_nFirst - steps);
    event->accept();
}

void TabBar::changeEvent(QEvent* event) {
    // Another font or style measures every title again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        for (Tab& tab : m_tabs)
            Measure(tab);
        // Every width may have changed, so all positions are rebuilt on next use.
        m_nPositionsFrom = 0;
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

bool TabBar::event(QEvent* event) {
    // Tooltips are handled here so the full title shows over a tab whose text is cut. Off the tabs
    // any tip is hidden, and the event counts as handled either way.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = tabAt(help->pos());
        if (index >= 0)
            QToolTip::showText(help->globalPos(), tabToolTip(index), this, tabRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

bool TabBar::eventFilter(QObject* watched, QEvent* event) {
    // A tab takes its window's new title at once.
    if (event->type() == QEvent::WindowTitleChange) {
        // qobject_cast gives null for anything that is not a QMdiSubWindow, and Find rejects null.
        const int index = Find(qobject_cast<QMdiSubWindow*>(watched));
        if (index >= 0) {
            Tab& tab = m_tabs[static_cast<std::size_t>(index)];
            const QString title = tab.window->windowTitle();
            if (tab.text != title) {
                const int width = tab.width;
                tab.text = title;
                Measure(tab);
                // Positions go stale from this tab only when its width changed; a new title of the
                // same width leaves every edge valid.
                if (width != tab.width)
                    m_nPositionsFrom = std::min(m_nPositionsFrom, static_cast<std::size_t>(index));
                update();
            }
        }
    }
    // The event is passed on, so the window still gets its title change.
    return QWidget::eventFilter(watched, event);
}

} // namespace fw
