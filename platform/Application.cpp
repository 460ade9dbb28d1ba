/*
 * Runs the whole program. Run sets up Qt, calls InitInstance, runs the event loop, and always ends
 * in EndRun, which closes the documents, destroys the frame, calls ExitInstance and then releases
 * everything in a fixed order. TellDocManager passes the main frame and the recent-file list to
 * the document manager whenever either of them is installed, so the three setters can be called in
 * any order. The constructor registers the exit command and one command per recent-file slot, and
 * each slot's enabled state is read from the current list.
 */
#include "Application.h"

#include "CommandIds.h"
#include "DocManager.h"
#include "DocTemplate.h"
#include "Document.h"
#include "MainFrame.h"
#include "RecentFiles.h"
#include "Resources.h"
#include "Settings.h"
#include "WorkerThread.h"

#include <QApplication>
#include <QFileInfo>

#include <csignal>

namespace fw {

// The single live instance. The destructor clears it only while it still points at the object
// being destroyed.
Application* Application::s_instance = nullptr;

Application::Application() : m_strAppName(QStringLiteral("Tarvelle")) {
    s_instance = this;
    OnCommand(ID_APP_EXIT, [this] { OnAppExit(); });
    // FILE4 minus FILE1 is 3, so i runs from 0 to 3 and makes four slots. Slot i is enabled only
    // while the list has an entry at index i.
    for (int i = 0; i <= ID_FILE_MRU_FILE4 - ID_FILE_MRU_FILE1; ++i) {
        OnCommand(
            ID_FILE_MRU_FILE1 + i, [this, i] { OnOpenRecentFile(i); },
            [this, i](CmdUI& ui) {
                const QStringList entries = GetRecentFileEntries();
                ui.Enable(i < entries.size());
                // With an empty list, only the first slot shows placeholder text. The others are
                // simply disabled.
                if (i == 0 && entries.isEmpty())
                    ui.SetText(QStringLiteral("Recent File"));
            });
    }
}

Application::~Application() {
    if (s_instance == this)
        s_instance = nullptr;
}

Application* Application::Instance() {
    return s_instance;
}

int Application::Run(int& argc, char** argv) {
    // A write past the file-size limit then fails like one on a full disk and is reported; the signal would
    // end the program with every open window.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication qtApp(argc, argv);
    // mid(1) drops the program name, so only the user's arguments are parsed.
    m_arguments = QApplication::arguments().mid(1);
    // EndRun still runs after a failed InitInstance, so whatever it built is released. The exit
    // code is then 1, whatever ExitInstance returns.
    if (!InitInstance()) {
        EndRun();
        return 1;
    }
    QApplication::exec();
    return EndRun();
}

int Application::ExitInstance() {
    // The recent files are written into the settings before the flush, so they reach storage in
    // the same pass.
    if (m_pRecentFiles && m_pSettings)
        m_pRecentFiles->Save(*m_pSettings);
    if (m_pSettings)
        m_pSettings->Flush();
    return 0;
}

int Application::EndRun() {
    // The IsDestroyed check lets EndRun run after the frame is already gone. Documents are closed
    // with endSession true before the window goes.
    if (m_pMainWnd && !m_pMainWnd->IsDestroyed()) {
        if (m_pDocManager)
            m_pDocManager->CloseAllDocuments(true);
        m_pMainWnd->DestroyWindow();
    }
    // ExitInstance runs while the settings and the recent-file list still exist, because it writes
    // them.
    const int code = ExitInstance();
    // The manager drops its frame pointer here, before the frame is freed on the next line.
    if (m_pDocManager)
        m_pDocManager->SetMainFrame(nullptr);
    m_pMainWnd.reset();
    m_pDocManager.reset();
    m_pRecentFiles.reset();
    m_pSettings.reset();
    // Documents destroyed just now let go of their workers; no thread outlives the run.
    WorkerThread::WaitForReleased();
    return code;
}

void Application::ParseCommandLine(CommandLineInfo& info) const {
    // Resets to defaults, so with no file argument the result asks for a new document.
    info = CommandLineInfo{};
    bool options = true;
    for (const QString& arg : m_arguments) {
        // After "--", arguments that start with '-' count as file names. For example, {"-x", "--",
        // "-a.seq"} opens "-a.seq".
        if (options && arg == QLatin1String("--")) {
            options = false;
            continue;
        }
        if (options && arg.startsWith('-'))
            continue;
        // Only the first file argument is used; any later ones are ignored.
        info.m_nShellCommand = CommandLineInfo::FileOpen;
        info.m_strFileName = arg;
        return;
    }
}

bool Application::ProcessShellCommand(const CommandLineInfo& info) {
    switch (info.m_nShellCommand) {
    case CommandLineInfo::FileNew:
        OnFileNew();
        return true;
    case CommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CommandLineInfo::FileNothing:
        return true;
    }
    // Reached only by a value outside the enum, which does nothing and reports success.
    return true;
}

void Application::SetRegistryKey(const QString& key) {
    m_strRegistryKey = key;
    QCoreApplication::setOrganizationName(key);
    // Replaces any settings object that GetSettings made earlier without a key.
    m_pSettings = std::make_unique<Settings>(key, m_strAppName);
}

Settings& Application::GetSettings() {
    // Made on first use. Without a registry key, the application name serves as the key.
    if (!m_pSettings)
        m_pSettings =
            std::make_unique<Settings>(m_strRegistryKey.isEmpty() ? m_strAppName : m_strRegistryKey, m_strAppName);
    return *m_pSettings;
}

void Application::SetAppName(const QString& name) {
    m_strAppName = name;
    QCoreApplication::setApplicationName(name);
    QGuiApplication::setApplicationDisplayName(name);
}

QIcon Application::GetAppIcon() const {
    const ResourceSource* res = GetResourceSource();
    return res ? res->Icon(128) : QIcon();
}

void Application::LoadStdProfileSettings(int recentFileCount) {
    // Replaces any earlier list. The manager is then told about the new one.
    m_pRecentFiles = std::make_unique<RecentFiles>(recentFileCount);
    m_pRecentFiles->Load(GetSettings());
    TellDocManager();
}

void Application::AddToRecentFileList(const QString& path) {
    if (m_pRecentFiles)
        m_pRecentFiles->Add(path);
}

QStringList Application::GetRecentFileEntries() const {
    return m_pRecentFiles ? m_pRecentFiles->Entries() : QStringList();
}

void Application::SetDocManager(std::unique_ptr<DocManager> manager) {
    m_pDocManager = std::move(manager);
    TellDocManager();
}

void Application::TellDocManager() {
    if (!m_pDocManager)
        return;
    m_pDocManager->SetMainFrame(m_pMainWnd.get());
    m_pDocManager->SetRecentFiles(m_pRecentFiles.get());
}

DocTemplate* Application::AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate) {
    if (!m_pDocManager)
        SetDocManager(std::make_unique<DocManager>());
    return m_pDocManager->AddDocTemplate(std::move(docTemplate));
}

