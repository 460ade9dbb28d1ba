// The status bar's text panes as the views write them: 1 selection, 2 position, 3 type, 4 topology.
// Without a status bar (tests, start-up, exit) every call does nothing.
#pragma once

#include <QString>

enum StatusPane : int { kPaneSelection = 1, kPanePosition = 2, kPaneType = 3, kPaneTopology = 4 };

void SetStatusPaneText(int pane, const QString& text);
QString GetStatusPaneText(int pane);
// Panes 1 to 4 empty, as a window without a sequence shows them.
void BlankStatusPanes();
