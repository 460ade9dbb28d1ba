/*
 * Sets up one QApplication for the whole test run and gives tests helpers to start and end the
 * program, reach its settings and read the URLs it tried to open. The environment's SetUp
 * redirects the config and data folders into a temporary folder, picks the offscreen platform and
 * installs the message filter before the QApplication is made. It also replaces the shell, message
 * box and file dialog with responders, so no test blocks on a real window or opens anything
 * outside. TearDown ends any running instance before destroying the application, and only then
 * removes the temporary folder.
 */
#include "AppTestSupport.h"

#include "FileDialog.h"
#include "MessageBox.h"
#include "Shell.h"
#include "TarvelleApp.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace apptest {

namespace {

std::unique_ptr<QTemporaryDir> g_configDir;
std::unique_ptr<QApplication> g_app;
std::vector<QUrl> g_urls;

QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform reports every window's size hints; nothing a test needs to read.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints")) || message.contains(QLatin1String("XDG_RUNTIME_DIR")))
        return;
    // Any message the filter lets through goes on to the handler that was installed before, if
    // there was one.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

class AppEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // Offscreen is only a default: a platform already named in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        g_configDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/tarvelle-app-test-XXXXXX");
        // Both routes to the user's config folder lead into the temporary one.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_configDir->path()));
        // The first-run sequence folder is made in the user's data folder: a temporary one as well.
        qputenv("XDG_DATA_HOME", QFile::encodeName(g_configDir->path() + "/data"));
        // The filter goes in before the QApplication is made, so warnings raised while it starts
        // are filtered too.
        g_previousHandler = qInstallMessageHandler(QuietHandler);
        // These are static because QApplication keeps argc and argv for its whole lifetime.
        static int argc = 1;
        static char name[] = "tarvelle_app_tests";
        static char* argv[] = {name, nullptr};
        g_app = std::make_unique<QApplication>(argc, argv);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_configDir->path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, g_configDir->path());
        // Opened URLs are recorded for OpenedUrls() instead of opened, and each one is reported as
        // a success.
        fw::Shell::SetOpenHandler([](const QUrl& url) {
            g_urls.push_back(url);
            return true;
        });
        // Every message box answers OK and every file dialog is cancelled unless a test sets its
        // own responder.
        fw::MessageBox::SetResponder([](const fw::MessageBoxRequest&) { return int(fw::IDOK); });
        fw::FileDialog::SetResponder([](const fw::FileDialogRequest&, QString&) { return false; });
    }
    void TearDown() override {
        // The program's run is ended while the QApplication it needs still exists.
        if (theApp.GetMainWnd())
            theApp.EndRun();
        g_app.reset();
        g_configDir.reset();
    }
};

// Registering at static initialisation lets gtest run SetUp once, before the first test.
testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace

QString ConfigFolder() {
    return g_configDir->path();
}

std::unique_ptr<QSettings> OpenSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Tarvelle", "Tarvelle");
}

void ClearSettings() {
    auto s = OpenSettings();
    s->clear();
    s->sync();
}

// A run still up is ended first, so each start begins from InitInstance with the new command line;
// the result is InitInstance's.
bool StartApp(const QStringList& arguments) {
    if (theApp.GetMainWnd())
        theApp.EndRun();
    theApp.SetCommandLine(arguments);
    return theApp.InitInstance();
}

void EndApp() {
    theApp.EndRun();
}

std::vector<QUrl>& OpenedUrls() {
    return g_urls;
}

QString DataPath(const QString& name) {
    return QStringLiteral(TARVELLE_TEST_DATA "/app/") + name;
}

void ClearPendingQuit() {
    // The zero-delay exit is handled by the loop that exec starts, so exec works through the
    // events already queued and then returns instead of blocking.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace apptest
