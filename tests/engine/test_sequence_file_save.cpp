// Saving a sequence never loses the file it replaces.
#include "AtomicFile.h"
#include "SequenceFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Native-form text that is the file's content before every save; comparing the file against it
// shows whether a failed save changed anything.
const std::string kOld = "Tarvelle;Version 3.09;D;L;the old file;GATTACA";

class SaveTest : public testing::TestWithParam<SequenceFileForm> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvelle-save-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The extension is the parameter form's, and the saves below pass Unknown, so the path's
        // extension is the only thing that differs between instances.
        path = (dir / ("keep." + std::string(SequenceFileFormExtension(GetParam())))).string();
        ASSERT_TRUE(WriteFileAtomically(path, kOld));
    }
    void TearDown() override {
        // Owner rights are added back first, so remove_all can enter and empty a folder a test
        // left without write or search permission.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    // One entry means only the target remains: no temporary file was left beside it.
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    std::string Contents() const {
        std::string bytes;
        EXPECT_TRUE(ReadRegularFile(path, bytes));
        return bytes;
    }
    fs::path dir;
    std::string path;
};

TEST_P(SaveTest, SuccessReplacesFileAndLeavesNoTemporary) {
    ASSERT_TRUE(WriteSequenceFile(path, SequenceFileForm::Unknown, "ACGT", 'D', 'C'));
    const SequenceFileContent back = ReadSequenceFile(path);
    EXPECT_EQ(back.sequence, "ACGT");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_P(SaveTest, WriteThatFailsPartWayKeepsOldFile) {
    // A file-size limit stops the write part way, as a full disk would, even for root.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write crosses the file-size limit; with it
    // ignored, the write fails with an error instead, so the save can report the failure.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 100 bytes is far below the 5000 letters written next, so the write stops part way.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteSequenceFile(path, SequenceFileForm::Unknown, std::string(5000, 'A'), 'D', 'L');
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the signal are restored before any check, so a failing EXPECT cannot leave
    // later tests under the 100-byte limit.
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(Contents(), kOld);
    EXPECT_EQ(FilesInFolder(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Forms, SaveTest,
                         testing::Values(SequenceFileForm::Native, SequenceFileForm::Text, SequenceFileForm::Fasta,
                                         SequenceFileForm::Gcg, SequenceFileForm::GenBank),
                         [](const testing::TestParamInfo<SequenceFileForm>& info) {
                             return std::string(SequenceFileFormExtension(info.param));
                         });

// Root writes into read-only folders, so as root the save runs in a child process that has given up root
// for "nobody", to whom the test's folder (mode 0755, owned by root) is read-only.
TEST(Save, ReadOnlyFolderKeepsOldFile) {
    const fs::path dir = fs::temp_directory_path() / ("tarvelle-readonly-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    const std::string path = (dir / "keep.fas").string();
    ASSERT_TRUE(WriteFileAtomically(path, kOld));
    // The file's own bits let "nobody" write it: only the folder stands in the way.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    bool written = true;
    // As root the save runs in a forked child; otherwise the folder itself is made owner read and
    // search only (0500) for the one save and given its rights back right after.
    if (::geteuid() == 0) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child reports by exit code: 2 when it could not give up root, 1 when the save
            // succeeded, 0 when it was refused. The group is set before the user, since once root
            // is given up the group can no longer be changed, and _exit skips the exit handlers of
            // the copied test process.
            constexpr uid_t kNobody = 65534;
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(2);
            ::_exit(WriteSequenceFile(path, SequenceFileForm::Unknown, "ACGT", 'D', 'L') ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 2) << "could not give up root";
        written = WEXITSTATUS(status) == 1;
    } else {
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        written = WriteSequenceFile(path, SequenceFileForm::Unknown, "ACGT", 'D', 'L');
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    }
    EXPECT_FALSE(written);
    std::string bytes;
    EXPECT_TRUE(ReadRegularFile(path, bytes));
    EXPECT_EQ(bytes, kOld);
    // Only keep.fas may remain, so the refused save left no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

TEST(Save, MissingFolderFails) {
    // A folder that does not exist must make the save return false.
    EXPECT_FALSE(
        WriteSequenceFile("/nonexistent-folder-of-tarvelle/x.fas", SequenceFileForm::Unknown, "ACGT", 'D', 'L'));
}

} // namespace
