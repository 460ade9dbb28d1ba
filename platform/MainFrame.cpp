/*
 * Runs the application's main window: it owns the MDI area, the menus built from resource ids, the
 * bars, and the command route that goes from the active view to its document, its child frame,
 * this frame and then the application. Child frames report to it through AddChildFrame and
 * OnChildFrameDestroyed. It keeps the frames in opening order (m_frames) and in activation order
 * (m_recent, with m_recentAt holding each frame's list node so moving a frame costs no search).
 * While the active window is maximised, the windows it covers are parked outside the area and come
 * back through Unpark, UnparkAll or ActivateChild. Opens, closes, activations and state changes
 * all end in ScheduleCatchUp, whose queued CatchUp runs once per event-loop turn to choose the
 * active window and park or unpark the rest.
 */
#include "MainFrame.h"

#include "Application.h"
#include "ChildFrame.h"
#include "CommandIds.h"
#include "DocTemplate.h"
#include "Document.h"
#include "FailureBoundary.h"
#include "FrameStyle.h"
#include "Resources.h"
#include "StatusBar.h"
#include "TabBar.h"
#include "View.h"
#include "WaitCursor.h"
#include "WorkerThread.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QStyleFactory>
#include <QToolBar>
#include <QVariant>
#include <QVBoxLayout>

#include <algorithm>

namespace fw {

MainFrame::MainFrame()
    : m_pRouter(new CommandRouter(this)), m_pMdiArea(new QMdiArea), m_pClientLayout(new QVBoxLayout) {
    // A second MainFrame finds the FrameStyle already installed and keeps it. Otherwise the new
    // style wraps a fresh instance of the platform style, looked up by name.
    if (!dynamic_cast<FrameStyle*>(QApplication::style()))
        QApplication::setStyle(new FrameStyle(QStyleFactory::create(QApplication::style()->name())));
    auto* client = new QWidget(this);
    m_pClientLayout->setContentsMargins(0, 0, 0, 0);
    m_pClientLayout->setSpacing(0);
    // Stretch 1 gives the MDI area all the height that is left once CreateMDITabs inserts the tab
    // bar at index 0 of this layout.
    m_pClientLayout->addWidget(m_pMdiArea, 1);
    client->setLayout(m_pClientLayout);
    setCentralWidget(client);
    m_pMdiArea->setViewMode(QMdiArea::SubWindowView);
    m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every activation, whether by the user or by code, passes through OnActiveChildChanged, which
    // keeps the menu, the title, the recent order and the catch-up in step.
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) { OnActiveChildChanged(); });

    // The chain is computed anew for each command, so it always follows the window that is active
    // at that moment.
    m_pRouter->SetChain([this] {
        // A command given before the event loop caught up with a close reaches the window activated next.
        if (m_bCatchUpQueued)
            CatchUp();
        std::vector<CommandTarget*> chain = CommandChain();
        if (m_pApp)
            chain.push_back(m_pApp);
        return chain;
    });

    OnCommand(
        ID_VIEW_TOOLBAR,
        [this] {
            if (m_pToolBar)
                m_pToolBar->setVisible(!m_pToolBar->isVisible());
        },
        [this](CmdUI& ui) {
            // The item stays disabled until CreateToolBar has run. The check follows isHidden
            // rather than isVisible, so the item stays checked while the frame itself is hidden or
            // minimised.
            ui.Enable(m_pToolBar != nullptr);
            ui.SetCheck(m_pToolBar && !m_pToolBar->isHidden());
        });
    OnCommand(
        ID_VIEW_STATUS_BAR,
        [this] {
            if (m_pStatusBar)
                m_pStatusBar->setVisible(!m_pStatusBar->isVisible());
        },
        [this](CmdUI& ui) {
            ui.Enable(m_pStatusBar != nullptr);
            ui.SetCheck(m_pStatusBar && !m_pStatusBar->isHidden());
        });
    // Shared by the window commands: it enables them while at least one child frame exists,
    // because m_nChildFrames counts parked windows as well as those in the area.
    auto anyChild = [this](CmdUI& ui) { ui.Enable(m_nChildFrames > 0); };
    OnCommand(
        ID_WINDOW_CASCADE,
        [this] {
            // Parked windows are outside the area, so they would be left out of the cascade if
            // they were not brought back first.
            UnparkAll();
            m_pMdiArea->cascadeSubWindows();
        },
        anyChild);
    OnCommand(
        ID_WINDOW_TILE_HORZ,
        [this] {
            UnparkAll();
            m_pMdiArea->tileSubWindows();
        },
        anyChild);
    // Registered so that its item enables with the other window commands. Its id is also one of
    // those that mark a menu as the Window menu in BuildMenu.
    OnCommand(
        ID_WINDOW_ARRANGE, [] {}, anyChild);
    // F6 and Shift+F6 move between the panes of a split window; no window here is split, so they rest.

    qApp->installEventFilter(this);
}

