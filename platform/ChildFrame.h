// A child frame: one document window inside the main frame's MDI area, holding one view.
#pragma once

#include "CommandTarget.h"

#include <QMdiSubWindow>
#include <QPointer>

namespace fw {

class DocTemplate;
class Document;
class MainFrame;
class View;

class ChildFrame : public QMdiSubWindow, public CommandTarget {
    Q_OBJECT
public:
    struct CreateStruct {
        bool visible = false;
        bool maximized = false;
    };

    ChildFrame();
    ~ChildFrame() override;

    // Adjusts the window's creation options before it is made.
    virtual void PreCreateWindow(CreateStruct& cs) { (void)cs; }
    // Puts the view in the frame and the frame in the main frame's MDI area (still hidden).
    bool Create(DocTemplate* docTemplate, Document* document, MainFrame* mainFrame, View* view);
    // The view's first update, then the frame shows and becomes active when asked.
    void InitialUpdateFrame(Document* document, bool makeVisible);
    void ActivateFrame();

    // Shows the document's title; called whenever it changes.
    virtual void OnUpdateFrameTitle();

    View* GetActiveView() const;
    Document* GetActiveDocument() const;
    DocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    MainFrame* GetMDIFrame() const { return m_pMainFrame; }

    // Destroys the frame and its view at once, without asking.
    void DestroyWindow();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CreateStruct m_cs;
    DocTemplate* m_pDocTemplate = nullptr;
    MainFrame* m_pMainFrame = nullptr;
    View* m_pView = nullptr;
    QPointer<QWidget> m_viewWidget;
};

} // namespace fw
