// Small builders shared by the window-free layout tests.
#pragma once

#include "SettingsRecords.h"
#include "SiteHits.h"
#include "TextMapModel.h"

#include <string>
#include <vector>

namespace maptest {

// Each pair of opposite flags is set together: both strands or Watson only, blocks or continuous.
// Numbering 0, 1 and 2 choose above, below and right, and any other value sets none of them. Block
// size and gap are narrowed to 16 bits unsigned.
inline PrintFormat Format(bool blocks, int blockSize, int gap, int numbering, bool both = true) {
    PrintFormat f;
    f.watsonAndCrick = both ? 1 : 0;
    f.watsonOnly = both ? 0 : 1;
    f.blocks = blocks ? 1 : 0;
    f.continuous = blocks ? 0 : 1;
    f.numberAbove = numbering == 0;
    f.numberBelow = numbering == 1;
    f.numberRight = numbering == 2;
    f.blockSize = static_cast<std::uint16_t>(blockSize);
    f.blockGap = static_cast<std::uint16_t>(gap);
    return f;
}

struct HitSpec {
    std::string name;
    std::vector<std::int32_t> positions;
};

// Every hit gets the same site and cut, so specs differ only in name and positions. The index is
// built once, after all hits are added, so it covers each of them.
inline SiteHitSet MakeHitSet(const std::vector<HitSpec>& specs, std::int32_t length, char topology = 'L') {
    SiteHitSet set;
    for (const HitSpec& s : specs)
        set.hits.emplace_back(s.name, "GAATTC", "G^AATTC", 0, s.positions, topology, length, false);
    set.IndexSitesByPosition();
    return set;
}

// The text a row shows, runs placed at their columns (negative columns cut off).
inline std::string RowText(const MapRow& row) {
    // Later runs overwrite earlier ones where they overlap, and gaps between runs stay blanks. The
    // column is summed in 64 bits, so a negative start cannot wrap. Example: "ABCD" at column -2
    // gives "CD".
    std::string out;
    for (const MapRun& run : row) {
        for (std::size_t k = 0; k < run.text.size(); ++k) {
            const std::int64_t c = static_cast<std::int64_t>(run.column) + static_cast<std::int64_t>(k);
            if (c < 0)
                continue;
            if (out.size() <= static_cast<std::size_t>(c))
                out.resize(static_cast<std::size_t>(c) + 1, ' ');
            out[static_cast<std::size_t>(c)] = run.text[k];
        }
    }
    return out;
}

} // namespace maptest