MainFrame::~MainFrame() {
    // Removed first, so that no event reaches the filter of a frame that is partly destroyed.
    qApp->removeEventFilter(this);
    // Child frames go first, while the frame they report to still stands.
    for (ChildFrame* frame : GetChildFrames())
        delete frame;
}

bool MainFrame::LoadFrame(int resourceId) {
    // Stored before OnCreate runs, so that an overriding OnCreate and ShowMenuOf can read the
    // frame's resource id.
    m_nIDResource = resourceId;
    return OnCreate() == 0;
}

int MainFrame::OnCreate() {
    setWindowTitle(LoadString(AFX_IDS_APP_TITLE));
    // The frame's icon is the one of its resource id, as the application's is.
    if (const ResourceSource* res = GetResourceSource())
        setWindowIcon(res->Icon(m_nIDResource));
    ShowMenuOf(m_nIDResource);
    // Keys are grouped by command id before any are set, because setShortcuts replaces the whole
    // list. An id listed twice, once with Ctrl+N and once with Insert, ends up with both keys
    // instead of only the last one.
    std::map<int, QList<QKeySequence>> keys;
    for (const Accelerator& a : LoadAccelerators(m_nIDResource))
        keys[a.id] << a.keys;
    for (const auto& [id, list] : keys)
        m_pRouter->Action(id)->setShortcuts(list);
    return 0;
}

void MainFrame::DestroyWindow() {
    // A second call returns at once. Setting the flag before the children close also stops the
    // catch-up, the parking and the event filter from reacting while they go.
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    for (ChildFrame* frame : GetChildFrames())
        frame->DestroyWindow();
    // Runs whose windows have closed cannot be stopped; the program ends only after them, and says why.
    if (WorkerThread::ReleasedRunning() > 0) {
        const WaitCursor wait(QStringLiteral("Waiting for the analyses still running to finish..."));
        WorkerThread::WaitForReleased();
    }
    // The window is hidden first so it disappears at once, because exit only takes effect when
    // control returns to the event loop.
    hide();
    QCoreApplication::exit(0);
}

// Worked example: with application title "Tool" and active document "a.txt", a maximised window
// gives "Tool - [a.txt]" and a normal one gives "Tool - a.txt". With no active frame, or a frame
// without a document, the result is just "Tool".
QString MainFrame::FrameTitle() const {
    const QString app = LoadString(AFX_IDS_APP_TITLE);
    ChildFrame* active = MDIGetActive();
    const Document* doc = active ? active->GetActiveDocument() : nullptr;
    if (!doc)
        return app;
    return active->isMaximized() ? QStringLiteral("%1 - [%2]").arg(app, doc->GetTitle())
                                 : QStringLiteral("%1 - %2").arg(app, doc->GetTitle());
}

void MainFrame::OnUpdateFrameTitle() {
    const QString title = FrameTitle();
    // The title is compared before it is set. A change raises WindowTitleChange, which the event
    // filter answers by calling back here, and this test ends that round.
    if (windowTitle() != title)
        setWindowTitle(title);
}

void MainFrame::OnUpdateTabs() {
    if (m_pTabBar)
        m_pTabBar->Update();
}

QToolBar* MainFrame::CreateToolBar(int resourceId) {
    auto* bar = new QToolBar(QStringLiteral("Standard"), this);
    // The object name is unique per resource id, which lets QMainWindow's saveState and
    // restoreState find the bar again.
    bar->setObjectName(QStringLiteral("ToolBar%1").arg(resourceId));
    bar->setIconSize(QSize(24, 24));
    bar->setMovable(true);
    bar->setFloatable(true);
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : LoadToolbar(resourceId)) {
        // A zero in the resource list stands for a separator, not a command.
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* action = m_pRouter->Action(id);
        // An action with no text takes its tooltip, so it still has a label wherever its text is
        // shown.
        if (action->text().isEmpty())
            action->setText(action->toolTip());
        bar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, bar);
    m_pToolBar = bar;
    return bar;
}

