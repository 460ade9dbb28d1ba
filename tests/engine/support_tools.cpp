/*
 * Runs shell commands for the tests and reports on the reference tools. Run is the one place a
 * command is started: it sends the command's error output to a temporary file and reads standard
 * output through a pipe. RunCommand, RunTool and the line splitters build on Run, and RunTool adds
 * a test failure for a nonzero status. The other functions check PATH, the Python install, an
 * environment switch and the locale. A listener added when the program starts prints the line by
 * which ctest counts a program as skipped.
 */
#include "ToolSupport.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace testtools {

ToolRun Run(const std::string& command) {
    ToolRun run;
    // mkstemp replaces the six X's in place, so the array must be writable, and afterwards it
    // holds the file's name; the file is closed at once because only the shell writes to it.
    char errorPath[] = "/tmp/tarvelle_tool_errors_XXXXXX";
    const int errorFile = ::mkstemp(errorPath);
    if (errorFile < 0)
        return run;
    ::close(errorFile);
    // The braces send the error output of the whole command, a pipeline or a list too, to the file.
    const std::string wrapped = "{ " + command + "\n} 2>'" + errorPath + "'";
    FILE* pipe = ::popen(wrapped.c_str(), "r");
    if (pipe != nullptr) {
        char buffer[65536];
        std::size_t n;
        // Standard output is read whole before pclose, which waits for the shell, so the error
        // file is complete when it is read below.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.output.append(buffer, n);
        const int raw = ::pclose(pipe);
        // A command killed by a signal, or a failed pclose, gives -1, the same as a command never
        // started, so a caller that treats any nonzero status as failure catches both.
        run.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
    }
    // The error file is read even when popen failed; it is then empty, as mkstemp made it.
    std::ifstream errors(errorPath, std::ios::binary);
    run.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    ::unlink(errorPath);
    return run;
}

std::string RunCommand(const std::string& command, int* status) {
    ToolRun run = Run(command);
    if (status)
        *status = run.status;
    return std::move(run.output);
}

namespace {

// getline drops each line end but keeps a last line that has none, and empty text gives no lines;
// for example "a\nb" gives {"a", "b"}.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

std::string RunTool(const std::string& command) {
    ToolRun run = Run(command);
    if (run.status != 0) {
        ADD_FAILURE() << "the reference tool failed (exit status " << run.status << "): " << command
                      << "\nits error output:\n"
                      << run.errors;
        return {};
    }
    return std::move(run.output);
}

std::vector<std::string> ToolLines(const std::string& command) {
    return Lines(RunTool(command));
}

std::vector<std::string> OutputLines(const std::string& command) {
    return Lines(RunCommand(command));
}

bool PythonHasModule(const std::string& module) {
    return ::access("/usr/bin/python3", X_OK) == 0 &&
           std::system(("/usr/bin/python3 -c 'import " + module + "' >/dev/null 2>&1").c_str()) == 0;
}

bool HaveProgram(const std::string& program) {
    const char* path = std::getenv("PATH");
    // Without PATH the search falls back to /usr/bin and /bin.
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

bool ToolsRequired() {
    const char* value = std::getenv("TARVELLE_REQUIRE_TOOLS");
    // Only the exact value 1 counts; "yes" or "0" leave the tools optional.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

bool SetCommaLocale() {
    // The name is copied before the next setlocale call, which may overwrite the string it
    // returned.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, kCommaLocale) == nullptr)
        return false;
    // A locale that loads but still writes a point is undone, so true always means a decimal
    // comma.
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        std::setlocale(LC_ALL, before.c_str());
        return false;
    }
    return true;
}

namespace {

// ctest reports a test program as skipped when its output holds this line (the tests' CMake file sets the
// pattern); a program with a failure never prints it, so the failure stays a failure.
class SkipReport : public testing::EmptyTestEventListener {
    void OnTestProgramEnd(const testing::UnitTest& unit) override {
        // The ad hoc result holds failures outside any test, such as in a global setup, which
        // failed_test_count does not count.
        if (unit.skipped_test_count() > 0 && unit.failed_test_count() == 0 && !unit.ad_hoc_test_result().Failed())
            std::cout << "Tarvelle test program: " << unit.skipped_test_count() << " skipped, none failed" << std::endl;
    }
};

// The listener is appended during static initialisation, before the tests run, and the listener
// list takes ownership of it.
const bool g_skipReport = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new SkipReport);
    return true;
}();

} // namespace

} // namespace testtools
