// Where the commands go: the menu bars and the toolbar, keyed by resource id; the accelerator table. The
// texts and keys come from the command table (Commands.h).
#pragma once

#include "Resources.h"

#include <vector>

std::vector<fw::MenuItem> MenuResource(int id);
std::vector<fw::Accelerator> AcceleratorResource(int id);
// Command ids of the toolbar's buttons in order, 0 for a gap.
std::vector<int> ToolbarResource(int id);