StatusBar* MainFrame::CreateStatusBar(const std::vector<int>& indicators) {
    auto* bar = new StatusBar(this);
    // When SetIndicators rejects the indicators, the bar is deleted before setStatusBar is called.
    // The frame keeps its previous status bar pointer and the caller gets null.
    if (!bar->SetIndicators(indicators)) {
        delete bar;
        return nullptr;
    }
    bar->SetIdleText(LoadString(AFX_IDS_IDLEMESSAGE));
    setStatusBar(bar);
    m_pStatusBar = bar;
    return bar;
}

TabBar* MainFrame::CreateMDITabs(int minViews) {
    auto* tabs = new TabBar(m_pMdiArea, centralWidget());
    tabs->SetMinViews(minViews);
    // Choosing a tab goes through ActivateChild, so a parked window is brought back into the area
    // before it is activated.
    tabs->SetActivate([this](QMdiSubWindow* window) {
        if (auto* frame = dynamic_cast<ChildFrame*>(window))
            ActivateChild(frame);
    });
    m_pClientLayout->insertWidget(0, tabs);
    m_pTabBar = tabs;
    // Frames opened before the tab bar existed are added here in opening order; AddChildFrame adds
    // the frames opened later.
    for (ChildFrame* frame : m_frames)
        tabs->Add(frame);
    tabs->Update();
    return tabs;
}

// Null when the area has no current sub-window, or when that sub-window is not a ChildFrame.
ChildFrame* MainFrame::MDIGetActive() const {
    // The current window stays current while the application is inactive (tests, other windows in front).
    return dynamic_cast<ChildFrame*>(m_pMdiArea->currentSubWindow());
}

std::vector<ChildFrame*> MainFrame::GetChildFrames() const {
    // Returns a copy, so the destructor and DestroyWindow can destroy frames while walking it even
    // though closing erases from m_frames.
    return m_frames;
}

Document* MainFrame::GetActiveDocument() const {
    ChildFrame* frame = MDIGetActive();
    return frame ? frame->GetActiveDocument() : nullptr;
}

View* MainFrame::GetActiveView() const {
    ChildFrame* frame = MDIGetActive();
    return frame ? frame->GetActiveView() : nullptr;
}

// Built innermost first: the active view, its document, the active frame, then this frame. With no
// active frame the chain holds this frame alone, and the router's lambda appends the application
// after it.
std::vector<CommandTarget*> MainFrame::CommandChain() const {
    std::vector<CommandTarget*> chain;
    if (ChildFrame* frame = MDIGetActive()) {
        if (View* view = frame->GetActiveView()) {
            chain.push_back(view);
            if (Document* doc = view->GetDocument())
                chain.push_back(doc);
        }
        chain.push_back(frame);
    }
    chain.push_back(const_cast<MainFrame*>(this));
    return chain;
}

WindowPlacement MainFrame::GetWindowPlacement() const {
    WindowPlacement p;
    p.length = WindowPlacement::kSize;
    p.showCmd = isMaximized() ? WindowPlacement::kShowMaximized
                              : (isMinimized() ? WindowPlacement::kShowMinimized : WindowPlacement::kShowNormal);
    // A maximised or minimised window saves its normal rectangle, so restoring does not store the
    // full-screen size. Example: a normal window at (100,50) sized 800x600 gives left 100, top 50,
    // right 900 and bottom 650.
    const QRect r = (isMaximized() || isMinimized()) ? normalGeometry() : geometry();
    p.left = r.left();
    p.top = r.top();
    p.right = r.left() + r.width();
    p.bottom = r.top() + r.height();
    return p;
}

void MainFrame::SetWindowPlacement(const WindowPlacement& p) {
    // An empty or inverted rectangle leaves the current geometry as it is.
    if (p.right > p.left && p.bottom > p.top)
        setGeometry(QRect(p.left, p.top, p.right - p.left, p.bottom - p.top));
    // Starting minimised helps nobody: a window saved minimised comes back normal.
    m_bShowMaximized = p.showCmd == WindowPlacement::kShowMaximized;
}

