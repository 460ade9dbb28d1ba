/*
 * Carries a document from creation to close: the template calls OnNewDocument or OnOpenDocument,
 * commands reach it as a CommandTarget, and saving runs through DoSave with hooks a derived
 * document overrides. OnCloseDocument destroys its frames and, when m_bAutoDelete is set, has the
 * template destroy it. Views attach through AddView and hear of changes through UpdateAllViews.
 */
#include "Document.h"

#include "ChildFrame.h"
#include "CommandIds.h"
#include "DocManager.h"
#include "DocTemplate.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "Resources.h"
#include "View.h"
#include "WaitCursor.h"

#include <QFileInfo>
#include <QWidget>

#include <algorithm>

namespace fw {

Document::Document() {
    // Registered with no update rule, so Close, Save and Save As are enabled whenever the document
    // is in the route.
    OnCommand(ID_FILE_CLOSE, [this] {
        if (SaveModified())
            OnCloseDocument();
    });
    OnCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
    OnCommand(ID_FILE_SAVE_AS, [this] { DoSave(QString()); });
}

Document::~Document() {
    for (View* view : m_views)
        view->m_pDocument = nullptr;
}

void Document::SetTitle(const QString& title) {
    m_strTitle = title;
    UpdateFrameCounts();
}

void Document::SetPathName(const QString& path, bool addToRecentFiles) {
    // Stored absolute so that MatchDocType's comparison finds the document; "data/x.str" gives the
    // title "x.str".
    m_strPathName = QFileInfo(path).absoluteFilePath();
    SetTitle(QFileInfo(path).fileName());
    if (addToRecentFiles && m_pDocManager)
        m_pDocManager->AddToRecentFileList(m_strPathName);
}

void Document::SetModifiedFlag(bool modified) {
    m_bModified = modified;
}

bool Document::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const QString&) {
    DeleteContents();
    SetModifiedFlag(false);
    // The base reads nothing and reports failure; a kind of document that opens files gives its
    // own.
    return false;
}

bool Document::OnSaveDocument(const QString&) {
    return false;
}

void Document::OnCloseDocument() {
    // Closing the frames destroys the views; the last one gone, the template drops the document.
    const bool autoDelete = m_bAutoDelete;
    // Off while the frames go, so the views leaving does not remove the document halfway; views is
    // a copy because destroying a frame takes its view out of m_views.
    m_bAutoDelete = false;
    const std::vector<View*> views = m_views;
    for (View* view : views) {
        if (ChildFrame* frame = view->GetParentFrame())
            frame->DestroyWindow();
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // RemoveDocument destroys this, so nothing may touch a member after it.
    if (m_bAutoDelete && m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this); // destroys this
}

bool Document::SaveModified() {
    if (!IsModified())
        return true;
    QString name = m_strPathName.isEmpty() ? m_strTitle : QFileInfo(m_strPathName).fileName();
    QString prompt = LoadString(AFX_IDP_ASK_TO_SAVE);
    if (prompt.isEmpty())
        prompt = QStringLiteral("Save changes to %1?");
    // Yes saves and passes on its result, No lets the close go ahead unsaved, and Cancel stops it.
    switch (MessageBox::Show(prompt.arg(name), MessageButtons::YesNoCancel, MessageIcon::Warning)) {
    case IDCANCEL:
        return false;
    case IDYES:
        return DoFileSave();
    default:
        return true;
    }
}

bool Document::DoFileSave() {
    if (m_strPathName.isEmpty() || !QFileInfo(m_strPathName).isWritable())
        return DoSave(QString());
    return DoSave(m_strPathName);
}

SaveRequest Document::GetSaveRequest(bool) const {
    SaveRequest request;
    request.proposedName = m_strPathName.isEmpty() ? m_strTitle : m_strPathName;
    return request;
}

bool Document::PrepareSave(QString&, SaveRequest&, bool) {
    return true;
}

Document::ChosenName Document::CheckChosenName(QString&) {
    return ChosenName::Accept;
}

void Document::OnSavedAs(const QString&) {}

bool Document::PromptSaveName(const SaveRequest& request, QString& name, bool replace) {
    if (request.filters.isEmpty()) {
        // With no filters the manager's dialog is used, titled for Save or Save Copy by replace;
        // without a manager the save counts as cancelled.
        return m_pDocManager &&
               m_pDocManager->DoPromptFileName(name, replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY, false, nullptr);
    }
    FileDialogRequest dialog;
    dialog.open = false;
    dialog.filters = request.filters;
    dialog.selectedFilter = 0;
    dialog.defaultSuffix = request.defaultSuffix;
    dialog.mustExist = request.mustExist;
    dialog.confirmOverwrite = true;
    QWidget* parent = m_views.empty() ? nullptr : m_views.front()->GetWidget()->window();
    return FileDialog::Run(dialog, name, parent);
}

bool Document::DoSave(const QString& path, bool replace) {
    SaveRequest request = GetSaveRequest(replace);
    QString name = request.alwaysAsk ? QString() : path;
    if (!PrepareSave(name, request, replace))
        return false;
    if (name.isEmpty()) {
        name = request.proposedName;
        // AskAgain loops with the name CheckChosenName left as the new proposal; cancelling the
        // dialog or answering Cancel ends the save.
        for (;;) {
            if (!PromptSaveName(request, name, replace))
                return false;
            const ChosenName chosen = CheckChosenName(name);
            if (chosen == ChosenName::Cancel)
                return false;
            if (chosen == ChosenName::Accept)
                break;
        }
    }
    bool ok = false;
    {
        // The wait cursor lasts only for the write, so it is gone before any failure message.
        const WaitCursor wait(WaitCursor::Saving(name));
        ok = OnSaveDocument(name);
    }
    if (!ok) {
        // The writers replace a file only once the new one is complete: nothing of the user's is lost, and the
        // document keeps its path.
        MessageBox::Show(LoadString(AFX_IDP_FAILED_TO_SAVE_DOC));
        return false;
    }
    // A copy (replace false) keeps the document's path and title; OnSavedAs runs before the path
    // changes.
    if (replace) {
        OnSavedAs(name);
        SetPathName(name, request.addToRecentFiles);
    }
    return true;
}

bool Document::CanCloseFrame(ChildFrame*) {
    // Only the last frame of the document asks.
    return m_views.size() > 1 || SaveModified();
}

void Document::AddView(View* view) {
    if (view->m_pDocument == this)
        return;
    m_views.push_back(view);
    view->m_pDocument = this;
}

void Document::RemoveView(View* view) {
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it != m_views.end())
        m_views.erase(it);
    view->m_pDocument = nullptr;
}

void Document::UpdateAllViews(View* sender, long hint) {
    for (View* view : m_views) {
        if (view != sender)
            view->OnUpdate(sender, hint);
    }
}

void Document::UpdateFrameCounts() {
    for (View* view : m_views) {
        if (ChildFrame* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle();
    }
}

} // namespace fw
