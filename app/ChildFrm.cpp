#include "ChildFrm.h"

#include "AlignDlg.h"
#include "AlignDoc.h"
#include "AlignOptionsSheet.h"
#include "AlignProgress.h"
#include "AnalysisOptionsSheet.h"
#include "AppState.h"
#include "Application.h"
#include "CommandTarget.h"
#include "DocManager.h"
#include "DocTemplate.h"
#include "EditorOptionsSheet.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "ProgressDialog.h"
#include "ResourceIds.h"
#include "ResultDisplayOptionsSheet.h"
#include "SequenceCommands.h"
#include "TarvelleDoc.h"
#include "View.h"
#include "WindowTemplates.h"

#include <QMoveEvent>
#include <QPointer>

#include <chrono>
#include <new>
#include <system_error>

namespace {
constexpr std::chrono::milliseconds kAlignPollPeriod{800};
}

CChildFrame::CChildFrame() {
    OnCommand(
        ID_ANALYZE_ALIGN, [this] { OnAnalyzeAlign(); }, &CChildFrame::OnUpdateAnalyzeAlign);
    OnCommand(ID_OPTIONS_EDITOR, [this] { OnOptionsEditor(); });
    OnCommand(ID_OPTIONS_ANALYSIS, [this] { OnOptionsAnalysis(); });
    OnCommand(ID_OPTIONS_RESULT_DISPLAY, [this] { OnOptionsResultDisplay(); });
    OnCommand(ID_OPTIONS_ALIGNMENT, [this] { OnOptionsAlignment(); });
    RegisterAnalysisCommands();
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
    // A moved window can leave traces of itself on the main window's other children. Not a window moved
    // while it is hidden or as it is maximised: it then fills the area, and redrawing the whole main window
    // for each of thousands of windows opened cost more than the windows themselves.
    if (fw::MainFrame* main = GetMDIFrame(); main && isVisible() && !isMaximized())
        main->update();
}

void CChildFrame::OnUpdateAnalyzeAlign(fw::CmdUI& ui) {
    int count = 0;
    fw::Application* app = fw::Application::Instance();
    if (fw::DocManager* manager = app ? app->GetDocManager() : nullptr) {
        for (const auto& docTemplate : manager->GetTemplates()) {
            for (const auto& document : docTemplate->GetDocuments()) {
                if (dynamic_cast<CTarvelleDoc*>(document.get()) && ++count >= 2)
                    break;
            }
            if (count >= 2)
                break;
        }
    }
    ui.Enable(count >= 2);
}

fw::ProgressState CChildFrame::AlignProgressCallback(const std::shared_ptr<AlignProgress>& progress) {
    const int value = progress->counter.load();
    const QString text = QString::fromStdU16String(progress->statusText.Get());
    if (value > 100)
        return {text, 100, true};
    return {text, value, false};
}

void CChildFrame::OnAnalyzeAlign() {
    fw::Application* app = fw::Application::Instance();
    QWidget* mainWindow = app ? app->GetMainWnd() : nullptr;
    std::vector<std::string> texts;
    std::vector<QString> names;
    char type = 0;
    {
        CAlignDialog dialog(mainWindow);
        dialog.CollectSequenceDocuments();
        if (!dialog.Run() || dialog.m_selectedDocs.empty())
            return;
        texts = dialog.GetSelectedSequences();
        names = dialog.m_selectedNames;
        type = dialog.m_selectedDocs.front()->GetType();
    }
    if (texts.empty())
        return;

    auto progress = std::make_shared<AlignProgress>();
    progress->statusText.Set("Calculating..");
    CAlignDoc* doc =
        OpenAlignWindow({.title = {.kind = QStringLiteral("Alignment"), .counter = &AppState().m_nAlignCount},
                         .texts = std::move(texts),
                         .names = std::move(names),
                         .type = type,
                         .progress = progress});
    if (!doc)
        return;
    // The window may be closed while the dialog runs: its document lets go of the run, which ends out of
    // sight, and the dialog ends with the window. After the dialog only a window that still exists is touched.
    QPointer<QWidget> window = doc->GetViews().empty() ? nullptr : doc->GetViews().front()->GetWidget();
    try {
        doc->StartWorker();
    } catch (...) {
        // A worker that cannot start leaves no empty window behind; the command's boundary reports it.
        doc->OnCloseDocument();
        throw;
    }

    fw::ProgressDialog waiting(mainWindow, QStringLiteral("Calculating.."), kAlignPollPeriod, [progress, window] {
        if (!window)
            return fw::ProgressState{QString::fromStdU16String(progress->statusText.Get()), 100, true};
        return AlignProgressCallback(progress);
    });
    waiting.Run();

    if (!window)
        return;
    doc->JoinWorker(); // the run has written its done value: only its last steps are left
    if (doc->RunFailed()) {
        fw::MessageBox::Show(QStringLiteral("The sequences could not be aligned:\n") +
                             QString::fromStdU16String(progress->statusText.Get()));
    }
}