void MainFrame::ShowWindow() {
    // Uses the flag set by SetWindowPlacement, so SetWindowPlacement must be called before this
    // for a saved maximised state to apply.
    if (m_bShowMaximized)
        showMaximized();
    else
        show();
    OnUpdateFrameTitle();
    // The frame shows with its tabs in step.
    if (m_pTabBar)
        m_pTabBar->Sync();
}

void MainFrame::AddChildFrame(ChildFrame* frame) {
    // Both m_frames and the count include windows later parked. When no tab bar exists yet,
    // CreateMDITabs adds this frame from m_frames later.
    m_frames.push_back(frame);
    m_pMdiArea->addSubWindow(frame);
    ++m_nChildFrames;
    if (m_pTabBar)
        m_pTabBar->Add(frame);
}

// Removes the frame from every list it may be in: the opening order, the activation order (erased
// through the iterator in m_recentAt), the parked map and the tabs. This leaves no stale pointer
// for CatchUp, UnparkAll or the Window menu.
void MainFrame::OnChildFrameDestroyed(ChildFrame* frame) {
    --m_nChildFrames;
    // Closing all goes from the first window on: each is found at once.
    const auto at = std::find(m_frames.begin(), m_frames.end(), frame);
    if (at != m_frames.end())
        m_frames.erase(at);
    if (const auto recent = m_recentAt.find(frame); recent != m_recentAt.end()) {
        m_recent.erase(recent->second);
        m_recentAt.erase(recent);
    }
    m_parked.erase(frame);
    if (m_pTabBar)
        m_pTabBar->Forget(frame);
    if (!m_bDestroyed) {
        // As with tabs: closing a maximised window leaves the next one maximised.
        m_bKeepMaximized = m_bKeepMaximized || frame->isMaximized();
        // The value -1 matches no resource id, so the next ShowMenuOf fills the menu bar again
        // even when the id is the same as before.
        m_nShownMenu = -1;
        // The next window is activated once, however many closed at once.
        ScheduleCatchUp();
    }
}

void MainFrame::NoteActivated(ChildFrame* frame) {
    // A known frame is moved to the front with splice, which relinks the list node. Its iterator
    // stored in m_recentAt therefore stays valid and no search is needed. A new frame is pushed to
    // the front and its iterator is stored.
    if (const auto at = m_recentAt.find(frame); at != m_recentAt.end()) {
        m_recent.splice(m_recent.begin(), m_recent, at->second);
        return;
    }
    m_recent.push_front(frame);
    m_recentAt.emplace(frame, m_recent.begin());
}

namespace {
// A window out of the area cannot take the focus or a key, yet each window listens for every change of focus
// and registers its Close key with the application: both lists, walked at every focus change and at every
// enabling of an action, would grow with the windows open. A parked window leaves both.
constexpr char kParkedKeys[] = "tarvelleParkedKeys";

void LeaveTheApplicationsLists(QMdiSubWindow* frame) {
    // The connection is named by string because the slot is a private slot of QMdiSubWindow.
    QObject::disconnect(qApp, SIGNAL(focusChanged(QWidget*,QWidget*)), frame,
                        SLOT(_q_processFocusChanged(QWidget*,QWidget*)));
    if (QMenu* menu = frame->systemMenu()) {
        for (QAction* action : menu->actions()) {
            // Actions without keys are left untouched and get no property, so rejoining restores
            // only the keys that were taken away.
            if (action->shortcuts().isEmpty())
                continue;
            action->setProperty(kParkedKeys, QVariant::fromValue(action->shortcuts()));
            action->setShortcuts({});
        }
    }
}

void JoinTheApplicationsLists(QMdiSubWindow* frame) {
    QObject::connect(qApp, SIGNAL(focusChanged(QWidget*,QWidget*)), frame,
                     SLOT(_q_processFocusChanged(QWidget*,QWidget*)), Qt::UniqueConnection);
    if (QMenu* menu = frame->systemMenu()) {
        for (QAction* action : menu->actions()) {
            const QVariant keys = action->property(kParkedKeys);
            // Only actions emptied by LeaveTheApplicationsLists carry the property. Clearing it
            // after the keys are restored makes a repeated join change nothing.
            if (!keys.isValid())
                continue;
            action->setShortcuts(keys.value<QList<QKeySequence>>());
            action->setProperty(kParkedKeys, QVariant());
        }
    }
}
} // namespace

