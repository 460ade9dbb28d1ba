// The toolbar's button images and the program's icon, drawn at run time.
#pragma once

#include <QIcon>

QIcon ToolbarButtonIcon(int commandId);
// The program's icon (resource 128) and the About box's picture (141).
QIcon ProgramIcon(int id);
