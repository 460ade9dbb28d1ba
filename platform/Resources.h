// The program's resources (string table, menus, accelerators, toolbars, icons) as data keyed by numeric ids.
// The program installs its tables once at start-up; the framework reads them through these calls.
#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QString>

#include <vector>

namespace fw {

// A menu item: a command (id and text), a popup (text and items) or a separator (no id, no text).
struct MenuItem {
    QString text;
    int id = 0;
    std::vector<MenuItem> items;

    bool IsSeparator() const { return id == 0 && text.isEmpty(); }
    bool IsPopup() const { return id == 0 && !text.isEmpty(); }
};

struct Accelerator {
    QKeySequence keys;
    int id = 0;
};

class ResourceSource {
public:
    virtual ~ResourceSource() = default;
    // Empty when the table has no such string.
    virtual QString String(int id) const = 0;
    virtual std::vector<MenuItem> Menu(int id) const = 0;
    virtual std::vector<Accelerator> Accelerators(int id) const = 0;
    // Command ids of a toolbar's buttons in order, 0 for a separator.
    virtual std::vector<int> Toolbar(int id) const = 0;
    virtual QIcon ToolbarIcon(int commandId) const = 0;
    virtual QIcon Icon(int id) const = 0;
};

void SetResourceSource(const ResourceSource* source);
const ResourceSource* GetResourceSource();

QString LoadString(int id);
std::vector<MenuItem> LoadMenu(int id);
std::vector<Accelerator> LoadAccelerators(int id);
std::vector<int> LoadToolbar(int id);

} // namespace fw