bool MainFrame::Unpark(ChildFrame* frame) {
    const auto at = m_parked.find(frame);
    // A window already in the area returns false at once, untouched.
    if (at == m_parked.end())
        return false;
    // The place is copied out of the map before the entry is erased.
    const QRect place = at->second;
    m_parked.erase(at);
    const QString title = frame->windowTitle();
    JoinTheApplicationsLists(frame);
    m_pMdiArea->addSubWindow(frame);
    // The title is saved and put back around addSubWindow, so the window keeps its own title.
    if (frame->windowTitle() != title)
        frame->setWindowTitle(title);
    // The area chooses a new place for a window it takes in; this one goes back where it was.
    frame->setGeometry(place);
    return true;
}

void MainFrame::ParkCovered() {
    // m_bParking makes any call that arrives while the loop runs return at once, so the sub-window
    // list is not changed under a nested walk.
    if (m_bDestroyed || m_bParking)
        return;
    ChildFrame* active = MDIGetActive();
    // Nothing is covered unless the active window is shown and maximised.
    if (!active || !active->isMaximized() || active->isHidden())
        return;
    m_bParking = true;
    // Only the few windows still in the area are looked at.
    for (QMdiSubWindow* window : m_pMdiArea->subWindowList()) {
        auto* frame = dynamic_cast<ChildFrame*>(window);
        if (!frame || frame == active || frame->isHidden())
            continue;
        // The window is restored first, so the geometry saved is the normal one that Unpark later
        // puts back.
        if (frame->isMaximized())
            frame->setWindowState(frame->windowState() & ~Qt::WindowMaximized);
        m_parked[frame] = frame->geometry();
        // Out of the main window the frame is its own window, and Qt gives it the main window's title.
        const QString title = frame->windowTitle();
        m_pMdiArea->removeSubWindow(frame);
        if (frame->windowTitle() != title)
            frame->setWindowTitle(title);
        LeaveTheApplicationsLists(frame);
    }
    m_bParking = false;
}

void MainFrame::UnparkAll() {
    if (m_bDestroyed || m_parked.empty())
        return;
    ChildFrame* active = MDIGetActive();
    // The one activated longest ago first: each comes in on top, so the last activated lies under the active.
    std::vector<ChildFrame*> order;
    order.reserve(m_parked.size());
    for (auto it = m_recent.rbegin(); it != m_recent.rend(); ++it) {
        if (IsParked(*it))
            order.push_back(*it);
    }
    for (ChildFrame* frame : m_frames) {
        if (IsParked(frame) && m_recentAt.count(frame) == 0)
            order.insert(order.begin(), frame);
    }
    for (ChildFrame* frame : order) {
        Unpark(frame);
        // Disabled while it shows, as being shown would activate it.
        const bool enabled = !frame->testAttribute(Qt::WA_Disabled);
        if (enabled)
            frame->setEnabled(false);
        frame->show();
        if (enabled)
            frame->setEnabled(true);
    }
    // The previously active window is raised again, so it stays on top of the windows just shown.
    if (active)
        active->raise();
}

void MainFrame::ActivateChild(ChildFrame* frame) {
    ChildFrame* active = MDIGetActive();
    // Unparked first, so the frame is in the area when setActiveSubWindow is called.
    Unpark(frame);
    if (frame->isHidden()) {
        // It shows as the active one does, or maximised in place of a maximised window that closed.
        if (m_bKeepMaximized || (active && active->isMaximized()))
            frame->showMaximized();
        else
            frame->show();
    }
    // A minimised window comes back at its normal size, not maximised.
    if (frame->isMinimized())
        frame->showNormal();
    m_pMdiArea->setActiveSubWindow(frame);
    // If the newly active window is maximised, the windows it now covers leave the area.
    ParkCovered();
}

void MainFrame::ScheduleCatchUp() {
    // The flag turns many requests made in one turn into a single queued CatchUp. Nothing is
    // queued once the frame is being destroyed.
    if (m_bCatchUpQueued || m_bDestroyed)
        return;
    m_bCatchUpQueued = true;
    QMetaObject::invokeMethod(this, &MainFrame::CatchUp, Qt::QueuedConnection);
}

