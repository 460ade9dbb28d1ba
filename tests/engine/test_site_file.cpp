// Enzyme site lists: the line reader's rules, the flag word, the helpers, and writing files that read back
// unchanged. Expected values are worked out by hand from the file rules unless a comment says otherwise.
#include "AtomicFile.h"
#include "Watchdog.h"
#include "RandomText.h"
#include "RecognitionSite.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// ---- Reading one line -------------------------------------------------------------------------------

struct LineCase {
    // The label names the test; skipped lines fill only label, line and adds, leaving the rest at
    // their defaults.
    const char* label;
    std::string line;
    bool adds;
    const char* name = "";
    const char* site = "";
    const char* upper = "";
    const char* lower = "";
    // Kept as a number here and compared with the entry's text through std::to_string.
    int flags = 0;
};

class SiteLineRead : public testing::TestWithParam<LineCase> {};

// Kept lines: a lower-case site is upper-cased while the name keeps its blanks and case; a '#' in
// the name drops it and everything before it; tabs and blanks around cuts are ignored; cuts take
// the full int range, -2147483648 included.
TEST_P(SiteLineRead, FollowsTheRulesInOrder) {
    const LineCase& c = GetParam();
    RecognitionSite entry;
    std::string room;
    // Skipped lines: no final comma as the last byte, a ';' anywhere, a second slash, a U, digit
    // or blank in the site, an empty name or site, a lone upper cut, or a cut that is not a whole
    // int.
    ASSERT_EQ(ParseSiteLine(c.line, entry, room), c.adds);
    // A skipped line is judged only by the return value; the entry's fields are not looked at.
    if (!c.adds)
        return;
    EXPECT_EQ(entry.name, c.name);
    EXPECT_EQ(entry.site, c.site);
    EXPECT_EQ(entry.upperCut, c.upper);
    EXPECT_EQ(entry.lowerCut, c.lower);
    EXPECT_EQ(entry.flags, std::to_string(c.flags));
    // Every entry read from a line comes unselected.
    EXPECT_FALSE(entry.selected);
}

// Worked: in G/AATTC the slash stands after one letter, giving upper cut 1 and lower cut 6 - 1 =
// 5; /GATC gives 0 and 4. The flag numbers are sums from the FlagWord table: 3074 = 2 + 1024 +
// 2048, 2562 = 2 + 512 + 2048, 2564 = 4 + 512 + 2048, 66 = 64 + 2, 1032 = 8 + 1024, 578 = 64 + 2 +
// 512, 68 = 64 + 4.
INSTANTIATE_TEST_SUITE_P(
    Lines, SiteLineRead,
    testing::Values(LineCase{"EcoRI", "EcoRI,G/AATTC,", true, "EcoRI", "GAATTC", "1", "5", 3074},
                    LineCase{"CutAtStart", "MboI,/GATC,", true, "MboI", "GATC", "0", "4", 2562},
                    LineCase{"CutAtEnd", "X,GATC/,", true, "X", "GATC", "4", "0", 2564},
                    LineCase{"OutsideWithHash", "#BbvI,\tGCAGC,13,17,", true, "BbvI", "GCAGC", "13", "17", 66},
                    LineCase{"WriterTabIgnored", "EcoRI,\tG/AATTC,", true, "EcoRI", "GAATTC", "1", "5", 3074},
                    LineCase{"TabInsideSite", "EcoRI,G/AA\tTTC,", true, "EcoRI", "GAATTC", "1", "5", 3074},
                    LineCase{"LowerCaseSiteNameKept", " eco RI ,g/aattc,", true, " eco RI ", "GAATTC", "1", "5", 3074},
                    LineCase{"SlashIgnoresFurtherFields", "EcoRI,G/AATTC,7,9,", true, "EcoRI", "GAATTC", "1", "5",
                             3074},
                    LineCase{"BluntSixNotPalindromic", "X,GAATTA,3,3,", true, "X", "GAATTA", "3", "3", 1032},
                    LineCase{"NegativeCutFourLetters", "X,GATT,-1,4,", true, "X", "GATT", "-1", "4", 578},
                    LineCase{"ThreePrimeOutside", "AbaSI,C,12,10,", true, "AbaSI", "C", "12", "10", 68},
                    LineCase{"HashInNameDropsPrefix", "Eco#RI,G/AATTC,", true, "RI", "GAATTC", "1", "5", 3074},
                    LineCase{"BlanksAroundCuts", "X,GCAGC, 13 ,17,", true, "X", "GCAGC", "13", "17", 66},
                    LineCase{"SmallestInt", "X,GCAGC,-2147483648,1,", true, "X", "GCAGC", "-2147483648", "1", 66},
                    // Skipped lines.
                    LineCase{"EmptyLine", "", false}, LineCase{"NoFinalComma", "EcoRI,G/AATTC", false},
                    LineCase{"TabAfterFinalComma", "EcoRI,G/AATTC,\t", false},
                    LineCase{"BlankAfterFinalComma", "EcoRI,G/AATTC, ", false},
                    LineCase{"SemicolonAnywhere", "EcoRI,G/AATTC,;x,", false},
                    LineCase{"CommentBeforeHash", "; #EcoRI,G/AATTC,", false},
                    LineCase{"NoSecondComma", "EcoRI,", false}, LineCase{"TwoSlashes", "X,G/AA/TTC,", false},
                    LineCase{"LetterU", "X,GAAUUC/,", false}, LineCase{"DigitInSite", "X,GA1TC/,", false},
                    LineCase{"BlankInSite", "X,GA TC/,", false}, LineCase{"NeitherSlashNorCuts", "X,GAATTC,", false},
                    LineCase{"OnlyUpperCut", "X,GCAGC,13,", false}, LineCase{"EmptyName", ",G/AATTC,", false},
                    LineCase{"EmptySite", "X,,1,2,", false}, LineCase{"EmptySiteSlash", "X,/,", false},
                    LineCase{"CutNotANumber", "X,GCAGC,a13,17,", false},
                    LineCase{"CutWithTrailingText", "X,GCAGC,13x,17,", false},
                    LineCase{"CutOverflows", "X,GCAGC,2147483648,17,", false},
                    LineCase{"CutUnderflows", "X,GCAGC,13,-2147483649,", false}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.label); });

