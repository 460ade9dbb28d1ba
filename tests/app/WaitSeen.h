// What the user sees at one moment of a long step: whether the wait cursor is up, the status line, and the
// status line as the status bar last painted it (a line set but not painted is not seen while the step blocks).
#pragma once

#include "MainFrame.h"
#include "StatusBar.h"
#include "TarvelleApp.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QString>

#include <ostream>

namespace apptest {

struct WaitSeen {
    bool waitCursor = false;
    QString status;
    QString painted;
    bool operator==(const WaitSeen&) const = default;
};

inline void PrintTo(const WaitSeen& seen, std::ostream* os) {
    *os << (seen.waitCursor ? "wait cursor" : "no wait cursor") << ", status \"" << seen.status.toStdString()
        << "\", painted \"" << seen.painted.toStdString() << "\"";
}

inline fw::StatusBar* MainStatusBar() {
    return theApp.GetMainWnd() ? theApp.GetMainWnd()->GetStatusBar() : nullptr;
}

// Watches the paints of the main frame's status bar from its making on; Now() tells what is seen. A run started
// after the watch gives a new status bar, whose line is read but whose paints were not watched.
class WaitWatch : public QObject {
public:
    WaitWatch() : m_bar(MainStatusBar()) {
        if (m_bar)
            m_bar->installEventFilter(this);
    }
    ~WaitWatch() override {
        if (m_bar)
            m_bar->removeEventFilter(this);
    }
    WaitSeen Now() const {
        const QCursor* cursor = QApplication::overrideCursor();
        const fw::StatusBar* bar = MainStatusBar();
        return {cursor && cursor->shape() == Qt::WaitCursor, bar ? bar->GetPaneText(0) : QString(),
                bar && bar == m_bar ? m_painted : QString()};
    }
    // The override cursors set, however many guards are up: none once every step has ended.
    static bool AnyOverrideCursor() { return QApplication::overrideCursor() != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_bar && event->type() == QEvent::Paint)
            m_painted = m_bar->currentMessage();
        return false;
    }

private:
    QPointer<fw::StatusBar> m_bar;
    QString m_painted;
};

} // namespace apptest
