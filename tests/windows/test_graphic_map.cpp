// Graphic map geometry, label choice and placement at 96 units per inch on the 8 x 11 inch page.
#include "GraphicMap.h"
#include "MapTestSupport.h"
#include "RecognitionSite.h"
#include "SequenceFile.h"
#include "SiteScan.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace maptest;

namespace {

constexpr int kW = 768;
constexpr int kH = 1056;
const MapCell kCell{10, 19, 48};

MapLabels Labels(std::vector<std::int32_t> positions, const std::string& text = "100 EcoRI ") {
    MapLabels labels;
    for (std::int32_t p : positions) {
        labels.positions.push_back(p);
        labels.texts.push_back(text);
    }
    return labels;
}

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

TEST(GraphicMap, LeftHalfLabelsEndAtTheirAnchor) {
    const int width = 10 * kCell.charWidth;
    for (std::int32_t p : {500, 501}) {
        const GraphicMapGeometry map = LayOutGraphicMap('C', 1000, kW, kH, kCell, Labels({p}));
        // The unturned anchor: two lines above the outer top, rotated by p/L of a turn (worked out by hand).
        const float a = static_cast<float>(p * 6.28318530717958 / 1000);
        const float dy = -(192.0f + 2 * 19);
        const int x = 432 - static_cast<int>(dy * std::sin(a));
        EXPECT_EQ(map.labelAnchors[0].x(), p == 500 ? x : x - width) << p;
    }
}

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
    for (const GraphicMapGeometry* map : {&top, &bottom, &late, &early})
        for (std::size_t i = 0; i < map->labelAnchors.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(LabelBox(*map, i, kCell).intersects(LabelBox(*map, j, kCell).adjusted(1, 1, -1, -1)));
}

TEST(GraphicMap, LinearLabelsWidenThePicture) {
    GraphicMapGeometry map =
        LayOutGraphicMap('L', 1000, kW, kH, kCell, Labels({10, 990, 995, 999}, "123456 VeryLongName "));
    const int end = map.labelAnchors.back().x() + 20 * kCell.charWidth;
    EXPECT_GT(end, kW);
    int widest = 0;
    for (std::size_t i = 0; i < map.labelAnchors.size(); ++i)
        widest = std::max(widest, map.labelAnchors[i].x() + 20 * kCell.charWidth);
    EXPECT_EQ(map.width, widest);
    const std::vector<QPoint> before = map.labelAnchors;
    LayoutMapLabels(map, 1000, kCell);
    EXPECT_EQ(map.labelAnchors, before);
    EXPECT_EQ(map.bar.width() - 1, (2 * kH) / 3);
}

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

    SiteHitSet set = MakeHitSet({{"Multi", {10, 40}}, {"Once", {20}}, {"Picked", {30}}}, 100);
    set.hits[0].selected = true;
    set.hits[2].selected = true;
    std::vector<int> order;
    set.OrderBySiteCount(order);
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
    EXPECT_NE(map.labelAnchors[2].y(), map.labelAnchors[3].y());
    EXPECT_EQ(MapTitleText("Graphic Map - pBAD30.gb", true, 609, 10), "Graphic Map - pBAD30");
    EXPECT_EQ(MapTitleText("A long title without any dot at all here", true, 200, 10), "A long title withou");
    EXPECT_EQ(MapTitleText("Graphic Map - pBAD30", false, 0, 10), "Graphic Map - pBAD30");
}

struct ScannedMap {
    GraphicMapGeometry map;
    std::size_t uniqueHits = 0;
};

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
    for (std::size_t i = 0; i < map.labelPositions.size(); ++i) {
        const float a = static_cast<float>(map.labelPositions[i] * 6.28318530717958 / length);
        const float dy = -(192.0f + 2 * 19);
        passes.labelAnchors.emplace_back(432 + static_cast<int>(0 * std::cos(a)) - static_cast<int>(dy * std::sin(a)),
                                         static_cast<int>(528 + static_cast<int>(dy * std::cos(a)) - 19 * 0.5));
    }
    LayoutMapLabels(passes, length, kCell);
    const int shift = map.center.y() - bare.center.y();
    for (std::size_t i = 0; i < map.labelAnchors.size(); ++i)
        EXPECT_EQ(map.labelAnchors[i], passes.labelAnchors[i] + QPoint(0, shift)) << map.labelTexts[i];
}

} // namespace
