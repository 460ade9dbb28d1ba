// Graphic map geometry, label choice and placement at 96 units per inch on the 8 x 11 inch page.
#include "GraphicMap.h"
#include "MapTestSupport.h"
#include "RecognitionSite.h"
#include "SequenceFile.h"
#include "SiteScan.h"
#include "engine/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

using namespace maptest;

namespace {

// 768 units are the 8-inch page width at 96 units per inch, and kH's 1056 is the 11-inch height;
// the map's width and height are checked against them below.
constexpr int kW = 768;
constexpr int kH = 1056;
// The tests read this cell as charWidth 10 and lineHeight 19, so a label of n characters is 10n
// units wide and 19 high; the third field is not read in this file.
const MapCell kCell{10, 19, 48};

// Builds the parallel positions and texts vectors, one copy of text per position; the default text
// has 10 characters, so with kCell each label box is 100 units wide.
MapLabels Labels(std::vector<std::int32_t> positions, const std::string& text = "100 EcoRI ") {
    MapLabels labels;
    for (std::int32_t p : positions) {
        labels.positions.push_back(p);
        labels.texts.push_back(text);
    }
    return labels;
}

// For a circular sequence 4361 long, the circle is centred at (432, 528) with an outer radius of
// 192 and an inner radius of 177, and the first tick runs from the inner top to the outer top, so
// it stands at the top of the circle.
TEST(GraphicMap, CircleAt96Dpi) {
    const GraphicMapGeometry map = LayOutGraphicMap('C', 4361, kW, kH, kCell, {});
    EXPECT_EQ(map.center, QPoint(432, 528));
    EXPECT_EQ(map.outerTop, QPoint(432, 528 - 192));
    EXPECT_EQ(map.outer.left(), 432 - 192);
    EXPECT_EQ(map.outer.right(), 432 + 192);
    EXPECT_EQ(map.innerTop.y() - map.outerTop.y(), 15);
    EXPECT_EQ(map.inner.left(), 432 - 177);
    ASSERT_EQ(map.tickStarts.size(), 4u);
    EXPECT_EQ(map.tickEnds[0], map.outerTop);
    EXPECT_EQ(map.tickStarts[0], map.innerTop);
    EXPECT_EQ(map.width, kW);
    EXPECT_EQ(map.height, kH);
}

// Each case gives a length, the interval TickInterval must return, and the tick count expected on
// both a circle and a bar; the values fit an interval that is the largest power of ten not above
// the length and a count equal to the length divided by it, e.g. 4361 gives 1000 and 4, and zero
// gives neither.
struct TickCase {
    const char* name;
    std::int32_t length;
    std::int64_t interval;
    std::size_t ticks;
};
class Ticks : public testing::TestWithParam<TickCase> {};
TEST_P(Ticks, IntervalAndCount) {
    const TickCase& c = GetParam();
    EXPECT_EQ(TickInterval(c.length), c.interval);
    EXPECT_EQ(LayOutGraphicMap('C', c.length, kW, kH, kCell, {}).tickStarts.size(), c.ticks);
    EXPECT_EQ(LayOutGraphicMap('L', c.length, kW, kH, kCell, {}).tickStarts.size(), c.ticks);
}
INSTANTIATE_TEST_SUITE_P(Lengths, Ticks,
                         testing::Values(TickCase{"L4361", 4361, 1000, 4}, TickCase{"L950", 950, 100, 9},
                                         TickCase{"L5", 5, 1, 5}, TickCase{"L9999999", 9999999, 1000000, 9},
                                         TickCase{"L10000000", 10000000, 10000000, 1}, TickCase{"Empty", 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Position 500 of 1000 is exactly half a turn, where sin is near zero and the anchor x is 432; at
// 501 the label is just past the half, on the left side, dy times sin(a) truncates to 1, x is 431,
// and the expected anchor is 431 − 100 = 331, so the label's right end meets the anchor.
TEST(GraphicMap, LeftHalfLabelsEndAtTheirAnchor) {
    const int width = 10 * kCell.charWidth;
    for (std::int32_t p : {500, 501}) {
        const GraphicMapGeometry map = LayOutGraphicMap('C', 1000, kW, kH, kCell, Labels({p}));
        // The unturned anchor: two lines above the outer top, rotated by p/L of a turn (worked out by hand).
        const float a = static_cast<float>(p * 6.28318530717958 / 1000);
        const float dy = -(192.0f + 2 * 19);
        // x moves by −dy·sin(a) with dy = −230, so anchors in the first half turn get x above 432
        // and those past half a turn get x below it.
        const int x = 432 - static_cast<int>(dy * std::sin(a));
        EXPECT_EQ(map.labelAnchors[0].x(), p == 500 ? x : x - width) << p;
    }
}

// Positions 1, 3 and 5 near the top, and 480 to 484 just before half a turn, crowd 100-unit labels
// together; in both groups the anchors' y must rise with the index.
TEST(GraphicMap, CrowdedTopStacksUpAndRightBottomDown) {
    const GraphicMapGeometry top = LayOutGraphicMap('C', 1000, kW, kH, kCell, Labels({1, 3, 5}));
    EXPECT_LT(top.labelAnchors[0].y(), top.labelAnchors[1].y());
    EXPECT_LT(top.labelAnchors[1].y(), top.labelAnchors[2].y());
    const GraphicMapGeometry bottom = LayOutGraphicMap('C', 1000, kW, kH, kCell, Labels({480, 482, 484}));
    EXPECT_LT(bottom.labelAnchors[0].y(), bottom.labelAnchors[1].y());
    EXPECT_LT(bottom.labelAnchors[1].y(), bottom.labelAnchors[2].y());
    // First label already past the first quarter, and none past three quarters: no label -1 is read.
    const GraphicMapGeometry late = LayOutGraphicMap('C', 1000, kW, kH, kCell, Labels({300, 301, 302, 303}));
    const GraphicMapGeometry early = LayOutGraphicMap('C', 1000, kW, kH, kCell, Labels({800, 801, 802}));
    // Each box is checked against every earlier box shrunk by one unit on each side, so boxes that
    // only share an edge pass and any true overlap fails.
    for (const GraphicMapGeometry* map : {&top, &bottom, &late, &early})
        for (std::size_t i = 0; i < map->labelAnchors.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(LabelBox(*map, i, kCell).intersects(LabelBox(*map, j, kCell).adjusted(1, 1, -1, -1)));
}

// The 20-character texts make 200-unit labels; those at 990 to 999 crowd the bar's right end, so
// the last box reaches past kW and the map's width must grow to the rightmost box end.
TEST(GraphicMap, LinearLabelsWidenThePicture) {
    GraphicMapGeometry map =
        LayOutGraphicMap('L', 1000, kW, kH, kCell, Labels({10, 990, 995, 999}, "123456 VeryLongName "));
    const int end = map.labelAnchors.back().x() + 20 * kCell.charWidth;
    EXPECT_GT(end, kW);
    int widest = 0;
    for (std::size_t i = 0; i < map.labelAnchors.size(); ++i)
        widest = std::max(widest, map.labelAnchors[i].x() + 20 * kCell.charWidth);
    EXPECT_EQ(map.width, widest);
    // Running LayoutMapLabels a second time on anchors that are already placed must leave them
    // unchanged.
    const std::vector<QPoint> before = map.labelAnchors;
    LayoutMapLabels(map, 1000, kCell);
    EXPECT_EQ(map.labelAnchors, before);
    // The bar's width less one is two thirds of the page height: (2 × 1056) / 3 = 704.
    EXPECT_EQ(map.bar.width() - 1, (2 * kH) / 3);
}

// FirstSingleCutter gives 0 for a null or empty set; the expected values fit the index in order of
// the first hit with exactly one site, or the order's length when no hit has one: A and B both cut
// more than once, giving 2, and B is the first one-site hit, giving 1.
TEST(GraphicMap, FirstSingleCutterAndLabelChoice) {
    EXPECT_EQ(FirstSingleCutter(nullptr, {}), 0);
    const SiteHitSet none = MakeHitSet({}, 100);
    EXPECT_EQ(FirstSingleCutter(&none, {}), 0);
    auto firstOf = [](const std::vector<HitSpec>& specs) {
        const SiteHitSet set = MakeHitSet(specs, 100);
        std::vector<int> order;
        set.OrderBySiteCount(order);
        return FirstSingleCutter(&set, order);
    };
    EXPECT_EQ(firstOf({{"A", {1, 2}}, {"B", {1, 2, 3}}}), 2);
    EXPECT_EQ(firstOf({{"A", {}}, {"B", {5}}, {"C", {6}}, {"D", {1, 2, 3}}}), 1);

    // Multi cuts twice and is selected, Once cuts once, and Picked cuts once and is selected; each
    // label text is the position, the name and a space, with "* " in front for the labels of
    // selected hits.
    SiteHitSet set = MakeHitSet({{"Multi", {10, 40}}, {"Once", {20}}, {"Picked", {30}}}, 100);
    set.hits[0].selected = true;
    set.hits[2].selected = true;
    std::vector<int> order;
    set.OrderBySiteCount(order);
    // Word 0x1000 yields no labels, 0x4000 and 0x5000 yield only the two single cutters, 0x11000
    // yields one starred label per site of the selected hits, and 0x9000 yields both sets merged
    // in position order, with the unstarred label at 30 before the starred one.
    EXPECT_TRUE(CollectMapLabels(&set, order, 0x1000).texts.empty());
    for (int word : {0x4000, 0x5000})
        EXPECT_EQ(CollectMapLabels(&set, order, word).texts, (std::vector<std::string>{"20 Once ", "30 Picked "}));
    const MapLabels both = CollectMapLabels(&set, order, 0x9000);
    EXPECT_EQ(both.texts,
              (std::vector<std::string>{"* 10 Multi ", "20 Once ", "30 Picked ", "* 30 Picked ", "* 40 Multi "}));
    EXPECT_EQ(both.positions, (std::vector<std::int32_t>{10, 20, 30, 30, 40}));
    EXPECT_EQ(CollectMapLabels(&set, order, 0x11000).texts,
              (std::vector<std::string>{"* 10 Multi ", "* 30 Picked ", "* 40 Multi "}));
    const GraphicMapGeometry map = LayOutGraphicMap('C', 100, kW, kH, kCell, both);
    // The two labels that share position 30 must get different heights.
    EXPECT_NE(map.labelAnchors[2].y(), map.labelAnchors[3].y());
    // With the flag set, the text after the last dot is dropped even when 609 units leave room;
    // with no dot, 200 units of 10-unit characters keep 19 characters; with the flag clear, the
    // title comes back whole.
    EXPECT_EQ(MapTitleText("Graphic Map - pBAD30.gb", true, 609, 10), "Graphic Map - pBAD30");
    EXPECT_EQ(MapTitleText("A long title without any dot at all here", true, 200, 10), "A long title withou");
    EXPECT_EQ(MapTitleText("Graphic Map - pBAD30", false, 0, 10), "Graphic Map - pBAD30");
}

// Holds the laid-out map and the number of hits with exactly one site, which the pBAD30 test
// compares with the label count.
struct ScannedMap {
    GraphicMapGeometry map;
    std::size_t uniqueHits = 0;
};

// Reads a sequence from the test data, loads the default enzyme list, scans the sequence and lays
// out a circular map with the 0x5000 labels, which the label-choice test above shows to be one
// label per single-site hit.
ScannedMap ScanAndMap(const char* file) {
    const SequenceFileContent content = ReadSequenceFile(std::string(TARVELLE_DATA_DIR "/sequences/") + file);
    SiteList list;
    list.path = TARVELLE_DATA_DIR "/Enzymes/default.txt";
    list.Load();
    SiteHitSet set;
    ScanRestrictionSites(content.sequence, 'D', 'C', list, set, 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048);
    std::vector<int> order;
    set.OrderBySiteCount(order);
    ScannedMap out;
    for (const SiteHit& hit : set.hits)
        out.uniqueHits += hit.siteCount == 1;
    const std::int32_t length = static_cast<std::int32_t>(content.sequence.size());
    out.map = LayOutGraphicMap('C', length, kW, kH, kCell, CollectMapLabels(&set, order, 0x5000));
    return out;
}

// Requires every label box to lie inside the picture and no two boxes to share area; the strict
// comparisons let boxes touch along an edge.
void ExpectApart(const GraphicMapGeometry& map) {
    for (std::size_t i = 0; i < map.labelAnchors.size(); ++i) {
        const QRect a = LabelBox(map, i, kCell);
        EXPECT_GE(a.left(), 0);
        EXPECT_GE(a.top(), 0);
        EXPECT_LE(a.right(), map.width);
        EXPECT_LE(a.bottom(), map.height);
        for (std::size_t j = 0; j < i; ++j) {
            const QRect b = LabelBox(map, j, kCell);
            EXPECT_FALSE(a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom())
                << map.labelTexts[i] << " over " << map.labelTexts[j];
        }
    }
}

TEST(GraphicMap, PBAD30LabelsNeverCoverLabels) {
    const ScannedMap scanned = ScanAndMap("pBAD30.gb");
    // More than a hundred single cutters crowd the circle, so the overlap check has real work.
    ASSERT_GT(scanned.uniqueHits, 100u);
    EXPECT_EQ(scanned.map.labelTexts.size(), scanned.uniqueHits);
    ExpectApart(scanned.map);
}

TEST(GraphicMap, PPCP1KeptApartByThePartsPassesIsUnchanged) {
    const SequenceFileContent content = ReadSequenceFile(TARVELLE_DATA_DIR "/sequences/NC_005816_pPCP1.gb");
    SiteList list;
    list.path = TARVELLE_DATA_DIR "/Enzymes/default.txt";
    list.Load();
    SiteHitSet set;
    ScanRestrictionSites(content.sequence, 'D', 'C', list, set, 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048);
    std::vector<int> order;
    set.OrderBySiteCount(order);
    const std::int32_t length = static_cast<std::int32_t>(content.sequence.size());
    const GraphicMapGeometry map = LayOutGraphicMap('C', length, kW, kH, kCell, CollectMapLabels(&set, order, 0x5000));
    ExpectApart(map);
    // The quarter passes alone on the unmoved anchors (worked out as the geometry gives them) place them the same.
    GraphicMapGeometry passes = map;
    const GraphicMapGeometry bare = LayOutGraphicMap('C', length, kW, kH, kCell, {});
    passes.labelAnchors.clear();
    // Each anchor is rebuilt with the same turn and 230-unit offset as in the left-half test, with
    // its y lowered by half a line, 9.5 units, before truncating.
    for (std::size_t i = 0; i < map.labelPositions.size(); ++i) {
        const float a = static_cast<float>(map.labelPositions[i] * 6.28318530717958 / length);
        const float dy = -(192.0f + 2 * 19);
        passes.labelAnchors.emplace_back(432 + static_cast<int>(0 * std::cos(a)) - static_cast<int>(dy * std::sin(a)),
                                         static_cast<int>(528 + static_cast<int>(dy * std::cos(a)) - 19 * 0.5));
    }
    // The quarter passes run alone on these anchors, around the bare centre height of 528.
    LayoutMapLabels(passes, length, kCell);
    // The full layout's centre may sit at a different height from the bare layout's, so the
    // expected anchors are moved by that difference before comparing.
    const int shift = map.center.y() - bare.center.y();
    for (std::size_t i = 0; i < map.labelAnchors.size(); ++i)
        EXPECT_EQ(map.labelAnchors[i], passes.labelAnchors[i] + QPoint(0, shift)) << map.labelTexts[i];
}

// The label placement as first written: after every move the scan starts again from label 0. Cubic in the
// labels, so only for small sets; the layout must give the same places, label for label.
namespace rescan {

// A label's width is its character count times charWidth, so an empty text has width zero.
int TextWidth(const GraphicMapGeometry& map, std::size_t i, const MapCell& cell) {
    return static_cast<int>(map.labelTexts[i].size()) * cell.charWidth;
}

// Counts boxes that only touch at an edge or a corner as overlapping.
bool Overlap(const QRect& a, const QRect& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

// Needs a shared interior: boxes meeting along an edge do not count.
bool SharesArea(const QRect& a, const QRect& b) {
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

// Spans from the anchor to the anchor plus the text width and one line height, with both corners
// included.
QRect Box(const GraphicMapGeometry& map, std::size_t i, const MapCell& cell) {
    const QPoint a = map.labelAnchors[i];
    return QRect(QPoint(a.x(), a.y()), QPoint(a.x() + TextWidth(map, i, cell), a.y() + cell.lineHeight));
}

// Puts label i one line above label p, and one unit higher when i already stands there: with the
// inclusive Overlap, a label exactly one line above still touches p, and the restart in
// PlaceLinear would find the same pair again without end.
void MoveAbove(GraphicMapGeometry& map, std::size_t i, std::size_t p, const MapCell& cell) {
    const int old = map.labelAnchors[i].y();
    int y = map.labelAnchors[p].y() - cell.lineHeight;
    if (y == old)
        --y;
    map.labelAnchors[i].setY(y);
}

// Mirrors MoveAbove: one line below p, and one more unit down when i already stands there.
void MoveBelow(GraphicMapGeometry& map, std::size_t i, std::size_t p, const MapCell& cell) {
    const int old = map.labelAnchors[i].y();
    int y = map.labelAnchors[p].y() + cell.lineHeight;
    if (y == old)
        ++y;
    map.labelAnchors[i].setY(y);
}

// Checks each label from the second on against every earlier one and, after any move up, starts
// again from label 0, because the move can make i touch a label it had already passed; returns the
// largest right end, x plus width, over the labels it checked.
int PlaceLinear(GraphicMapGeometry& map, const MapCell& cell) {
    int widest = 0;
    const std::size_t n = map.labelAnchors.size();
    for (std::size_t i = 1; i < n; ++i) {
        for (std::size_t p = 0; p < i;) {
            if (Overlap(Box(map, i, cell), Box(map, p, cell))) {
                MoveAbove(map, i, p, cell);
                p = 0;
            } else {
                ++p;
            }
        }
        widest = std::max(widest, map.labelAnchors[i].x() + TextWidth(map, i, cell));
    }
    return widest;
}

// On a bar a label always moves up; on a circle it moves up in the first and last quarters and
// down in the middle half, so with length 100000, position 25000 goes up, 25001 and 75000 go down,
// and 75001 goes up. Each move restarts the scan at label 0, and only shared area counts as a
// clash.
void SeparateMapLabels(GraphicMapGeometry& map, std::int32_t length, const MapCell& cell) {
    const double l = length;
    const std::size_t n = map.labelAnchors.size();
    for (std::size_t i = 1; i < n; ++i) {
        const double p = map.labelPositions[i];
        const bool up = !map.circular || p <= l / 4 || p > 3 * l / 4;
        for (std::size_t q = 0; q < i;) {
            if (SharesArea(Box(map, i, cell), Box(map, q, cell))) {
                if (up)
                    MoveAbove(map, i, q, cell);
                else
                    MoveBelow(map, i, q, cell);
                q = 0;
            } else {
                ++q;
            }
        }
    }
}

} // namespace rescan

// Labels at random: `spots` distinct positions shared among `count` labels (equal positions when fewer), texts
// of 0 to 15 characters. Anchors scattered over xSpread x ySpread, or on the circle as the layout sets them.
struct RandomCase {
    const char* name;
    bool circular;
    // When set, anchors are placed on the circle as the layout would place them, instead of being
    // scattered.
    bool onTheCircle;
    int count;
    // Each spot's position is drawn once and each label takes a spot at random, so fewer spots
    // than labels give equal positions.
    int spots;
    int xSpread;
    int ySpread;
    // The cell sets the text widths and, on the circle, the anchor offset and the half-line drop.
    MapCell cell;
    unsigned seed;
};

constexpr std::int32_t kRandomLength = 100000;

// below(n) returns 0 to n − 1 and treats n below 1 as 1, so a spread of 0 gives offset 0;
// positions are sorted before texts and anchors are made, so label order follows position, and
// texts run from 0 to 15 characters.
GraphicMapGeometry RandomLabels(const RandomCase& c) {
    std::mt19937 rng(c.seed);
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(std::max(n, 1))); };
    std::vector<std::int32_t> spots(static_cast<std::size_t>(c.spots));
    for (std::int32_t& p : spots)
        p = below(kRandomLength + 1);
    GraphicMapGeometry map;
    map.circular = c.circular;
    for (int k = 0; k < c.count; ++k)
        map.labelPositions.push_back(spots[static_cast<std::size_t>(below(c.spots))]);
    std::sort(map.labelPositions.begin(), map.labelPositions.end());
    for (std::int32_t p : map.labelPositions) {
        map.labelTexts.push_back(std::string(static_cast<std::size_t>(below(16)), 'a'));
        if (c.onTheCircle) {
            // Same anchor formula as in the pPCP1 test, with this case's line height used in the
            // offset and in the half-line drop.
            const float a = static_cast<float>(p * 6.28318530717958 / kRandomLength);
            const float dy = -(192.0f + 2 * static_cast<float>(c.cell.lineHeight));
            map.labelAnchors.emplace_back(
                432 - static_cast<int>(dy * std::sin(a)),
                static_cast<int>(528 + static_cast<int>(dy * std::cos(a)) - c.cell.lineHeight * 0.5));
        } else {
            map.labelAnchors.emplace_back(300 + below(c.xSpread), 500 + below(c.ySpread));
        }
    }
    return map;
}

// Counts the anchors that differ between two maps of the same labels; after must have at least as
// many anchors as before.
std::size_t Moved(const GraphicMapGeometry& before, const GraphicMapGeometry& after) {
    std::size_t moved = 0;
    for (std::size_t i = 0; i < before.labelAnchors.size(); ++i)
        moved += before.labelAnchors[i] != after.labelAnchors[i];
    return moved;
}

class SamePlacesAsTheRescan : public testing::TestWithParam<RandomCase> {};

TEST_P(SamePlacesAsTheRescan, PlacementAndSeparation) {
    const RandomCase& c = GetParam();
    const GraphicMapGeometry start = RandomLabels(c);

    // The placement pass: the linear rule, or the circular quarters (both ways the same code) on their anchors.
    GraphicMapGeometry placed = start;
    GraphicMapGeometry expected = start;
    const int widest = LayoutMapLabels(placed, kRandomLength, c.cell);
    if (c.circular) {
        LayoutMapLabels(expected, kRandomLength, c.cell);
    } else {
        // On a bar, the placement's return value must equal the rescan's widest right end.
        EXPECT_EQ(widest, rescan::PlaceLinear(expected, c.cell));
    }
    ASSERT_EQ(placed.labelAnchors, expected.labelAnchors);

    // The separation after it, and alone on the scattered anchors where it has the most to do.
    const GraphicMapGeometry& afterPlacing = expected;
    // Separation is checked twice: after the placement pass, and directly on the random start
    // anchors.
    for (const GraphicMapGeometry* from : {&afterPlacing, &start}) {
        GraphicMapGeometry separated = *from;
        GraphicMapGeometry rescanned = *from;
        SeparateMapLabels(separated, kRandomLength, c.cell);
        rescan::SeparateMapLabels(rescanned, kRandomLength, c.cell);
        for (std::size_t i = 0; i < separated.labelAnchors.size(); ++i) {
            ASSERT_EQ(separated.labelAnchors[i], rescanned.labelAnchors[i])
                << "label " << i << (from == &start ? " separated alone" : " separated after placing");
        }
        // The scattered anchors give the separation work to do.
        if (from == &start && c.ySpread > 1) {
            EXPECT_GT(Moved(start, rescanned), 0u);
        }
    }
    if (!c.circular) {
        // Each bar case must see the placement pass move at least one label.
        EXPECT_GT(Moved(start, expected), 0u);
    }
}

// The fields follow RandomCase's order; the {1, 1, 0} and {37, 41, 0} cells try very small and
// very large character and line sizes.
INSTANTIATE_TEST_SUITE_P(
    Labels, SamePlacesAsTheRescan,
    testing::Values(RandomCase{"LinearCrowded", false, false, 300, 300, 200, 1, {10, 19, 48}, 1},
                    RandomCase{"LinearCrowdedScattered", false, false, 300, 300, 200, 400, {10, 19, 48}, 2},
                    RandomCase{"LinearSparse", false, false, 250, 250, 6000, 2000, {10, 19, 48}, 3},
                    RandomCase{"LinearEqualPositions", false, false, 300, 12, 60, 1, {8, 16, 0}, 4},
                    RandomCase{"LinearOneUnitCells", false, false, 300, 300, 40, 30, {1, 1, 0}, 5},
                    RandomCase{"LinearWideCells", false, false, 200, 200, 3000, 3000, {37, 41, 0}, 6},
                    RandomCase{"CircularOnTheCircle", true, true, 300, 300, 0, 1, {10, 19, 48}, 7},
                    RandomCase{"CircularEqualPositions", true, true, 300, 20, 0, 1, {8, 16, 0}, 8},
                    RandomCase{"CircularScattered", true, false, 300, 300, 300, 600, {10, 19, 48}, 9},
                    RandomCase{"CircularSparse", true, false, 250, 250, 5000, 3000, {8, 16, 0}, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole layout of a bar: the marks stand where the labels started, one line below each, so the rescan can
// place them again from there (the placement only compares heights, so the picture's shift does not matter).
TEST(GraphicMap, LinearLayoutPlacesLabelsAsTheRescan) {
    for (unsigned seed : {11u, 12u, 13u}) {
        std::mt19937 rng(seed);
        // Lengths run from 50000 to 5049999, positions from 0 to the length, and every fifth text
        // is starred.
        const std::int32_t length = 50000 + static_cast<std::int32_t>(rng() % 5000000);
        const char* names[] = {"EcoRI", "HindIII", "BamHI", "NotI", "Sau3AI"};
        MapLabels labels;
        for (int k = 0; k < 300; ++k) {
            // Every fourth label shares the position of the one before.
            const std::int32_t p =
                k % 4 == 3 && k > 0 ? labels.positions.back() : static_cast<std::int32_t>(rng() % (length + 1u));
            labels.positions.push_back(p);
            labels.texts.push_back((k % 5 == 0 ? "* " : "") + std::to_string(p) + " " + names[rng() % 5] + " ");
        }
        // A stable sort by position keeps labels that share a position in the order they were
        // drawn.
        std::vector<std::size_t> order(labels.positions.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return labels.positions[a] < labels.positions[b]; });
        MapLabels sorted;
        for (std::size_t i : order) {
            sorted.positions.push_back(labels.positions[i]);
            sorted.texts.push_back(labels.texts[i]);
        }
        const MapCell cell{8, 16, 0};
        const GraphicMapGeometry map = LayOutGraphicMap('L', length, kW, kH, cell, sorted);
        GraphicMapGeometry expected = map;
        for (std::size_t i = 0; i < expected.labelAnchors.size(); ++i)
            expected.labelAnchors[i] = map.markEnds[i] - QPoint(0, cell.lineHeight);
        // From these start anchors, the rescan placement followed by the rescan separation must
        // give the full layout's anchors exactly.
        rescan::PlaceLinear(expected, cell);
        rescan::SeparateMapLabels(expected, length, cell);
        EXPECT_EQ(map.labelAnchors, expected.labelAnchors) << seed;
    }
}

// A genome with a frequent enzyme chosen: twenty thousand labels along a 4 Mb bar.
TEST(GraphicMap, TwentyThousandLinearLabelsAreLaidOut) {
    const std::int32_t length = 4000000;
    const int count = 20000;
    MapLabels labels;
    for (int k = 0; k < count; ++k) {
        // Positions run 1, 201, 401 and so on, 200 apart; the product is taken in long long
        // because k × 4000000 overflows 32 bits for k above 536.
        const std::int32_t p = static_cast<std::int32_t>(static_cast<long long>(k) * length / count) + 1;
        labels.positions.push_back(p);
        labels.texts.push_back("* " + std::to_string(p) + " Sau3AI ");
    }
    const MapCell cell{8, 16, 0};
    GraphicMapGeometry map;
    {
        // The walk over bands takes about a second under the sanitizers on a busy machine; rescanning every
        // earlier label after each move takes minutes.
        const testtools::Watchdog guard(std::chrono::seconds(30), "laying out 20,000 labels");
        map = LayOutGraphicMap('L', length, kW, kH, cell, labels);
    }
    ASSERT_EQ(map.labelAnchors.size(), static_cast<std::size_t>(count));
    // Nearly 4,000 labels of up to 17 characters (136 units) reach over any point of the 704 units of the bar:
    // they stack more than a thousand lines high, and every one fits in the picture.
    EXPECT_GT(map.height, 1000 * cell.lineHeight);
    for (std::size_t i = 0; i < map.labelAnchors.size(); ++i) {
        const QRect box = LabelBox(map, i, cell);
        ASSERT_GE(box.top(), 0) << i;
        ASSERT_LE(box.bottom(), map.height) << i;
    }
    // A sample of labels against every earlier one: none covers another.
    for (std::size_t i = 1; i < map.labelAnchors.size(); i += 97) {
        const QRect a = LabelBox(map, i, cell);
        for (std::size_t j = 0; j < i; ++j)
            ASSERT_FALSE(rescan::SharesArea(a, LabelBox(map, j, cell))) << i << " over " << j;
    }
}

} // namespace