Document* Application::OpenDocumentFile(const QString& path) {
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(path) : nullptr;
}

bool Application::SaveAllModified() {
    return !m_pDocManager || m_pDocManager->SaveAllModified();
}

void Application::CloseAllDocuments(bool endSession) {
    if (m_pDocManager)
        m_pDocManager->CloseAllDocuments(endSession);
}

void Application::SetMainWnd(std::unique_ptr<MainFrame> frame) {
    m_pMainWnd = std::move(frame);
    if (m_pMainWnd)
        m_pMainWnd->SetApplication(this);
    TellDocManager();
}

void Application::RequestCommandUpdate() {
    if (m_pMainWnd)
        m_pMainWnd->Router().RequestUpdate();
}

void Application::OnFileNew() {
    if (m_pDocManager)
        m_pDocManager->OnFileNew();
}

void Application::OnFileOpen() {
    if (m_pDocManager)
        m_pDocManager->OnFileOpen();
}

void Application::OnAppExit() {
    if (m_pMainWnd)
        m_pMainWnd->close();
}

void Application::OnOpenRecentFile(int index) {
    // The index is checked against this copy, so a slot past the end does nothing.
    const QStringList entries = GetRecentFileEntries();
    if (index < 0 || index >= entries.size())
        return;
    const QString path = entries[index];
    // A file that no longer opens leaves the list, as the user expects.
    if (!OpenDocumentFile(path) && m_pRecentFiles)
        m_pRecentFiles->Remove(index);
}

} // namespace fw
