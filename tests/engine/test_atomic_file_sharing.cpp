// Saving on a machine shared with other users: a link planted in a shared folder must not reach the saver's own
// files, and a file shared by a group keeps its owner, group, mode and links. The users, groups and links are
// made as root and the saves run as a member of the lab group (OtherUsers.h); expected bytes are worked out by
// hand.
#include "AtomicFile.h"
#include "OtherUsers.h"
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
#include <unistd.h>

namespace fs = std::filesystem;
using namespace testtools;

namespace {

class AtomicFileSharing : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvelle-sharing-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    }
    void TearDown() override {
        SetAtomicWriteHook(nullptr);
        fs::remove_all(dir);
    }
    // A folder or file of the given owner, group and mode.
    static void Own(const fs::path& path, uid_t uid, gid_t gid, mode_t mode) {
        ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
        if (!fs::is_symlink(path)) {
            ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
        }
    }
    static void MakeFolder(const fs::path& path, uid_t uid, gid_t gid, mode_t mode) {
        fs::create_directory(path);
        Own(path, uid, gid, mode);
    }
    static void MakeFile(const fs::path& path, const std::string& text, uid_t uid, gid_t gid, mode_t mode) {
        fs::remove(path);
        std::ofstream(path, std::ios::binary) << text;
        Own(path, uid, gid, mode);
    }
    static struct stat Stat(const fs::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info;
    }
    static std::string Text(const fs::path& path) {
        std::string text;
        ReadRegularFile(path.string(), text);
        return text;
    }
    static std::set<std::string> Names(const fs::path& folder) {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    fs::path dir;
};

// Every writer of the program, with what it puts in a file that held `old`.
struct Writer {
    const char* name;
    std::function<bool(const std::string& path)> write;
    std::function<std::string(const std::string& old)> bytes;
};

const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers = {
        {"bytes", [](const std::string& path) { return WriteFileAtomically(path, "new text"); },
         [](const std::string&) { return std::string("new text"); }},
        {"pieces",
         [](const std::string& path) {
             AtomicFileWriter writer(path);
             return writer.IsOpen() && writer.WriteAt(0, "wen text") && writer.WriteAt(0, "n") && writer.Commit();
         },
         [](const std::string&) { return std::string("nen text"); }},
        {"sequence",
         [](const std::string& path) { return WriteSequenceFile(path, SequenceFileForm::Text, "ACGT", 'D', 'L', ""); },
         [](const std::string&) { return std::string("ACGT"); }},
        {"enzymes",
         [](const std::string& path) { return WriteSiteFile(path, {{"EcoRI", "GAATTC", "1", "5", "3074"}}); },
         [](const std::string&) { return std::string("EcoRI,\tG/AATTC,\r\n"); }},
    };
    return writers;
}

// ---- Links planted in shared folders -------------------------------------------------------------------

enum class Layout {
    Link,          // shared/result.txt -> the saver's file
    Chain,         // shared/result.txt (the saver's own link) -> exchange/next.txt -> the saver's file
    FolderOnTheWay // shared/box -> the saver's folder, saved as shared/box/important.txt
};

