/*
 * Answers the framework's resource queries by forwarding each ResourceSource override to one of
 * the program's table functions. TarvelleResources hands out a single function-local static
 * instance, built on the first call and kept until exit, so the returned reference stays valid.
 */
#include "TarvelleResources.h"

#include "Icons.h"
#include "Menus.h"
#include "StringTable.h"

namespace {

class Tables final : public fw::ResourceSource {
public:
    QString String(int id) const override { return StringTableEntry(id); }
    std::vector<fw::MenuItem> Menu(int id) const override { return MenuResource(id); }
    std::vector<fw::Accelerator> Accelerators(int id) const override { return AcceleratorResource(id); }
    std::vector<int> Toolbar(int id) const override { return ToolbarResource(id); }
    QIcon ToolbarIcon(int commandId) const override { return ToolbarButtonIcon(commandId); }
    QIcon Icon(int id) const override { return ProgramIcon(id); }
};

} // namespace

const fw::ResourceSource& TarvelleResources() {
    static const Tables tables;
    return tables;
}
