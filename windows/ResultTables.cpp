/*
 * Builds the three result tables as rows of text runs placed at fixed character columns, and
 * appends them to either row container; the overloaded StartRow and AddRun let one template fill
 * both. Each table opens with a blank row, its title and another blank row. Its entries are then
 * laid out column by column, using the row count from ShapeTable and widths taken from the widest
 * name, site text and count among the hits. Finally the page list is extended: it continues from
 * its last break with one break per full page of linesPerPage rows and one at the table's end.
 */
#include "ResultTables.h"

#include "SiteHits.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

std::int32_t Length(const std::string& s) {
    return static_cast<std::int32_t>(s.size());
}

// A number in decimal, held on the stack.
class Digits {
public:
    // to_chars writes no terminator into the 24-char buffer, which has room for any int64 with its
    // sign (at most 20 chars); m_end marks where the digits stop, so View and Length need no
    // strlen.
    explicit Digits(std::int64_t value) : m_end(std::to_chars(m_text, m_text + sizeof m_text, value).ptr) {}
    // Not copyable, since m_end points into this object's own buffer and a copy would still point
    // into the source.
    Digits(const Digits&) = delete;
    Digits& operator=(const Digits&) = delete;
    std::string_view View() const { return {m_text, static_cast<std::size_t>(m_end - m_text)}; }
    std::int32_t Length() const { return static_cast<std::int32_t>(m_end - m_text); }

private:
    char m_text[24];
    char* m_end;
};

// Counts how many entries of entryWidth characters fit across printableWidth; widths below 1 count
// as 1 and a negative printable width as 0. Example: 720 units, 8 per char, 15-char entries: 720 /
// 120 = 6.
std::int32_t EntriesPerLine(std::int32_t entryWidth, const ResultTableMetrics& metrics) {
    const std::int64_t unit = static_cast<std::int64_t>(std::max(entryWidth, 1)) * std::max(metrics.charWidth, 1);
    return static_cast<std::int32_t>(std::max<std::int64_t>(metrics.printableWidth, 0) / unit);
}

// Both kinds of rows take a row the same way.
void StartRow(MapRows& rows) {
    rows.emplace_back();
}
void StartRow(MapRowStore& rows) {
    rows.StartRow();
}
// Every run goes into the last row, so a StartRow must come first; the third field is passed as 0
// by every table here.
void AddRun(MapRows& rows, std::string_view text, std::int32_t column) {
    rows.back().push_back(MapRun{std::string(text), column, 0});
}
void AddRun(MapRowStore& rows, std::string_view text, std::int32_t column) {
    rows.AddRun(text, column, 0);
}

// One row holding text at column 0; an empty view makes a blank row.
template <class Rows> void AddRow(Rows& rows, std::string_view text) {
    StartRow(rows);
    AddRun(rows, text, 0);
}

// Every table begins with these three rows, and they count toward its page continuation.
template <class Rows> void OpenTable(Rows& rows, const char* title) {
    AddRow(rows, {});
    AddRow(rows, title);
    AddRow(rows, {});
}

// Page breaks are row indexes, and this appends them for a table of appended rows starting at row
// before. Example: before 40, appended 25, 10 lines a page: breaks 50, 60, then 65.
void ContinuePages(std::vector<std::int32_t>& pageBreaks, std::int32_t before, std::int32_t appended,
                   std::int32_t linesPerPage) {
    const std::int32_t lpp = std::max(linesPerPage, 1); // a page holds at least one row
    for (std::int64_t m = 1; m * lpp <= appended; ++m)
        pageBreaks.push_back(static_cast<std::int32_t>(before + m * lpp));
    // The closing break goes at the table's end unless a full page already ended there (appended
    // 20 above stops at 60); an empty list with nothing appended gets a break at 0.
    if (pageBreaks.empty() || pageBreaks.back() < before + appended)
        pageBreaks.push_back(before + appended);
}

// Lays out n entries in columns; fill(k, entry) appends entry's runs at k x width to the last row.
template <class Rows, typename Fill>
void FillColumns(Rows& rows, std::int32_t n, std::int32_t entryWidth, const ResultTableMetrics& metrics, Fill fill) {
    // Fills column-major: entry i + k × rows lands in row i, column k. Example: 7 entries with 3
    // fitting a line gives 3 rows, where row 0 holds 0, 3, 6, row 1 holds 1, 4 and row 2 holds 2,
    // 5.
    const TableShape shape = ShapeTable(n, entryWidth, metrics);
    for (std::int32_t i = 0; i < shape.rows; ++i) {
        StartRow(rows);
        for (std::int32_t k = 0; k < shape.entriesPerRow; ++k) {
            const std::int64_t entry = i + static_cast<std::int64_t>(k) * shape.rows;
            // The last column may be short; its missing cells are skipped, leaving those rows
            // shorter.
            if (entry < n)
                fill(k, static_cast<std::int32_t>(entry));
        }
    }
}

