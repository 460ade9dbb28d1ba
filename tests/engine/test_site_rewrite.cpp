// Rewriting an enzyme file after Add or Remove: the lines that give no entry stay, in order, before the
// entries; every line ends in CR LF; a refused entry or a failed write leaves the old file byte for byte.
// Expected texts are written by hand from the site-file rules.
#include "AtomicFile.h"
#include "OtherUsers.h"
#include "Watchdog.h"
#include "ReadOnlyFolder.h"
#include "RecognitionSite.h"
#include "SiteFileEdit.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SiteRewrite : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvelle-rewrite-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        path = (dir / "enzymes.txt").string();
    }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    void Write(const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    std::string Read() {
        std::string text;
        ReadRegularFile(path, text);
        return text;
    }
    static RecognitionSite Enzyme(const char* name, const char* site, const char* upper, const char* lower) {
        RecognitionSite e{name, site, upper, lower, ""};
        e.flags = std::to_string(ClassifySite(e.site, e.UpperCutValue(), e.LowerCutValue()));
        return e;
    }
    // An edit that adds the entry at the end of the order, as Add does.
    static std::function<void(std::vector<RecognitionSite>&, std::vector<std::size_t>&)> Add(RecognitionSite e) {
        return [e](std::vector<RecognitionSite>& sites, std::vector<std::size_t>& order) {
            sites.push_back(e);
            order.push_back(sites.size() - 1);
        };
    }
    fs::path dir;
    std::string path;
};

const std::string kFixture = "; Enzymes of the lab\n"
                             "\n"
                             "AluI,\tAG/CT,\n"
                             "; a note between entries\r\n"
                             "not an entry line\n"
                             "EcoRI,\tG/AATTC,\n";

TEST_F(SiteRewrite, KeepsTheLinesThatGiveNoEntryThenWritesTheEntries) {
    Write(kFixture);
    ASSERT_TRUE(EditSiteFileInOrder(path, [](std::vector<RecognitionSite>& sites, std::vector<std::size_t>& order) {
        ASSERT_EQ(sites.size(), 2u);
        RemoveSiteEntries(sites, {1, 0}, {&order}); // Remove AluI
        Add(Enzyme("BsmFI", "GGATG", "9", "13"))(sites, order);
    }));
    EXPECT_EQ(Read(), "; Enzymes of the lab\r\n"
                      "\r\n"
                      "; a note between entries\r\n"
                      "not an entry line\r\n"
                      "EcoRI,\tG/AATTC,\r\n"
                      "#BsmFI,\tGGATG,9,13,\r\n");
    // Read back: the same entries, and a second rewrite changes nothing.
    SiteList again;
    again.path = path;
    again.Load();
    ASSERT_EQ(again.sites.size(), 2u);
    EXPECT_EQ(again.sites[1].site, "GGATG");
    const std::string once = Read();
    ASSERT_TRUE(EditSiteFileInOrder(path, [](std::vector<RecognitionSite>&, std::vector<std::size_t>&) {}));
    EXPECT_EQ(Read(), once);
}

TEST_F(SiteRewrite, ARefusedEntryOrAFailedWriteLeavesTheOldFile) {
    Write(kFixture);
    EXPECT_FALSE(EditSiteFileInOrder(path, Add(Enzyme("Eco;RI", "GAATTC", "1", "5"))));
    EXPECT_EQ(Read(), kFixture);
    EXPECT_FALSE(EditSiteFileInOrder(path, Add(Enzyme("EcoRI", "GAAUTC", "1", "5"))));
    EXPECT_EQ(Read(), kFixture);
    // Readable and writable to the unprivileged writer whatever the umask: only the folder stands in the way.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    const auto write = [&] {
        return EditSiteFileInOrder(path, [](std::vector<RecognitionSite>& sites, std::vector<std::size_t>& order) {
            sites = {Enzyme("EcoRI", "GAATTC", "1", "5")};
            order = {0};
        });
    };
    // The lock file of the edits refused above is there already; nothing else is made.
    const auto files = [&] { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); };
    const auto before = files();
    bool written = true;
    ASSERT_TRUE(testtools::WriteInReadOnlyFolder(dir, write, written));
    EXPECT_FALSE(written);
    EXPECT_EQ(Read(), kFixture);
    EXPECT_EQ(files(), before);
    // The same writer where it may write replaces the file.
    ASSERT_TRUE(testtools::WriteInWritableFolder(dir, write, written));
    EXPECT_TRUE(written);
    EXPECT_EQ(Read(),
              "; Enzymes of the lab\r\n\r\n; a note between entries\r\nnot an entry line\r\nEcoRI,\tG/AATTC,\r\n");
}