// ---- Reading a file ---------------------------------------------------------------------------------

class SiteFileTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvelle-sites-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Binary mode writes the bytes as given, so the CRLF line ends in the tests reach the file
    // unchanged.
    std::string Write(const std::string& file, const std::string& bytes) {
        const std::string path = (dir / file).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path dir;
};

// The list already holds one entry; Load appends after it, and three lines below are readable, so
// four entries result.
TEST_F(SiteFileTest, LoadReadsEachLineOnItsOwnAndAppends) {
    SiteList list;
    list.path = Write("e.txt", "; comment,\r\n"
                               "\r\n"
                               "Broken,GATC,\r\n" // neither "/" nor cuts: no entry, and the next line stands alone
                               "EcoRI,\tG/AATTC,\r\n"
                               "not a site line\n"
                               "#BbvI,\tGCAGC,13,17,\r\n"
                               "MboI,/GATC,"); // last line without a line end
    list.sites.push_back({"Kept", "GG", "1", "1", "8", true});
    list.Load();
    ASSERT_EQ(list.sites.size(), 4u);
    EXPECT_EQ(list.sites[0].name, "Kept");
    EXPECT_EQ(list.sites[1].name, "EcoRI");
    EXPECT_EQ(list.sites[2].name, "BbvI");
    EXPECT_EQ(list.sites[3].name, "MboI");
}

TEST_F(SiteFileTest, UnreadableOrCommentOnlyFilesAddNothing) {
    SiteList missing;
    missing.path = (dir / "absent.txt").string();
    missing.Load();
    EXPECT_TRUE(missing.sites.empty());

    SiteList comments;
    // Each line is skipped: a comment, an empty line, a site line without its final comma, and
    // blanks.
    comments.path = Write("c.txt", "; EcoRI,G/AATTC,\r\n\r\nEcoRI,G/AATTC\r\n  \n");
    comments.Load();
    EXPECT_TRUE(comments.sites.empty());
}

// A pipe no one writes to would block an ordinary open for good, and /dev/zero never ends: the reader
// refuses both, and any file larger than a site file can be, before reading a byte.
TEST_F(SiteFileTest, OnlyRegularFilesOfSiteFileSizeAreRead) {
    const std::string line = "EcoRI,\tG/AATTC,\r\n";
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Sparse files: an entry, then zero bytes up to the size.
    const std::string exact = Write("exact.txt", line);
    // resize_file pads with zero bytes, so the file is exactly the limit with the entry at its
    // start.
    fs::resize_file(exact, kMaxSiteFileBytes);
    const std::string big = Write("big.txt", line);
    fs::resize_file(big, kMaxSiteFileBytes + 1);
    // A pipe, a device, a file one byte over the limit and a folder: each must leave the list
    // empty.
    for (const std::string& path : {fifo, std::string("/dev/zero"), big, dir.string()}) {
        SiteList list;
        list.path = path;
        {
            const testtools::Watchdog guard(std::chrono::seconds(120), path.c_str());
            list.Load();
        }
        EXPECT_TRUE(list.sites.empty()) << path;
    }
    SiteList list;
    list.path = exact;
    list.Load();
    // The zero bytes after the entry give no further entries, so only EcoRI is read.
    ASSERT_EQ(list.sites.size(), 1u) << "a file of exactly the limit is read";
    EXPECT_EQ(list.sites[0].name, "EcoRI");
}

// ---- Flag words -------------------------------------------------------------------------------------

struct FlagCase {
    const char* label;
    const char* site;
    int upper;
    int lower;
    int flags;
};

class FlagWord : public testing::TestWithParam<FlagCase> {};

// In this table an upper cut below the lower gives 2, above it 4 and equal 8; 512, 1024 and 128 go
// with 4, 6 and 8 letters, and 5 or 12 letters take none; 2048 goes with sites equal to their own
// reverse complement; 64 comes with a cut below 0 or past the site's length; the empty site gives
// 16 alone.
TEST_P(FlagWord, ClassifiesSite) {
    const FlagCase& c = GetParam();
    EXPECT_EQ(ClassifySite(c.site, c.upper, c.lower), c.flags);
}