// Widest name, site text and count text over all hits, in characters; lengthDigits comes from the
// first hit's sequence length text alone.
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

// hitOrder filtered to indexes that exist in the set, with order and duplicates kept, so the
// tables can index hits without further checks.
std::vector<int> ValidOrder(const SiteHitSet& hitSet, const std::vector<int>& hitOrder) {
    std::vector<int> order;
    for (int index : hitOrder)
        if (index >= 0 && static_cast<std::size_t>(index) < hitSet.hits.size())
            order.push_back(index);
    return order;
}

} // namespace

// Rows are ceil(entries / p), then entries per row are recomputed as ceil(entries / rows) so the
// columns balance: 7 entries with 6 fitting gives 2 rows of 4, not 6 and 1. No entries gives {0,
// 0}.
TableShape ShapeTable(std::int32_t entries, std::int32_t entryWidth, const ResultTableMetrics& metrics) {
    if (entries <= 0)
        return {};
    const std::int32_t p = EntriesPerLine(entryWidth, metrics);
    // When nothing fits a line, each entry takes its own row.
    if (p == 0)
        return {entries, 1};
    const std::int32_t r = (entries + p - 1) / p;
    return {r, (entries + r - 1) / r};
}

namespace {

template <class Rows>
void SiteCountTable(const SiteHitSet& hitSet, const ResultTableMetrics& metrics, Rows& rows,
                    std::vector<std::int32_t>& pageBreaks) {
    // before is the row index the page list has reached; the rows appended here are counted from
    // first, so the breaks continue from it.
    const std::int32_t before = pageBreaks.empty() ? 0 : pageBreaks.back();
    const std::size_t first = rows.size();
    const Widths widths = MeasureHits(hitSet);
    // Each entry is the name with the count right-aligned, ending two columns before the next
    // entry. Example: names up to 6 and counts up to 2 chars give w = 11; entry 1 with count "3"
    // puts the name at 11 and the count at 22 - 1 - 2 = 19.
    const std::int32_t w = widths.name + widths.count + 3;
    OpenTable(rows, "Number of recognition sites");
    FillColumns(rows, static_cast<std::int32_t>(hitSet.hits.size()), w, metrics,
                [&](std::int32_t k, std::int32_t entry) {
                    const SiteHit& hit = hitSet.hits[static_cast<std::size_t>(entry)];
                    const std::string count = hit.SiteCountText();
                    AddRun(rows, hit.name, k * w);
                    AddRun(rows, count, (k + 1) * w - Length(count) - 2);
                });
    ContinuePages(pageBreaks, before, static_cast<std::int32_t>(rows.size() - first), metrics.linesPerPage);
}

template <class Rows>
void CleavageTable(const SiteHitSet& hitSet, const std::vector<int>& hitOrder, char topology,
                   const ResultTableMetrics& metrics, Rows& rows, std::vector<std::int32_t>& pageBreaks) {
    const std::int32_t before = pageBreaks.empty() ? 0 : pageBreaks.back();
    const std::size_t first = rows.size();
    const std::int32_t d = MeasureHits(hitSet).lengthDigits;
    // An entry is the position right-aligned in d + 1 columns, then "(fragment)" ending three
    // columns before the next entry. Example: d = 4, w = 13, column 0, position 120, fragment 85:
    // position at 2..4, "(" at 7, 85 at 8..9, ")" at 10.
    const std::int32_t w = 2 * d + 5;
    // At least one entry per row, even when none fits the printable width.
    const std::int32_t perRow = std::max(1, EntriesPerLine(w, metrics));
    OpenTable(rows, "Cleavage positions (fragment length)");
    for (int index : ValidOrder(hitSet, hitOrder)) {
        const SiteHit& hit = hitSet.hits[static_cast<std::size_t>(index)];
        // Hits without sites are left to the absent table.
        if (hit.siteCount == 0)
            continue;
        const std::string count = hit.SiteCountText();
        StartRow(rows);
        AddRun(rows, hit.name, 0);
        // The header row places the site text and count after this hit's own name, two columns
        // apart each, not on columns shared across hits.
        AddRun(rows, hit.siteText, Length(hit.name) + 2);
        AddRun(rows, count, Length(hit.name) + Length(hit.siteText) + 4);
        // One entry per site; a linear sequence adds the fragment after the last site, at the sequence's end.
        const int sites = static_cast<int>(hit.positions.size());
        // Any topology other than 'C' or 'L' lists no entries, only the header row. Example: 'L'
        // with sites at 120 and 900 in a sequence 3000 long gives three entries, the third at
        // 3000.
        const int entries = topology == 'C' ? sites : topology == 'L' ? sites + 1 : 0;
        for (int e = 0; e < entries; ++e) {
            const std::int32_t k = e % perRow;
            // A fresh row for each perRow entries; entry 0 always opens one below the header.
            if (k == 0)
                StartRow(rows);
            // As PositionText, SequenceLengthText and FragmentText write them, without a string each.
            const Digits position(e < sites ? hit.positions[static_cast<std::size_t>(e)] : hit.sequenceLength);
            // A fragment missing from fragments prints as 0.
            const Digits fragment(static_cast<std::size_t>(e) < hit.fragments.size()
                                      ? hit.fragments[static_cast<std::size_t>(e)]
                                      : 0);
            const std::int32_t end = (k + 1) * w;
            const std::int32_t f = fragment.Length();
            AddRun(rows, position.View(), k * w + d - position.Length() + 1);
            AddRun(rows, "(", end - f - 4);
            AddRun(rows, fragment.View(), end - f - 3);
            AddRun(rows, ")", end - 3);
        }
    }
    ContinuePages(pageBreaks, before, static_cast<std::int32_t>(rows.size() - first), metrics.linesPerPage);
}

template <class Rows>
void AbsentTable(const SiteHitSet& hitSet, const std::vector<int>& hitOrder, const ResultTableMetrics& metrics,
                 Rows& rows, std::vector<std::int32_t>& pageBreaks) {
    const std::int32_t before = pageBreaks.empty() ? 0 : pageBreaks.back();
    const std::size_t first = rows.size();
    const Widths widths = MeasureHits(hitSet);
    // An entry is the name, two spaces and the site text, with two columns to spare before the
    // next entry.
    const std::int32_t w = widths.name + widths.siteText + 4;
    std::vector<int> absent;
    // Only hits with zero sites, kept in hitOrder's order.
    for (int index : ValidOrder(hitSet, hitOrder))
        if (hitSet.hits[static_cast<std::size_t>(index)].siteCount == 0)
            absent.push_back(index);
    OpenTable(rows, "Absent sites");
    FillColumns(rows, static_cast<std::int32_t>(absent.size()), w, metrics, [&](std::int32_t k, std::int32_t entry) {
        const SiteHit& hit = hitSet.hits[static_cast<std::size_t>(absent[static_cast<std::size_t>(entry)])];
        AddRun(rows, hit.name, k * w);
        AddRun(rows, hit.siteText, k * w + Length(hit.name) + 2);
    });
    ContinuePages(pageBreaks, before, static_cast<std::int32_t>(rows.size() - first), metrics.linesPerPage);
}

template <class Rows>
void ResultTables(const SiteHitSet* hitSet, const std::vector<int>& hitOrder, char topology,
                  const ResultTableMetrics& metrics, Rows& rows, std::vector<std::int32_t>& pageBreaks) {
    if (!hitSet)
        return;
    // Site counts only for a set with hits; the cleavage and absent tables are appended even when
    // empty, each still adding its three title rows.
    if (!hitSet->hits.empty())
        SiteCountTable(*hitSet, metrics, rows, pageBreaks);
    CleavageTable(*hitSet, hitOrder, topology, metrics, rows, pageBreaks);
    AbsentTable(*hitSet, hitOrder, metrics, rows, pageBreaks);
}

} // namespace

