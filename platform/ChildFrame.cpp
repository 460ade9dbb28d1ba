/*
 * Wraps one view in an MDI subwindow. Create puts the view in while the window is still hidden,
 * and InitialUpdateFrame runs the view's first update and shows the frame when asked. A user's
 * close asks the document first. Destruction deletes the view widget before anything else, closes
 * the document when that was its last view and it deletes itself, and tells the main frame.
 */
#include "ChildFrame.h"

#include "Document.h"
#include "MainFrame.h"
#include "View.h"

#include <QCloseEvent>
#include <QMdiArea>

namespace fw {

ChildFrame::ChildFrame() {
    // An accepted close destroys the frame, which runs the destructor below.
    setAttribute(Qt::WA_DeleteOnClose);
}

ChildFrame::~ChildFrame() {
    // The document is looked up before the widget goes, because afterwards the QPointer is null
    // and GetActiveView returns null.
    Document* doc = GetActiveDocument();
    if (m_viewWidget) {
        // The view leaves its document before the frame's own destruction goes on.
        delete m_viewWidget.data();
    }
    m_pView = nullptr;
    // The document is closed only when it has no views left and is marked for automatic deletion.
    if (doc && doc->GetViews().empty() && doc->m_bAutoDelete)
        doc->OnCloseDocument();
    if (m_pMainFrame)
        m_pMainFrame->OnChildFrameDestroyed(this);
}

bool ChildFrame::Create(DocTemplate* docTemplate, Document* document, MainFrame* mainFrame, View* view) {
    // Fails without changing any state when there is no view or the view has no widget.
    if (!view || !view->GetWidget())
        return false;
    m_pDocTemplate = docTemplate;
    m_pMainFrame = mainFrame;
    m_pView = view;
    m_viewWidget = view->GetWidget();
    PreCreateWindow(m_cs);
    setWindowIcon(mainFrame->windowIcon());
    setWidget(m_viewWidget);
    if (document)
        document->AddView(view);
    mainFrame->AddChildFrame(this);
    // Stays hidden until ActivateFrame.
    hide();
    return true;
}

void ChildFrame::InitialUpdateFrame(Document* document, bool makeVisible) {
    (void)document;
    if (m_pView)
        m_pView->OnInitialUpdate();
    OnUpdateFrameTitle();
    // The frame shows when the caller asks or when PreCreateWindow set the visible option.
    if (makeVisible || m_cs.visible)
        ActivateFrame();
}

void ChildFrame::ActivateFrame() {
    if (m_pMainFrame)
        m_pMainFrame->Unpark(this);
    if (m_cs.maximized)
        showMaximized();
    else
        show();
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
    if (m_viewWidget)
        m_viewWidget->setFocus();
    if (m_pMainFrame) {
        // The window it covers leaves the area now: left there, each window opened after it would cost more.
        m_pMainFrame->ParkCovered();
        m_pMainFrame->OnUpdateFrameTitle();
    }
}

void ChildFrame::OnUpdateFrameTitle() {
    if (Document* doc = GetActiveDocument())
        setWindowTitle(doc->GetTitle());
    if (m_pMainFrame && m_pMainFrame->MDIGetActive() == this)
        m_pMainFrame->OnUpdateFrameTitle();
}

View* ChildFrame::GetActiveView() const {
    // Once the widget is deleted elsewhere, the QPointer is null, so a view pointer left behind is
    // never returned.
    return m_viewWidget ? m_pView : nullptr;
}

Document* ChildFrame::GetActiveDocument() const {
    View* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void ChildFrame::DestroyWindow() {
    // Runs the destructor directly, without closeEvent, so the document is never asked.
    delete this;
}

void ChildFrame::closeEvent(QCloseEvent* event) {
    Document* doc = GetActiveDocument();
    // When the document refuses, the event is ignored and the window stays open.
    if (doc && !doc->CanCloseFrame(this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

} // namespace fw
