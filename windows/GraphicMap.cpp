#include "GraphicMap.h"

#include "SiteHits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr double kTwoPi = 6.28318530717958;

QPoint Rotate(QPoint p, QPoint c, float a) {
    const float cs = std::cos(a);
    const float sn = std::sin(a);
    const float dx = static_cast<float>(p.x() - c.x());
    const float dy = static_cast<float>(p.y() - c.y());
    return {c.x() + static_cast<int>(dx * cs) - static_cast<int>(dy * sn),
            c.y() + static_cast<int>(dy * cs) + static_cast<int>(dx * sn)};
}

int TextWidth(const GraphicMapGeometry& map, std::size_t i, const MapCell& cell) {
    return static_cast<int>(map.labelTexts[i].size()) * cell.charWidth;
}

// Touching edges count. (The linear placement and the final separation test the same edges, the latter without
// touching ones, in PlacedLabels::MoveOff.)
bool Overlap(const QRect& a, const QRect& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

// Boxes run from (x, y) to (x + width, y + line height), both ends as numbers, as the placement compares them.
QRect Box(const GraphicMapGeometry& map, std::size_t i, const MapCell& cell) {
    const QPoint a = map.labelAnchors[i];
    return QRect(QPoint(a.x(), a.y()), QPoint(a.x() + TextWidth(map, i, cell), a.y() + cell.lineHeight));
}

void MoveAbove(GraphicMapGeometry& map, std::size_t i, std::size_t p, const MapCell& cell) {
    const int old = map.labelAnchors[i].y();
    int y = map.labelAnchors[p].y() - cell.lineHeight;
    if (y == old)
        --y;
    map.labelAnchors[i].setY(y);
}

void MoveBelow(GraphicMapGeometry& map, std::size_t i, std::size_t p, const MapCell& cell) {
    const int old = map.labelAnchors[i].y();
    int y = map.labelAnchors[p].y() + cell.lineHeight;
    if (y == old)
        ++y;
    map.labelAnchors[i].setY(y);
}

void ShiftLeft(GraphicMapGeometry& map, std::size_t i, const MapCell& cell) {
    map.labelAnchors[i].rx() -= TextWidth(map, i, cell);
}

void PlaceCircular(GraphicMapGeometry& map, std::int32_t length, const MapCell& cell) {
    const std::size_t n = map.labelAnchors.size();
    if (n == 0)
        return;
    const double l = length;
    auto pos = [&](std::size_t i) { return static_cast<double>(map.labelPositions[i]); };
    auto overlap = [&](std::size_t a, std::size_t b) { return Overlap(Box(map, a, cell), Box(map, b, cell)); };
    if (pos(0) > l / 2)
        ShiftLeft(map, 0, cell);
    if (n == 1)
        return;
    std::size_t i = 1;
    for (; i < n && pos(i) <= l / 4; ++i) {
        for (std::size_t j = i; j >= 1 && overlap(j, j - 1); --j)
            MoveAbove(map, j - 1, j, cell);
    }
    // The label before the first one past the quarter; label 0 when that is the first label.
    std::size_t firstPast = 0;
    while (firstPast < n && pos(firstPast) <= l / 4)
        ++firstPast;
    const std::size_t a = firstPast == 0 ? 0 : firstPast - 1;
    for (; i < n && pos(i) <= l / 2; ++i) {
        for (std::size_t p = a; p < i; ++p)
            if (overlap(i, p))
                MoveBelow(map, i, p, cell);
    }
    for (; i < n && pos(i) <= 3 * l / 4; ++i) {
        ShiftLeft(map, i, cell);
        for (std::size_t j = i; j >= 1 && overlap(j, j - 1); --j)
            MoveBelow(map, j - 1, j, cell);
    }
    std::size_t firstPastThree = 0;
    while (firstPastThree < n && pos(firstPastThree) <= 3 * l / 4)
        ++firstPastThree;
    const std::size_t b = firstPastThree == 0 ? 0 : firstPastThree - 1;
    for (; i < n && pos(i) <= l; ++i) {
        ShiftLeft(map, i, cell);
        for (std::size_t p = b; p < i; ++p)
            if (overlap(i, p))
                MoveAbove(map, i, p, cell);
    }
}

// The placed labels, in bands by the left end of their box, each band ordered by height.
//
// Moving a label off the lowest-numbered placed label its box meets, and looking again from label 0, moves it
// only in y and only one way, each move ending a line past the label it moved off (or one unit on when it stood
// just there). No move passes a place where the label meets none: every place it passes lies within a line of
// the label it moves off. So the label comes to rest at the nearest free place along its way, whichever labels
// it moves off on the way. That place is found in one walk over the placed labels its x-range reaches, in the
// order of its way: the bands it reaches, merged. The walk costs about the labels beside the way, where the
// rescan from label 0 after each move costs their cube.
class PlacedLabels {
public:
    PlacedLabels(const GraphicMapGeometry& map, const MapCell& cell);
    void Add(const GraphicMapGeometry& map, std::size_t i);
    // Moves label i (up or down) as moving it off the lowest-numbered placed label whose box meets its own,
    // and looking again from label 0, would; touching edges meet when `touching` is set.
    void MoveOff(GraphicMapGeometry& map, std::size_t i, bool touching, bool up, const MapCell& cell);

private:
    struct Entry {
        int y;
        std::uint32_t label;
    };
    struct Stream {
        const std::vector<Entry>* entries = nullptr;
        std::ptrdiff_t next = 0;
        long long nextWay = 0;
    };
    static constexpr long long kNone = std::numeric_limits<long long>::max();

    std::vector<int> left_, right_;
    int minLeft_ = 0;
    int maxLeft_ = 0;
    int widest_ = 0;
    long long bandWidth_ = 1;
    std::vector<std::vector<Entry>> bands_;
    std::vector<Stream> streams_; // kept between moves for its buffer
};

PlacedLabels::PlacedLabels(const GraphicMapGeometry& map, const MapCell& cell) {
    const std::size_t n = map.labelAnchors.size();
    left_.resize(n);
    right_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const QRect box = Box(map, i, cell);
        left_[i] = box.left();
        right_[i] = box.right();
    }
    if (n == 0)
        return;
    minLeft_ = *std::min_element(left_.begin(), left_.end());
    maxLeft_ = *std::max_element(left_.begin(), left_.end());
    widest_ = right_[0] - left_[0];
    for (std::size_t i = 1; i < n; ++i)
        widest_ = std::max(widest_, right_[i] - left_[i]);
    // Bands about a label wide: a walk reads three or four of them. Never many more bands than labels.
    const long long span = static_cast<long long>(maxLeft_) - minLeft_;
    bandWidth_ = std::max(widest_, 1);
    const long long most = 4 * static_cast<long long>(n) + 64;
    if (span / bandWidth_ >= most)
        bandWidth_ = span / most + 1;
    bands_.resize(static_cast<std::size_t>(span / bandWidth_ + 1));
}