// One instantiation per row container; the single-table functions below take MapRows only.
void AppendResultTables(const SiteHitSet* hitSet, const std::vector<int>& hitOrder, char topology,
                        const ResultTableMetrics& metrics, MapRows& rows, std::vector<std::int32_t>& pageBreaks) {
    ResultTables(hitSet, hitOrder, topology, metrics, rows, pageBreaks);
}

void AppendResultTables(const SiteHitSet* hitSet, const std::vector<int>& hitOrder, char topology,
                        const ResultTableMetrics& metrics, MapRowStore& rows, std::vector<std::int32_t>& pageBreaks) {
    ResultTables(hitSet, hitOrder, topology, metrics, rows, pageBreaks);
}

void AppendSiteCountTable(const SiteHitSet& hitSet, const ResultTableMetrics& metrics, MapRows& rows,
                          std::vector<std::int32_t>& pageBreaks) {
    SiteCountTable(hitSet, metrics, rows, pageBreaks);
}

void AppendCleavageTable(const SiteHitSet& hitSet, const std::vector<int>& hitOrder, char topology,
                         const ResultTableMetrics& metrics, MapRows& rows, std::vector<std::int32_t>& pageBreaks) {
    CleavageTable(hitSet, hitOrder, topology, metrics, rows, pageBreaks);
}

void AppendAbsentTable(const SiteHitSet& hitSet, const std::vector<int>& hitOrder, const ResultTableMetrics& metrics,
                       MapRows& rows, std::vector<std::int32_t>& pageBreaks) {
    AbsentTable(hitSet, hitOrder, metrics, rows, pageBreaks);
}
