// The application object: one per program, the home of the run's templates, settings and main frame.
// A subclass builds the shell in InitInstance; Run drives a whole run from main().
#pragma once

#include "CommandTarget.h"

#include <QIcon>
#include <QString>
#include <QStringList>

#include <memory>

namespace fw {

class DocManager;
class DocTemplate;
class Document;
class MainFrame;
class RecentFiles;
class Settings;

class Application : public CommandTarget {
public:
    // The command line as the framework reads it: no argument asks for a new document, else the first
    // argument that is not an option names a file to open.
    struct CommandLineInfo {
        enum ShellCommand { FileNew, FileOpen, FileNothing };
        ShellCommand m_nShellCommand = FileNew;
        QString m_strFileName;
    };

    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Instance();

    // A whole run: the Qt application, InitInstance, the event loop and the end of the run. Returns the
    // exit code: 1 when InitInstance failed.
    int Run(int& argc, char** argv);
    // Builds the shell; false ends the program.
    virtual bool InitInstance() { return true; }
    // The last step of a run; returns the exit code.
    virtual int ExitInstance();
    // Ends a run started with InitInstance (inside Run, or in tests): the main frame is destroyed (writing
    // what it writes, and waiting for the workers of closed windows), ExitInstance runs, and everything the
    // run built is released.
    int EndRun();

    void SetCommandLine(const QStringList& arguments) { m_arguments = arguments; }
    void ParseCommandLine(CommandLineInfo& info) const;
    // False when the file named on the command line could not be opened.
    bool ProcessShellCommand(const CommandLineInfo& info);

    // Settings live under <key>/<application name>.
    void SetRegistryKey(const QString& key);
    Settings& GetSettings();
    const QString& GetAppName() const { return m_strAppName; }
    void SetAppName(const QString& name);
    QIcon GetAppIcon() const;

    // The recent-file list of the given size, read from the settings.
    void LoadStdProfileSettings(int recentFileCount);
    void AddToRecentFileList(const QString& path);
    QStringList GetRecentFileEntries() const;

    // The manager is told the main frame and the recent-file list whenever either is installed, and hands
    // them on to its templates and documents.
    void SetDocManager(std::unique_ptr<DocManager> manager);
    DocManager* GetDocManager() const { return m_pDocManager.get(); }
    DocTemplate* AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
    Document* OpenDocumentFile(const QString& path);
    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);

    // The frame is told its application.
    void SetMainWnd(std::unique_ptr<MainFrame> frame);
    MainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    // Asks for an update pass of the commands' enabled and checked states.
    void RequestCommandUpdate();

    // Framework commands.
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    void OnOpenRecentFile(int index);

private:
    void TellDocManager();

    static Application* s_instance;
    QStringList m_arguments;
    QString m_strRegistryKey;
    QString m_strAppName;
    std::unique_ptr<Settings> m_pSettings;
    std::unique_ptr<RecentFiles> m_pRecentFiles;
    std::unique_ptr<DocManager> m_pDocManager;
    std::unique_ptr<MainFrame> m_pMainWnd;
};

} // namespace fw
