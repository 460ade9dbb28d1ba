#include "WaitCursor.h"

#include "Application.h"
#include "MainFrame.h"
#include "StatusBar.h"

#include <QApplication>
#include <QFileInfo>

namespace fw {

namespace {

StatusBar* MainStatusBar() {
    const Application* app = Application::Instance();
    const MainFrame* frame = app ? app->GetMainWnd() : nullptr;
    return frame ? frame->GetStatusBar() : nullptr;
}

} // namespace

WaitCursor::WaitCursor(const QString& status) : m_pBar(MainStatusBar()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The step blocks the event loop: what is waiting to be painted (what a dialog just closed uncovered)
        // is painted now. Input stays queued, so no command runs inside this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!status.isEmpty())
            SetStatus(status);
    } catch (...) {
        // No destructor runs for a guard that was never made.
        if (m_bStatusSet && m_pBar)
            m_pBar->showMessage(m_strPrevious);
        QApplication::restoreOverrideCursor();
        throw;
    }
}

WaitCursor::~WaitCursor() {
    if (m_bStatusSet && m_pBar) {
        if (m_strPrevious.isEmpty())
            m_pBar->clearMessage();
        else
            m_pBar->showMessage(m_strPrevious);
    }
    QApplication::restoreOverrideCursor();
}

void WaitCursor::SetStatus(const QString& status) {
    if (!m_pBar)
        return;
    if (!m_bStatusSet) {
        m_strPrevious = m_pBar->currentMessage();
        m_bStatusSet = true;
    }
    m_pBar->showMessage(status);
    // Painted now: nothing else is painted until the step ends.
    m_pBar->repaint();
}

QString WaitCursor::Reading(const QString& path) {
    return QStringLiteral("Reading %1...").arg(QFileInfo(path).fileName());
}

QString WaitCursor::Saving(const QString& path) {
    return QStringLiteral("Saving %1...").arg(QFileInfo(path).fileName());
}

QString WaitCursor::WaitingFor(const QString& path) {
    return QStringLiteral("Waiting for %1, held by another program...").arg(QFileInfo(path).fileName());
}

} // namespace fw
