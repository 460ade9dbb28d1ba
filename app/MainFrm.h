// The main window: toolbar, status bar with the four text panes, the tab bar over the child windows, and the
// settings, loaded when the frame is made and written back when it is destroyed.
#pragma once

#include "MainFrame.h"
#include "StatusPanes.h"

class QToolBar;
namespace fw {
class ChildFrame;
class StatusBar;
class TabBar;
} // namespace fw

// The status bar's panes after the message pane: selection, line and position, type, topology.

class CMainFrame : public fw::MainFrame {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    int OnCreate() override;
    void DestroyWindow() override;
    void OnUpdateFrameTitle() override;
    void OnActivateChild(fw::ChildFrame* active) override;

    // Reads every setting into the application object; the first run (no codon-table path) installs the
    // defaults instead and reads nothing else.
    void LoadSettings();
    void InstallDefaultSettings();
    // Writes every setting, the window placement last.
    void SaveSettings();

private:
    void LoadPlacement();

    QToolBar* m_wndToolBar = nullptr;
    fw::StatusBar* m_wndStatusBar = nullptr;
    fw::TabBar* m_wndMDITabs = nullptr;
};
