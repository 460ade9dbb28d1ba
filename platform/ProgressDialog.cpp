/*
 * Runs a modal progress dialog whose label and bar are filled by a poll function called on a
 * timer. Run shows the dialog and processes events until Poll sees a finished state, then stops
 * the timer and hides the dialog. closeEvent and reject keep the user from ending the dialog, so
 * only the poll can end the run. The file-wide log, when set, records every text and percentage
 * shown.
 */
#include "ProgressDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace fw {

namespace {
// Shared by every dialog; set and cleared through SetLog.
std::vector<ProgressLogEntry>* g_log = nullptr;
} // namespace

ProgressDialog::ProgressDialog(QWidget* owner, const QString& firstText, std::chrono::milliseconds period,
                               PollFunction poll)
    : QDialog(owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), // no close button
      m_poll(std::move(poll)) {
    setWindowTitle(QStringLiteral("Please wait.."));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(firstText, this);
    m_text->setMinimumWidth(320);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    m_timer = new QTimer(this);
    m_timer->setInterval(static_cast<int>(period.count()));
    connect(m_timer, &QTimer::timeout, this, &ProgressDialog::Poll);
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::SetLog(std::vector<ProgressLogEntry>* log) {
    g_log = log;
}

void ProgressDialog::Run() {
    m_finished = false;
    setWindowModality(Qt::ApplicationModal);
    show();
    if (g_log)
        g_log->push_back({m_text->text(), m_bar->value()});
    // The first poll runs once the dialog shows, then one every period. The dialog keeps its own loop: a
    // nested QDialog::exec would return at once after the application has been asked to quit.
    QTimer::singleShot(0, this, &ProgressDialog::Poll);
    m_timer->start();
    // WaitForMoreEvents blocks until an event arrives, so the loop waits between polls instead of
    // spinning.
    while (!m_finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    m_timer->stop();
    hide();
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
    // Closing is refused until a poll has finished the run.
    if (!m_finished)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void ProgressDialog::Poll() {
    if (m_finished || !m_poll)
        return;
    const ProgressState state = m_poll();
    m_text->setText(state.text);
    // The bar gets a clamped value, so 130 shows as 100, but the log keeps the raw value.
    m_bar->setValue(std::clamp(state.percent, 0, 100));
    if (g_log)
        g_log->push_back({state.text, state.percent});
    if (state.finished) {
        m_finished = true;
        m_timer->stop();
        // setResult only records the result; the run ends because m_finished stops Run's loop.
        setResult(QDialog::Accepted);
    }
}

} // namespace fw
