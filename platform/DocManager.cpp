/*
 * Holds the templates in the order added and passes each of them this manager and the main frame.
 * File New uses the first template, while File Open and OpenDocumentFile let every template rate
 * the path and hand it to the best one. Whole-application operations walk GetDocuments, a snapshot
 * of every template's documents taken template by template.
 */
#include "DocManager.h"

#include "ChildFrame.h"
#include "CommandIds.h"
#include "DocTemplate.h"
#include "Document.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "RecentFiles.h"
#include "Resources.h"
#include "View.h"

namespace fw {

DocManager::DocManager() = default;

DocManager::~DocManager() {
    // Later templates go first, as they were added last.
    while (!m_templates.empty())
        m_templates.pop_back();
}

// The main frame may still be null here; a later SetMainFrame reaches every template added before
// it.
DocTemplate* DocManager::AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate) {
    docTemplate->SetDocManager(this);
    docTemplate->SetMainFrame(m_pMainFrame);
    m_templates.push_back(std::move(docTemplate));
    return m_templates.back().get();
}

void DocManager::SetMainFrame(MainFrame* frame) {
    m_pMainFrame = frame;
    for (const auto& t : m_templates)
        t->SetMainFrame(frame);
}

void DocManager::AddToRecentFileList(const QString& path) {
    if (m_pRecentFiles)
        m_pRecentFiles->Add(path);
}

void DocManager::OnFileNew() {
    if (m_templates.empty()) {
        MessageBox::Show(LoadString(AFX_IDP_FAILED_TO_CREATE_DOC));
        return;
    }
    m_templates.front()->OpenDocumentFile(QString());
}

void DocManager::OnFileOpen() {
    QString name;
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, true, nullptr))
        return;
    OpenDocumentFile(name);
}

bool DocManager::DoPromptFileName(QString& fileName, int titleId, bool open, DocTemplate*) {
    FileDialogRequest request;
    request.open = open;
    request.title = LoadString(titleId);
    request.mustExist = open;
    request.filters << QStringLiteral("All Files (*)");
    return FileDialog::Run(request, fileName);
}

Document* DocManager::OpenDocumentFile(const QString& path) {
    DocTemplate* best = nullptr;
    DocTemplate::Confidence bestMatch = DocTemplate::noAttempt;
    for (const auto& t : m_templates) {
        Document* open = nullptr;
        const DocTemplate::Confidence match = t->MatchDocType(path, open);
        if (match == DocTemplate::yesAlreadyOpen) {
            // The first view that sits in a frame has that frame brought forward; the open
            // document is returned without being read again.
            for (View* view : open->GetViews()) {
                if (ChildFrame* frame = view->GetParentFrame()) {
                    frame->ActivateFrame();
                    break;
                }
            }
            return open;
        }
        // Strictly greater, so on a tie the earlier template keeps the file; since MatchDocType
        // answers at least yesAttemptForeign, best stays null only when there are no templates.
        if (match > bestMatch) {
            bestMatch = match;
            best = t.get();
        }
    }
    return best ? best->OpenDocumentFile(path) : nullptr;
}

bool DocManager::SaveAllModified() {
    // Stops at the first document whose user cancels; documents saved before it stay saved.
    for (Document* doc : GetDocuments()) {
        if (!doc->SaveModified())
            return false;
    }
    return true;
}

void DocManager::CloseAllDocuments(bool) {
    // GetDocuments returns a copy, so documents leaving their template's list as they close do not
    // disturb the loop.
    for (Document* doc : GetDocuments())
        doc->OnCloseDocument();
}

std::vector<Document*> DocManager::GetDocuments() const {
    std::vector<Document*> docs;
    for (const auto& t : m_templates) {
        for (const auto& d : t->GetDocuments())
            docs.push_back(d.get());
    }
    return docs;
}

} // namespace fw
