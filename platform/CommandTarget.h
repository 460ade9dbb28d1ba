// An object in the command route: command id -> handler, with an optional update rule.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <unordered_map>

namespace fw {

// What an update rule sets for one command; a command nobody rules or handles stays disabled.
class CmdUI {
public:
    explicit CmdUI(int id) : m_nID(id) {}
    void Enable(bool on = true) { m_bEnabled = on; }
    void SetCheck(bool on = true) { m_bChecked = on; }
    void SetText(const QString& text) { m_text = text; }

    int m_nID;
    bool m_bEnabled = false;
    bool m_bChecked = false;
    std::optional<QString> m_text;
};

class CommandTarget {
public:
    using Handler = std::function<void()>;
    using UpdateRule = std::function<void(CmdUI&)>;

    virtual ~CommandTarget() = default;

    // Declares a handler; without an update rule the command is enabled while this target is in the route.
    void OnCommand(int id, Handler handler, UpdateRule update = {});
    // Declares only an update rule (the handler sits further along the route).
    void OnUpdateCommand(int id, UpdateRule update);

    bool HasHandler(int id) const;
    bool HasUpdateRule(int id) const;
    // Runs this target's handler; false when it has none.
    bool ExecuteCommand(int id);
    // Applies this target's rule for the command; false when it neither rules nor handles it.
    bool UpdateCommand(CmdUI& ui);
    // Applies only an update rule (the command counts as enabled before the rule runs); false when this
    // target has no rule for the command.
    bool ApplyUpdateRule(CmdUI& ui);

private:
    struct Entry {
        Handler handler;
        UpdateRule update;
    };
    std::unordered_map<int, Entry> m_commands;
};

} // namespace fw
