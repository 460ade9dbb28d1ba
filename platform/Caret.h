// A blinking text caret that a view draws itself: the caret only keeps its place, its size and its blink
// phase, and asks the view to repaint its rectangle when the phase changes.
#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>

#include <functional>

namespace fw {

class Caret : public QObject {
    Q_OBJECT
public:
    Caret();

    // Called with the old and the new rectangle whenever what must be drawn changes.
    void SetRepaint(std::function<void(const QRect&)> repaint) { m_repaint = std::move(repaint); }
    void Create(int width, int height);
    void Destroy();
    void SetPos(QPoint pos);
    QPoint GetPos() const { return m_rect.topLeft(); }
    // Show and hide nest as on Windows: the caret shows once every Hide has been matched by a Show.
    void Show();
    void Hide();
    bool IsCreated() const { return m_created; }
    bool IsShown() const { return m_created && m_hideCount == 0; }
    // Whether a paint now draws the caret (shown, and in the visible phase of the blink).
    bool IsDrawn() const { return IsShown() && m_phaseOn; }
    QRect Rect() const { return m_rect; }

private:
    void Blink();
    void Repaint(const QRect& rect) const;

    std::function<void(const QRect&)> m_repaint;
    QTimer m_timer;
    QRect m_rect;
    int m_hideCount = 1;
    bool m_created = false;
    bool m_phaseOn = true;
};

} // namespace fw