struct LinkCase {
    const char* name;
    Layout layout;
    mode_t folderMode; // of the folder that holds the link judged
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class AtomicFileLinks : public AtomicFileSharing, public testing::WithParamInterface<LinkCase> {};

// As the kernel's protected-symlinks rule: a link in a sticky, world-writable folder is followed only when it is
// the saver's or the folder owner's; every link on the way is judged, a folder's as well as the file's.
TEST_P(AtomicFileLinks, ALinkIsFollowedOnlyWhereTheKernelWouldFollowIt) {
    if (!CanBecomeOtherUsers())
        GTEST_SKIP() << "needs root to make the links and folders of other users";
    const LinkCase& c = GetParam();
    const fs::path home = dir / "home";
    const fs::path important = home / "important.txt";
    MakeFolder(home, kSaver, kSaverGroup, 0700);
    // The folder that holds the link judged; in a chain the first link is the saver's own, in a shared folder.
    const fs::path shared = dir / "shared";
    const fs::path exchange = dir / "exchange";
    fs::path saved = shared / "result.txt";
    if (c.layout == Layout::Chain) {
        MakeFolder(shared, 0, 0, 01777);
        MakeFolder(exchange, c.folderOwner, kLabGroup, c.folderMode);
        fs::create_symlink("../exchange/next.txt", saved);
        Own(saved, kSaver, kSaverGroup, 0);
        fs::create_symlink(important, exchange / "next.txt");
        Own(exchange / "next.txt", c.linkOwner, kLabGroup, 0);
    } else {
        MakeFolder(shared, c.folderOwner, kLabGroup, c.folderMode);
        if (c.layout == Layout::FolderOnTheWay) {
            fs::create_symlink("../home", shared / "box");
            Own(shared / "box", c.linkOwner, kLabGroup, 0);
            saved = shared / "box" / "important.txt";
        } else {
            fs::create_symlink("../home/important.txt", saved);
            Own(saved, c.linkOwner, kLabGroup, 0);
        }
    }
    const std::set<std::string> sharedNames = Names(shared);
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.name);
        MakeFile(important, "private", kSaver, kSaverGroup, 0600);
        const ino_t before = Stat(important).st_ino;
        bool written = !c.followed;
        ASSERT_TRUE(RunAsUser(
            Saver(), [&] { return writer.write(saved.string()); }, written));
        EXPECT_EQ(written, c.followed);
        EXPECT_EQ(Text(important), c.followed ? writer.bytes("private") : "private");
        if (!c.followed) {
            EXPECT_EQ(Stat(important).st_ino, before);
        }
        EXPECT_EQ(Stat(important).st_mode & 07777, 0600u);
        // The links stay, and no temporary is left anywhere.
        EXPECT_EQ(Names(home), std::set<std::string>{"important.txt"});
        EXPECT_EQ(Names(shared), sharedNames);
        if (c.layout == Layout::Chain) {
            EXPECT_TRUE(fs::is_symlink(exchange / "next.txt"));
            EXPECT_EQ(Names(exchange), std::set<std::string>{"next.txt"});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rule, AtomicFileLinks,
    testing::Values(
        LinkCase{"AnotherUsersLinkInAStickyWorldWritableFolder", Layout::Link, 01777, 0, kOtherMember, false},
        LinkCase{"TheFolderOwnersLink", Layout::Link, 01777, kFolderOwner, kFolderOwner, true},
        LinkCase{"TheSaversOwnLink", Layout::Link, 01777, 0, kSaver, true},
        LinkCase{"AnotherUsersLinkInAFolderThatIsNotSticky", Layout::Link, 0777, 0, kOtherMember, true},
        LinkCase{"AnotherUsersLinkInAStickyGroupFolder", Layout::Link, 01770, 0, kOtherMember, true},
        LinkCase{"AChainWhoseSecondLinkIsAnotherUsers", Layout::Chain, 01777, 0, kOtherMember, false},
        LinkCase{"AChainOfLinksThatMayBeFollowed", Layout::Chain, 01777, kFolderOwner, kFolderOwner, true},
        LinkCase{"AnotherUsersLinkToAFolderOnTheWay", Layout::FolderOnTheWay, 01777, 0, kOtherMember, false}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// ---- Files shared by a group, files with more than one name -------------------------------------------

// A lab folder and a file of another member, writable by the group, with a second name. `folderMode` 0775 lets
// the group make files in the folder.
struct SharedFile {
    fs::path folder;
    fs::path file;
    fs::path twin;
};

SharedFile MakeSharedFile(const fs::path& dir, const std::string& text, mode_t folderMode, bool twin) {
    SharedFile shared{dir / "lab", dir / "lab" / "plasmid.txt", dir / "lab" / "plasmid-copy.txt"};
    fs::create_directory(shared.folder);
    ::chown(shared.folder.c_str(), kOtherMember, kLabGroup);
    ::chmod(shared.folder.c_str(), folderMode);
    fs::remove(shared.file);
    fs::remove(shared.twin);
    std::ofstream(shared.file, std::ios::binary) << text;
    ::chown(shared.file.c_str(), kOtherMember, kLabGroup);
    ::chmod(shared.file.c_str(), 0664);
    if (twin)
        fs::create_hard_link(shared.file, shared.twin);
    return shared;
}

// Saved by a member whose own group is another, the file stays its owner's and the group's, keeps its bits, and
// both its names keep naming it: the new text is written into it.
TEST_F(AtomicFileSharing, AFileSharedByAGroupKeepsItsOwnerGroupModeAndLinks) {
    if (!CanBecomeOtherUsers())
        GTEST_SKIP() << "needs root to make the files of other users and groups";
    for (const bool twin : {false, true}) {
        for (const Writer& writer : Writers()) {
            SCOPED_TRACE(std::string(writer.name) + (twin ? ", with a second name" : ""));
            const SharedFile shared = MakeSharedFile(dir, "old text", 0775, twin);
            const struct stat before = Stat(shared.file);
            bool written = false;
            ASSERT_TRUE(RunAsUser(
                Saver(), [&] { return writer.write(shared.file.string()); }, written));
            EXPECT_TRUE(written);
            const struct stat after = Stat(shared.file);
            EXPECT_EQ(after.st_uid, kOtherMember);
            EXPECT_EQ(after.st_gid, kLabGroup);
            EXPECT_EQ(after.st_mode & 07777, 0664u);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_nlink, before.st_nlink);
            EXPECT_EQ(Text(shared.file), writer.bytes("old text"));
            std::set<std::string> names = {"plasmid.txt"};
            if (twin) {
                EXPECT_EQ(Text(shared.twin), writer.bytes("old text"));
                names.insert("plasmid-copy.txt");
            }
            // Neither the temporary nor the copy of the old text is left.
            EXPECT_EQ(Names(shared.folder), names);
        }
    }
    // The saver's own file in the lab group: a new file may be given that group, so it replaces the old by rename.
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(std::string(writer.name) + ", the saver's own file");
        const SharedFile shared = MakeSharedFile(dir, "old text", 0775, false);
        ASSERT_EQ(::chown(shared.file.c_str(), kSaver, kLabGroup), 0);
        bool written = false;
        ASSERT_TRUE(RunAsUser(
            Saver(), [&] { return writer.write(shared.file.string()); }, written));
        EXPECT_TRUE(written);
        const struct stat after = Stat(shared.file);
        EXPECT_EQ(after.st_uid, kSaver);
        EXPECT_EQ(after.st_gid, kLabGroup);
        EXPECT_EQ(after.st_mode & 07777, 0664u);
        EXPECT_EQ(Text(shared.file), writer.bytes("old text"));
        EXPECT_EQ(Names(shared.folder), std::set<std::string>{"plasmid.txt"});
    }
    // Root may give a new file the old one's owner and group, so a save by root still replaces by rename.
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(std::string(writer.name) + ", saved by root");
        const SharedFile shared = MakeSharedFile(dir, "old text", 0775, false);
        ASSERT_TRUE(writer.write(shared.file.string()));
        const struct stat after = Stat(shared.file);
        EXPECT_EQ(after.st_uid, kOtherMember);
        EXPECT_EQ(after.st_gid, kLabGroup);
        EXPECT_EQ(after.st_mode & 07777, 0664u);
        EXPECT_EQ(Text(shared.file), writer.bytes("old text"));
        EXPECT_EQ(Names(shared.folder), std::set<std::string>{"plasmid.txt"});
    }
}