// A path the reader refuses (a pipe, a file too large to be a site file) is left as it is: its list
// was read empty, and replacing it by that list would lose what it holds.
TEST_F(SiteRewrite, APathTheReaderRefusesIsNeverReplaced) {
    const auto add = Add(Enzyme("EcoRI", "GAATTC", "1", "5"));
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        const testtools::Watchdog guard(std::chrono::seconds(120), "rewriting a pipe");
        EXPECT_FALSE(EditSiteFileInOrder(fifo, add));
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    Write(kFixture);
    fs::resize_file(path, kMaxSiteFileBytes + 1);
    EXPECT_FALSE(EditSiteFileInOrder(path, add));
    EXPECT_EQ(fs::file_size(path), kMaxSiteFileBytes + 1);
    EXPECT_EQ(Read().substr(0, kFixture.size()), kFixture);
    // Nothing beside them but their lock files.
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (!entry.path().filename().string().ends_with(".lock"))
            names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"pipe", "enzymes.txt"}));
}

// An edit waits while another holds the file's lock (here through a link to the file) and then goes on what
// the holder left: the holder's enzyme stays.
TEST_F(SiteRewrite, AnEditWaitsForTheLockAndKeepsWhatTheHolderWrote) {
    Write(kFixture);
    const std::string link = (dir / "link.txt").string();
    fs::create_symlink(path, link);
    bool edited = false;
    std::vector<RecognitionSite> written;
    std::vector<std::size_t> order;
    std::thread other;
    {
        const SiteFileLock held(link);
        ASSERT_TRUE(held.IsHeld());
        other = std::thread(
            [&] { edited = EditSiteFileInOrder(path, Add(Enzyme("BbbI", "CCGG", "1", "3")), &written, &order); });
        ASSERT_TRUE(WriteSiteFile(path, {Enzyme("AaaI", "GGCC", "2", "2")}));
    }
    const testtools::Watchdog guard(std::chrono::seconds(120), "an edit waiting for a released lock");
    other.join();
    EXPECT_TRUE(edited);
    EXPECT_EQ(Read(), "AaaI,\tGG/CC,\r\nBbbI,\tC/CGG,\r\n");
    // What the edit gives back is what reading the file gives.
    SiteList back;
    back.path = path;
    back.Load();
    std::vector<RecognitionSite> along;
    for (const std::size_t index : order)
        along.push_back(written[index]);
    EXPECT_TRUE(along == back.sites);
}

// An edit along an order: the file gets the entries of the order, in it (its other lines first), and the edit
// gives back the entries with that order, as reading the file would give them.
TEST_F(SiteRewrite, AnEditInOrderWritesAlongTheOrder) {
    Write("; lab\r\nAluI,\tAG/CT,\r\nBamHI,\tG/GATCC,\r\nEcoRI,\tG/AATTC,\r\n");
    std::vector<RecognitionSite> written;
    std::vector<std::size_t> order;
    ASSERT_TRUE(EditSiteFileInOrder(
        path,
        [](std::vector<RecognitionSite>& sites, std::vector<std::size_t>& now) {
            EXPECT_EQ(now, (std::vector<std::size_t>{0, 1, 2}));
            sites.erase(sites.begin() + 1); // BamHI
            sites.push_back(Enzyme("AaaI", "GGCC", "2", "2"));
            now = {2, 1, 0};
        },
        &written, &order));
    EXPECT_EQ(Read(), "; lab\r\nAaaI,\tGG/CC,\r\nEcoRI,\tG/AATTC,\r\nAluI,\tAG/CT,\r\n");
    SiteList back;
    back.path = path;
    back.Load();
    std::vector<RecognitionSite> along;
    for (const std::size_t index : order)
        along.push_back(written[index]);
    EXPECT_TRUE(along == back.sites);
}

