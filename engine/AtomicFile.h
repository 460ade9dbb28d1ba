// Replacing a file without ever losing the old one.
#pragma once

#include <string>
#include <string_view>

// Writes the bytes to a temporary file in the target's folder, checks every write, flushes, then renames
// it over the target. Returns false (the old file untouched, the temporary removed) on any failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// Reads a whole file in binary; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
