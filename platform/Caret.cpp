/*
 * The caret keeps its rectangle, a nested hide count and a blink phase. Every visible change goes
 * through the repaint callback, so the view redraws only the affected rectangles. A timer flips
 * the phase every half flash time while the caret is shown.
 */
#include "Caret.h"

#include <QApplication>

namespace fw {

Caret::Caret() {
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Caret::Blink);
}

void Caret::Create(int width, int height) {
    const QRect old = m_rect;
    // The size is at least 1×1.
    m_rect.setSize(QSize(std::max(1, width), std::max(1, height)));
    m_created = true;
    m_hideCount = 1; // a new caret starts hidden, as on Windows
    m_timer.stop();
    // The old rectangle is repainted so that a caret drawn there is erased.
    Repaint(old);
}

void Caret::Destroy() {
    if (!m_created)
        return;
    m_created = false;
    m_timer.stop();
    Repaint(m_rect);
}

void Caret::SetPos(QPoint pos) {
    if (pos == m_rect.topLeft())
        return;
    const QRect old = m_rect;
    m_rect.moveTopLeft(pos);
    m_phaseOn = true; // a moved caret shows at once
    if (IsShown()) {
        Repaint(old);
        Repaint(m_rect);
        // Restarting the timer gives a full visible period after each move.
        if (m_timer.isActive())
            m_timer.start();
    }
}

void Caret::Show() {
    if (!m_created || m_hideCount == 0)
        return;
    if (--m_hideCount == 0) {
        m_phaseOn = true;
        // Each phase lasts half the flash time. A time of zero or less starts no timer, so the
        // caret stays on.
        const int period = QApplication::cursorFlashTime() / 2;
        if (period > 0)
            m_timer.start(period);
        Repaint(m_rect);
    }
}

void Caret::Hide() {
    if (!m_created)
        return;
    // Only the Hide that takes the count from 0 stops the blink; nested Hides just count.
    if (m_hideCount++ == 0) {
        m_timer.stop();
        Repaint(m_rect);
    }
}

void Caret::Blink() {
    m_phaseOn = !m_phaseOn;
    Repaint(m_rect);
}

void Caret::Repaint(const QRect& rect) const {
    if (m_repaint && rect.isValid())
        m_repaint(rect);
}

} // namespace fw
