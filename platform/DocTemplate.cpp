/*
 * Makes documents through the Classes factories, owns them in m_documents, and gives each a frame
 * and view from the same factories. OpenDocumentFile keeps a fixed order: make the document, make
 * its frame, initialise it as new or read it, then let the frame show it. A failure once the frame
 * exists destroys the frame. MatchDocType and GetDocString read the newline-separated document
 * string.
 */
#include "DocTemplate.h"

#include "ChildFrame.h"
#include "Document.h"
#include "MainFrame.h"
#include "View.h"

#include <QFileInfo>
#include <QWidget>

namespace fw {

DocTemplate::DocTemplate(int resourceId, const QString& docString, Classes classes)
    : m_nIDResource(resourceId), m_strDocStrings(docString), m_classes(std::move(classes)) {}

DocTemplate::~DocTemplate() {
    // Documents outlive no template: frames still open are closed without asking.
    while (!m_documents.empty()) {
        Document* doc = m_documents.back().get();
        doc->m_bAutoDelete = true;
        doc->OnCloseDocument();
        // Pops only a document that OnCloseDocument left in the list, so each pass shrinks the
        // list and the loop ends.
        if (!m_documents.empty() && m_documents.back().get() == doc)
            m_documents.pop_back();
    }
}

void DocTemplate::SetMainFrame(MainFrame* frame) {
    m_pMainFrame = frame;
    for (const auto& doc : m_documents)
        doc->m_pMainFrame = frame;
}

QString DocTemplate::GetDocString(DocStringIndex index) const {
    const QStringList parts = m_strDocStrings.split('\n');
    // A missing field comes back empty: the header's example splits into five parts, so filterExt
    // (4) is ".str" and regFileTypeId (5) is empty.
    return index < parts.size() ? parts[index] : QString();
}

Document* DocTemplate::CreateNewDocument() {
    if (!m_classes.document)
        return nullptr;
    std::unique_ptr<Document> doc = m_classes.document();
    if (!doc)
        return nullptr;
    doc->m_pDocTemplate = this;
    doc->m_pDocManager = m_pDocManager;
    doc->m_pMainFrame = m_pMainFrame;
    m_documents.push_back(std::move(doc));
    return m_documents.back().get();
}

ChildFrame* DocTemplate::CreateNewFrame(Document* document) {
    MainFrame* main = m_pMainFrame;
    // Without a main frame, a frame factory or a view factory no window can be made, and
    // OpenDocumentFile then removes the document.
    if (!main || !m_classes.frame || !m_classes.view)
        return nullptr;
    ChildFrame* frame = m_classes.frame();
    if (!frame)
        return nullptr;
    if (!frame->Create(this, document, main, m_classes.view())) {
        delete frame;
        return nullptr;
    }
    return frame;
}

Document* DocTemplate::OpenDocumentFile(const QString& path, bool makeVisible) {
    Document* doc = CreateNewDocument();
    if (!doc)
        return nullptr;
    // The document must survive a failed frame, and the frame's failure must not close it twice.
    const bool autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = false;
    ChildFrame* frame = CreateNewFrame(doc);
    // Restored before anything else can close the document, so later failures follow its own
    // setting; when the frame is missing, RemoveDocument destroys it exactly once.
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        RemoveDocument(doc);
        return nullptr;
    }
    try {
        if (path.isEmpty()) {
            SetDefaultTitle(doc);
            if (!doc->OnNewDocument()) {
                frame->DestroyWindow();
                return nullptr;
            }
            // Counted only after success, so a failed new document does not use up a number for
            // the next untitled title.
            ++m_nUntitledCount;
        } else {
            if (!doc->OnOpenDocument(path)) {
                frame->DestroyWindow();
                return nullptr;
            }
            doc->SetPathName(path);
        }
        frame->InitialUpdateFrame(doc, makeVisible);
    } catch (...) {
        // Run out while the file is read or first shown: the half-made window goes with its document, and the
        // failure goes on to the boundary that reports it.
        frame->DestroyWindow();
        throw;
    }
    return doc;
}

DocTemplate::Confidence DocTemplate::MatchDocType(const QString& path, Document*& match) const {
    match = nullptr;
    const QString full = QFileInfo(path).absoluteFilePath();
    for (const auto& doc : m_documents) {
        // Both sides are absolute paths, since SetPathName stores one, so a relative path and its
        // full form match; untitled documents never match.
        if (!doc->GetPathName().isEmpty() && doc->GetPathName() == full) {
            match = doc.get();
            return yesAlreadyOpen;
        }
    }
    const QString ext = GetDocString(filterExt);
    // A case-insensitive suffix test: "A.STR" against ".str" counts as native, and any other file
    // is still a foreign attempt.
    if (!ext.isEmpty() && path.endsWith(ext, Qt::CaseInsensitive))
        return yesAttemptNative;
    return yesAttemptForeign;
}

void DocTemplate::RemoveDocument(Document* document) {
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if (it->get() == document) {
            std::unique_ptr<Document> gone = std::move(*it);
            m_documents.erase(it);
            return; // destroyed here, after it left the list
        }
    }
}

void DocTemplate::SetDefaultTitle(Document* document) {
    QString name = GetDocString(docName);
    if (name.isEmpty())
        name = QStringLiteral("Untitled");
    // With docName "Sequence " and two untitled documents already made, the third is titled
    // "Sequence 3".
    document->SetTitle(name + QString::number(m_nUntitledCount + 1));
}

} // namespace fw
