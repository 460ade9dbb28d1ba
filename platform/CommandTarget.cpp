/*
 * Keeps one entry per command id holding a handler and an update rule, which the route asks in
 * turn: UpdateCommand and ApplyUpdateRule fill a CmdUI, and ExecuteCommand runs the handler.
 */
#include "CommandTarget.h"

namespace fw {

void CommandTarget::OnCommand(int id, Handler handler, UpdateRule update) {
    Entry& e = m_commands[id];
    e.handler = std::move(handler);
    // An empty rule leaves any rule set earlier by OnUpdateCommand in place, so the two calls may
    // come in either order.
    if (update)
        e.update = std::move(update);
}

void CommandTarget::OnUpdateCommand(int id, UpdateRule update) {
    m_commands[id].update = std::move(update);
}

bool CommandTarget::HasHandler(int id) const {
    auto it = m_commands.find(id);
    return it != m_commands.end() && it->second.handler;
}

bool CommandTarget::HasUpdateRule(int id) const {
    auto it = m_commands.find(id);
    return it != m_commands.end() && it->second.update;
}

bool CommandTarget::ExecuteCommand(int id) {
    auto it = m_commands.find(id);
    if (it == m_commands.end() || !it->second.handler)
        return false;
    // Copy first: a handler may close the window that owns this target.
    Handler handler = it->second.handler;
    handler();
    return true;
}

bool CommandTarget::ApplyUpdateRule(CmdUI& ui) {
    auto it = m_commands.find(ui.m_nID);
    if (it == m_commands.end() || !it->second.update)
        return false;
    ui.Enable(true);
    it->second.update(ui);
    return true;
}

bool CommandTarget::UpdateCommand(CmdUI& ui) {
    auto it = m_commands.find(ui.m_nID);
    if (it == m_commands.end())
        return false;
    // The rule takes precedence and the command is enabled before it runs, so a rule that never
    // calls Enable leaves it on; a handler alone just enables it, and an entry with neither leaves
    // ui untouched.
    if (it->second.update) {
        ui.Enable(true);
        it->second.update(ui);
        return true;
    }
    if (it->second.handler) {
        ui.Enable(true);
        return true;
    }
    return false;
}

} // namespace fw