void MainFrame::CatchUp() {
    // Cleared first, so work done during this call can queue the next round.
    m_bCatchUpQueued = false;
    if (m_bDestroyed)
        return;
    ChildFrame* active = MDIGetActive();
    // With no active window, the window activated most recently among those left becomes active.
    // With none left, OnActiveChildChanged still runs so the menu and the title fall back to the
    // frame's own.
    if (!active) {
        if (!m_recent.empty())
            ActivateChild(m_recent.front());
        else
            OnActiveChildChanged();
        return;
    }
    // A maximised active window covers the others, which are parked; otherwise every window comes
    // back so it can be seen around the active one.
    if (active->isMaximized())
        ParkCovered();
    else
        UnparkAll();
}

// Runs for every subWindowActivated signal, including one with a null window after the last window
// closed.
void MainFrame::OnActiveChildChanged() {
    if (m_bDestroyed)
        return;
    ChildFrame* active = MDIGetActive();
    // The flag set when a maximised window closed is used up by the first window activated after
    // it, which is shown maximised.
    if (m_bKeepMaximized && active) {
        m_bKeepMaximized = false;
        if (!active->isMaximized())
            active->showMaximized();
    }
    if (active)
        NoteActivated(active);
    // The menu comes from the active window's template resource; ShowMenuOf falls back to the
    // frame's own menu when that resource yields none.
    ShowMenuOf(active && active->GetDocTemplate() ? active->GetDocTemplate()->GetResourceId() : m_nIDResource);
    OnActivateChild(active);
    if (active && active->GetActiveView())
        active->GetActiveView()->OnActivateView(true);
    OnUpdateFrameTitle();
    m_pRouter->RequestUpdate();
    // A catch-up follows every activation, so whatever the new window covers is parked.
    if (active)
        ScheduleCatchUp();
}

// Menus are built once per resource id and cached in m_menus, and the bar changes only when the id
// differs from m_nShownMenu. An id whose resource yields no menus is not cached and shows the
// frame's own menu instead. The frame's own id is cached even when empty, which ends the
// recursion.
void MainFrame::ShowMenuOf(int resourceId) {
    auto it = m_menus.find(resourceId);
    if (it == m_menus.end()) {
        std::vector<QMenu*> menus;
        for (const MenuItem& top : LoadMenu(resourceId))
            menus.push_back(BuildMenu(top));
        if (menus.empty() && resourceId != m_nIDResource) {
            ShowMenuOf(m_nIDResource);
            return;
        }
        it = m_menus.emplace(resourceId, std::move(menus)).first;
    }
    if (m_nShownMenu == resourceId)
        return;
    m_nShownMenu = resourceId;
    menuBar()->clear();
    for (QMenu* menu : it->second)
        menuBar()->addMenu(menu);
}

QMenu* MainFrame::BuildMenu(const MenuItem& popup) {
    auto* menu = new QMenu(popup.text, this);
    for (const MenuItem& item : popup.items) {
        if (item.IsSeparator()) {
            menu->addSeparator();
        } else if (item.IsPopup()) {
            menu->addMenu(BuildMenu(item));
        } else {
            // Every command item uses the router's single QAction for its id, so the same action
            // can appear in several menus and on the toolbar.
            QAction* action = m_pRouter->Action(item.id);
            // Once UpdateRecentFileMenu has given the first recent-file action a text, building
            // another menu keeps that text instead of the resource's.
            if (item.id != ID_FILE_MRU_FILE1 || action->text().isEmpty())
                action->setText(item.text);
            menu->addAction(action);
            if (item.id == ID_FILE_MRU_FILE1)
                connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateRecentFileMenu(menu); });
        }
    }
    // The menu of the window commands lists the open windows after them.
    const bool windowMenu = std::any_of(popup.items.begin(), popup.items.end(), [](const MenuItem& item) {
        return item.id == ID_WINDOW_CASCADE || item.id == ID_WINDOW_TILE_HORZ || item.id == ID_WINDOW_ARRANGE;
    });
    if (windowMenu)
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateWindowMenu(menu); });
    m_pRouter->WatchMenu(menu);
    return menu;
}

