#include "ChildFrm.h"

#include "MainFrame.h"

#include <QMoveEvent>

void CChildFrame::PreCreateWindow(CreateStruct& cs) {
    cs.visible = true;
    cs.maximized = true;
    fw::ChildFrame::PreCreateWindow(cs);
}

void CChildFrame::OnUpdateFrameTitle() {
    fw::ChildFrame::OnUpdateFrameTitle();
    if (fw::MainFrame* main = GetMDIFrame()) {
        // The tab bar follows every title change; the main title only the active window's.
        main->OnUpdateTabs();
        if (main->MDIGetActive() == this)
            main->OnUpdateFrameTitle();
    }
}

void CChildFrame::moveEvent(QMoveEvent* event) {
    fw::ChildFrame::moveEvent(event);
    // A moved window can leave traces of itself on the main window's other children.
    if (fw::MainFrame* main = GetMDIFrame())
        main->update();
}
