// Replacing a file must never lose the old one.
#include "AtomicFile.h"
#include "ReadOnlyFolder.h"
#include "RecognitionSite.h"
#include "SequenceFile.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr fs::perms kEveryoneMayWrite = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;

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
    ASSERT_TRUE(ReadRegularFile(path, back));
    EXPECT_EQ(back, "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, FailureInReadOnlyFolderKeepsOldFile) {
    const std::string path = (dir / "keep.txt").string();
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    // The file's own bits let the writer write, as root or as "nobody": only the folder stands in the way.
    fs::permissions(path, kEveryoneMayWrite);
    const auto write = [&] { return WriteFileAtomically(path, "new"); };
    bool written = true;
    ASSERT_TRUE(testtools::WriteInReadOnlyFolder(dir, write, written));
    EXPECT_FALSE(written);
    std::string back;
    ASSERT_TRUE(ReadRegularFile(path, back));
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
    ASSERT_TRUE(ReadRegularFile(path, back));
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
        ASSERT_TRUE(ReadRegularFile(target.string(), back));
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
        ASSERT_TRUE(ReadRegularFile(target.string(), back));
        EXPECT_EQ(back, "old");
        ASSERT_TRUE(writer.Commit());
    }
    std::string back;
    ASSERT_TRUE(ReadRegularFile(target.string(), back));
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
    ASSERT_TRUE(ReadRegularFile(target.string(), back));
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

// ---- A file the user may not write ---------------------------------------------------------------------

// The folder may be written, so a rename could replace the file: its own bits decide. As root the writes run
// as "nobody" (ReadOnlyFolder.h), who is made the file's owner, so the same bits judge both runs.
struct PermissionCase {
    const char* name;
    fs::perms mode;
    bool throughLink;
    bool replaced;
};

void PrintTo(const PermissionCase& c, std::ostream* out) {
    *out << c.name;
}

class AtomicFilePermissions : public AtomicFileTest, public testing::WithParamInterface<PermissionCase> {};

TEST_P(AtomicFilePermissions, OnlyAFileTheUserMayWriteIsReplaced) {
    const PermissionCase& c = GetParam();
    const fs::path file = dir / "file.txt";
    const fs::path named = c.throughLink ? dir / "link.txt" : file;
    const std::string path = named.string();
    // Every writer of the program, each with what it would put there (worked out by hand).
    const std::vector<RecognitionSite> sites = {{"EcoRI", "GAATTC", "1", "5", "3074"}};
    const struct {
        const char* name;
        std::function<bool()> write;
        const char* bytes;
    } writers[] = {
        {"bytes", [&] { return WriteFileAtomically(path, "new"); }, "new"},
        {"pieces",
         [&] {
             AtomicFileWriter writer(path);
             return writer.IsOpen() && writer.WriteAt(0, "wen") && writer.WriteAt(0, "n") && writer.Commit();
         },
         "nen"},
        {"sequence", [&] { return WriteSequenceFile(path, SequenceFileForm::Text, "ACGT", 'D', 'L', ""); }, "ACGT"},
        {"enzymes", [&] { return WriteSiteFile(path, sites); }, "EcoRI,\tG/AATTC,\r\n"},
    };
    if (c.throughLink)
        fs::create_symlink("file.txt", named);
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        fs::remove(file);
        std::ofstream(file) << "old";
        fs::permissions(file, c.mode);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        }
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        bool written = !c.replaced;
        ASSERT_TRUE(testtools::WriteInWritableFolder(dir, writer.write, written));
        EXPECT_EQ(written, c.replaced);
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, static_cast<unsigned>(c.mode));
        EXPECT_EQ(after.st_ino == before.st_ino, !c.replaced);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), c.throughLink ? 2 : 1);
        if (c.throughLink) {
            EXPECT_TRUE(fs::is_symlink(named));
        }
        std::string back;
        ASSERT_TRUE(ReadRegularFile(file.string(), back));
        EXPECT_EQ(back, c.replaced ? writer.bytes : "old");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AtomicFilePermissions,
    testing::Values(PermissionCase{"ReadOnly", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                                   false, false},
                    PermissionCase{"OwnerReadOnly", fs::perms::owner_read, false, false},
                    PermissionCase{"ReadAndExecute", fs::perms::owner_read | fs::perms::owner_exec, false, false},
                    PermissionCase{"ReadOnlyThroughALink", fs::perms::owner_read | fs::perms::group_read, true, false},
                    PermissionCase{"OwnerWritable",
                                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, false, true},
                    PermissionCase{"EveryoneWritable", kEveryoneMayWrite, false, true},
                    PermissionCase{"WritableThroughALink", fs::perms::owner_read | fs::perms::owner_write, true, true}),
    [](const testing::TestParamInfo<PermissionCase>& info) { return std::string(info.param.name); });