void MainFrame::UpdateWindowMenu(QMenu* menu) {
    // Made afresh each time the menu opens, so titles are current and opening windows costs nothing here.
    std::vector<QAction*>& listed = m_windowItems[menu];
    for (QAction* action : listed) {
        menu->removeAction(action);
        action->deleteLater();
    }
    listed.clear();
    const std::vector<ChildFrame*> frames = GetChildFrames();
    if (frames.empty())
        return;
    listed.push_back(menu->addSeparator());
    ChildFrame* active = MDIGetActive();
    // With 12 windows, items 1 to 9 are listed followed by "More Windows..."; with 3 windows, just
    // three items are listed.
    for (std::size_t i = 0; i < frames.size() && i < kListedWindows; ++i) {
        ChildFrame* frame = frames[i];
        QString title = frame->windowTitle();
        // An ampersand is doubled so that it shows instead of marking a mnemonic: a title "R&D" at
        // position 4 gives the text "&4 R&&D", which displays as "4 R&D".
        title.replace('&', QStringLiteral("&&"));
        QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(title));
        action->setCheckable(true);
        action->setChecked(frame == active);
        // The QPointer turns null if the frame is destroyed while the menu item still exists, so
        // choosing the item then does nothing.
        connect(action, &QAction::triggered, this, [this, window = QPointer<ChildFrame>(frame)] {
            if (window)
                ActivateChild(window);
        });
        listed.push_back(action);
    }
    if (frames.size() > kListedWindows) {
        QAction* more = menu->addAction(QStringLiteral("&More Windows..."));
        connect(more, &QAction::triggered, this, [this] { OnWindowMoreWindows(); });
        listed.push_back(more);
    }
}

// Lists every window, not only the first nine, with the active window's row selected.
void MainFrame::OnWindowMoreWindows() {
    const std::vector<ChildFrame*> frames = GetChildFrames();
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Select Window"));
    auto* list = new QListWidget(&dialog);
    ChildFrame* active = MDIGetActive();
    for (ChildFrame* frame : frames) {
        list->addItem(frame->windowTitle());
        if (frame == active)
            list->setCurrentRow(list->count() - 1);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Select &window:"), &dialog));
    layout->addWidget(list);
    layout->addWidget(buttons);
    // QPointers are taken before exec because windows may close while the dialog runs. The chosen
    // row is checked against this snapshot and against a destroyed window.
    std::vector<QPointer<ChildFrame>> windows(frames.begin(), frames.end());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int row = list->currentRow();
    if (row >= 0 && row < static_cast<int>(windows.size()) && windows[static_cast<std::size_t>(row)])
        ActivateChild(windows[static_cast<std::size_t>(row)]);
}

// The first recent-file action stays where the resource placed it. The actions for the ids after
// it, up to ID_FILE_MRU_FILE4, are taken out and inserted again for each entry, ahead of the item
// that followed the first. Example with entries "a.txt" and "b.txt": the first action reads "&1
// a.txt" and the next id's action "&2 b.txt" is placed right after it. With no entries, the first
// action reads "Recent File" and is disabled.
void MainFrame::UpdateRecentFileMenu(QMenu* menu) {
    const QStringList entries = m_pApp ? m_pApp->GetRecentFileEntries() : QStringList();
    QAction* first = m_pRouter->Action(ID_FILE_MRU_FILE1);
    for (int i = 1; i <= ID_FILE_MRU_FILE4 - ID_FILE_MRU_FILE1; ++i) {
        if (m_pRouter->HasAction(ID_FILE_MRU_FILE1 + i))
            menu->removeAction(m_pRouter->Action(ID_FILE_MRU_FILE1 + i));
    }
    if (entries.isEmpty()) {
        first->setText(QStringLiteral("Recent File"));
        first->setEnabled(false);
        return;
    }
    const QList<QAction*> actions = menu->actions();
    const qsizetype at = actions.indexOf(first);
    // When the first action is last in the menu, before is null and insertAction appends the
    // actions at the end.
    QAction* before = at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr;
    for (int i = 0; i < entries.size() && i <= ID_FILE_MRU_FILE4 - ID_FILE_MRU_FILE1; ++i) {
        QAction* action = m_pRouter->Action(ID_FILE_MRU_FILE1 + i);
        QString shown = entries[i];
        shown.replace('&', QStringLiteral("&&"));
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        action->setEnabled(true);
        if (i > 0)
            menu->insertAction(before, action);
    }
}

void MainFrame::closeEvent(QCloseEvent* event) {
    // After DestroyWindow has run, any later close is accepted without asking again.
    if (m_bDestroyed) {
        event->accept();
        return;
    }
    // Closing is refused, and nothing is torn down, when SaveAllModified returns false.
    if (m_pApp && !m_pApp->SaveAllModified()) {
        event->ignore();
        return;
    }
    if (m_pApp)
        m_pApp->CloseAllDocuments(false);
    DestroyWindow();
    event->accept();
}

void MainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted, so a drop always brings URLs to read.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* event) {
    activateWindow();
    OnDropFiles(event->mimeData()->urls());
    event->acceptProposedAction();
}

