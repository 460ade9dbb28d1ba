// The three tables below a restriction or factor map: site counts, cleavage positions with fragment lengths, and
// absent sites. They are appended to the view's rows and continue its page list. Window-free.
#pragma once

#include "TextMapModel.h"

#include <cstdint>
#include <vector>

struct SiteHitSet;

struct ResultTableMetrics {
    std::int32_t printableWidth = 0; // device units
    std::int32_t charWidth = 1;
    std::int32_t linesPerPage = 1;
};

// Appends "Number of recognition sites" (left out when the set has no hit), "Cleavage positions (fragment
// length)" and "Absent sites", in that order; nothing without a hit set. hitOrder lists hit indexes, fewest
// sites first. Linear in the number of occurrences.
void AppendResultTables(const SiteHitSet* hitSet, const std::vector<int>& hitOrder, char topology,
                        const ResultTableMetrics& metrics, MapRows& rows, std::vector<std::int32_t>& pageBreaks);
void AppendResultTables(const SiteHitSet* hitSet, const std::vector<int>& hitOrder, char topology,
                        const ResultTableMetrics& metrics, MapRowStore& rows, std::vector<std::int32_t>& pageBreaks);

void AppendSiteCountTable(const SiteHitSet& hitSet, const ResultTableMetrics& metrics, MapRows& rows,
                          std::vector<std::int32_t>& pageBreaks);
void AppendCleavageTable(const SiteHitSet& hitSet, const std::vector<int>& hitOrder, char topology,
                         const ResultTableMetrics& metrics, MapRows& rows, std::vector<std::int32_t>& pageBreaks);
void AppendAbsentTable(const SiteHitSet& hitSet, const std::vector<int>& hitOrder, const ResultTableMetrics& metrics,
                       MapRows& rows, std::vector<std::int32_t>& pageBreaks);

// How many rows a table of that many entries has and how many entries stand in a row (column-by-column fill).
struct TableShape {
    std::int32_t rows = 0;
    std::int32_t entriesPerRow = 0;
};
TableShape ShapeTable(std::int32_t entries, std::int32_t entryWidth, const ResultTableMetrics& metrics);
