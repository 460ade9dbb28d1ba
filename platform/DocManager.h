// The document manager: the templates, File New and File Open, and the documents' save and close round.
#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace fw {

class DocTemplate;
class Document;
class MainFrame;
class RecentFiles;

class DocManager {
public:
    DocManager();
    virtual ~DocManager();
    DocManager(const DocManager&) = delete;
    DocManager& operator=(const DocManager&) = delete;

    // The template learns its manager and the main frame here.
    DocTemplate* AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
    const std::vector<std::unique_ptr<DocTemplate>>& GetTemplates() const { return m_templates; }

    // A new document from the first template.
    virtual void OnFileNew();
    // Asks for a file and opens it.
    virtual void OnFileOpen();
    // The open or save dialog; titleId names its title in the string table; true on OK.
    virtual bool DoPromptFileName(QString& fileName, int titleId, bool open, DocTemplate* docTemplate);
    // Opens the file with the template that fits it best; a file already open activates its window.
    virtual Document* OpenDocumentFile(const QString& path);

    // Told by the application when it installs them; every template (and so every document) hears of the
    // main frame. Either may be null: no frame yet, no recent-file list.
    void SetMainFrame(MainFrame* frame);
    MainFrame* GetMainFrame() const { return m_pMainFrame; }
    void SetRecentFiles(RecentFiles* recentFiles) { m_pRecentFiles = recentFiles; }
    // A file the documents opened or saved goes to the top of the recent-file list.
    void AddToRecentFileList(const QString& path);

    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);
    std::vector<Document*> GetDocuments() const;
    int GetOpenDocumentCount() const { return static_cast<int>(GetDocuments().size()); }

private:
    std::vector<std::unique_ptr<DocTemplate>> m_templates;
    MainFrame* m_pMainFrame = nullptr;
    RecentFiles* m_pRecentFiles = nullptr;
};

} // namespace fw
