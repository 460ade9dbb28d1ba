// Running the independent reference tools (Biopython, EMBOSS, poppler, LibreOffice, emf2svg) from a test.
//
// A reference tool that is not installed skips its test, visibly: ctest reports the test program as skipped.
// Where the tools are known to be installed (TARVELLE_REQUIRE_TOOLS=1, which test.sh sets after installing
// them) a missing tool fails the test instead. A tool that is there but fails always fails the test, with
// its error output.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testtools {

// One run of a shell command.
struct ToolRun {
    std::string output; // standard output, whole
    std::string errors; // error output, whole
    int status = -1;    // exit status; -1 when it could not be started or did not exit
};

ToolRun Run(const std::string& command);
// The command's standard output, whole; empty when it cannot be started. `status` gets its exit status.
std::string RunCommand(const std::string& command, int* status = nullptr);

// A reference tool's standard output. A run that does not exit with 0 fails the calling test, showing the
// command and its error output; the output is then empty.
std::string RunTool(const std::string& command);
// The same output split into lines, without their line ends.
std::vector<std::string> ToolLines(const std::string& command);
std::vector<std::string> OutputLines(const std::string& command);

// Whether Debian's Python (/usr/bin/python3) imports the module.
bool PythonHasModule(const std::string& module);
// Whether the program is an executable file in one of the PATH folders.
bool HaveProgram(const std::string& program);

// TARVELLE_REQUIRE_TOOLS=1: every reference tool must be there.
bool ToolsRequired();

// The C locale of the process (LC_ALL) becomes kCommaLocale, which writes a decimal comma. False, with the
// locale unchanged, when that locale is not installed; scripts/deps.sh generates it.
inline constexpr const char* kCommaLocale = "de_DE.UTF-8";
bool SetCommaLocale();

} // namespace testtools

// Skips the test when `present` is false, naming the missing tool and its Debian package; fails it instead
// when the tools are required.
#define TARVELLE_NEED_TOOL(present, what)                                                                              \
    do {                                                                                                               \
        if (!(present)) {                                                                                              \
            if (::testtools::ToolsRequired())                                                                          \
                FAIL() << what << " is missing, and TARVELLE_REQUIRE_TOOLS asks for every reference tool";             \
            GTEST_SKIP() << what << " is not installed";                                                               \
        }                                                                                                              \
    } while (false)

#define TARVELLE_NEED_PROGRAM(program, package)                                                                        \
    TARVELLE_NEED_TOOL(::testtools::HaveProgram(program), program << " (Debian package " << package << ")")

#define TARVELLE_NEED_PYTHON_MODULE(module)                                                                            \
    TARVELLE_NEED_TOOL(::testtools::PythonHasModule(module),                                                           \
                       "Python module " << module << " for /usr/bin/python3 (Debian package python3-biopython)")
