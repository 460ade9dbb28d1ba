// The program's resource tables, installed into the framework at start-up.
#pragma once

#include "ResourceIds.h"
#include "Resources.h"

const fw::ResourceSource& TarvelleResources();
