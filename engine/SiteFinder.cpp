#include "SiteFinder.h"

#include "HugePages.h"
#include "SequenceSearch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <omp.h>

namespace {

constexpr std::size_t kMaxSearchLength = std::size_t{1} << 30; // as SequenceSearch: longer texts find nothing
constexpr int kMaxKey = 8;                                     // letters of the longest lookup stretch
constexpr std::uint8_t kNoBase = 4;                            // a text letter that no site letter stands for
// Below this length a scan is over before threads would pay for themselves.
constexpr std::size_t kParallelLength = 200000;

using CodeTable = std::array<std::uint8_t, 256>;
using MaskTable = std::array<std::uint8_t, 256>;

// Two-bit code of each base in either case (G 0, A 1, T or U 2, C 3), kNoBase for every other byte.
constexpr CodeTable MakeCodes(char third) {
    CodeTable t{};
    t.fill(kNoBase);
    const char bases[4] = {'G', 'A', third, 'C'};
    for (std::uint8_t b = 0; b < 4; ++b) {
        t[static_cast<unsigned char>(bases[b])] = b;
        t[static_cast<unsigned char>(bases[b] - 'A' + 'a')] = b;
    }
    return t;
}

// Bit (1 << code) of each base a site letter stands for, either case; 0 for letters that stand for nothing.
constexpr MaskTable MakeMasks(char third) {
    MaskTable t{};
    const char* rows[] = {"AA",  "CC",  "GG",   "TT",   "RAG",  "YCT",  "MAC",  "KGT",
                          "SCG", "WAT", "BCGT", "DAGT", "HACT", "VACG", "NACGT"};
    const CodeTable codes = MakeCodes('T');
    for (const char* row : rows) {
        char letter = row[0] == 'T' ? third : row[0];
        std::uint8_t mask = 0;
        for (const char* r = row + 1; *r; ++r)
            mask |= static_cast<std::uint8_t>(1u << codes[static_cast<unsigned char>(*r)]);
        t[static_cast<unsigned char>(letter)] = mask;
        t[static_cast<unsigned char>(letter - 'A' + 'a')] = mask;
    }
    return t;
}

constexpr CodeTable DnaCodes = MakeCodes('T');
constexpr CodeTable RnaCodes = MakeCodes('U');
constexpr MaskTable DnaMasks = MakeMasks('T');
constexpr MaskTable RnaMasks = MakeMasks('U');

struct Site {
    std::vector<std::uint8_t> masks; // per letter
    // The first 16 masks as two words of bytes, and a 1 in each byte past the site's end: a window of
    // one-hot letters matches where no byte of (letters & word) | past is zero.
    std::uint64_t word[2] = {0, 0};
    std::uint64_t past[2] = {0, 0};
    int length = 0;
    int keyLength = 0; // 0: the site finds nothing
    int keyOffset = 0; // first letter of its lookup stretch
};

struct KeyEntry {
    std::uint32_t site;
    std::uint32_t offset;
};

// All sites whose lookup stretch has one length: every spelling of each stretch, grouped by key.
struct KeyTable {
    int length = 0;
    std::vector<std::uint32_t> start; // 4^length + 1 bucket starts into entries
    std::vector<KeyEntry> entries;
};

// The stretch of at most kMaxKey letters with the fewest expected candidates (spellings / 4^length), of
// those the one with the fewest spellings.
void ChooseKey(Site& site) {
    double bestRate = 2.0;
    std::uint64_t bestSpellings = 0;
    for (int k = 1; k <= std::min(site.length, kMaxKey); ++k) {
        for (int off = 0; off + k <= site.length; ++off) {
            std::uint64_t spellings = 1;
            for (int i = off; i < off + k; ++i)
                spellings *= static_cast<std::uint64_t>(std::popcount(site.masks[static_cast<std::size_t>(i)]));
            const double rate = static_cast<double>(spellings) / static_cast<double>(std::uint64_t{1} << (2 * k));
            if (rate < bestRate || (rate == bestRate && spellings < bestSpellings)) {
                bestRate = rate;
                bestSpellings = spellings;
                site.keyLength = k;
                site.keyOffset = off;
            }
        }
    }
}

// Calls add(key) for every spelling of the site's stretch.
template <class Add> void Spell(const Site& site, int i, std::uint32_t key, Add& add) {
    if (i == site.keyLength) {
        add(key);
        return;
    }
    const std::uint8_t mask = site.masks[static_cast<std::size_t>(site.keyOffset + i)];
    for (std::uint32_t b = 0; b < 4; ++b) {
        if (mask & (1u << b))
            Spell(site, i + 1, (key << 2) | b, add);
    }
}

std::vector<KeyTable> BuildTables(const std::vector<Site>& sites) {
    std::vector<KeyTable> tables;
    for (int k = 1; k <= kMaxKey; ++k) {
        KeyTable table;
        table.length = k;
        table.start.assign((std::size_t{1} << (2 * k)) + 1, 0);
        bool used = false;
        for (const Site& site : sites) {
            if (site.keyLength != k)
                continue;
            used = true;
            auto count = [&table](std::uint32_t key) { ++table.start[key + 1]; };
            Spell(site, 0, 0, count);
        }
        if (!used)
            continue;
        for (std::size_t b = 1; b < table.start.size(); ++b)
            table.start[b] += table.start[b - 1];
        table.entries.resize(table.start.back());
        std::vector<std::uint32_t> fill(table.start.begin(), table.start.end() - 1);
        for (std::uint32_t s = 0; s < sites.size(); ++s) {
            const Site& site = sites[s];
            if (site.keyLength != k)
                continue;
            auto place = [&](std::uint32_t key) {
                table.entries[fill[key]++] = {s, static_cast<std::uint32_t>(site.keyOffset)};
            };
            Spell(site, 0, 0, place);
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

inline bool HasZeroByte(std::uint64_t x) {
    return ((x - 0x0101010101010101u) & ~x & 0x8080808080808080u) != 0;
}

// The window's one-hot letters against the site's masks; the coded text is padded so that 16 bytes can be
// read from any window start.
inline bool Matches(const Site& site, const std::uint8_t* window) {
    std::uint64_t letters;
    std::memcpy(&letters, window, 8);
    if (HasZeroByte((letters & site.word[0]) | site.past[0]))
        return false;
    if (site.length <= 8)
        return true;
    std::memcpy(&letters, window + 8, 8);
    if (HasZeroByte((letters & site.word[1]) | site.past[1]))
        return false;
    for (int i = 16; i < site.length; ++i)
        if ((site.masks[static_cast<std::size_t>(i)] & window[i]) == 0)
            return false;
    return true;
}

// Scans the windows that start in [from, to) and calls emit(site, start) for each one that matches, in scan
// order: for one site that is position order. `last` holds each site's last allowed start.
template <class Emit>
void ScanChunk(const std::uint8_t* coded, std::size_t extended, std::size_t from, std::size_t to, std::size_t reach,
               const std::vector<Site>& sites, const std::vector<std::int64_t>& last,
               const std::vector<KeyTable>& tables, Emit&& emit) {
    const std::size_t warm = from >= kMaxKey - 1 ? from - (kMaxKey - 1) : 0;
    const std::size_t stop = std::min(extended, to + reach);
    const auto lo = static_cast<std::int64_t>(from);
    const auto hi = static_cast<std::int64_t>(to);
    std::uint32_t key = 0;
    int run = 0;
    for (std::size_t e = warm; e < stop; ++e) {
        const std::uint8_t c = coded[e];
        if (c == 0) {
            run = 0;
            key = 0;
            continue;
        }
        key = ((key << 2) | static_cast<std::uint32_t>(std::countr_zero(c))) & 0xFFFFu;
        if (run < kMaxKey)
            ++run;
        if (e < from)
            continue;
        for (const KeyTable& table : tables) {
            if (run < table.length)
                continue;
            const std::uint32_t k = key & ((1u << (2 * table.length)) - 1);
            const std::uint32_t end = table.start[k + 1];
            for (std::uint32_t x = table.start[k]; x < end; ++x) {
                const KeyEntry entry = table.entries[x];
                const auto start = static_cast<std::int64_t>(e) - table.length + 1 - entry.offset;
                if (start < lo || start >= hi || start > last[entry.site])
                    continue;
                if (Matches(sites[entry.site], coded + start))
                    emit(entry.site, static_cast<std::int32_t>(start));
            }
        }
    }
}

// The protein path and the fall-back: one search per site, as the scans did it before.
std::vector<std::vector<std::int32_t>> SearchEachSite(std::string_view text, char kind, char topology,
                                                      const std::vector<std::string>& sites) {
    std::vector<std::vector<std::int32_t>> found(sites.size());
    const auto count = static_cast<std::int64_t>(sites.size());
#pragma omp parallel if (sites.size() > 1 && text.size() >= kParallelLength)
    {
        SequenceSearch search(text, text.size(), kind, topology);
        std::vector<int> starts;
#pragma omp for schedule(dynamic, 1)
        for (std::int64_t k = 0; k < count; ++k) {
            const std::string& site = sites[static_cast<std::size_t>(k)];
            starts.clear();
            search.FindAllApproximate(site, static_cast<int>(std::min<std::size_t>(site.size(), INT_MAX)), starts, 0);
            starts.pop_back(); // the end mark
            found[static_cast<std::size_t>(k)].assign(starts.begin(), starts.end());
        }
    }
    return found;
}

// Joins the lists of each group's sites into one ascending list, each start plus `offset`.
std::vector<std::vector<std::int32_t>> JoinGroups(std::vector<std::vector<std::int32_t>> found,
                                                  const std::vector<std::size_t>& group, std::size_t groups,
                                                  std::int32_t offset) {
    std::vector<std::vector<std::int32_t>> joined(groups);
    for (std::size_t s = 0; s < found.size(); ++s) {
        std::vector<std::int32_t>& into = joined[group[s]];
        const auto middle = static_cast<std::ptrdiff_t>(into.size());
        into.insert(into.end(), found[s].begin(), found[s].end());
        std::inplace_merge(into.begin(), into.begin() + middle, into.end());
    }
    for (std::vector<std::int32_t>& list : joined)
        for (std::int32_t& p : list)
            p += offset;
    return joined;
}

} // namespace

std::vector<std::vector<std::int32_t>> FindAllSites(std::string_view text, char kind, char topology,
                                                    const std::vector<std::string>& sites) {
    std::vector<std::size_t> group(sites.size());
    for (std::size_t s = 0; s < sites.size(); ++s)
        group[s] = s;
    return FindSiteGroups(text, kind, topology, sites, group, sites.size(), 0);
}

std::vector<std::vector<std::int32_t>> FindSiteGroups(std::string_view text, char kind, char topology,
                                                      const std::vector<std::string>& sites,
                                                      const std::vector<std::size_t>& group, std::size_t groups,
                                                      std::int32_t offset) {
    if (kind != 'D' && kind != 'R')
        return JoinGroups(SearchEachSite(text, kind, topology, sites), group, groups, offset);
    std::vector<std::vector<std::int32_t>> found(groups);
    const std::size_t length = text.size() >= kMaxSearchLength ? 0 : text.size();
    const bool circular = topology == 'C';
    const CodeTable& codes = kind == 'D' ? DnaCodes : RnaCodes;
    const MaskTable& masks = kind == 'D' ? DnaMasks : RnaMasks;

    std::vector<Site> prepared(sites.size());
    std::vector<std::int64_t> lastStart(sites.size(), -1);
    std::size_t longest = 0;
    for (std::size_t s = 0; s < sites.size(); ++s) {
        Site& site = prepared[s];
        const std::size_t m = sites[s].size();
        if (m == 0 || m > length)
            continue; // an empty site, or one longer than the text, finds nothing
        site.length = static_cast<int>(m);
        site.masks.resize(m);
        bool possible = true;
        for (std::size_t i = 0; i < m; ++i) {
            site.masks[i] = masks[static_cast<unsigned char>(sites[s][i])];
            possible = possible && site.masks[i] != 0;
        }
        if (!possible) {
            site.length = 0;
            continue; // a letter that stands for nothing never matches
        }
        for (std::size_t i = 0; i < 16; ++i) {
            const std::uint64_t byte = i < m ? site.masks[i] : 0;
            site.word[i / 8] |= byte << (8 * (i % 8));
            site.past[i / 8] |= std::uint64_t{i < m ? 0u : 1u} << (8 * (i % 8));
        }
        ChooseKey(site);
        lastStart[s] = circular ? static_cast<std::int64_t>(length) - 1 : static_cast<std::int64_t>(length - m);
        longest = std::max(longest, m);
    }
    if (longest == 0)
        return found;
    const std::vector<KeyTable> tables = BuildTables(prepared);

    // The coded text; a circular one goes on with its first letters so that windows across the origin read
    // straight on. Each thread first touches the part it codes.
    const std::size_t extended = circular ? length + longest - 1 : length;
    // Letters are one-hot (bit 1 << base code; 0 for a letter no site letter stands for), padded with 16
    // zero bytes for the word compares.
    constexpr std::size_t kPad = 16;
    std::unique_ptr<std::uint8_t[]> coded(new std::uint8_t[extended + kPad]);
    AdviseHugePages(coded.get(), extended + kPad);
    std::array<std::uint8_t, 256> oneHot{};
    for (std::size_t c = 0; c < 256; ++c)
        oneHot[c] = codes[c] == kNoBase ? 0 : static_cast<std::uint8_t>(1u << codes[c]);
    const bool parallel = length >= kParallelLength;
    const auto n = static_cast<std::int64_t>(extended);
#pragma omp parallel for schedule(static) if (parallel)
    for (std::int64_t i = 0; i < n; ++i)
        coded[static_cast<std::size_t>(i)] =
            oneHot[static_cast<unsigned char>(text[static_cast<std::size_t>(i) % length])];
    std::fill_n(coded.get() + extended, kPad, std::uint8_t{0});

    // Two passes over chunks of window starts: the first counts each group's starts per chunk, so that every
    // list gets its exact size, the second writes them; a chunk's part of a list is sorted on its own, and
    // the parts follow in chunk order.
    const std::size_t chunks = parallel ? static_cast<std::size_t>(omp_get_max_threads()) * 4 : 1;
    const std::size_t reach = longest - 1;
    auto chunkFrom = [&](std::size_t c) { return length * c / chunks; };
    std::vector<std::vector<std::size_t>> next(chunks, std::vector<std::size_t>(groups, 0));
    const auto chunkCount = static_cast<std::int64_t>(chunks);
#pragma omp parallel for schedule(dynamic, 1) if (parallel)
    for (std::int64_t c = 0; c < chunkCount; ++c) {
        const auto k = static_cast<std::size_t>(c);
        std::vector<std::size_t>& counts = next[k];
        ScanChunk(coded.get(), extended, chunkFrom(k), chunkFrom(k + 1), reach, prepared, lastStart, tables,
                  [&](std::uint32_t site, std::int32_t) { ++counts[group[site]]; });
    }
    std::vector<std::size_t> totals(groups, 0);
    for (std::size_t g = 0; g < groups; ++g) {
        for (std::size_t c = 0; c < chunks; ++c) {
            const std::size_t here = next[c][g];
            next[c][g] = totals[g];
            totals[g] += here;
        }
    }
    const auto groupCount = static_cast<std::int64_t>(groups);
#pragma omp parallel for schedule(dynamic, 1) if (parallel)
    for (std::int64_t g = 0; g < groupCount; ++g)
        ResizeWithHugePages(found[static_cast<std::size_t>(g)], totals[static_cast<std::size_t>(g)]);
    // Groups of more than one site need their chunk parts sorted.
    std::vector<char> joint(groups, 0);
    {
        std::vector<int> members(groups, 0);
        for (std::size_t s = 0; s < sites.size(); ++s)
            joint[group[s]] = ++members[group[s]] > 1;
    }
#pragma omp parallel for schedule(dynamic, 1) if (parallel)
    for (std::int64_t c = 0; c < chunkCount; ++c) {
        const auto k = static_cast<std::size_t>(c);
        std::vector<std::size_t>& at = next[k];
        const std::vector<std::size_t> begin = at;
        ScanChunk(coded.get(), extended, chunkFrom(k), chunkFrom(k + 1), reach, prepared, lastStart, tables,
                  [&](std::uint32_t site, std::int32_t start) {
                      const std::size_t g = group[site];
                      found[g][at[g]++] = start + offset;
                  });
        for (std::size_t g = 0; g < groups; ++g) {
            if (joint[g] && at[g] - begin[g] > 1)
                std::sort(found[g].begin() + static_cast<std::ptrdiff_t>(begin[g]),
                          found[g].begin() + static_cast<std::ptrdiff_t>(at[g]));
        }
    }
    return found;
}