INSTANTIATE_TEST_SUITE_P(Sites, FlagWord,
                         testing::Values(FlagCase{"EcoRI", "GAATTC", 1, 5, 2 + 1024 + 2048},
                                         FlagCase{"MboI", "GATC", 0, 4, 2 + 512 + 2048},
                                         FlagCase{"SmaIBlunt", "CCCGGG", 3, 3, 8 + 1024 + 2048},
                                         FlagCase{"AatIIThreePrime", "GACGTC", 5, 1, 4 + 1024 + 2048},
                                         FlagCase{"NotIEightLetters", "GCGGCCGC", 2, 6, 2 + 128 + 2048},
                                         FlagCase{"BbvIFiveLettersOutside", "GCAGC", 13, 17, 64 + 2},
                                         FlagCase{"BluntNotPalindromic", "GAATTA", 3, 3, 8 + 1024},
                                         FlagCase{"NegativeCut", "GATT", -1, 4, 64 + 2 + 512},
                                         FlagCase{"CutPastEndBlunt", "GATC", 5, 5, 8 + 64 + 512 + 2048},
                                         FlagCase{"AmbiguousPalindrome", "GACNNNNNNGTC", 7, 5, 4 + 2048},
                                         FlagCase{"AmbiguousNotPalindrome", "GGYRCA", 1, 5, 2 + 1024},
                                         FlagCase{"Empty", "", 3, 1, 16}),
                         [](const testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.label); });

// ---- Helpers and sorting ----------------------------------------------------------------------------

RecognitionSite Entry(std::string name, std::string site, int upper, int lower) {
    return {std::move(name),
            site,
            std::to_string(upper),
            std::to_string(lower),
            std::to_string(ClassifySite(site, upper, lower)),
            false};
}

// Four entries through the text reader; alwI's lower-case first letter matters to the sort and
// lookup tests.
SiteList SmallList() {
    SiteList list;
    AppendSitesFromText("EcoRI,G/AATTC,\n#BbvI,GCAGC,13,17,\nHindIII,A/AGCTT,\nalwI,GGATC,4,5,\n", list.sites);
    return list;
}

TEST(SiteListHelpers, AnswerByIndexAndEmptyOutsideTheList) {
    SiteList list = SmallList();
    ASSERT_EQ(list.sites.size(), 4u);
    EXPECT_EQ(list.SiteWithCut(0), "G/AATTC");
    EXPECT_EQ(list.SiteWithCut(1), "GCAGC,13,17");
    // GCAGC reversed is CGACG, and complemented letter by letter that is GCTGC.
    EXPECT_EQ(list.ComplementSite(1), "GCTGC");
    EXPECT_EQ(list.NameAt(2), "HindIII");
    // Indexes below 0 or at and past the size, four here, give empty text; SetSelected on them is
    // accepted, and entry 0 is still unselected below.
    for (int bad : {-1, 4, 1000}) {
        EXPECT_EQ(list.SiteWithCut(bad), "");
        EXPECT_EQ(list.ComplementSite(bad), "");
        EXPECT_EQ(list.NameAt(bad), "");
        list.SetSelected(bad, true);
    }
    // IndexOf matches the name exactly, so a difference of case gives -1.
    EXPECT_EQ(list.IndexOf("HindIII"), 2);
    EXPECT_EQ(list.IndexOf("hindiii"), -1);
    EXPECT_EQ(list.IndexOf("AlwI"), -1);
    list.SetSelected(3, true);
    EXPECT_TRUE(list.sites[3].selected);
    EXPECT_FALSE(list.sites[0].selected);
}

TEST(SiteListHelpers, PalindromeAndComplementKeepLettersWithoutPartner) {
    EXPECT_TRUE(IsPalindromicSite("GAATTC"));
    EXPECT_TRUE(IsPalindromicSite("GGNCC"));
    EXPECT_FALSE(IsPalindromicSite("GGATC"));
    EXPECT_FALSE(IsPalindromicSite("GAUUC")); // U has no DNA complement
    // A factor site may hold letters without a complement: the text keeps its length with zero bytes.
    SiteList factors;
    factors.sites.push_back({"F", "GAXT", "", "", "", false});
    const std::string rc = factors.ComplementSite(0);
    ASSERT_EQ(rc.size(), 4u);
    // GAXT reversed is TXAG; complemented, T gives A, X a zero byte, A gives T and G gives C:
    // "A\0TC", still four bytes.
    EXPECT_EQ(rc, std::string("A\0TC", 4));
}

