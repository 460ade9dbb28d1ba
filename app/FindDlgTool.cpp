/*
 * Supplies the shared base of the find dialogs: a modeless dialog that becomes a tool window of
 * its owner on first show, a map from resource ids to its controls, and helpers that build the
 * find buttons and the scope choice. Each button calls the subclass's OnButton with its id, and
 * the subclasses reach the current sequence view through ActiveSequenceView.
 */
#include "FindDlgTool.h"

#include "FailureBoundary.h"
#include "MainFrame.h"
#include "ResourceIds.h"
#include "TarvelleApp.h"
#include "TarvelleView.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CFindToolDialog::CFindToolDialog(const QString& caption) {
    setWindowTitle(caption);
    setModal(false);
}

void CFindToolDialog::ShowOver(QWidget* owner) {
    if (!m_bCreated) {
        // A tool window of the main window: it stays above it, leaves the taskbar alone and goes with it.
        setParent(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        if (CanBeTranslucent())
            setWindowOpacity(kOpacity / 255.0);
        m_bCreated = true;
    }
    // Resized first so the width and height used for centring are current.
    adjustSize();
    if (owner) {
        const QPoint centre = owner->frameGeometry().center();
        // Puts the dialog's centre on the owner's frame centre; without an owner it stays where it
        // was.
        move(centre - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
}

QWidget* CFindToolDialog::GetDlgItem(int id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

bool CFindToolDialog::CanBeTranslucent() {
    const QString platform = QGuiApplication::platformName();
    // Any platform name starting with wayland, and offscreen, minimal and vnc count as not
    // translucent; every other name does.
    return !platform.startsWith(QLatin1String("wayland")) && platform != QLatin1String("offscreen") &&
           platform != QLatin1String("minimal") && platform != QLatin1String("vnc");
}

void CFindToolDialog::SetDlgItem(int id, QWidget* control) {
    m_items[id] = control;
}

void CFindToolDialog::AddFindButtons(QBoxLayout* layout, const QString& nextText, int findId, int nextId) {
    auto* find = new QPushButton(QStringLiteral("Find"));
    auto* next = new QPushButton(nextText);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    find->setDefault(true);
    // A search runs over the whole sequence: it passes the boundary that reports running out.
    connect(find, &QPushButton::clicked, this,
            fw::Guarded(QStringLiteral("Find"), [this, findId] { OnButton(findId); }));
    connect(next, &QPushButton::clicked, this, fw::Guarded(nextText, [this, nextId] { OnButton(nextId); }));
    // Cancel only closes the dialog, under an id shared by every find dialog.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(find);
    layout->addWidget(next);
    layout->addWidget(cancel);
    SetDlgItem(findId, find);
    SetDlgItem(nextId, next);
    SetDlgItem(IDCANCEL_FIND, cancel);
}

QGroupBox* CFindToolDialog::MakeScopeBox(const QString& title, QRadioButton* global, QRadioButton* fromCursor,
                                         int globalId, int fromCursorId) {
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(global);
    layout->addWidget(fromCursor);
    // Parented to the dialog so it outlives this call; its exclusive buttons keep at most one
    // scope checked.
    auto* scope = new QButtonGroup(this);
    scope->addButton(global, 0);
    scope->addButton(fromCursor, 1);
    SetDlgItem(globalId, global);
    SetDlgItem(fromCursorId, fromCursor);
    return box;
}

CTarvelleView* CFindToolDialog::ActiveSequenceView() {
    fw::MainFrame* main = theApp.GetMainWnd();
    // Null both without a main window and when the active view is not a CTarvelleView.
    return main ? dynamic_cast<CTarvelleView*>(main->GetActiveView()) : nullptr;
}

void CFindToolDialog::RequestCommandUpdate() {
    theApp.RequestCommandUpdate();
}
