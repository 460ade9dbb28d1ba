// The right-button menu of the plot, result and alignment views: the first popup of a menu resource,
// shown at the pointer, its commands sent along the main frame's command route (the active view first).
#pragma once

#include <QPoint>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace fw {

// Shows the popup at globalPos and runs the chosen command along the route of the main frame that `from`
// lies in; false when there was nothing to show or nothing was chosen.
bool TrackPopupMenu(QWidget* from, int menuResourceId, const QPoint& globalPos);

// Tests choose from the popup instead of showing it: the chooser gets the built menu and returns the
// action to trigger, or null for none. An empty function restores the real popup.
void SetPopupChooser(std::function<QAction*(QMenu&)> chooser);

} // namespace fw
