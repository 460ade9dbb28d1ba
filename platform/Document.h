// A document: owns its data, title, path and modified flag; its views show it.
#pragma once

#include "CommandTarget.h"

#include <QString>

#include <vector>

namespace fw {

class ChildFrame;
class DocManager;
class DocTemplate;
class MainFrame;
class View;

class Document : public CommandTarget {
public:
    Document();
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const QString& GetTitle() const { return m_strTitle; }
    // Every frame of the document shows the title.
    virtual void SetTitle(const QString& title);
    const QString& GetPathName() const { return m_strPathName; }
    // Also sets the title to the file name and, when asked, adds the file to the recent-file list.
    virtual void SetPathName(const QString& path, bool addToRecentFiles = true);

    bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true);

    // Framework hooks, in the order a document meets them.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);
    virtual void DeleteContents() {}
    virtual void OnCloseDocument();

    // Asks whether to save a modified document; false when the user cancels.
    virtual bool SaveModified();
    // Save (path given) or Save As (empty path: asks for a name); false on cancel or failure.
    virtual bool DoSave(const QString& path, bool replace = true);
    bool DoFileSave();
    // Closing a frame: the last frame of a document asks to save it first.
    virtual bool CanCloseFrame(ChildFrame* frame);

    void AddView(View* view);
    void RemoveView(View* view);
    const std::vector<View*>& GetViews() const { return m_views; }
    // Views other than the sender redraw; the hint says what changed.
    void UpdateAllViews(View* sender, long hint = 0);
    // Tells every frame to show the current title.
    void UpdateFrameCounts();

    DocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    // Handed over by the template that makes the document: the manager whose dialogs Save As shows and
    // whose recent-file list a named document joins, and the main frame the document's windows open in.
    // Null for a document made without a template.
    DocManager* GetDocManager() const { return m_pDocManager; }
    MainFrame* GetMainFrame() const { return m_pMainFrame; }

    // The document is destroyed when its last view closes.
    bool m_bAutoDelete = true;

private:
    friend class DocTemplate;
    QString m_strTitle;
    QString m_strPathName;
    bool m_bModified = false;
    std::vector<View*> m_views;
    DocTemplate* m_pDocTemplate = nullptr;
    DocManager* m_pDocManager = nullptr;
    MainFrame* m_pMainFrame = nullptr;
};

} // namespace fw
