// Menu bars, the accelerator table and the toolbar, keyed by resource id.
#pragma once

#include "Resources.h"

#include <vector>

std::vector<fw::MenuItem> MenuResource(int id);
std::vector<fw::Accelerator> AcceleratorResource(int id);
// Command ids of the toolbar's buttons in order, 0 for a gap.
std::vector<int> ToolbarResource(int id);
