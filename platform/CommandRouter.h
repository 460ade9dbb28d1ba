// Routes commands from actions (menus, toolbar, accelerators) through the active targets, and runs the
// update pass that enables and checks the actions from the targets' update rules.
#pragma once

#include "CommandTarget.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace fw {

class CommandRouter : public QObject {
    Q_OBJECT
public:
    using Chain = std::function<std::vector<CommandTarget*>()>;

    // Actions are parented to the window so their shortcuts work anywhere inside it.
    explicit CommandRouter(QWidget* window);

    void SetChain(Chain chain) { m_chain = std::move(chain); }

    // The one action of a command id, made on first request with the command's prompt as status tip and
    // tooltip (the text before and after the prompt's line break) and the command's picture as its icon.
    QAction* Action(int id);
    bool HasAction(int id) const { return m_actions.count(id) != 0; }
    std::vector<int> ActionIds() const;

    // Sends the command along the route; false when it is disabled or nobody handles it. Work that fails for
    // memory or a thread is reported here (RunGuarded) and counts as handled.
    bool Execute(int id);
    // The command's words as the user knows them ("Restriction Mapping"), for messages about it.
    QString CommandName(int id) const;
    // The state the update rules give the command now.
    CmdUI Query(int id) const;

    // Applies every rule to its action now.
    void UpdateAll();
    void UpdateActions(const QList<QAction*>& actions);
    // Arms a zero-time update pass (input, focus and selection changes call this).
    void RequestUpdate();
    // Keeps a menu's items current when it is about to show.
    void WatchMenu(QMenu* menu);

private:
    void Apply(QAction* action, const CmdUI& ui);

    QWidget* m_window;
    Chain m_chain;
    std::map<int, QAction*> m_actions;
    QTimer m_updateTimer;
};

} // namespace fw