TEST(SiteListHelpers, SortsByNameOrSiteAsUnsignedBytes) {
    SiteList list = SmallList();
    list.sites.push_back({"\xE9nz", "TTAA", "2", "2", "2568", false});
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& s : list.sites)
            out.push_back(s.name);
        return out;
    };
    // Columns 0 and 1 sort by name, 2 and 3 by site, even ones ascending and odd ones descending;
    // bytes compare unsigned, so capitals come before 'a' and 0xE9 last.
    list.SortByColumn(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"BbvI", "EcoRI", "HindIII", "alwI", "\xE9nz"}));
    list.SortByColumn(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"\xE9nz", "alwI", "HindIII", "EcoRI", "BbvI"}));
    list.SortByColumn(2);
    // By site the keys run AAGCTT, GAATTC, GCAGC, GGATC, TTAA.
    EXPECT_EQ(names(), (std::vector<std::string>{"HindIII", "EcoRI", "BbvI", "alwI", "\xE9nz"}));
    list.SortByColumn(3);
    EXPECT_EQ(names(), (std::vector<std::string>{"\xE9nz", "alwI", "BbvI", "EcoRI", "HindIII"}));
    // Columns 4 and -1 lie outside that range and leave the last order as it was.
    list.SortByColumn(4);
    list.SortByColumn(-1);
    EXPECT_EQ(names(), (std::vector<std::string>{"\xE9nz", "alwI", "BbvI", "EcoRI", "HindIII"}));
}

// Keys that share their first eight bytes, a zero or a high byte, prefixes of each other and equal keys: every
// mode gives the order of the standard library's stable sort on the byte strings.
TEST(SiteListHelpers, SortsLongAndTiedKeysAsAStableByteSort) {
    std::mt19937 random(7);
    const std::string letters("Aa\0\xFFz", 5);
    SiteList list;
    for (int i = 0; i < 2000; ++i) {
        RecognitionSite entry;
        for (const auto key : {&entry.name, &entry.site}) {
            // The two starts differ only in their last letter, and the tails may add zero bytes,
            // 0xFF and case pairs, so keys collide, share prefixes or end early.
            const int start = int(random() % 3);
            *key = start == 0 ? "" : start == 1 ? "EcoRI57I" : "EcoRI57J";
            for (std::size_t n = random() % 5; n > 0; --n)
                *key += letters[random() % letters.size()];
        }
        entry.upperCut = std::to_string(i); // tells equal keys apart
        list.sites.push_back(entry);
    }
    for (int mode = 0; mode < 4; ++mode) {
        std::vector<RecognitionSite> expected = list.sites;
        const auto key = [mode](const RecognitionSite& e) -> const std::string& { return mode >= 2 ? e.site : e.name; };
        // std::string's operator< compares bytes as unsigned; descending swaps the arguments, so
        // equal keys keep their first order rather than reversing.
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            return mode % 2 == 0 ? key(a) < key(b) : key(b) < key(a);
        });
        SiteList sorted = list;
        sorted.SortByColumn(mode);
        // Operator== on the vectors compares every field, upperCut included, so any swap of equal
        // keys shows.
        EXPECT_TRUE(sorted.sites == expected) << "mode " << mode;
        // An order given in place of the entries' own: equal keys keep their places in it.
        std::vector<std::size_t> order(list.sites.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::shuffle(order.begin(), order.end(), random);
        std::vector<RecognitionSite> shuffled;
        for (const std::size_t index : order)
            shuffled.push_back(list.sites[index]);
        std::stable_sort(shuffled.begin(), shuffled.end(), [&](const auto& a, const auto& b) {
            return mode % 2 == 0 ? key(a) < key(b) : key(b) < key(a);
        });
        // SortSiteOrder reorders the index vector only, with the entries left in place, so the
        // expectation is built by stable-sorting copies taken in the shuffled order.
        SortSiteOrder(list.sites, mode, order);
        std::vector<RecognitionSite> along;
        for (const std::size_t index : order)
            along.push_back(list.sites[index]);
        EXPECT_TRUE(along == shuffled) << "mode " << mode << " on a shuffled order";
        const std::vector<std::size_t> once = order;
        // Sorting an order that is already sorted must change nothing, as a stable sort keeps it.
        SortSiteOrder(list.sites, mode, order);
        EXPECT_EQ(order, once) << "mode " << mode << " sorted again";
    }
}

// Bytes ignoring case as Latin-1 folds it: the ASCII letters and the accented capitals (not the multiplication
// sign) go to their small letters. Written here by hand, apart from the code under test.
int FoldLatin1(unsigned char b) {
    // Worked: 'A' (65) gives 97, 0xC4 gives 0xE4, 0xDE gives 0xFE; 0xD7 and every small letter
    // stay, so 0xFF remains the largest folded value.
    return (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7) ? b + 32 : b;
}
int CompareFolded(unsigned char a, unsigned char b) {
    // Only the sign counts: negative when a comes first once folded, zero when both fold to the
    // same byte.
    return FoldLatin1(a) - FoldLatin1(b);
}

TEST(SiteListSorts, RanksJoinTheBytesAComparisonFindsEqual) {
    const SiteByteRanks ranks = RanksOfByteComparison(CompareFolded);
    EXPECT_EQ(ranks['A'], ranks['a']);
    EXPECT_EQ(ranks[0xC4], ranks[0xE4]);
    EXPECT_NE(ranks[0xD7], ranks[0xF7]);
    // '_' (95) and '`' (96) lie between the capitals and the small letters as bytes; folded, before both.
    EXPECT_LT(ranks['_'], ranks['A']);
    EXPECT_LT(ranks['`'], ranks['Z']);
    EXPECT_EQ(ranks[0], 0);
    // Worked: folding joins 26 ASCII capitals and 30 accented capitals (0xC0 to 0xDE without 0xD7)
    // to other bytes, leaving 256 - 56 = 200 ranks, 0 to 199; 0xFF, the largest folded value,
    // takes 199 = 255 - 26 - 30.
    EXPECT_EQ(ranks[0xFF], 255 - 26 - 30);
    // The byte-value table gives each byte its own value as its rank.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(ByteValueRanks()[std::size_t(b)], b);
}

