#include "ChildFrm.h"

#include "MainFrame.h"

void CChildFrame::PreCreateWindow(CreateStruct& cs) {
    cs.visible = true;
    cs.maximized = true;
    fw::ChildFrame::PreCreateWindow(cs);
}

void CChildFrame::OnUpdateFrameTitle() {
    fw::ChildFrame::OnUpdateFrameTitle();
    if (fw::MainFrame* main = GetMDIFrame())
        main->OnUpdateTabs();
}
