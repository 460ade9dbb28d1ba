// A document: owns its data, title, path and modified flag; its views show it.
#pragma once

#include "CommandTarget.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace fw {

class ChildFrame;
class DocManager;
class DocTemplate;
class MainFrame;
class View;

// What Save As asks for and what becomes of the chosen name; each kind of document gives its own.
struct SaveRequest {
    // The save dialog's filters ("Description (*.ext)"), the first one chosen; none: the document manager's
    // dialog of the sequence files.
    QStringList filters;
    QString defaultSuffix; // without the dot
    bool mustExist = false; // the chosen folder must exist
    QString proposedName;   // the file name the dialog starts with
    // Save asks for a name even when it is given one (a window that is only ever exported).
    bool alwaysAsk = false;
    bool addToRecentFiles = true; // the saved name enters the recent-file list
};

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
    // Save (path given) or Save As (empty path: asks for a name) as the document's save request says, then
    // writes with OnSaveDocument; a failed write is reported. False on cancel or failure.
    bool DoSave(const QString& path, bool replace = true);
    bool DoFileSave();
    // The answer to a name chosen in the save dialog.
    enum class ChosenName { Accept, Cancel, AskAgain };

    // The save request of this kind of document; by default the document manager's dialog, proposing the
    // document's path, or its title before it has one.
    virtual SaveRequest GetSaveRequest(bool replace) const;
    // Before any dialog: may clear the name so that the dialog asks, or change the request; false cancels.
    virtual bool PrepareSave(QString& name, SaveRequest& request, bool replace);
    // A name chosen in the dialog is used, cancels, or is asked for again with name as the new proposal.
    virtual ChosenName CheckChosenName(QString& name);
    // A save under a new name that replaces the document's path has succeeded; the path is set next.
    virtual void OnSavedAs(const QString& name);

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
    bool PromptSaveName(const SaveRequest& request, QString& name, bool replace);
    QString m_strTitle;
    QString m_strPathName;
    bool m_bModified = false;
    std::vector<View*> m_views;
    DocTemplate* m_pDocTemplate = nullptr;
    DocManager* m_pDocManager = nullptr;
    MainFrame* m_pMainFrame = nullptr;
};

} // namespace fw