void PlacedLabels::Add(const GraphicMapGeometry& map, std::size_t i) {
    std::vector<Entry>& band =
        bands_[static_cast<std::size_t>((static_cast<long long>(left_[i]) - minLeft_) / bandWidth_)];
    const int y = map.labelAnchors[i].y();
    const auto at = std::upper_bound(band.begin(), band.end(), y, [](int v, const Entry& e) { return v < e.y; });
    band.insert(at, Entry{y, static_cast<std::uint32_t>(i)});
}

void PlacedLabels::MoveOff(GraphicMapGeometry& map, std::size_t i, bool touching, bool up, const MapCell& cell) {
    const int li = left_[i];
    const int ri = right_[i];
    // A placed label's left end lies within the widest box left of label i's left end, or the boxes miss in x.
    const long long low = std::max<long long>(static_cast<long long>(li) - widest_, minLeft_);
    const long long high = std::min<long long>(ri, maxLeft_);
    if (low > high)
        return;
    // Heights along the way: -y going up, y going down, so the way always climbs. Two boxes that meet in x meet
    // when the placed one's height lies within `reach` of label i's, ends included when touching counts.
    const long long reach = cell.lineHeight - (touching ? 0 : 1);
    const std::ptrdiff_t step = up ? -1 : 1;
    auto way = [up](int y) { return up ? -static_cast<long long>(y) : static_cast<long long>(y); };
    auto wayAt = [&](const Stream& s) {
        return s.next >= 0 && s.next < static_cast<std::ptrdiff_t>(s.entries->size())
                   ? way((*s.entries)[static_cast<std::size_t>(s.next)].y)
                   : kNone;
    };
    const long long start = way(map.labelAnchors[i].y());
    long long at = start;
    const std::size_t first = static_cast<std::size_t>((low - minLeft_) / bandWidth_);
    const std::size_t count = static_cast<std::size_t>((high - minLeft_) / bandWidth_) + 1 - first;
    streams_.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        Stream& s = streams_[k];
        const std::vector<Entry>& entries = bands_[first + k];
        s.entries = &entries;
        // From the first placed label not behind the start of the way.
        if (up) {
            const auto end = std::upper_bound(entries.begin(), entries.end(), -(start - reach),
                                              [](long long v, const Entry& e) { return v < e.y; });
            s.next = (end - entries.begin()) - 1;
        } else {
            const auto begin = std::lower_bound(entries.begin(), entries.end(), start - reach,
                                                [](const Entry& e, long long v) { return e.y < v; });
            s.next = begin - entries.begin();
        }
        s.nextWay = wayAt(s);
    }
    for (;;) {
        std::size_t soonest = 0;
        long long h = streams_[0].nextWay;
        for (std::size_t k = 1; k < count; ++k)
            if (streams_[k].nextWay < h) {
                h = streams_[k].nextWay;
                soonest = k;
            }
        // Every label still ahead lies past reach: label i is free where it stands.
        if (h > at + reach)
            break;
        Stream& s = streams_[soonest];
        const std::uint32_t p = (*s.entries)[static_cast<std::size_t>(s.next)].label;
        s.next += step;
        s.nextWay = wayAt(s);
        // A label it meets puts the nearest free place past that label's reach.
        if (h >= at - reach && (touching ? li <= right_[p] && left_[p] <= ri : li < right_[p] && left_[p] < ri))
            at = h + reach + 1;
    }
    if (at != start)
        map.labelAnchors[i].setY(static_cast<int>(up ? -at : at));
}

