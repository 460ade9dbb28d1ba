#include "ResultTables.h"

#include "SiteHits.h"

#include <algorithm>

namespace {

std::int32_t Length(const std::string& s) {
    return static_cast<std::int32_t>(s.size());
}

std::int32_t EntriesPerLine(std::int32_t entryWidth, const ResultTableMetrics& metrics) {
    const std::int64_t unit = static_cast<std::int64_t>(std::max(entryWidth, 1)) * std::max(metrics.charWidth, 1);
    return static_cast<std::int32_t>(std::max<std::int64_t>(metrics.printableWidth, 0) / unit);
}

void OpenTable(MapRows& rows, const char* title) {
    rows.push_back(EmptyMapRow());
    rows.push_back(MapRow{MapRun{title, 0, 0}});
    rows.push_back(EmptyMapRow());
}

void ContinuePages(std::vector<std::int32_t>& pageBreaks, std::int32_t before, std::int32_t appended,
                   std::int32_t linesPerPage) {
    const std::int32_t lpp = std::max(linesPerPage, 1); // a page holds at least one row
    for (std::int64_t m = 1; m * lpp <= appended; ++m)
        pageBreaks.push_back(static_cast<std::int32_t>(before + m * lpp));
    if (pageBreaks.empty() || pageBreaks.back() < before + appended)
        pageBreaks.push_back(before + appended);
}

// Lays out n entries in columns; fill(row, k, entry) appends entry's runs at k x width.
template <typename Fill>
void FillColumns(MapRows& rows, std::int32_t n, std::int32_t entryWidth, const ResultTableMetrics& metrics, Fill fill) {
    const TableShape shape = ShapeTable(n, entryWidth, metrics);
    for (std::int32_t i = 0; i < shape.rows; ++i) {
        MapRow row;
        for (std::int32_t k = 0; k < shape.entriesPerRow; ++k) {
            const std::int64_t entry = i + static_cast<std::int64_t>(k) * shape.rows;
            if (entry < n)
                fill(row, k, static_cast<std::int32_t>(entry));
        }
        rows.push_back(std::move(row));
    }
}

struct Widths {
    std::int32_t name = 0;
    std::int32_t siteText = 0;
    std::int32_t count = 0;
    std::int32_t lengthDigits = 0;
};

Widths MeasureHits(const SiteHitSet& hitSet) {
    Widths w;
    for (const SiteHit& hit : hitSet.hits) {
        w.name = std::max(w.name, Length(hit.name));
        w.siteText = std::max(w.siteText, Length(hit.siteText));
        w.count = std::max(w.count, Length(hit.SiteCountText()));
    }
    if (!hitSet.hits.empty())
        w.lengthDigits = Length(hitSet.hits.front().SequenceLengthText());
    return w;
}

std::vector<int> ValidOrder(const SiteHitSet& hitSet, const std::vector<int>& hitOrder) {
    std::vector<int> order;
    for (int index : hitOrder)
        if (index >= 0 && static_cast<std::size_t>(index) < hitSet.hits.size())
            order.push_back(index);
    return order;
}

} // namespace

TableShape ShapeTable(std::int32_t entries, std::int32_t entryWidth, const ResultTableMetrics& metrics) {
    if (entries <= 0)
        return {};
    const std::int32_t p = EntriesPerLine(entryWidth, metrics);
    if (p == 0)
        return {entries, 1};
    const std::int32_t r = (entries + p - 1) / p;
    return {r, (entries + r - 1) / r};
}

void AppendSiteCountTable(const SiteHitSet& hitSet, const ResultTableMetrics& metrics, MapRows& rows,
                          std::vector<std::int32_t>& pageBreaks) {
    const std::int32_t before = pageBreaks.empty() ? 0 : pageBreaks.back();
    const std::size_t first = rows.size();
    const Widths widths = MeasureHits(hitSet);
    const std::int32_t w = widths.name + widths.count + 3;
    OpenTable(rows, "Number of recognition sites");
    FillColumns(rows, static_cast<std::int32_t>(hitSet.hits.size()), w, metrics,
                [&](MapRow& row, std::int32_t k, std::int32_t entry) {
                    const SiteHit& hit = hitSet.hits[static_cast<std::size_t>(entry)];
                    std::string count = hit.SiteCountText();
                    row.push_back(MapRun{hit.name, k * w, 0});
                    const std::int32_t column = (k + 1) * w - Length(count) - 2;
                    row.push_back(MapRun{std::move(count), column, 0});
                });
    ContinuePages(pageBreaks, before, static_cast<std::int32_t>(rows.size() - first), metrics.linesPerPage);
}

