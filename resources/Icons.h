// The commands' pictures and the program's icon, drawn at run time; the desktop theme's icon is used where
// one is named for the command and the theme has it.
#pragma once

#include "Commands.h"

#include <QIcon>

// Null for CommandPicture::None.
QIcon CommandPictureIcon(CommandPicture picture);
// The picture of a command of the table; null when it has none.
QIcon ToolbarButtonIcon(int commandId);
// The program's icon (resource 128) and the About box's picture (141).
QIcon ProgramIcon(int id);
