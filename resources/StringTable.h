#pragma once

#include <QString>

// The string of the id, empty when the table has none.
QString StringTableEntry(int id);