// ---- Temporaries of killed writers ------------------------------------------------------------------------

// A writer in a child process that reports once it has written and then waits; `commit` on its pipe makes it
// commit and end with 0 when that succeeded.
class ChildWriter {
public:
    ChildWriter(const fs::path& target, std::size_t bytes) {
        int ready[2];
        int go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            AtomicFileWriter writer(target.string());
            const char state = writer.IsOpen() && writer.WriteAt(0, std::string(bytes, 'A')) ? 'w' : 'f';
            if (::write(ready[1], &state, 1) != 1)
                ::_exit(3);
            char order = 0;
            if (::read(go[0], &order, 1) != 1)
                ::_exit(4);
            ::_exit(writer.Commit() ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(go[0]);
        m_go = go[1];
        char state = 0;
        m_bWriting = m_pid > 0 && ::read(ready[0], &state, 1) == 1 && state == 'w';
        ::close(ready[0]);
    }
    ~ChildWriter() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_go);
    }
    ChildWriter(const ChildWriter&) = delete;
    ChildWriter& operator=(const ChildWriter&) = delete;

    bool Writing() const { return m_bWriting; }
    void Kill() {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    bool Commit() {
        int status = 0;
        const bool ok = ::write(m_go, "c", 1) == 1 && ::waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status) &&
                        WEXITSTATUS(status) == 0;
        m_pid = -1;
        return ok;
    }

private:
    pid_t m_pid = -1;
    int m_go = -1;
    bool m_bWriting = false;
};

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The next write in a folder removes what a writer killed mid-write left there, and nothing else: not the
// temporaries of live writers (another process's or this one's), nor anything that only looks like one.
TEST_F(AtomicFileTest, TheNextWriteRemovesOnlyTheTemporariesOfKilledWriters) {
    // Look-alikes: a name off by a letter or a character; a folder, a link, a pipe and a file with a second
    // name under the very pattern; as root also another user's file, which root could remove but must not.
    for (const char* name : {".tarvelle-abc", ".tarvelle-abcdefg", "tarvelle-abcdef", ".tarvelle-ab.def",
                             ".Tarvelle-abcdef", "x.tarvelle-abcdef"})
        std::ofstream(dir / name) << "not ours";
    fs::create_directory(dir / ".tarvelle-Dir123");
    std::ofstream(dir / "pointed-to") << "kept";
    fs::create_symlink("pointed-to", dir / ".tarvelle-Link12");
    ASSERT_EQ(::mkfifo((dir / ".tarvelle-Fifo12").c_str(), 0600), 0);
    std::ofstream(dir / "hard-twin") << "kept";
    fs::create_hard_link(dir / "hard-twin", dir / ".tarvelle-Hard12");
    if (::geteuid() == 0) {
        std::ofstream(dir / ".tarvelle-Other1") << "someone's";
        ASSERT_EQ(::chown((dir / ".tarvelle-Other1").c_str(), 65534, 65534), 0);
    }
    const std::set<std::string> kept = Names(dir);

    // Live writers, another process's and this one's; then one killed mid-write beside them.
    ChildWriter other(dir / "other.txt", 4096);
    ASSERT_TRUE(other.Writing());
    AtomicFileWriter own((dir / "own.txt").string());
    ASSERT_TRUE(own.IsOpen());
    ASSERT_TRUE(own.WriteAt(0, "own"));
    const std::set<std::string> live = Names(dir);
    ASSERT_EQ(live.size(), kept.size() + 2);
    {
        ChildWriter killed(dir / "big.seq", 1 << 20);
        ASSERT_TRUE(killed.Writing());
        killed.Kill();
    }
    std::set<std::string> stale = Names(dir);
    for (const std::string& name : live)
        stale.erase(name);
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(fs::file_size(dir / *stale.begin()), 1u << 20);

    ASSERT_TRUE(WriteFileAtomically((dir / "next.txt").string(), "next"));
    std::set<std::string> expected = live;
    expected.insert("next.txt");
    EXPECT_EQ(Names(dir), expected);

    // The live writers finish as if nothing had happened.
    EXPECT_TRUE(own.Commit());
    EXPECT_TRUE(other.Commit());
    expected = kept;
    expected.insert({"next.txt", "own.txt", "other.txt"});
    EXPECT_EQ(Names(dir), expected);
    std::string back;
    ASSERT_TRUE(ReadRegularFile((dir / "own.txt").string(), back));
    EXPECT_EQ(back, "own");
    EXPECT_EQ(fs::file_size(dir / "other.txt"), 4096u);
}

TEST_F(AtomicFileTest, MissingFolderFails) {
    EXPECT_FALSE(WriteFileAtomically((dir / "no" / "such.txt").string(), "x"));
}

} // namespace
