// Running the independent reference tools (Biopython, EMBOSS) from a test.
#pragma once

#include <string>
#include <vector>

namespace testtools {

// The command's standard output, whole; empty when it cannot be started. `status` gets its exit status.
std::string RunCommand(const std::string& command, int* status = nullptr);
// The same output split into lines, without their line ends.
std::vector<std::string> OutputLines(const std::string& command);
// Whether Debian's Python (/usr/bin/python3) imports the module.
bool PythonHasModule(const std::string& module);

} // namespace testtools
