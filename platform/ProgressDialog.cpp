#include "ProgressDialog.h"

#include "Application.h"
#include "MainFrame.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace fw {

namespace {
std::vector<ProgressLogEntry>* g_log = nullptr;

QWidget* DefaultOwner() {
    Application* app = Application::Instance();
    return app ? app->GetMainWnd() : nullptr;
}
} // namespace

ProgressDialog::ProgressDialog(QWidget* owner, const QString& firstText, std::chrono::milliseconds period,
                               PollFunction poll)
    : QDialog(owner ? owner : DefaultOwner(),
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
    m_polledOnShow = false;
    exec();
    m_timer->stop();
}

void ProgressDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_polledOnShow)
        return;
    m_polledOnShow = true;
    // The first poll runs once the dialog's own loop is running, so an at-once finish still ends it.
    QTimer::singleShot(0, this, &ProgressDialog::Poll);
    m_timer->start();
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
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
    m_bar->setValue(std::clamp(state.percent, 0, 100));
    if (g_log)
        g_log->push_back({state.text, state.percent});
    if (state.finished) {
        m_finished = true;
        m_timer->stop();
        done(QDialog::Accepted);
    }
}

} // namespace fw