// The wait for a lock another holds is told as it begins and as it ends, once each however long it lasts; a
// free lock tells nothing.
TEST_F(SiteRewrite, TheWaitForAHeldLockIsToldAsItBeginsAndEnds) {
    Write(kFixture);
    std::vector<bool> told;
    const auto tell = [&](bool waiting) { told.push_back(waiting); };
    {
        const SiteFileLock free(path, tell);
        EXPECT_TRUE(free.IsHeld());
    }
    EXPECT_TRUE(told.empty());
    std::optional<SiteFileLock> held(std::in_place, path);
    ASSERT_TRUE(held->IsHeld());
    int retries = 0;
    SiteFileLock::SetRetryHook([&] {
        if (++retries == 3)
            held.reset();
    });
    {
        const testtools::Watchdog guard(std::chrono::seconds(120), "a lock released on the third try");
        const SiteFileLock waited(path, tell);
        EXPECT_TRUE(waited.IsHeld());
    }
    SiteFileLock::SetRetryHook({});
    EXPECT_EQ(retries, 3);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

// A lock that is never released, a missing file: the edit gives up, and nothing is written or made. The wait
// given up is told to end as well.
TEST_F(SiteRewrite, AnEditThatCannotHaveTheLockOrTheFileWritesNothing) {
    const auto add = Add(Enzyme("AaaI", "GGCC", "2", "2"));
    Write(kFixture);
    std::vector<bool> told;
    {
        const SiteFileLock held(path);
        const testtools::Watchdog guard(std::chrono::seconds(120), "an edit under a lock never released");
        EXPECT_FALSE(EditSiteFileInOrder(path, add, nullptr, nullptr, [&](bool waiting) { told.push_back(waiting); }));
    }
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_EQ(Read(), kFixture);
    const std::string missing = (dir / "missing.txt").string();
    EXPECT_FALSE(EditSiteFileInOrder(missing, add));
    EXPECT_FALSE(fs::exists(missing));
}

// The enzyme file keeps the writers' rules for shared machines. A link another user planted in a sticky shared
// folder is not followed: the edit fails, the saver's own file untouched and no lock file made anywhere. A file
// of another lab member, writable by the group, stays that member's and the group's, with both its names.
TEST_F(SiteRewrite, AnEditKeepsTheRulesOfSharedFoldersAndSharedFiles) {
    using namespace testtools;
    if (!CanBecomeOtherUsers())
        GTEST_SKIP() << "needs root to make the links and files of other users";
    const auto names = [](const fs::path& folder) {
        std::set<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            found.insert(entry.path().filename().string());
        return found;
    };
    const auto add = Add(Enzyme("BbbI", "CCGG", "1", "3"));
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    const fs::path home = dir / "home";
    const fs::path shared = dir / "shared";
    fs::create_directories(home);
    fs::create_directories(shared);
    ASSERT_EQ(::chown(home.c_str(), kSaver, kSaverGroup), 0);
    ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    path = (home / "enzymes.txt").string();
    Write(kFixture);
    ASSERT_EQ(::chown(path.c_str(), kSaver, kSaverGroup), 0);
    const fs::path planted = shared / "enzymes.txt";
    fs::create_symlink(path, planted);
    ASSERT_EQ(::lchown(planted.c_str(), kOtherMember, kOtherMember), 0);
    const struct {
        const char* name;
        std::function<bool()> write;
    } edits[] = {
        {"edit", [&] { return EditSiteFileInOrder(planted.string(), add); }},
        {"replace", [&] { return ReplaceSiteFile(planted.string(), {Enzyme("BbbI", "CCGG", "1", "3")}); }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        bool written = true;
        ASSERT_TRUE(RunAsUser(Saver(), edit.write, written));
        EXPECT_FALSE(written);
        EXPECT_EQ(Read(), kFixture);
        EXPECT_EQ(names(home), std::set<std::string>{"enzymes.txt"});
        EXPECT_EQ(names(shared), std::set<std::string>{"enzymes.txt"});
    }

    const fs::path lab = dir / "lab";
    fs::create_directories(lab);
    ASSERT_EQ(::chown(lab.c_str(), kOtherMember, kLabGroup), 0);
    ASSERT_EQ(::chmod(lab.c_str(), 0775), 0);
    path = (lab / "enzymes.txt").string();
    Write(kFixture);
    ASSERT_EQ(::chown(path.c_str(), kOtherMember, kLabGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    fs::create_hard_link(path, lab / "enzymes-copy.txt");
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    bool written = false;
    ASSERT_TRUE(RunAsUser(Saver(), [&] { return EditSiteFileInOrder(path, add); }, written));
    EXPECT_TRUE(written);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, kOtherMember);
    EXPECT_EQ(after.st_gid, kLabGroup);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    const std::string edited = "; Enzymes of the lab\r\n\r\n; a note between entries\r\nnot an entry line\r\n"
                               "AluI,\tAG/CT,\r\nEcoRI,\tG/AATTC,\r\nBbbI,\tC/CGG,\r\n";
    EXPECT_EQ(Read(), edited);
    std::string twin;
    ASSERT_TRUE(ReadRegularFile((lab / "enzymes-copy.txt").string(), twin));
    EXPECT_EQ(twin, edited);
    // Only the lock file beside it is new.
    EXPECT_EQ(names(lab), (std::set<std::string>{"enzymes.txt", "enzymes-copy.txt", ".enzymes.txt.lock"}));
}

} // namespace