// The user's own file with a second name (no other user needed): both names get the new text.
TEST_F(AtomicFileSharing, AFileWithASecondNameKeepsBothNames) {
    const fs::path file = dir / "a.txt";
    const fs::path twin = dir / "b.txt";
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.name);
        fs::remove(twin);
        MakeFile(file, "old text", ::geteuid(), ::getegid(), 0640);
        fs::create_hard_link(file, twin);
        const struct stat before = Stat(file);
        ASSERT_TRUE(writer.write(twin.string()));
        const struct stat after = Stat(file);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(Text(file), writer.bytes("old text"));
        EXPECT_EQ(Text(twin), writer.bytes("old text"));
        EXPECT_EQ(Names(dir), (std::set<std::string>{"a.txt", "b.txt"}));
    }
}

// Old and new texts longer than one piece of the copy, so that a failure half way leaves the file mixed.
const std::string kOldText = [] {
    std::string text;
    for (int line = 0; text.size() < 150000; ++line)
        text += "old line " + std::to_string(line) + "\n";
    return text;
}();
const std::string kNewText(200000, 'N');

// A write into the file that fails half way puts the old text back, byte for byte, and leaves nothing beside it.
TEST_F(AtomicFileSharing, AnInPlaceWriteThatFailsHalfWayPutsTheOldTextBack) {
    // Half the new text is in the file when the hook fails the write: the copy of the old text is what mends it.
    bool sawNewText = false;
    fs::path watched;
    SetAtomicWriteHook([&](AtomicWriteStep step) {
        if (step != AtomicWriteStep::TargetPartlyWritten)
            return true;
        std::ifstream in(watched, std::ios::binary);
        char first = 0;
        in.get(first);
        sawNewText = first == 'N';
        return false;
    });
    const auto write = [&](const fs::path& path) {
        AtomicFileWriter writer(path.string());
        return writer.IsOpen() && writer.WriteAt(0, kNewText) && writer.Commit();
    };
    {
        SCOPED_TRACE("the user's own file with a second name");
        watched = dir / "a.txt";
        MakeFile(watched, kOldText, ::geteuid(), ::getegid(), 0640);
        fs::create_hard_link(watched, dir / "b.txt");
        const struct stat before = Stat(watched);
        EXPECT_FALSE(write(dir / "b.txt"));
        EXPECT_TRUE(sawNewText);
        EXPECT_EQ(Text(watched), kOldText);
        EXPECT_EQ(Stat(watched).st_ino, before.st_ino);
        EXPECT_EQ(Stat(watched).st_nlink, 2u);
        EXPECT_EQ(Names(dir), (std::set<std::string>{"a.txt", "b.txt"}));
    }
    if (!CanBecomeOtherUsers())
        return;
    {
        SCOPED_TRACE("a file shared by a group");
        const SharedFile shared = MakeSharedFile(dir, kOldText, 0775, false);
        watched = shared.file;
        const struct stat before = Stat(shared.file);
        bool written = true;
        // The hook's finding is made in the child: it shows as the write's result only.
        ASSERT_TRUE(RunAsUser(
            Saver(), [&] { return write(shared.file); }, written));
        EXPECT_FALSE(written);
        const struct stat after = Stat(shared.file);
        EXPECT_EQ(Text(shared.file), kOldText);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, kOtherMember);
        EXPECT_EQ(after.st_gid, kLabGroup);
        EXPECT_EQ(after.st_mode & 07777, 0664u);
        EXPECT_EQ(Names(shared.folder), std::set<std::string>{"plasmid.txt"});
    }
}