int PlaceLinear(GraphicMapGeometry& map, const MapCell& cell) {
    int widest = 0;
    const std::size_t n = map.labelAnchors.size();
    if (n == 0)
        return widest;
    PlacedLabels placed(map, cell);
    placed.Add(map, 0);
    for (std::size_t i = 1; i < n; ++i) {
        placed.MoveOff(map, i, true, true, cell);
        placed.Add(map, i);
        widest = std::max(widest, map.labelAnchors[i].x() + TextWidth(map, i, cell));
    }
    return widest;
}

void Offset(GraphicMapGeometry& map, int dy) {
    if (dy == 0)
        return;
    const QPoint d(0, dy);
    map.center += d;
    map.outer.translate(d);
    map.inner.translate(d);
    map.outerTop += d;
    map.innerTop += d;
    map.bar.translate(d);
    for (auto* list : {&map.tickStarts, &map.tickEnds, &map.markStarts, &map.markEnds, &map.labelAnchors})
        for (QPoint& p : *list)
            p += d;
}

} // namespace

std::int64_t TickInterval(std::int64_t length) {
    if (length <= 0)
        return 0;
    std::int64_t s = 1;
    while (s <= length / 10)
        s *= 10;
    return s;
}

int FirstSingleCutter(const SiteHitSet* hitSet, const std::vector<int>& hitOrder) {
    if (!hitSet || hitSet->hits.empty())
        return 0;
    for (std::size_t k = 0; k < hitOrder.size(); ++k) {
        const int h = hitOrder[k];
        if (h >= 0 && static_cast<std::size_t>(h) < hitSet->hits.size() && hitSet->hits[h].siteCount == 1)
            return static_cast<int>(k);
    }
    return static_cast<int>(hitOrder.size());
}

