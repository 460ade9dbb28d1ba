// The main frame: menu bar, toolbar, status bar, and the MDI area of the child frames with a tab bar over it.
#pragma once

#include "CommandRouter.h"
#include "CommandTarget.h"
#include "Resources.h"
#include "WindowPlacement.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QUrl>

#include <list>
#include <map>
#include <unordered_map>
#include <vector>

class QAction;
class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QVBoxLayout;

namespace fw {

class Application;
class ChildFrame;
class Document;
class StatusBar;
class TabBar;
class View;

class MainFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    MainFrame();
    ~MainFrame() override;

    // Makes the window from its resource id (menu bar and accelerators) and runs OnCreate; false when
    // OnCreate fails.
    bool LoadFrame(int resourceId);
    // The creation handler: 0 on success, -1 to fail. The base builds the menus and accelerators.
    virtual int OnCreate();
    // Ends the frame: what a subclass must do last (write settings) goes before calling the base. The child
    // frames close, then the frame waits for the workers their windows let go of, saying so in the status bar.
    virtual void DestroyWindow();
    bool IsDestroyed() const { return m_bDestroyed; }

    // Shows the application's title with the active document's: "App - Title", or "App - [Title]" while
    // its window is maximised; the application's alone without one.
    virtual void OnUpdateFrameTitle();
    QString FrameTitle() const;
    // Brings the tab bar in step with the child windows.
    virtual void OnUpdateTabs();
    // A child window became the active one, or was activated again (null when none is left); called before
    // its view hears of it, whatever activated it: a tab, a command, the window menu, the end of a run.
    virtual void OnActivateChild(ChildFrame* active) { (void)active; }

    // Bars, made by OnCreate of the subclass.
    QToolBar* CreateToolBar(int resourceId);
    StatusBar* CreateStatusBar(const std::vector<int>& indicators);
    TabBar* CreateMDITabs(int minViews);
    StatusBar* GetStatusBar() const { return m_pStatusBar; }
    TabBar* GetTabBar() const { return m_pTabBar; }
    QToolBar* GetToolBar() const { return m_pToolBar; }

    // The area holds the windows that can be seen (below); the active one is always among them.
    QMdiArea* MdiClient() const { return m_pMdiArea; }
    ChildFrame* MDIGetActive() const;
    // Every child window, in the order they were opened, in the area or out of it.
    std::vector<ChildFrame*> GetChildFrames() const;
    Document* GetActiveDocument() const;
    View* GetActiveView() const;

    // The application whose frame this is, told when it installs the frame: the last target of the
    // command route, the home of the recent-file list and of the documents that closing saves.
    void SetApplication(Application* app) { m_pApp = app; }
    Application* GetApplication() const { return m_pApp; }

    CommandRouter& Router() { return *m_pRouter; }
    std::vector<CommandTarget*> CommandChain() const;

    // Files dropped on the window are opened.
    void DragAcceptFiles(bool accept = true) { setAcceptDrops(accept); }
    // Opens each dropped local file in turn.
    void OnDropFiles(const QList<QUrl>& urls);

    WindowPlacement GetWindowPlacement() const;
    // Applies the normal rectangle; a maximised placement shows maximised when the frame is shown.
    void SetWindowPlacement(const WindowPlacement& placement);
    // Shows the frame as the stored placement said (maximised or normal).
    void ShowWindow();

    // Called by the child frames.
    void AddChildFrame(ChildFrame* frame);
    void OnChildFrameDestroyed(ChildFrame* frame);
    // Every window opens maximised, so all but the active one are covered. The MDI area holds only the windows
    // that can be seen: a covered window leaves it, restored, and comes back when it is activated, when the
    // active window is no longer maximised, or before the windows are arranged. Qt's area raises, places and
    // activates by walking all its windows (the square of their number on each raise), and a maximised window
    // restored walks every widget of the main window: with all windows in it, opening many cost their cube.
    bool IsParked(const ChildFrame* frame) const { return m_parked.count(const_cast<ChildFrame*>(frame)) != 0; }
    // Puts a covered window back into the area, hidden, where it was; false when it was in the area.
    bool Unpark(ChildFrame* frame);
    // While the active window is maximised, the other shown windows leave the area.
    void ParkCovered();
    // Activates a window, from wherever it is: a tab, the Window menu, a window opened again.
    void ActivateChild(ChildFrame* frame);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMenuOf(int resourceId);
    QMenu* BuildMenu(const MenuItem& popup);
    void UpdateRecentFileMenu(QMenu* menu);
    // The Window menu's list: each open window's title, numbered, the active one checked, choosing one
    // activates it; past the ninth, "More Windows..." offers them all.
    void UpdateWindowMenu(QMenu* menu);
    void OnWindowMoreWindows();
    void OnActiveChildChanged();
    // Once per event-loop turn after windows opened, closed, were activated or changed state: a window is
    // active if any is left (the one activated last, maximised when the closed one was), the covered windows
    // are out of the area, and the windows come back under the active one when it is not maximised.
    void ScheduleCatchUp();
    void CatchUp();
    void UnparkAll();
    void NoteActivated(ChildFrame* frame);
    bool SwitchWindowByKey(QObject* watched, const QKeyEvent* key);

    Application* m_pApp = nullptr;
    int m_nIDResource = 0;
    bool m_bDestroyed = false;
    bool m_bShowMaximized = false;
    bool m_bKeepMaximized = false;
    CommandRouter* m_pRouter;
    QMdiArea* m_pMdiArea;
    QVBoxLayout* m_pClientLayout;
    TabBar* m_pTabBar = nullptr;
    StatusBar* m_pStatusBar = nullptr;
    QToolBar* m_pToolBar = nullptr;
    std::map<int, std::vector<QMenu*>> m_menus;
    static constexpr std::size_t kListedWindows = 9;
    std::map<QMenu*, std::vector<QAction*>> m_windowItems;
    int m_nShownMenu = -1;
    int m_nChildFrames = 0;
    bool m_bCatchUpQueued = false;
    bool m_bParking = false;
    std::vector<ChildFrame*> m_frames; // every window, in the order they were opened
    std::list<ChildFrame*> m_recent;   // every window, the one activated last first
    std::unordered_map<ChildFrame*, std::list<ChildFrame*>::iterator> m_recentAt;
    std::unordered_map<ChildFrame*, QRect> m_parked; // the windows out of the area, with their restored place
    std::vector<QPointer<ChildFrame>> m_switching;   // the windows in the order Ctrl+Tab takes them, while held
    int m_nSwitchedTo = 0;
};

} // namespace fw