// Keys sharing their first eight bytes, prefixes of each other, case pairs and equal keys, sorted along a
// shuffled order by every key, through both rank tables, both ways: the order of the standard library's stable
// sort on the key texts, compared as the ranks' comparison says.
TEST(SiteListSorts, SortsByAnyKeyThroughRanksAsAStableSort) {
    std::mt19937 random(5);
    const std::string letters("aA\xC4\xE4\xD7\xF7_z\0", 9);
    const char* sites[] = {"GAATTC", "AGCT", "GCAGC", "GGGTC", "NNGGNN", "GATC"};
    std::vector<RecognitionSite> list;
    for (int i = 0; i < 3000; ++i) {
        RecognitionSite entry;
        // Names begin with one of two spellings that fold to the same text, then take up to four
        // letters from case pairs, 0xD7 and 0xF7, '_', 'z' and the zero byte.
        entry.name = random() % 2 ? "EcoRI57" : "ecori57";
        for (std::size_t n = random() % 5; n > 0; --n)
            entry.name += letters[random() % letters.size()];
        entry.site = sites[random() % 6];
        // Upper cuts run from -1 to 7; two times in three the lower cut is the length minus the
        // upper, as the slash form gives, otherwise the upper plus one.
        const int upper = int(random() % 9) - 1;
        entry.upperCut = std::to_string(upper);
        entry.lowerCut = std::to_string(random() % 3 ? int(entry.site.size()) - upper : upper + 1);
        entry.flags = std::to_string(ClassifySite(entry.site, upper, entry.LowerCutValue()));
        list.push_back(entry);
    }
    const SiteByteRanks caseless = RanksOfByteComparison(CompareFolded);
    const struct {
        const char* name;
        SiteSortKey key;
        const SiteByteRanks* ranks;
        std::function<int(unsigned char, unsigned char)> compare;
    } cases[] = {
        {"name by bytes", SiteSortKey::Name, &ByteValueRanks(), [](unsigned char a, unsigned char b) { return a - b; }},
        {"name ignoring case", SiteSortKey::Name, &caseless, CompareFolded},
        {"site by bytes", SiteSortKey::Site, &ByteValueRanks(), [](unsigned char a, unsigned char b) { return a - b; }},
        {"site with cut ignoring case", SiteSortKey::SiteWithCut, &caseless, CompareFolded},
    };
    for (const auto& c : cases)
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (ascending ? " ascending" : " descending"));
            // The text sorted on: the name, the site, or the site written with its cuts by
            // FormatSiteWithCut.
            const auto text = [&](std::size_t i) {
                return c.key == SiteSortKey::Name   ? list[i].name
                       : c.key == SiteSortKey::Site ? list[i].site
                                                    : FormatSiteWithCut(list[i]);
            };
            // Byte by byte through the case's comparison; a key that is a prefix of another comes
            // first.
            const auto less = [&](const std::string& a, const std::string& b) {
                return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
                    return c.compare(static_cast<unsigned char>(x), static_cast<unsigned char>(y)) < 0;
                });
            };
            std::vector<std::size_t> order(list.size());
            std::iota(order.begin(), order.end(), std::size_t{0});
            std::shuffle(order.begin(), order.end(), random);
            std::vector<std::size_t> expected = order;
            // Descending swaps the arguments instead of reversing the result, so equal keys keep
            // their shuffled order both ways.
            std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
                return ascending ? less(text(a), text(b)) : less(text(b), text(a));
            });
            SortSiteOrder(list, c.key, *c.ranks, ascending, order);
            EXPECT_EQ(order, expected);
        }
}

// Remove: the entries flagged go, the rest keep their order; every order loses them and is renumbered.
TEST(SiteListEdits, RemovedEntriesLeaveEveryOrderRenumbered) {
    std::vector<RecognitionSite> sites;
    for (const char* name : {"A", "B", "C", "D", "E"})
        sites.push_back(Entry(name, "GATC", 0, 4));
    std::vector<std::size_t> reversed = {4, 3, 2, 1, 0};
    std::vector<std::size_t> some = {1, 3, 0};
    // Flags 0,1,0,1,0 drop B and D. reversed {4,3,2,1,0} loses 3 and 1, leaving {4,2,0},
    // renumbered to the survivors' new places {2,1,0}; some {1,3,0} keeps only 0.
    RemoveSiteEntries(sites, {0, 1, 0, 1, 0}, {&reversed, &some});
    std::vector<std::string> names;
    for (const RecognitionSite& entry : sites)
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "E"}));
    EXPECT_EQ(reversed, (std::vector<std::size_t>{2, 1, 0}));
    EXPECT_EQ(some, (std::vector<std::size_t>{0}));
    // Removing every remaining entry empties both the list and the order.
    RemoveSiteEntries(sites, {1, 1, 1}, {&reversed});
    EXPECT_TRUE(sites.empty());
    EXPECT_TRUE(reversed.empty());
}