MapLabels CollectMapLabels(const SiteHitSet* hitSet, const std::vector<int>& hitOrder, int mapOptions) {
    MapLabels labels;
    if (!hitSet)
        return labels;
    std::vector<std::int32_t> positions;
    std::vector<std::string> texts;
    if (mapOptions & (kMapLabelUnique | kMapLabelUniqueAndSelected)) {
        for (std::size_t k = static_cast<std::size_t>(FirstSingleCutter(hitSet, hitOrder)); k < hitOrder.size(); ++k) {
            const int h = hitOrder[k];
            if (h < 0 || static_cast<std::size_t>(h) >= hitSet->hits.size())
                break;
            const SiteHit& hit = hitSet->hits[static_cast<std::size_t>(h)];
            if (hit.siteCount != 1 || hit.positions.empty())
                break;
            positions.push_back(hit.positions.front());
            texts.push_back(hit.PositionText(0) + " " + hit.name + " ");
        }
    }
    if (mapOptions & (kMapLabelUniqueAndSelected | kMapLabelSelected)) {
        for (std::size_t h = 0; h < hitSet->hits.size(); ++h) {
            const SiteHit& hit = hitSet->hits[h];
            if (!hit.selected)
                continue;
            labels.selectedHits.push_back(static_cast<std::int32_t>(h));
            for (std::size_t k = 0; k < hit.positions.size(); ++k) {
                positions.push_back(hit.positions[k]);
                texts.push_back("* " + hit.PositionText(static_cast<int>(k)) + " " + hit.name + " ");
            }
        }
    }
    std::vector<std::size_t> order(positions.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return positions[a] < positions[b]; });
    for (std::size_t i : order) {
        labels.positions.push_back(positions[i]);
        labels.texts.push_back(std::move(texts[i]));
    }
    return labels;
}

QRect LabelBox(const GraphicMapGeometry& map, std::size_t i, const MapCell& cell) {
    return Box(map, i, cell);
}

int LayoutMapLabels(GraphicMapGeometry& map, std::int32_t length, const MapCell& cell) {
    if (map.circular) {
        PlaceCircular(map, length, cell);
        return 0;
    }
    return PlaceLinear(map, cell);
}

void SeparateMapLabels(GraphicMapGeometry& map, std::int32_t length, const MapCell& cell) {
    const double l = length;
    const std::size_t n = map.labelAnchors.size();
    if (n == 0)
        return;
    PlacedLabels placed(map, cell);
    placed.Add(map, 0);
    for (std::size_t i = 1; i < n; ++i) {
        const double p = map.labelPositions[i];
        const bool up = !map.circular || p <= l / 4 || p > 3 * l / 4;
        placed.MoveOff(map, i, false, up, cell);
        placed.Add(map, i);
    }
}

