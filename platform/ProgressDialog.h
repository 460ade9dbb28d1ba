// The modal "Please wait.." dialog that watches a worker: a text line and a bar from 0 to 100, no Cancel,
// and neither the close button nor Escape closes it. A poll function, run on the UI thread when the dialog
// shows and then every period, says what to show and whether the run is over; the dialog closes then.
#pragma once

#include <QDialog>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QTimer;

namespace fw {

struct ProgressState {
    QString text;
    int percent = 0;
    bool finished = false;
};

// One text and percentage as the dialog showed them.
struct ProgressLogEntry {
    QString text;
    int percent = 0;
};

class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    using PollFunction = std::function<ProgressState()>;

    // Owned by owner: the commands pass the main window; null makes a dialog of its own.
    ProgressDialog(QWidget* owner, const QString& firstText, std::chrono::milliseconds period, PollFunction poll);
    ~ProgressDialog() override;

    // Shows the dialog modally until a poll reports the run finished (its last text and percentage are shown
    // first). Must be called on the UI thread.
    void Run();

    // Tests: every text and percentage shown from now on (the first text, then each poll's) is appended to
    // log (null stops it).
    static void SetLog(std::vector<ProgressLogEntry>* log);

    void reject() override {} // Escape does nothing

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Poll();

    PollFunction m_poll;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QTimer* m_timer = nullptr;
    bool m_finished = false;
};

} // namespace fw
