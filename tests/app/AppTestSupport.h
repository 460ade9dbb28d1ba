// Shared by the app tests: a Qt application on the offscreen platform with settings in a temporary folder,
// the desktop's "open" and message boxes caught, and helpers to start and end a run of the program.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <vector>

#include <unistd.h>

namespace apptest {

// The folder holding this test's settings file (never the user's own).
QString ConfigFolder();
// The program's settings file, opened fresh.
std::unique_ptr<QSettings> OpenSettings();
// Removes every stored setting.
void ClearSettings();

// Runs the program's start-up with these arguments; false when it ended the program.
bool StartApp(const QStringList& arguments = {});
// Ends the run as the program does at exit (the main frame's destruction writes the settings).
void EndApp();

// Addresses the program asked the desktop to open, in order.
std::vector<QUrl>& OpenedUrls();

// Test data folder for the app tests.
QString DataPath(const QString& name);

// The end of an earlier run in this process asked the event loops to quit; a loop started and ended here
// clears that, so the modal dialogs of the next run run their own loops.
void ClearPendingQuit();

// Drops to "nobody" for the lifetime of the object when the tests run as root, so that permissions apply.
class AsUnprivileged {
public:
    AsUnprivileged() {
        if (::geteuid() == 0)
            m_active = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
    }
    ~AsUnprivileged() {
        if (m_active) {
            [[maybe_unused]] const int a = ::seteuid(0);
            [[maybe_unused]] const int b = ::setegid(0);
        }
    }
    AsUnprivileged(const AsUnprivileged&) = delete;
    AsUnprivileged& operator=(const AsUnprivileged&) = delete;
    bool Ok() const { return m_active || ::geteuid() != 0; }

private:
    static constexpr uid_t kNobody = 65534;
    bool m_active = false;
};

} // namespace apptest
