// Replacing a file must never lose the old one.
#include "AtomicFile.h"
#include "ReadOnlyFolder.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvelle-atomic-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(AtomicFileTest, ReplacesContentAndLeavesNoTemporary) {
    const std::string path = (dir / "a.txt").string();
    ASSERT_TRUE(WriteFileAtomically(path, "first"));
    ASSERT_TRUE(WriteFileAtomically(path, "second"));
    std::string back;
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_EQ(back, "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, FailureInReadOnlyFolderKeepsOldFile) {
    const std::string path = (dir / "keep.txt").string();
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    const auto write = [&] { return WriteFileAtomically(path, "new"); };
    bool written = true;
    ASSERT_TRUE(testtools::WriteInReadOnlyFolder(dir, write, written));
    EXPECT_FALSE(written);
    std::string back;
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_EQ(back, "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // The same writer in a writable folder succeeds: the folder, not the writer, made the difference.
    ASSERT_TRUE(testtools::WriteInWritableFolder(dir, write, written));
    EXPECT_TRUE(written);
}

TEST_F(AtomicFileTest, FailedWriteKeepsOldFile) {
    // A file-size limit makes the write fail part way, as a full disk would, even for root.
    const std::string path = (dir / "full.txt").string();
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteFileAtomically(path, std::string(4096, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    std::string back;
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_EQ(back, "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// Saving over a link writes the file it points to, in that file's folder, and keeps the link and the
// file's permission bits.
TEST_F(AtomicFileTest, SavingOverALinkWritesItsTarget) {
    fs::create_directories(dir / "target");
    fs::create_directories(dir / "links");
    const fs::path target = dir / "target" / "plasmid.fas";
    ASSERT_TRUE(WriteFileAtomically(target.string(), "old"));
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A relative link, and a link to that link.
    fs::create_symlink("../target/plasmid.fas", dir / "links" / "first");
    fs::create_symlink("first", dir / "links" / "second");
    for (const char* name : {"first", "second"}) {
        const fs::path link = dir / "links" / name;
        ASSERT_TRUE(WriteFileAtomically(link.string(), std::string("new via ") + name));
        EXPECT_TRUE(fs::is_symlink(link)) << name;
        std::string back;
        ASSERT_TRUE(ReadWholeFile(target.string(), back));
        EXPECT_EQ(back, std::string("new via ") + name);
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    // No temporary is left in either folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "target"), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "links"), fs::directory_iterator()), 2);
    // A link to a file not yet there creates it.
    fs::create_symlink("../target/new.fas", dir / "links" / "dangling");
    ASSERT_TRUE(WriteFileAtomically((dir / "links" / "dangling").string(), "made"));
    EXPECT_TRUE(fs::is_regular_file(dir / "target" / "new.fas"));
}

// A file written in pieces, its first bytes rewritten last, as a metafile's header is: the old file stays
// whole until the commit, and a writer given up or failing leaves it and no temporary behind.
TEST_F(AtomicFileTest, PieceByPieceWriterReplacesOnlyOnCommit) {
    fs::create_directories(dir / "target");
    const fs::path target = dir / "target" / "map.emf";
    ASSERT_TRUE(WriteFileAtomically(target.string(), "old"));
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("target/map.emf", dir / "link.emf");
    {
        AtomicFileWriter writer((dir / "link.emf").string());
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_TRUE(writer.WriteAt(0, "....BODY"));
        EXPECT_TRUE(writer.WriteAt(8, "-TAIL"));
        EXPECT_TRUE(writer.WriteAt(0, "HEAD"));
        std::string back;
        ASSERT_TRUE(ReadWholeFile(target.string(), back));
        EXPECT_EQ(back, "old");
        ASSERT_TRUE(writer.Commit());
    }
    std::string back;
    ASSERT_TRUE(ReadWholeFile(target.string(), back));
    EXPECT_EQ(back, "HEADBODY-TAIL");
    EXPECT_TRUE(fs::is_symlink(dir / "link.emf"));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        AtomicFileWriter abandoned(target.string());
        EXPECT_TRUE(abandoned.WriteAt(0, "never committed"));
    }
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    {
        rlimit small = saved;
        small.rlim_cur = 16;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        AtomicFileWriter full(target.string());
        const bool wrote = full.WriteAt(0, std::string(4096, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_FALSE(wrote);
        EXPECT_FALSE(full.Commit());
    }
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(ReadWholeFile(target.string(), back));
    EXPECT_EQ(back, "HEADBODY-TAIL");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "target"), fs::directory_iterator()), 1);
    EXPECT_FALSE(AtomicFileWriter((dir / "missing" / "x.emf").string()).IsOpen());
}

TEST_F(AtomicFileTest, RegularFileReadRefusesPipesDevicesAndLargeFiles) {
    const std::string path = (dir / "a.txt").string();
    ASSERT_TRUE(WriteFileAtomically(path, "0123456789"));
    std::string bytes = "x";
    ASSERT_TRUE(ReadRegularFile(path, bytes));
    EXPECT_EQ(bytes, "0123456789");
    EXPECT_TRUE(ReadRegularFile(path, bytes, 10));
    EXPECT_FALSE(ReadRegularFile(path, bytes, 9));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(ReadRegularFile("/dev/zero", bytes));
    EXPECT_FALSE(ReadRegularFile(dir.string(), bytes));
    EXPECT_FALSE(ReadRegularFile((dir / "absent").string(), bytes));
}

TEST_F(AtomicFileTest, MissingFolderFails) {
    EXPECT_FALSE(WriteFileAtomically((dir / "no" / "such.txt").string(), "x"));
    std::string back;
    EXPECT_FALSE(ReadWholeFile((dir / "absent").string(), back));
}

} // namespace
