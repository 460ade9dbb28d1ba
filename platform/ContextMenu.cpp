/*
 * Builds a QMenu from the first popup of a menu resource, shows it or hands it to a test chooser,
 * and sends the chosen leaf item's id through the main frame's CommandRouter.
 */
#include "ContextMenu.h"

#include "CommandRouter.h"
#include "MainFrame.h"
#include "Resources.h"

#include <QAction>
#include <QMenu>

namespace fw {

namespace {

std::function<QAction*(QMenu&)>& Chooser() {
    // Function-local static, so the chooser exists on first use whatever the order of static
    // initialisation.
    static std::function<QAction*(QMenu&)> chooser;
    return chooser;
}

// The popup's own items carry the resource's texts; enabling comes from the route as it is now.
void Fill(QMenu& menu, const std::vector<MenuItem>& items, CommandRouter& router) {
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) {
            menu.addSeparator();
        } else if (item.IsPopup()) {
            Fill(*menu.addMenu(item.text), item.items, router);
        } else {
            QAction* action = menu.addAction(item.text);
            action->setData(item.id);
            // The enabled state is read once, as the menu is built; nothing here refreshes it
            // while the popup is open.
            action->setEnabled(router.Query(item.id).m_bEnabled);
        }
    }
}

} // namespace

bool TrackPopupMenu(QWidget* from, int menuResourceId, const QPoint& globalPos) {
    MainFrame* frame = from ? dynamic_cast<MainFrame*>(from->window()) : nullptr;
    const std::vector<MenuItem> menus = LoadMenu(menuResourceId);
    if (!frame || menus.empty() || !menus.front().IsPopup())
        return false;
    CommandRouter& router = frame->Router();
    QMenu menu(frame);
    Fill(menu, menus.front().items, router);
    QAction* chosen = Chooser() ? Chooser()(menu) : menu.exec(globalPos);
    // Separators and submenu entries carry no data, so only leaf commands pass; a disabled item
    // returned by a chooser is refused too.
    if (!chosen || !chosen->isEnabled() || !chosen->data().isValid())
        return false;
    return router.Execute(chosen->data().toInt());
}

void SetPopupChooser(std::function<QAction*(QMenu&)> chooser) {
    Chooser() = std::move(chooser);
}

} // namespace fw
