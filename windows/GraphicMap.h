// The graphic map of a restriction or factor window: the sequence as a double circle or a bar, ticks at round
// positions, a mark and a label per chosen site. Window-free: geometry, label choice and placement over a given
// area and character cell, in layout units.
#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

struct SiteHitSet;

// Map option bits that choose the labels.
inline constexpr int kMapLabelUnique = 0x04000;
inline constexpr int kMapLabelUniqueAndSelected = 0x08000;
inline constexpr int kMapLabelSelected = 0x10000;

// Positions between ticks: 10 to the power of the digits of L less one; 0 for an empty sequence.
std::int64_t TickInterval(std::int64_t length);

// The index in hitOrder of the first hit with exactly one site; hitOrder's size when none; 0 without hits.
int FirstSingleCutter(const SiteHitSet* hitSet, const std::vector<int>& hitOrder);

struct MapLabels {
    std::vector<std::int32_t> positions; // ascending; equal positions keep unique labels first
    std::vector<std::string> texts;
    std::vector<std::int32_t> selectedHits;
};

// "pos name " for unique sites (hitOrder from FirstSingleCutter on), "* pos name " for every site of the
// selected hits, as the option word asks; sorted stably by position.
MapLabels CollectMapLabels(const SiteHitSet* hitSet, const std::vector<int>& hitOrder, int mapOptions);

struct GraphicMapGeometry {
    bool circular = false;
    QPoint center;
    QRect outer, inner; // circle boxes (inclusive right and bottom as computed)
    QPoint outerTop, innerTop;
    QRect bar;
    std::vector<QPoint> tickStarts, tickEnds;
    std::vector<std::int32_t> labelPositions;
    std::vector<std::string> labelTexts;
    std::vector<QPoint> markStarts, markEnds, labelAnchors;
    int width = 0; // the picture, grown to its labels
    int height = 0;
};

struct MapCell {
    int charWidth = 1;
    int lineHeight = 1;
    int marginX = 0;
};

// Lays the map out in the area (W x H) for a sequence of the length and topology ('C' circular, else linear).
GraphicMapGeometry LayOutGraphicMap(char topology, std::int32_t length, int areaWidth, int areaHeight,
                                    const MapCell& cell, MapLabels labels);

// The placement passes alone, on anchors already set: the circular quarters, or the linear restart rule, which
// returns the greatest right end (0 when no label counts). Exposed for tests.
int LayoutMapLabels(GraphicMapGeometry& map, std::int32_t length, const MapCell& cell);
// Moves every label that shares area with an earlier one away from it (up in the first and fourth quarters,
// down in the others) until it shares area with none.
void SeparateMapLabels(GraphicMapGeometry& map, std::int32_t length, const MapCell& cell);
// The label's box from its anchor: text length x character width by one line.
QRect LabelBox(const GraphicMapGeometry& map, std::size_t i, const MapCell& cell);

// The title as drawn: cut to the inner circle for a circular map (innerRight / charWidth characters less one
// when longer), then before its first ".".
std::string MapTitleText(std::string title, bool circular, int innerRight, int charWidth);
