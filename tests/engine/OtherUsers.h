// Runs a write as another user of a shared machine: a child process that has given up root for the ids of a
// member of a lab group, so that files of other users, shared groups and planted links can be made as root and
// then met as that member meets them. Only root can do this; the tests that need it skip otherwise.
#pragma once

#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testtools {

// Made-up ids (the kernel needs no account behind them): the saver, the other member who owns the shared
// file, the owner of a shared folder, the lab group and the saver's own primary group.
constexpr uid_t kSaver = 60001;
constexpr uid_t kOtherMember = 60002;
constexpr uid_t kFolderOwner = 60003;
constexpr gid_t kLabGroup = 60100;
constexpr gid_t kSaverGroup = 60101;

struct UserIds {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

// The saver: its own primary group, and a member of the lab group.
inline UserIds Saver() {
    return {kSaver, kSaverGroup, {kSaverGroup, kLabGroup}};
}

inline bool CanBecomeOtherUsers() {
    return ::geteuid() == 0;
}

// The result of `work`, run as `ids` in a child process, in `result`. `work` must not use assertions: in the
// child they would be lost.
inline testing::AssertionResult RunAsUser(const UserIds& ids, const std::function<bool()>& work, bool& result) {
    const pid_t child = ::fork();
    if (child < 0)
        return testing::AssertionFailure() << "fork failed";
    if (child == 0) {
        if (::setgroups(ids.groups.size(), ids.groups.data()) != 0 || ::setresgid(ids.gid, ids.gid, ids.gid) != 0 ||
            ::setresuid(ids.uid, ids.uid, ids.uid) != 0 || ::geteuid() != ids.uid)
            ::_exit(2);
        ::_exit(work() ? 1 : 0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return testing::AssertionFailure() << "the writer as another user did not end normally";
    if (WEXITSTATUS(status) == 2)
        return testing::AssertionFailure() << "could not take on the other user's ids";
    result = WEXITSTATUS(status) == 1;
    return testing::AssertionSuccess();
}

} // namespace testtools