// The highlighted entries of a page found again in what the file holds now: by name, site and both cuts (not the
// flag word or the mark), each highlighted entry once, of equal ones the first along the order; one the file
// no longer holds is simply not found.
TEST(SiteListEdits, MarkedEntriesAreFoundOnceEachAlongTheOrder) {
    std::vector<RecognitionSite> marked = {Entry("EcoRI", "GAATTC", 1, 5), Entry("EcoRI", "GAATTC", 1, 5),
                                           Entry("AluI", "AGCT", 2, 2), Entry("MboI", "GATC", 0, 4),
                                           Entry("Gone", "GATC", 0, 4), Entry("BamHI", "GGATCC", 1, 5)};
    for (RecognitionSite& entry : marked)
        entry.selected = entry.name != "BamHI";
    std::vector<RecognitionSite> now = {Entry("EcoRI", "GAATTC", 1, 5), Entry("AluI", "AGCT", 2, 2),
                                        Entry("EcoRI", "GAATTC", 1, 5), Entry("EcoRI", "GAATTC", 1, 5),
                                        Entry("AluI", "AGCT", 2, 2),    Entry("MboI", "GATC", 1, 3),
                                        Entry("BamHI", "GGATCC", 1, 5)};
    now[0].flags = "0"; // a stale flag word still matches
    // Along this order the last EcoRI and the one before it come first, and the second AluI.
    const std::vector<std::size_t> order = {3, 4, 2, 1, 0, 5, 6};
    // Along 3,4,2,...: the first marked EcoRI takes now[3], the second the next EcoRI along the
    // order, now[2], and AluI takes now[4]; MboI's cuts 1 and 3 differ from 0 and 4, and Gone is
    // absent.
    EXPECT_EQ(FindMarkedEntries(marked, now, order), (std::vector<char>{0, 0, 1, 1, 1, 0, 0}));
    // Along the natural order the two EcoRIs take now[0] and now[2], and AluI takes now[1].
    EXPECT_EQ(FindMarkedEntries(marked, now, {0, 1, 2, 3, 4, 5, 6}), (std::vector<char>{1, 1, 1, 0, 0, 0, 0}));
}

