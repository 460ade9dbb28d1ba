#include "CommandRouter.h"

#include "FailureBoundary.h"
#include "Resources.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <new>

namespace fw {

CommandRouter::CommandRouter(QWidget* window) : QObject(window), m_window(window) {
    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(0);
    connect(&m_updateTimer, &QTimer::timeout, this, &CommandRouter::UpdateAll);
}

QAction* CommandRouter::Action(int id) {
    auto it = m_actions.find(id);
    if (it != m_actions.end())
        return it->second;
    auto* action = new QAction(m_window);
    action->setData(id);
    const QString prompt = LoadString(id);
    const qsizetype brk = prompt.indexOf('\n');
    action->setStatusTip(brk < 0 ? prompt : prompt.left(brk));
    if (brk >= 0)
        action->setToolTip(prompt.mid(brk + 1));
    // The command's picture, on its toolbar button and beside its menu item.
    if (const ResourceSource* resources = GetResourceSource())
        action->setIcon(resources->ToolbarIcon(id));
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    m_window->addAction(action);
    m_actions.emplace(id, action);
    Apply(action, Query(id));
    return action;
}

std::vector<int> CommandRouter::ActionIds() const {
    std::vector<int> ids;
    for (const auto& [id, action] : m_actions)
        ids.push_back(id);
    return ids;
}

bool CommandRouter::Execute(int id) {
    if (!m_chain)
        return false;
    // The one boundary: a command whose work runs out of memory or threads is reported, and the program goes on.
    // The rules and the chain of targets are asked inside it too: both allocate.
    bool handled = false;
    bool enabled = false;
    const bool done = RunGuarded(CommandName(id), [&] {
        // An accelerator reaches a command whose item may be stale: ask the rules first.
        if (!Query(id).m_bEnabled)
            return;
        enabled = true;
        for (CommandTarget* target : m_chain()) {
            if (target && target->ExecuteCommand(id)) {
                handled = true;
                return;
            }
        }
    });
    if (!done || !enabled)
        return !done;
    if (handled)
        RequestUpdate();
    return handled;
}

QString CommandRouter::CommandName(int id) const {
    // The menu's words without the mnemonic, the keys and the dots; else the prompt's short form, else its line.
    QString name;
    if (auto it = m_actions.find(id); it != m_actions.end())
        name = it->second->text();
    if (name.isEmpty()) {
        const QString prompt = LoadString(id);
        const qsizetype brk = prompt.indexOf('\n');
        name = brk < 0 ? prompt : prompt.mid(brk + 1);
    }
    name = name.left(name.indexOf('\t')).remove('&').trimmed();
    while (name.endsWith('.'))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("this command") : name;
}

CmdUI CommandRouter::Query(int id) const {
    CmdUI ui(id);
    if (!m_chain)
        return ui;
    // The first update rule along the route decides, wherever the handler sits (a document rules commands
    // its view handles); a command that nobody along the route handles stays disabled whatever a rule says.
    const std::vector<CommandTarget*> chain = m_chain();
    bool handled = false;
    for (CommandTarget* target : chain)
        handled = handled || (target && target->HasHandler(id));
    for (CommandTarget* target : chain) {
        if (target && target->ApplyUpdateRule(ui)) {
            if (!handled)
                ui.Enable(false);
            return ui;
        }
    }
    ui.Enable(handled);
    return ui;
}

void CommandRouter::UpdateAll() {
    for (const auto& [id, action] : m_actions)
        Apply(action, Query(id));
}

void CommandRouter::UpdateActions(const QList<QAction*>& actions) {
    for (QAction* action : actions) {
        bool ok = false;
        const int id = action->data().toInt(&ok);
        if (ok && m_actions.count(id) && m_actions.at(id) == action)
            Apply(action, Query(id));
    }
}

void CommandRouter::RequestUpdate() {
    // Asked after a command is done: a timer that finds no memory leaves the items to the next request, never a
    // done command reported as stopped.
    try {
        if (!m_updateTimer.isActive())
            m_updateTimer.start();
    } catch (const std::bad_alloc&) {
    }
}

void CommandRouter::WatchMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateActions(menu->actions()); });
}

void CommandRouter::Apply(QAction* action, const CmdUI& ui) {
    action->setEnabled(ui.m_bEnabled);
    if (ui.m_bChecked != action->isChecked() || action->isCheckable()) {
        action->setCheckable(ui.m_bChecked || action->isCheckable());
        action->setChecked(ui.m_bChecked);
    }
    if (ui.m_text)
        action->setText(*ui.m_text);
}

} // namespace fw