// Where no complete copy of the old text can be made, the file is not written at all.
TEST_F(AtomicFileSharing, ASaveWithNoRoomForACopyOfTheOldTextChangesNothing) {
    {
        // A file-size limit lets the small new text be staged but not the large old text be copied.
        SCOPED_TRACE("no room for the copy");
        const fs::path file = dir / "a.txt";
        MakeFile(file, kOldText, ::geteuid(), ::getegid(), 0640);
        fs::create_hard_link(file, dir / "b.txt");
        const struct stat before = Stat(file);
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        auto* previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = WriteFileAtomically(file.string(), "new text");
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(written);
        EXPECT_EQ(Text(file), kOldText);
        EXPECT_EQ(Text(dir / "b.txt"), kOldText);
        EXPECT_EQ(Stat(file).st_ino, before.st_ino);
        EXPECT_EQ(Names(dir), (std::set<std::string>{"a.txt", "b.txt"}));
    }
    if (!CanBecomeOtherUsers())
        return;
    for (const Writer& writer : Writers()) {
        // The member may write the file but not make the copy in its folder.
        SCOPED_TRACE(std::string(writer.name) + ", in a folder the member may not write");
        const SharedFile shared = MakeSharedFile(dir, "old text", 0755, false);
        const struct stat before = Stat(shared.file);
        bool written = true;
        ASSERT_TRUE(RunAsUser(
            Saver(), [&] { return writer.write(shared.file.string()); }, written));
        EXPECT_FALSE(written);
        const struct stat after = Stat(shared.file);
        EXPECT_EQ(Text(shared.file), "old text");
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtime, before.st_mtime);
        EXPECT_EQ(Names(shared.folder), std::set<std::string>{"plasmid.txt"});
    }
}

// ---- A file made unwritable while the temporary is written --------------------------------------------

// The writer looks at the target's bits once more after the temporary is written: a file made read-only
// meanwhile is not replaced, and the temporary goes. As root the writes run as "nobody" (ReadOnlyFolder.h), who
// owns the file and so may take away its write bits.
TEST_F(AtomicFileSharing, AFileMadeUnwritableWhileTheTemporaryIsWrittenIsNotReplaced) {
    const fs::path file = dir / "file.txt";
    SetAtomicWriteHook([&](AtomicWriteStep step) {
        if (step == AtomicWriteStep::TemporaryWritten)
            ::chmod(file.c_str(), 0444);
        return true;
    });
    for (const bool twin : {false, true}) {
        for (const Writer& writer : Writers()) {
            SCOPED_TRACE(std::string(writer.name) + (twin ? ", written in place" : ""));
            fs::remove(dir / "twin.txt");
            const uid_t owner = ::geteuid() == 0 ? 65534 : ::geteuid();
            MakeFile(file, "old text", owner, ::geteuid() == 0 ? 65534 : ::getegid(), 0644);
            if (twin)
                fs::create_hard_link(file, dir / "twin.txt");
            const struct stat before = Stat(file);
            bool written = true;
            ASSERT_TRUE(WriteInWritableFolder(
                dir, [&] { return writer.write(file.string()); }, written));
            EXPECT_FALSE(written);
            EXPECT_EQ(Text(file), "old text");
            EXPECT_EQ(Stat(file).st_ino, before.st_ino);
            const std::set<std::string> names =
                twin ? std::set<std::string>{"file.txt", "twin.txt"} : std::set<std::string>{"file.txt"};
            EXPECT_EQ(Names(dir), names);
        }
    }
}

} // namespace
