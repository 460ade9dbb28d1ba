#include "ChildFrm.h"

#include "AlignOptionsSheet.h"
#include "AnalysisOptionsSheet.h"
#include "EditorOptionsSheet.h"
#include "MainFrame.h"
#include "ResourceIds.h"
#include "ResultDisplayOptionsSheet.h"
#include "View.h"

#include <QMoveEvent>

CChildFrame::CChildFrame() {
    OnCommand(ID_OPTIONS_EDITOR, [this] { OnOptionsEditor(); });
    OnCommand(ID_OPTIONS_ANALYSIS, [this] { OnOptionsAnalysis(); });
    OnCommand(ID_OPTIONS_RESULT_DISPLAY, [this] { OnOptionsResultDisplay(); });
    OnCommand(ID_OPTIONS_ALIGNMENT, [this] { OnOptionsAlignment(); });
}

namespace {
// The sheets' parent: the frame's view, or the frame itself.
QWidget* SheetParent(CChildFrame* frame) {
    if (auto* view = dynamic_cast<QWidget*>(frame->GetActiveView()))
        return view;
    return frame;
}
} // namespace

void CChildFrame::OnOptionsEditor() {
    CEditorOptionsPropertySheet sheet(SheetParent(this));
    sheet.DoModal();
}

void CChildFrame::OnOptionsAnalysis() {
    CAnalysisOptionsPropertySheet sheet(SheetParent(this));
    sheet.DoModal();
}

void CChildFrame::OnOptionsResultDisplay() {
    CResultDisplayOptionsPropertySheet sheet(SheetParent(this));
    sheet.DoModal();
}

void CChildFrame::OnOptionsAlignment() {
    CAlignOptionsPropertySheet sheet(SheetParent(this));
    sheet.DoModal();
}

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
