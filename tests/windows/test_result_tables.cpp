// Result tables: entry layouts, column-by-column fill and page continuation, worked out by hand.
#include "MapTestSupport.h"
#include "ResultTables.h"

#include <gtest/gtest.h>

using namespace maptest;

namespace {

// Returns the order that the set's OrderBySiteCount writes, in a fresh vector, so a test can pass
// it inline to the table builders that take an order.
std::vector<int> Order(const SiteHitSet& set) {
    std::vector<int> order;
    set.OrderBySiteCount(order);
    return order;
}

// Ten hits fill the count table down each column before moving right: ceil(10 / 3) = 4 lines, so
// the columns hold entries 0 to 3, 4 to 7, and 8 to 9.
TEST(ResultTables, TenEntriesFillThreeColumnsByColumn) {
    // Names of 16 letters and one-digit counts: entries of 20 characters, 3 to a line of 60.
    std::vector<HitSpec> specs;
    // Each hit's single position 10 + h gives it the count "1", placed at column 17 of its
    // 20-character entry.
    for (int h = 0; h < 10; ++h)
        specs.push_back({"Enzyme" + std::string(9, 'a') + std::to_string(h), {10 + h}});
    const SiteHitSet set = MakeHitSet(specs, 100);
    MapRows rows;
    std::vector<std::int32_t> pages;
    AppendSiteCountTable(set, {60, 1, 100}, rows, pages);
    // Three opening rows, with the heading in the middle, then the four entry lines: 3 + 4 = 7.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[1], (MapRow{{"Number of recognition sites", 0, 0}}));
    EXPECT_EQ(rows[3], (MapRow{{specs[0].name, 0, 0},
                               {"1", 17, 0},
                               {specs[4].name, 20, 0},
                               {"1", 37, 0},
                               {specs[8].name, 40, 0},
                               {"1", 57, 0}}));
    // Line r holds entries r, r + 4 and r + 8 where they exist, so the last two lines lack a third
    // column; each entry adds a name run and a count run.
    const std::size_t perRow[] = {3, 3, 2, 2};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(rows[3 + r].size(), 2 * perRow[r]) << r;
    EXPECT_EQ(rows[6][2].text, specs[7].name);
    // The empty page list gains one page end, at row 7, since all 7 rows fit in pages of 100.
    EXPECT_EQ(pages, (std::vector<std::int32_t>{7}));
    // No room for one entry: a row each.
    MapRows narrow;
    // A width of 19 is below the 20 an entry needs, so the ten entries take ten lines after the
    // three opening rows, making 13; the page list is reused here and not checked again.
    AppendSiteCountTable(set, {19, 1, 100}, narrow, pages);
    EXPECT_EQ(narrow.size(), 13u);
}

// One topology letter, with the rows expected after the enzyme's own row.
struct CleavageCase {
    const char* name;
    char topology;
    std::vector<MapRow> entryRows;
};

class Cleavage : public testing::TestWithParam<CleavageCase> {};

TEST_P(Cleavage, EntriesAtTheirColumns) {
    const CleavageCase& c = GetParam();
    // One EcoRI site at 400 of 1000 bases, with the set built on the topology of the case.
    const SiteHitSet set = MakeHitSet({{"EcoRI", {400}}}, 1000, c.topology);
    MapRows rows;
    std::vector<std::int32_t> pages;
    AppendCleavageTable(set, Order(set), c.topology, {1000, 1, 100}, rows, pages);
    // Three opening rows and the enzyme row come before the entries, and the cleavage heading is
    // row 1.
    ASSERT_EQ(rows.size(), 4 + c.entryRows.size());
    EXPECT_EQ(rows[1], (MapRow{{"Cleavage positions (fragment length)", 0, 0}}));
    EXPECT_EQ(rows[3], (MapRow{{"EcoRI", 0, 0}, {"G^AATTC", 7, 0}, {"1", 16, 0}}));
    // Linear gives two entries: the cut at 400 with fragment 400, and the end 1000 with fragment
    // 600. Circular gives one: 400 with the whole 1000 as its fragment. 'X' gives none.
    for (std::size_t r = 0; r < c.entryRows.size(); ++r)
        EXPECT_EQ(rows[4 + r], c.entryRows[r]);
}

// d = 4 digits of "1000", W = 13: position ends at k x 13 + 4, ")" at (k + 1) x 13 - 3.
INSTANTIATE_TEST_SUITE_P(
    Topologies, Cleavage,
    testing::Values(CleavageCase{"Linear",
                                 'L',
                                 {MapRow{{"400", 2, 0},
                                         {"(", 6, 0},
                                         {"400", 7, 0},
                                         {")", 10, 0},
                                         {"1000", 14, 0},
                                         {"(", 19, 0},
                                         {"600", 20, 0},
                                         {")", 23, 0}}}},
                    CleavageCase{"Circular", 'C', {MapRow{{"400", 2, 0}, {"(", 5, 0}, {"1000", 6, 0}, {")", 10, 0}}}},
                    CleavageCase{"OtherTopology", 'X', {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two hits without sites: the count table has one line of two zero counts, the cleavage table only
// its three opening rows, and the absent table one line of both names, so 4 + 3 + 4 rows.
TEST(ResultTables, NoSiteGivesEmptyCleavageAndAllAbsent) {
    const SiteHitSet set = MakeHitSet({{"AluI", {}}, {"EcoRV", {}}}, 500);
    MapRows rows;
    std::vector<std::int32_t> pages;
    AppendResultTables(&set, Order(set), 'L', {800, 8, 50}, rows, pages);
    ASSERT_EQ(rows.size(), 4u + 3u + 4u);
    EXPECT_EQ(rows[3], (MapRow{{"AluI", 0, 0}, {"0", 6, 0}, {"EcoRV", 9, 0}, {"0", 15, 0}}));
    EXPECT_EQ(rows[5], (MapRow{{"Cleavage positions (fragment length)", 0, 0}}));
    EXPECT_EQ(rows[8], (MapRow{{"Absent sites", 0, 0}}));
    EXPECT_EQ(rows[10], (MapRow{{"AluI", 0, 0}, {"G^AATTC", 6, 0}, {"EcoRV", 16, 0}, {"G^AATTC", 23, 0}}));
    // Each table closes its own page, so the ends fall at rows 4, 7 and 11.
    EXPECT_EQ(pages, (std::vector<std::int32_t>{4, 7, 11}));
}

TEST(ResultTables, PageContinuation) {
    // Sites 5, 50 and 90 plus the end 100 give EcoRI four cleavage entries, and a width of 9 holds
    // one entry a row.
    const SiteHitSet set = MakeHitSet({{"EcoRI", {5, 50, 90}}, {"AluI", {}}}, 100);
    MapRows rows;
    // The page list already ends a page at row 20, and new ends count on from it: 20 + 3, 20 + 6
    // and 20 + 8.
    std::vector<std::int32_t> pages{20};
    // Cleavage table: 3 opening rows, a heading and 4 entry rows of one entry each = 8 rows, pages of 3.
    AppendCleavageTable(set, Order(set), 'L', {9, 1, 3}, rows, pages);
    EXPECT_EQ(rows.size(), 8u);
    EXPECT_EQ(pages, (std::vector<std::int32_t>{20, 23, 26, 28}));
    // Lines per page 0 counts as 1 and finishes.
    std::vector<std::int32_t> zero;
    MapRows more;
    // The absent table's 3 opening rows and AluI's line make 4 rows, each closing a page of its
    // own.
    AppendAbsentTable(set, Order(set), {100, 1, 0}, more, zero);
    EXPECT_EQ(zero, (std::vector<std::int32_t>{1, 2, 3, 4}));
    // No hit set: nothing at all.
    AppendResultTables(nullptr, {}, 'L', {100, 1, 10}, more, zero);
    // A null set adds no rows, leaving the four from the absent table.
    EXPECT_EQ(more.size(), 4u);
}

} // namespace