GraphicMapGeometry LayOutGraphicMap(char topology, std::int32_t length, int w, int h, const MapCell& cellIn,
                                    MapLabels labels) {
    MapCell cell = cellIn;
    cell.charWidth = std::max(cell.charWidth, 1);
    cell.lineHeight = std::max(cell.lineHeight, 1);
    GraphicMapGeometry map;
    map.circular = topology == 'C';
    map.width = w;
    map.height = h;
    map.labelPositions = std::move(labels.positions);
    map.labelTexts = std::move(labels.texts);
    const std::int32_t l = std::max(length, 0);
    const std::int64_t s = TickInterval(l);
    const std::int64_t ticks = s > 0 ? l / s : 0;
    map.center = QPoint(w / 2 + cell.marginX, h / 2);
    const int cx = map.center.x();
    const int cy = map.center.y();
    const int lh = cell.lineHeight;
    if (map.circular) {
        const int d = w < h ? w : h;
        const int q = d / 4;
        const int g = (4 * (d / 2)) / 100;
        map.outer = QRect(QPoint(cx - q, cy - q), QPoint(cx + (d / 2 - q), cy + (d / 2 - q)));
        map.inner = QRect(QPoint(cx - (q - g), cy - (q - g)), QPoint(cx + (d / 2 - q - g), cy + (d / 2 - q - g)));
        map.outerTop = QPoint(cx, cy - q);
        map.innerTop = QPoint(cx, cy - q + g);
        for (std::int64_t i = 0; i < ticks; ++i) {
            const float a = static_cast<float>(static_cast<double>(i) * kTwoPi * static_cast<double>(s) / l);
            map.tickStarts.push_back(Rotate(map.innerTop, map.center, a));
            map.tickEnds.push_back(Rotate(map.outerTop, map.center, a));
        }
        for (std::int32_t p : map.labelPositions) {
            const float a = l > 0 ? static_cast<float>(p * kTwoPi / l) : 0.0f;
            map.markStarts.push_back(Rotate(map.outerTop, map.center, a));
            map.markEnds.push_back(Rotate(QPoint(cx, map.outerTop.y() - lh), map.center, a));
            const QPoint anchor = Rotate(QPoint(cx, map.outerTop.y() - 2 * lh), map.center, a);
            map.labelAnchors.emplace_back(anchor.x(), static_cast<int>(anchor.y() - lh * 0.5));
        }
        LayoutMapLabels(map, l, cell);
    } else {
        const int left = cx - h / 3;
        const int right = left + (2 * h) / 3;
        const int top = static_cast<int>(cy - lh * 0.5);
        const int bottom = static_cast<int>(cy + lh * 0.5);
        map.bar = QRect(QPoint(left, top), QPoint(right, bottom));
        for (std::int64_t i = 0; i < ticks; ++i) {
            const int x = left + static_cast<int>(static_cast<float>(i) * static_cast<float>(s) /
                                                  static_cast<float>(l) * static_cast<float>(right - left));
            map.tickStarts.emplace_back(x, bottom);
            map.tickEnds.emplace_back(x, top);
        }
        for (std::int32_t p : map.labelPositions) {
            const int x = l > 0 ? static_cast<int>(static_cast<float>(p) / static_cast<float>(l) *
                                                       static_cast<float>(right - left) +
                                                   static_cast<float>(left))
                                : left;
            map.markStarts.emplace_back(x, top);
            map.markEnds.emplace_back(x, top - lh);
            map.labelAnchors.emplace_back(x, top - 2 * lh);
        }
        const int widest = LayoutMapLabels(map, l, cell);
        if (widest > map.width)
            map.width = widest;
    }
    SeparateMapLabels(map, l, cell);
    // The picture holds every label: the map moves down below the highest, the height grows to the lowest.
    int highest = 0;
    int lowest = 0;
    int widest = 0;
    for (std::size_t i = 0; i < map.labelAnchors.size(); ++i) {
        const QRect box = Box(map, i, cell);
        highest = std::min(highest, box.top());
        lowest = std::max(lowest, box.bottom());
        widest = std::max(widest, box.right());
    }
    Offset(map, -highest);
    map.height = std::max(map.height - highest, lowest - highest);
    map.width = std::max(map.width, widest);
    return map;
}

std::string MapTitleText(std::string title, bool circular, int innerRight, int charWidth) {
    if (circular) {
        const int limit = innerRight / std::max(charWidth, 1);
        if (static_cast<int>(title.size()) > limit)
            title.resize(static_cast<std::size_t>(std::max(limit - 1, 0)));
    }
    if (const auto dot = title.find('.'); dot != std::string::npos)
        title.resize(dot);
    return title;
}
