#include "MainFrm.h"

#include "ResourceIds.h"
#include "StatusBar.h"
#include "TabBar.h"
#include "TarvelleApp.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>

CMainFrame::CMainFrame() {
    // Where the window sits when no placement was stored.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        resize(std::max(640, avail.width() * 3 / 4), std::max(480, avail.height() * 3 / 4));
    } else {
        resize(1024, 720);
    }
}

CMainFrame::~CMainFrame() {
    if (theApp.m_pStatusBar == m_wndStatusBar)
        theApp.m_pStatusBar = nullptr;
}

int CMainFrame::OnCreate() {
    if (fw::MainFrame::OnCreate() == -1)
        return -1;

    m_wndToolBar = CreateToolBar(IDR_MAINFRAME);
    if (!m_wndToolBar)
        return -1;

    m_wndStatusBar =
        CreateStatusBar({0, IDS_STATUS_SELECTION, IDS_STATUS_POSITION, IDS_STATUS_TYPE, IDS_STATUS_TOPOLOGY});
    if (!m_wndStatusBar)
        return -1;
    theApp.m_pStatusBar = m_wndStatusBar;

    // Tabs at the top, without icons, from one open child window on.
    m_wndMDITabs = CreateMDITabs(1);

    LoadSettings();
    LoadPlacement();
    return 0;
}

void CMainFrame::DestroyWindow() {
    if (IsDestroyed())
        return;
    SaveSettings();
    if (theApp.m_pStatusBar == m_wndStatusBar)
        theApp.m_pStatusBar = nullptr;
    fw::MainFrame::DestroyWindow();
}

void CMainFrame::OnUpdateFrameTitle() {
    fw::MainFrame::OnUpdateFrameTitle();
    OnUpdateTabs();
}

void CMainFrame::OnActivateChild(fw::ChildFrame* active) {
    fw::MainFrame::OnActivateChild(active);
    // Panes 1 to 4 describe a sequence window: every other window shows them blank, whether or not the focus
    // follows its activation, and a sequence window fills them again as it hears it is active.
    BlankStatusPanes();
}
