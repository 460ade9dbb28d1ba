// The toolbar's button images and the program's icon, drawn at run time.
#pragma once

#include <QIcon>

QIcon ToolbarButtonIcon(int commandId);
// The program's icon (resource 128) and the About box's picture (141).
QIcon ProgramIcon(int id);
// The sequence choice's 16 by 16 item icons, 396 to 403: DNA, RNA, protein and other, each followed by its
// refused twin (the same letter, greyed and struck through). A null icon for any other id.
QIcon AlignItemIcon(int id);