void MainFrame::OnDropFiles(const QList<QUrl>& urls) {
    if (!m_pApp)
        return;
    // Opening a file reads it whole: each passes the boundary that reports running out, as File > Open does.
    for (const QUrl& url : urls) {
        // URLs that are not local files are skipped.
        if (url.isLocalFile())
            RunGuarded(QStringLiteral("opening %1").arg(url.fileName()),
                       [this, &url] { m_pApp->OpenDocumentFile(url.toLocalFile()); });
    }
}

void MainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    update();
}

bool MainFrame::SwitchWindowByKey(QObject* watched, const QKeyEvent* key) {
    // Ctrl+Tab goes to the window active before, again and again further back while Ctrl is held;
    // Ctrl+Shift+Tab the other way. The MDI area would do it only among the windows it holds.
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || !(key->modifiers() & Qt::ControlModifier))
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys aimed at a widget inside this window count. With fewer than two windows the key
    // goes on to its target.
    if (m_bDestroyed || !widget || widget->window() != this || m_recent.size() < 2)
        return false;
    // The first Ctrl+Tab of a run takes a snapshot of m_recent, with the active window at index 0.
    // Later presses walk the same snapshot until Ctrl is released.
    if (m_switching.empty()) {
        m_switching.assign(m_recent.begin(), m_recent.end());
        m_nSwitchedTo = 0;
    }
    const int n = static_cast<int>(m_switching.size());
    const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    for (int tried = 0; tried < n; ++tried) {
        // Worked example with the recent order D, C, B: Tab moves to index 1 (C), Tab again to
        // index 2 (B), and Shift+Tab back to C. The double modulo keeps backward steps in range:
        // from 0 with n = 3, ((0 - 1) % 3 + 3) % 3 = 2.
        m_nSwitchedTo = ((m_nSwitchedTo + (back ? -1 : 1)) % n + n) % n;
        // Closed windows are null QPointers and are skipped, as is the active window.
        if (ChildFrame* frame = m_switching[static_cast<std::size_t>(m_nSwitchedTo)]) {
            if (frame != MDIGetActive()) {
                ActivateChild(frame);
                break;
            }
        }
    }
    // The key is consumed even when no other window could be activated, so the focused widget
    // never sees Ctrl+Tab.
    return true;
}

// Installed on the application, the filter sees events for every object. Most cases only ask the
// router to refresh command state, and the base call lets each event go on to its target.
bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowTitleChange:
        // The MDI area writes its own "title - [child]" over this window's title when a child is maximised
        // or restored, from a title it kept earlier: the title always follows the active window instead.
        if (watched == this && !m_bDestroyed)
            OnUpdateFrameTitle();
        break;
    case QEvent::WindowStateChange:
        // A window maximised or restored: the covered windows leave the area or come back.
        if (!m_bDestroyed && dynamic_cast<ChildFrame*>(watched)) {
            // The title shows "[Title]" only while the active window is maximised.
            if (watched == MDIGetActive())
                OnUpdateFrameTitle();
            ScheduleCatchUp();
        }
        break;
    case QEvent::KeyPress:
        if (SwitchWindowByKey(watched, static_cast<QKeyEvent*>(event)))
            return true;
        // Any key or mouse press may change which commands apply, so the router is asked for an
        // update.
        m_pRouter->RequestUpdate();
        break;
    case QEvent::KeyRelease:
        // Releasing Ctrl ends a Ctrl+Tab run; the next run takes a fresh snapshot of the
        // activation order.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control)
            m_switching.clear();
        m_pRouter->RequestUpdate();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        m_pRouter->RequestUpdate();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace fw
