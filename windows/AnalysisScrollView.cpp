/*
 * Wheel and context-menu handling shared by the scrolling analysis views.
 */
#include "AnalysisScrollView.h"

#include "ContextMenu.h"
#include "ResourceIds.h"

#include <QContextMenuEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

namespace {
constexpr int kWheelNotch = 120;
}

void CAnalysisScrollView::wheelEvent(QWheelEvent* event) {
    // Deltas accumulate: two half-notch events of 60 make one page step up. The sum resets only
    // when a step is taken, and every event still reaches the default scroll.
    m_nWheelDelta += event->angleDelta().y();
    if (std::abs(m_nWheelDelta) >= kWheelNotch) {
        verticalScrollBar()->triggerAction(m_nWheelDelta > 0 ? QAbstractSlider::SliderPageStepSub
                                                             : QAbstractSlider::SliderPageStepAdd);
        m_nWheelDelta = 0;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void CAnalysisScrollView::contextMenuEvent(QContextMenuEvent* event) {
    fw::TrackPopupMenu(this, IDR_CONTEXT_MENU, event->globalPos());
    event->accept();
}