void AppendCleavageTable(const SiteHitSet& hitSet, const std::vector<int>& hitOrder, char topology,
                         const ResultTableMetrics& metrics, MapRows& rows, std::vector<std::int32_t>& pageBreaks) {
    const std::int32_t before = pageBreaks.empty() ? 0 : pageBreaks.back();
    const std::size_t first = rows.size();
    const std::int32_t d = MeasureHits(hitSet).lengthDigits;
    const std::int32_t w = 2 * d + 5;
    const std::int32_t perRow = std::max(1, EntriesPerLine(w, metrics));
    OpenTable(rows, "Cleavage positions (fragment length)");
    for (int index : ValidOrder(hitSet, hitOrder)) {
        const SiteHit& hit = hitSet.hits[static_cast<std::size_t>(index)];
        if (hit.siteCount == 0)
            continue;
        const std::string count = hit.SiteCountText();
        rows.push_back(MapRow{MapRun{hit.name, 0, 0}, MapRun{hit.siteText, Length(hit.name) + 2, 0},
                              MapRun{count, Length(hit.name) + Length(hit.siteText) + 4, 0}});
        // One entry per site; a linear sequence adds the fragment after the last site, at the sequence's end.
        const int sites = static_cast<int>(hit.positions.size());
        const int entries = topology == 'C' ? sites : topology == 'L' ? sites + 1 : 0;
        MapRow row;
        for (int e = 0; e < entries; ++e) {
            const std::int32_t k = e % perRow;
            if (k == 0 && e > 0) {
                rows.push_back(std::move(row));
                row = MapRow{};
            }
            std::string position = e < sites ? hit.PositionText(e) : hit.SequenceLengthText();
            std::string fragment = hit.FragmentText(e);
            const std::int32_t end = (k + 1) * w;
            const std::int32_t f = Length(fragment);
            const std::int32_t at = k * w + d - Length(position) + 1;
            row.reserve(4 * static_cast<std::size_t>(perRow));
            row.push_back(MapRun{std::move(position), at, 0});
            row.push_back(MapRun{"(", end - f - 4, 0});
            row.push_back(MapRun{std::move(fragment), end - f - 3, 0});
            row.push_back(MapRun{")", end - 3, 0});
        }
        if (!row.empty())
            rows.push_back(std::move(row));
    }
    ContinuePages(pageBreaks, before, static_cast<std::int32_t>(rows.size() - first), metrics.linesPerPage);
}

void AppendAbsentTable(const SiteHitSet& hitSet, const std::vector<int>& hitOrder, const ResultTableMetrics& metrics,
                       MapRows& rows, std::vector<std::int32_t>& pageBreaks) {
    const std::int32_t before = pageBreaks.empty() ? 0 : pageBreaks.back();
    const std::size_t first = rows.size();
    const Widths widths = MeasureHits(hitSet);
    const std::int32_t w = widths.name + widths.siteText + 4;
    std::vector<int> absent;
    for (int index : ValidOrder(hitSet, hitOrder))
        if (hitSet.hits[static_cast<std::size_t>(index)].siteCount == 0)
            absent.push_back(index);
    OpenTable(rows, "Absent sites");
    FillColumns(rows, static_cast<std::int32_t>(absent.size()), w, metrics,
                [&](MapRow& row, std::int32_t k, std::int32_t entry) {
                    const SiteHit& hit = hitSet.hits[static_cast<std::size_t>(absent[static_cast<std::size_t>(entry)])];
                    row.push_back(MapRun{hit.name, k * w, 0});
                    row.push_back(MapRun{hit.siteText, k * w + Length(hit.name) + 2, 0});
                });
    ContinuePages(pageBreaks, before, static_cast<std::int32_t>(rows.size() - first), metrics.linesPerPage);
}

void AppendResultTables(const SiteHitSet* hitSet, const std::vector<int>& hitOrder, char topology,
                        const ResultTableMetrics& metrics, MapRows& rows, std::vector<std::int32_t>& pageBreaks) {
    if (!hitSet)
        return;
    if (!hitSet->hits.empty())
        AppendSiteCountTable(*hitSet, metrics, rows, pageBreaks);
    AppendCleavageTable(*hitSet, hitOrder, topology, metrics, rows, pageBreaks);
    AppendAbsentTable(*hitSet, hitOrder, metrics, rows, pageBreaks);
}