// The steps of each list operation at two sizes, four times apart: n log n at most (the sorts) grows by about
// 4.6, a step a pair of entries by 16. The keys are scattered so that no sort finds its order done.
TEST(SiteListEdits, EveryOperationTakesAboutNLogNSteps) {
    const auto make = [](std::size_t count) {
        std::vector<RecognitionSite> sites;
        for (std::size_t i = 0; i < count; ++i) {
            // 7919 is odd and not a multiple of 5, so it shares no factor with 10000 or 40000, and
            // n visits every index once in a scattered order.
            const std::size_t n = i * 7919 % count;
            // For n below 40000 every name is E and seven digits, so byte order follows numeric
            // order.
            RecognitionSite entry = Entry("E" + std::to_string(1000000 + n), n % 3 ? "GAATTC" : "AGCT", 1, 3);
            entry.selected = n % 2 == 0;
            sites.push_back(entry);
        }
        return sites;
    };
    const SiteByteRanks caseless = RanksOfByteComparison(CompareFolded);
    const struct {
        const char* name;
        std::function<void(std::vector<RecognitionSite>&, std::vector<std::size_t>&)> work;
    } cases[] = {
        {"sort by name", [](auto& sites, auto& order) { SortSiteOrder(sites, 1, order); }},
        {"sort by site", [](auto& sites, auto& order) { SortSiteOrder(sites, 2, order); }},
        {"sort rows ignoring case",
         [&](auto& sites, auto& order) { SortSiteOrder(sites, SiteSortKey::SiteWithCut, caseless, false, order); }},
        {"find the marked entries", [](auto& sites, auto& order) { FindMarkedEntries(sites, sites, order); }},
        {"remove entries",
         [](auto& sites, auto& order) {
             std::vector<char> remove(sites.size());
             for (std::size_t i = 0; i < sites.size(); ++i)
                 remove[i] = sites[i].selected;
             RemoveSiteEntries(sites, remove, {&order});
         }},
        {"look up names", [](auto& sites, auto&) {
             SiteList list;
             list.sites = sites;
             for (int i = 0; i < 4; ++i)
                 list.IndexOf(sites[sites.size() * std::size_t(i) / 4].name);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SiteListSteps is a running count; the difference around each call gives the steps that
        // call took.
        std::uint64_t steps[2] = {};
        for (const int size : {0, 1}) {
            std::vector<RecognitionSite> sites = make(size == 0 ? 10000 : 40000);
            std::vector<std::size_t> order(sites.size());
            std::iota(order.begin(), order.end(), std::size_t{0});
            const std::uint64_t before = SiteListSteps();
            c.work(sites, order);
            steps[size] = SiteListSteps() - before;
        }
        // Each operation must count at least one step, or the ratio below would divide by zero.
        ASSERT_GT(steps[0], 0u);
        const double growth = double(steps[1]) / double(steps[0]);
        EXPECT_GT(growth, 3.5) << steps[0] << " then " << steps[1];
        // The bounds let linear growth of 4 and the n log n growth of about 4.6 pass, while growth
        // of 16 fails.
        EXPECT_LT(growth, 6.0) << steps[0] << " then " << steps[1];
    }
}

TEST(SiteListHelpers, OwnedListIsDeleted) {
    auto list = std::make_unique<SiteList>();
    // The call frees the list and leaves the owning pointer null.
    DeleteOwnedSiteList(list);
    EXPECT_EQ(list, nullptr);
    DeleteOwnedSiteList(list); // nothing held: nothing happens
}

// ---- Writing ----------------------------------------------------------------------------------------

TEST(SiteLineWrite, WritesTheFileForms) {
    // Each call appends one line: name, comma, tab, site, comma, CRLF; cuts outside the site are
    // written out after the site with a '#' before the name.
    std::string out;
    EXPECT_EQ(FormatSiteLine(Entry("EcoRI", "GAATTC", 1, 5), out), SiteLineResult::Written);
    EXPECT_EQ(FormatSiteLine(Entry("MboI", "GATC", 0, 4), out), SiteLineResult::Written);
    EXPECT_EQ(FormatSiteLine(Entry("X", "GATC", 4, 0), out), SiteLineResult::Written);
    EXPECT_EQ(FormatSiteLine(Entry("BbvI", "GCAGC", 13, 17), out), SiteLineResult::Written);
    // Cuts inside the site that the "/" form cannot hold are written explicitly, without "#".
    EXPECT_EQ(FormatSiteLine(Entry("SimI", "GGGTC", 2, 5), out), SiteLineResult::Written);
    // SimI's cuts 2 and 5 on five letters: a slash after two letters would read back as 2 and 5 -
    // 2 = 3, so the cuts are written out.
    EXPECT_EQ(out, "EcoRI,\tG/AATTC,\r\n"
                   "MboI,\t/GATC,\r\n"
                   "X,\tGATC/,\r\n"
                   "#BbvI,\tGCAGC,13,17,\r\n"
                   "SimI,\tGGGTC,2,5,\r\n");
}

TEST(SiteLineWrite, RefusesWhatWouldReadBackAsAnotherEnzyme) {
    // Each byte would change how the line reads: ';' skips it, '#' drops the name's start, ','
    // moves the fields, a tab is dropped when reading and a line end splits the line.
    for (const char* name : {"Eco;RI", "Eco#RI", "Eco,RI", "Eco\tRI", "Eco\nRI"}) {
        std::string out = "before";
        EXPECT_EQ(FormatSiteLine(Entry(name, "GAATTC", 1, 5), out), SiteLineResult::Refused) << name;
        // A refused entry appends nothing to out.
        EXPECT_EQ(out, "before");
    }
    std::string out;
    // A lower-case site, an empty site and a cut that is not a number are refused; an entry
    // without a name is skipped, and none of them writes a byte.
    EXPECT_EQ(FormatSiteLine(Entry("Low", "gaattc", 1, 5), out), SiteLineResult::Refused);
    EXPECT_EQ(FormatSiteLine(Entry("Empty", "", 0, 0), out), SiteLineResult::Refused);
    EXPECT_EQ(FormatSiteLine({"Text", "GAATTC", "one", "5", "0", false}, out), SiteLineResult::Refused);
    EXPECT_EQ(FormatSiteLine(Entry("", "GAATTC", 1, 5), out), SiteLineResult::Skipped);
    EXPECT_EQ(out, "");
}

TEST_F(SiteFileTest, WrittenListReadsBackEqual) {
    // Every form, including cuts that the "/" form would change and cut texts written unusually.
    std::vector<RecognitionSite> sites = {Entry("EcoRI", "GAATTC", 1, 5), Entry("MboI", "GATC", 0, 4),
                                          Entry("BbvI", "GCAGC", 13, 17), Entry("SimI", "GGGTC", 2, 5),
                                          Entry("CdiI", "CATCG", 4, 4),   Entry("Neg", "GATT", -1, 4),
                                          Entry(" a b ", "NNGGNN", 6, 0), Entry("EcoRI", "GAATTC", 1, 5)};
    // The cut text "+2" must come back as written: entries are compared as text, and a plain "2"
    // would differ.
    sites.push_back({"Plus", "GATC", "+2", "2", std::to_string(ClassifySite("GATC", 2, 2)), false});
    const std::string path = (dir / "w.txt").string();
    ASSERT_TRUE(WriteSiteFile(path, sites));
    SiteList back;
    back.path = path;
    back.Load();
    EXPECT_EQ(back.sites, sites);
}

TEST_F(SiteFileTest, FailedWriteKeepsTheOldFile) {
    const std::string path = Write("old.txt", "EcoRI,\tG/AATTC,\r\n");
    // One refused entry among good ones fails the whole write, and the old file stays byte for
    // byte.
    EXPECT_FALSE(WriteSiteFile(path, {Entry("MboI", "GATC", 0, 4), Entry("Bad;Name", "GATC", 0, 4)}));
    // A missing folder fails the write too, and the writer does not create it.
    EXPECT_FALSE(WriteSiteFile((dir / "no-such-folder" / "x.txt").string(), {Entry("MboI", "GATC", 0, 4)}));
    std::string bytes;
    ASSERT_TRUE(ReadRegularFile(path, bytes));
    EXPECT_EQ(bytes, "EcoRI,\tG/AATTC,\r\n");
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
}

// The default enzyme file, read and written back, gives its own lines again (its comment lines aside).
TEST_F(SiteFileTest, DefaultEnzymeFileRoundTrips) {
    SiteList list;
    list.path = std::string(TARVELLE_DATA_DIR) + "/Enzymes/default.txt";
    list.Load();
    // 612 enzymes of the REBASE table carry a supplier letter (counted with awk on the table).
    ASSERT_EQ(list.sites.size(), 612u);
    EXPECT_GE(list.IndexOf("EcoRI"), 0);
    EXPECT_EQ(list.SiteWithCut(list.IndexOf("EcoRI")), "G/AATTC");
    EXPECT_EQ(list.SiteWithCut(list.IndexOf("BbvI")), "GCAGC,13,17");

    const std::string path = (dir / "default.txt").string();
    ASSERT_TRUE(WriteSiteFile(path, list.sites));
    std::string original;
    std::string written;
    ASSERT_TRUE(ReadRegularFile(list.path, original));
    ASSERT_TRUE(ReadRegularFile(path, written));
    std::string withoutComments;
    for (std::size_t start = 0; start < original.size();) {
        const std::size_t end = original.find('\n', start);
        // A line keeps its '\n'; the last line, if it has none, runs to the end of the file.
        const std::string line = original.substr(start, end == std::string::npos ? end : end + 1 - start);
        // Lines holding ';' are the comment lines the reader skips, so they are left out of the
        // expected text.
        if (line.find(';') == std::string::npos)
            withoutComments += line;
        start = end == std::string::npos ? original.size() : end + 1;
    }
    // The written bytes must equal the file's own non-comment lines, line ends included.
    EXPECT_EQ(written, withoutComments);

    SiteList back;
    back.path = path;
    back.Load();
    EXPECT_EQ(back.sites, list.sites);
}

// All 727 single-cut enzymes of the REBASE table, sold or not: two of them (CdiI, SimI) cut inside their
// site at places the "/" form cannot hold.
TEST_F(SiteFileTest, EveryRebaseEnzymeRoundTrips) {
    std::ifstream table(std::string(TARVELLE_TEST_DATA) + "/sites/rebase-single-cut.tsv");
    std::vector<RecognitionSite> sites;
    std::string line;
    while (std::getline(table, line)) {
        // Blank and '#' lines are the table's comments; every other line gives name, site and both
        // cuts, tab-separated, and std::stoi throws on a cut that is not a number.
        if (line.empty() || line[0] == '#')
            continue;
        std::stringstream fields(line);
        std::string name, site, upper, lower;
        std::getline(fields, name, '\t');
        std::getline(fields, site, '\t');
        std::getline(fields, upper, '\t');
        std::getline(fields, lower, '\t');
        sites.push_back(Entry(name, site, std::stoi(upper), std::stoi(lower)));
    }
    ASSERT_EQ(sites.size(), 727u);
    const std::string path = (dir / "all.txt").string();
    ASSERT_TRUE(WriteSiteFile(path, sites));
    SiteList back;
    back.path = path;
    back.Load();
    EXPECT_EQ(back.sites, sites);
}

// Whatever a line gives, the writer writes it back so that it reads as the same entry, or refuses it: a
// name may keep a '#' after the first one, and names holding '#' are refused.
TEST(SiteLineWrite, EveryEntryReadFromRandomLinesIsWrittenFaithfully) {
    std::mt19937 random(11);
    // The comma appears three times, so random lines often have enough fields to parse; the other
    // bytes are the ones the line rules above treat specially.
    const std::string letters = "GATCNRgatc/,,,;#\t -+0123x\r";
    int read = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string line = testtools::RandomText(random, random() % 24, letters);
        // Half the lines get a final comma, since a line without one is always skipped.
        if (random() % 2)
            line += ',';
        RecognitionSite entry;
        std::string room;
        if (!ParseSiteLine(line, entry, room))
            continue;
        ++read;
        std::string written;
        if (entry.name.find('#') != std::string::npos) {
            EXPECT_EQ(FormatSiteLine(entry, written), SiteLineResult::Refused) << line;
            continue;
        }
        ASSERT_EQ(FormatSiteLine(entry, written), SiteLineResult::Written) << line;
        ASSERT_GE(written.size(), 2u);
        RecognitionSite back;
        // The two bytes cut off are the CRLF every written line ends with; the parser is handed
        // the line without them.
        ASSERT_TRUE(ParseSiteLine(std::string_view(written).substr(0, written.size() - 2), back, room)) << written;
        EXPECT_EQ(back, entry) << line;
    }
    // At least 100 lines must parse, so the loop checks real entries and not only skipped lines.
    EXPECT_GT(read, 100);
}

} // namespace
