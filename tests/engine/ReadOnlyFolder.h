// Runs a write where a folder is read-only to the writer. Root writes into read-only folders, so as root the
// call runs in a child process that has given up root for "nobody", to whom the folder (made by root, mode
// 0755) is read-only; any other user runs it here with the folder's write bits taken away for the call.
#pragma once

#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testtools {

// The result of `write` in `written`; a failed assertion when root could not be given up. `write` must not
// use assertions: in a child process they would be lost.
inline testing::AssertionResult WriteAsWriterOfFolder(const std::filesystem::path& folder, bool folderWritable,
                                                      const std::function<bool()>& write, bool& written) {
    namespace fs = std::filesystem;
    const fs::perms readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    if (::geteuid() != 0) {
        fs::permissions(folder, folderWritable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_exec);
        written = write();
        fs::permissions(folder, readable);
        return testing::AssertionSuccess();
    }
    fs::permissions(folder, folderWritable ? fs::perms::all : readable);
    const pid_t child = ::fork();
    if (child < 0)
        return testing::AssertionFailure() << "fork failed";
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 || ::geteuid() == 0)
            ::_exit(2);
        ::_exit(write() ? 1 : 0);
    }
    int status = 0;
    const bool ended = ::waitpid(child, &status, 0) == child && WIFEXITED(status);
    fs::permissions(folder, readable);
    if (!ended)
        return testing::AssertionFailure() << "the unprivileged writer did not end normally";
    if (WEXITSTATUS(status) == 2)
        return testing::AssertionFailure() << "could not give up root";
    written = WEXITSTATUS(status) == 1;
    return testing::AssertionSuccess();
}

inline testing::AssertionResult WriteInReadOnlyFolder(const std::filesystem::path& folder,
                                                      const std::function<bool()>& write, bool& written) {
    return WriteAsWriterOfFolder(folder, false, write, written);
}

// The same writer where it may write: shows that the folder, not the writer, made a write fail.
inline testing::AssertionResult WriteInWritableFolder(const std::filesystem::path& folder,
                                                      const std::function<bool()>& write, bool& written) {
    return WriteAsWriterOfFolder(folder, true, write, written);
}

} // namespace testtools
