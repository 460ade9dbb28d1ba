// A document template: makes the documents of one kind, each in a child frame with its view, and names
// untitled ones from its document string ("\nSequence \nstr\nStrider files (*.str)\n.str").
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace fw {

class ChildFrame;
class DocManager;
class Document;
class MainFrame;
class View;

class DocTemplate {
public:
    struct Classes {
        std::function<std::unique_ptr<Document>()> document;
        std::function<ChildFrame*()> frame;
        std::function<View*()> view;
    };
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen
    };

    DocTemplate(int resourceId, const QString& docString, Classes classes);
    ~DocTemplate();
    DocTemplate(const DocTemplate&) = delete;
    DocTemplate& operator=(const DocTemplate&) = delete;

    int GetResourceId() const { return m_nIDResource; }
    // Empty when the document string has no such field.
    QString GetDocString(DocStringIndex index) const;

    // A new untitled document (empty path) or the document read from the path, shown in a new frame;
    // null when it cannot be made or read (its frame is then discarded, with no message).
    Document* OpenDocumentFile(const QString& path, bool makeVisible = true);
    // How well a path fits this template; an open document of that path comes back in match.
    Confidence MatchDocType(const QString& path, Document*& match) const;

    // The manager tells a template it takes itself and the main frame its windows open in (when the
    // application installs one); the template hands both to each document it makes.
    void SetDocManager(DocManager* manager) { m_pDocManager = manager; }
    DocManager* GetDocManager() const { return m_pDocManager; }
    void SetMainFrame(MainFrame* frame);
    MainFrame* GetMainFrame() const { return m_pMainFrame; }

    const std::vector<std::unique_ptr<Document>>& GetDocuments() const { return m_documents; }
    // Destroys the document.
    void RemoveDocument(Document* document);
    void SetDefaultTitle(Document* document);
    int GetUntitledCount() const { return m_nUntitledCount; }

private:
    Document* CreateNewDocument();
    ChildFrame* CreateNewFrame(Document* document);

    int m_nIDResource;
    QString m_strDocStrings;
    Classes m_classes;
    DocManager* m_pDocManager = nullptr;
    MainFrame* m_pMainFrame = nullptr;
    std::vector<std::unique_ptr<Document>> m_documents;
    int m_nUntitledCount = 0;
};

} // namespace fw
