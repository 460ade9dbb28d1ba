#include "SiteFinder.h"

#include "BaseCodes.h"
#include "HugePages.h"
#include "ParallelTeam.h"
#include "SequenceSearch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kMaxSearchLength = std::size_t{1} << 30; // as SequenceSearch: longer texts find nothing
constexpr int kMaxKey = 8;                                     // letters of the longest lookup stretch
// Below this length a scan is over before threads would pay for themselves.
constexpr std::size_t kParallelLength = 200000;

using CodeTable = std::array<std::uint8_t, 256>;
using MaskTable = std::array<std::uint8_t, 256>;

// Bit (1 << code) of each base a site letter stands for, either case; 0 for letters that stand for nothing.
constexpr MaskTable MakeMasks(char third) {
    MaskTable t{};
    const char* rows[] = {"AA",  "CC",  "GG",   "TT",   "RAG",  "YCT",  "MAC",  "KGT",
                          "SCG", "WAT", "BCGT", "DAGT", "HACT", "VACG", "NACGT"};
    const CodeTable codes = TwoBitBaseCodes('T');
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

constexpr CodeTable DnaCodes = TwoBitBaseCodes('T');
constexpr CodeTable RnaCodes = TwoBitBaseCodes('U');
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
    std::int32_t offset; // the window starts this many letters before the key (negative: after it)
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
            auto place = [&](std::uint32_t key) { table.entries[fill[key]++] = {s, site.keyOffset}; };
            Spell(site, 0, 0, place);
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

// Past this many entries the lookup by whole 8-letter keys is not built.
constexpr std::size_t kMaxMergedEntries = std::size_t{1} << 22;

// All tables in one, keyed by the last kMaxKey letters: a shorter stretch is entered under every key that
// ends in it, its offset counted from the longer key. One look-up a letter once kMaxKey letters are read,
// in place of one per table. Empty when it would be too large.
KeyTable MergeTables(const std::vector<KeyTable>& tables) {
    KeyTable merged;
    std::size_t total = 0;
    for (const KeyTable& table : tables)
        total += table.entries.size() << (2 * (kMaxKey - table.length));
    if (tables.empty() || total > kMaxMergedEntries)
        return merged;
    merged.length = kMaxKey;
    const std::size_t keys = std::size_t{1} << (2 * kMaxKey);
    merged.start.assign(keys + 1, 0);
    for (std::size_t key = 0; key < keys; ++key)
        for (const KeyTable& table : tables) {
            const std::size_t k = key & ((std::size_t{1} << (2 * table.length)) - 1);
            merged.start[key + 1] += table.start[k + 1] - table.start[k];
        }
    for (std::size_t b = 1; b <= keys; ++b)
        merged.start[b] += merged.start[b - 1];
    merged.entries.resize(merged.start.back());
    for (std::size_t key = 0; key < keys; ++key) {
        std::uint32_t at = merged.start[key];
        for (const KeyTable& table : tables) {
            const std::size_t k = key & ((std::size_t{1} << (2 * table.length)) - 1);
            for (std::uint32_t x = table.start[k]; x < table.start[k + 1]; ++x)
                merged.entries[at++] = {table.entries[x].site, table.entries[x].offset + table.length - kMaxKey};
        }
    }
    return merged;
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

// The protein path and the fall-back: one search per site, as the scans did it before.
std::vector<std::vector<std::int32_t>> SearchEachSite(std::string_view text, char kind, char topology,
                                                      const std::vector<std::string>& sites) {
    std::vector<std::vector<std::int32_t>> found(sites.size());
    const auto count = static_cast<std::int64_t>(sites.size());
    const bool parallel = sites.size() > 1 && text.size() >= kParallelLength;
    std::atomic<std::int64_t> next{0};
    ParallelTeam(parallel ? static_cast<int>(std::min<std::int64_t>(count, INT_MAX)) : 1, [&](int, int) {
        SequenceSearch search(text, text.size(), kind, topology);
        std::vector<int> starts;
        for (std::int64_t k = next++; k < count; k = next++) {
            const std::string& site = sites[static_cast<std::size_t>(k)];
            starts.clear();
            search.FindAllApproximate(site, static_cast<int>(std::min<std::size_t>(site.size(), INT_MAX)), starts, 0);
            starts.pop_back(); // the end mark
            found[static_cast<std::size_t>(k)].assign(starts.begin(), starts.end());
        }
    });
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

// Window starts per chunk: the chunks are shared out to the threads as they come free, and a chunk's hits
// stay in the caches until they are sorted.
constexpr std::size_t kChunkStarts = std::size_t{1} << 16;

// One hit: its start's offset in its chunk << 16 | its group. Scans of more groups search site by site.
using HitEntry = std::uint32_t;
using HitEntries = std::vector<HitEntry, NoFillAllocator<HitEntry>>;
constexpr std::size_t kMaxGroups = std::size_t{1} << 16;
static_assert(kChunkStarts <= (std::size_t{1} << 16));

// The text coded for the sites, and the sites with their lookup tables.
struct PreparedScan {
    std::size_t length = 0;   // window starts, 0..length-1
    std::size_t extended = 0; // coded letters (a circular text goes on with its first letters)
    std::size_t reach = 0;    // the longest site - 1
    double density = 0.0;     // expected hits per letter of a random text
    std::vector<std::uint8_t, NoFillAllocator<std::uint8_t>> coded;
    std::vector<Site> sites;
    std::vector<std::int64_t> lastStart;
    std::vector<KeyTable> tables;
    KeyTable merged; // length 0 when not built
    bool parallel = false;
};

// Per chunk of window starts: its hits ordered by start, then group, and how many each group has.
struct ChunkHits {
    int thread = 0; // whose entries hold them
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<std::uint32_t> perGroup;
};

// The hits at one start, collected while the letters of every site that may start there are read: a ring of
// one slot per start, so that hits come out in start order although a site is found at its lookup stretch.
class StartRing {
public:
    explicit StartRing(std::size_t reach) {
        std::size_t size = 1;
        while (size <= reach)
            size <<= 1;
        m_slots.resize(size);
        m_mask = size - 1;
    }
    void Add(std::int64_t start, std::uint32_t group) {
        Slot& slot = m_slots[static_cast<std::size_t>(start) & m_mask];
        if (slot.count < kSlotGroups)
            slot.groups[slot.count] = static_cast<std::uint16_t>(group);
        else
            slot.more.push_back(static_cast<std::uint16_t>(group));
        ++slot.count;
    }
    // Appends the hits at `start` (offset `at` in its chunk) by group, a group found twice there once when
    // `dropRepeats`, and counts them.
    void Flush(std::int64_t start, std::uint32_t at, bool dropRepeats, HitEntries& out,
               std::vector<std::uint32_t>& perGroup) {
        Slot& slot = m_slots[static_cast<std::size_t>(start) & m_mask];
        if (slot.count == 0)
            return;
        const HitEntry base = static_cast<HitEntry>(at) << 16;
        if (slot.count == 1) {
            out.push_back(base | slot.groups[0]);
            ++perGroup[slot.groups[0]];
            slot.count = 0;
            return;
        }
        std::uint16_t* first = slot.groups;
        std::uint16_t* last = slot.groups + slot.count;
        if (slot.count > kSlotGroups) {
            slot.more.insert(slot.more.begin(), slot.groups, slot.groups + kSlotGroups);
            first = slot.more.data();
            last = first + slot.more.size();
        }
        std::sort(first, last);
        int previous = -1;
        for (const std::uint16_t* g = first; g != last; ++g) {
            if (dropRepeats && *g == previous)
                continue;
            previous = *g;
            out.push_back(base | *g);
            ++perGroup[*g];
        }
        slot.count = 0;
        slot.more.clear();
    }

private:
    static constexpr std::uint32_t kSlotGroups = 14;
    struct Slot {
        std::uint32_t count = 0;
        std::uint16_t groups[kSlotGroups];
        std::vector<std::uint16_t> more; // past the first kSlotGroups
    };
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

// Scans the windows that start in [from, to) and appends their hits to `out` ordered by start, then group.
void ScanChunk(const PreparedScan& scan, const std::vector<std::uint32_t>& group, bool dropRepeats, std::size_t from,
               std::size_t to, StartRing& ring, HitEntries& out, std::vector<std::uint32_t>& perGroup) {
    const std::uint8_t* coded = scan.coded.data();
    const std::size_t warm = from >= kMaxKey - 1 ? from - (kMaxKey - 1) : 0;
    const std::size_t stop = std::min(scan.extended, to + scan.reach);
    const auto lo = static_cast<std::int64_t>(from);
    const auto hi = static_cast<std::int64_t>(to);
    const auto reach = static_cast<std::int64_t>(scan.reach);
    std::uint32_t key = 0;
    int run = 0;
    // The keys of the letters kBucketAhead and kEntriesAhead on, so that their buckets and then their entries
    // are fetched from memory while this letter is checked: every letter of a random text looks up another
    // part of the table. Only hints: a key across a letter that is no base is wrong and harmless.
    constexpr std::size_t kBucketAhead = 16;
    constexpr std::size_t kEntriesAhead = 8;
    const bool merged = scan.merged.length == kMaxKey;
    const std::uint32_t* bucket = merged ? scan.merged.start.data() : nullptr;
    const KeyEntry* entries = merged ? scan.merged.entries.data() : nullptr;
    const std::size_t letters = scan.extended + 16; // the padding reads as no base
    auto codeAt = [&](std::size_t i) {
        return i < letters ? static_cast<std::uint32_t>(std::countr_zero(coded[i])) & 3u : 0u;
    };
    std::uint32_t bucketKey = 0;
    std::uint32_t entriesKey = 0;
    for (std::size_t i = warm; i < warm + kBucketAhead; ++i)
        bucketKey = ((bucketKey << 2) | codeAt(i)) & 0xFFFFu;
    for (std::size_t i = warm; i < warm + kEntriesAhead; ++i)
        entriesKey = ((entriesKey << 2) | codeAt(i)) & 0xFFFFu;
    for (std::size_t e = warm; e < stop; ++e) {
        if (merged) {
            bucketKey = ((bucketKey << 2) | codeAt(e + kBucketAhead)) & 0xFFFFu;
            entriesKey = ((entriesKey << 2) | codeAt(e + kEntriesAhead)) & 0xFFFFu;
            __builtin_prefetch(bucket + bucketKey);
            __builtin_prefetch(entries + bucket[entriesKey]);
        }
        // Every site that may start reach + 1 letters back has been read to its end.
        const std::int64_t done = static_cast<std::int64_t>(e) - reach - 1;
        if (done >= lo && done < hi)
            ring.Flush(done, static_cast<std::uint32_t>(done - lo), dropRepeats, out, perGroup);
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
        const auto probe = [&](const KeyTable& table) {
            const std::uint32_t k = key & ((1u << (2 * table.length)) - 1);
            const std::uint32_t end = table.start[k + 1];
            for (std::uint32_t x = table.start[k]; x < end; ++x) {
                const KeyEntry entry = table.entries[x];
                const auto start = static_cast<std::int64_t>(e) - table.length + 1 - entry.offset;
                if (start < lo || start >= hi || start > scan.lastStart[entry.site])
                    continue;
                if (Matches(scan.sites[entry.site], coded + start))
                    ring.Add(start, group[entry.site]);
            }
        };
        if (run == kMaxKey && scan.merged.length == kMaxKey) {
            probe(scan.merged);
            continue;
        }
        for (const KeyTable& table : scan.tables)
            if (run >= table.length)
                probe(table);
    }
    const std::int64_t first = std::max(lo, static_cast<std::int64_t>(stop) - reach - 1);
    for (std::int64_t s = first; s < hi; ++s)
        ring.Flush(s, static_cast<std::uint32_t>(s - lo), dropRepeats, out, perGroup);
}

// Codes the text and prepares the sites; false when no site can be found in it.
bool PrepareScan(std::string_view text, char kind, char topology, const std::vector<std::string>& sites,
                 PreparedScan& scan) {
    const std::size_t length = text.size() >= kMaxSearchLength ? 0 : text.size();
    const bool circular = topology == 'C';
    const CodeTable& codes = kind == 'D' ? DnaCodes : RnaCodes;
    const MaskTable& masks = kind == 'D' ? DnaMasks : RnaMasks;
    scan.length = length;
    scan.sites.assign(sites.size(), Site());
    scan.lastStart.assign(sites.size(), -1);
    std::size_t longest = 0;
    for (std::size_t s = 0; s < sites.size(); ++s) {
        Site& site = scan.sites[s];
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
        double chance = 1.0;
        for (const std::uint8_t mask : site.masks)
            chance *= std::popcount(mask) / 4.0;
        scan.density += chance;
        scan.lastStart[s] = circular ? static_cast<std::int64_t>(length) - 1 : static_cast<std::int64_t>(length - m);
        longest = std::max(longest, m);
    }
    if (longest == 0)
        return false;
    scan.tables = BuildTables(scan.sites);
    scan.merged = MergeTables(scan.tables);
    scan.reach = longest - 1;

    // A circular text goes on with its first letters so that windows across the origin read straight on.
    // Letters are one-hot (bit 1 << base code; 0 for a letter no site letter stands for), padded with 16 zero
    // bytes for the word compares. Each thread first touches the part it codes.
    scan.extended = circular ? length + longest - 1 : length;
    constexpr std::size_t kPad = 16;
    scan.coded.resize(scan.extended + kPad);
    std::array<std::uint8_t, 256> oneHot{};
    for (std::size_t c = 0; c < 256; ++c)
        oneHot[c] = codes[c] == kNoBase ? 0 : static_cast<std::uint8_t>(1u << codes[c]);
    scan.parallel = length >= kParallelLength;
    const auto n = static_cast<std::int64_t>(scan.extended);
    std::uint8_t* coded = scan.coded.data();
    ParallelForRanges(
        n,
        [&](std::int64_t from, std::int64_t to) {
            for (std::int64_t i = from; i < to; ++i)
                coded[i] = oneHot[static_cast<unsigned char>(text[static_cast<std::size_t>(i) % length])];
        },
        scan.parallel);
    std::fill_n(coded + scan.extended, kPad, std::uint8_t{0});
    return true;
}

// All hits of the prepared scan, chunk by chunk, in start order within each chunk.
struct CollectedHits {
    std::vector<HitEntries> entries; // per thread
    std::vector<ChunkHits> chunks;
};

CollectedHits CollectHits(const PreparedScan& scan, const std::vector<std::uint32_t>& group, std::size_t groups,
                          bool dropRepeats) {
    CollectedHits hits;
    const std::size_t chunks = std::max<std::size_t>(1, (scan.length + kChunkStarts - 1) / kChunkStarts);
    hits.chunks.resize(chunks);
    const auto chunkCount = static_cast<std::int64_t>(chunks);
    const int threads = scan.parallel ? static_cast<int>(std::min<std::int64_t>(chunkCount, ParallelThreads())) : 1;
    hits.entries.resize(static_cast<std::size_t>(threads));
    std::atomic<std::int64_t> next{0};
    ParallelTeam(threads, [&](int thread, int) {
        // Filled here and handed over at the end: the threads' vectors side by side would share cache lines.
        HitEntries out;
        // Room for half as many again as a random text gives a thread's share, so that a vector of this size
        // is seldom moved; the part not written is never touched.
        const double share = static_cast<double>(scan.length) / static_cast<double>(hits.entries.size());
        out.reserve(static_cast<std::size_t>(std::min(scan.density, 64.0) * share * 1.5) + 2 * kChunkStarts);
        StartRing ring(scan.reach);
        for (std::int64_t c = next++; c < chunkCount; c = next++) {
            ChunkHits& chunk = hits.chunks[static_cast<std::size_t>(c)];
            chunk.thread = thread;
            chunk.begin = out.size();
            chunk.perGroup.assign(groups, 0);
            const std::size_t from = std::min(scan.length, static_cast<std::size_t>(c) * kChunkStarts);
            const std::size_t to = std::min(scan.length, from + kChunkStarts);
            ScanChunk(scan, group, dropRepeats, from, to, ring, out, chunk.perGroup);
            chunk.end = out.size();
        }
        hits.entries[static_cast<std::size_t>(thread)] = std::move(out);
    });
    return hits;
}

// Each group's hits: `at[c][g]` becomes where chunk c's hits of group g go in the group's list, and the
// totals are returned.
std::vector<std::size_t> PlaceChunks(std::vector<ChunkHits>& chunks, std::size_t groups) {
    std::vector<std::size_t> totals(groups, 0);
    for (ChunkHits& chunk : chunks) {
        for (std::size_t g = 0; g < groups; ++g) {
            const std::uint32_t here = chunk.perGroup[g];
            chunk.perGroup[g] = static_cast<std::uint32_t>(totals[g]);
            totals[g] += here;
        }
    }
    return totals;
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
    if ((kind != 'D' && kind != 'R') || groups > kMaxGroups)
        return JoinGroups(SearchEachSite(text, kind, topology, sites), group, groups, offset);
    std::vector<std::vector<std::int32_t>> found(groups);
    PreparedScan scan;
    if (!PrepareScan(text, kind, topology, sites, scan))
        return found;
    const std::vector<std::uint32_t> groupOf(group.begin(), group.end());
    CollectedHits hits = CollectHits(scan, groupOf, groups, false);
    const std::vector<std::size_t> totals = PlaceChunks(hits.chunks, groups);
    const auto groupCount = static_cast<std::int64_t>(groups);
    ParallelFor(
        groupCount,
        [&](std::int64_t g) {
            ResizeWithHugePages(found[static_cast<std::size_t>(g)], totals[static_cast<std::size_t>(g)]);
        },
        scan.parallel);
    const auto chunkCount = static_cast<std::int64_t>(hits.chunks.size());
    ParallelFor(
        chunkCount,
        [&](std::int64_t c) {
            ChunkHits& chunk = hits.chunks[static_cast<std::size_t>(c)];
            const HitEntries& entries = hits.entries[static_cast<std::size_t>(chunk.thread)];
            const auto base = static_cast<std::int32_t>(static_cast<std::size_t>(c) * kChunkStarts) + offset;
            for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
                const std::uint32_t g = entries[i] & 0xFFFFu;
                found[g][chunk.perGroup[g]++] = base + static_cast<std::int32_t>(entries[i] >> 16);
            }
        },
        scan.parallel);
    return found;
}

SiteGroupScan ScanSiteGroups(std::string_view text, char kind, char topology, const std::vector<std::string>& sites,
                             const std::vector<std::size_t>& group, std::size_t groups, std::int32_t offset) {
    SiteGroupScan result;
    if ((kind != 'D' && kind != 'R') || groups > kMaxGroups)
        return result;
    result.indexed = true;
    result.starts.resize(groups);
    PreparedScan scan;
    if (!PrepareScan(text, kind, topology, sites, scan))
        return result;
    const std::vector<std::uint32_t> groupOf(group.begin(), group.end());
    CollectedHits hits = CollectHits(scan, groupOf, groups, true);
    const std::vector<std::size_t> totals = PlaceChunks(hits.chunks, groups);
    // Occurrence numbers run over the groups in order; each chunk's occurrences follow the earlier chunks'.
    std::vector<std::size_t> firstOfGroup(groups + 1, 0);
    for (std::size_t g = 0; g < groups; ++g)
        firstOfGroup[g + 1] = firstOfGroup[g] + totals[g];
    std::vector<std::size_t> firstOfChunk(hits.chunks.size() + 1, 0);
    for (std::size_t c = 0; c < hits.chunks.size(); ++c)
        firstOfChunk[c + 1] = firstOfChunk[c] + (hits.chunks[c].end - hits.chunks[c].begin);
    const std::size_t total = firstOfGroup.back();
    if (total > static_cast<std::size_t>(INT32_MAX)) {
        result.indexed = false; // occurrence numbers would not fit; the caller indexes the lists itself
    } else {
        ResizeWithHugePagesInParallel(result.order, total);
    }
    const auto groupCount = static_cast<std::int64_t>(groups);
    ParallelFor(
        groupCount,
        [&](std::int64_t g) {
            ResizeWithHugePages(result.starts[static_cast<std::size_t>(g)], totals[static_cast<std::size_t>(g)]);
        },
        scan.parallel);
    const auto chunkCount = static_cast<std::int64_t>(hits.chunks.size());
    const bool indexed = result.indexed;
    ParallelFor(
        chunkCount,
        [&](std::int64_t c) {
            ChunkHits& chunk = hits.chunks[static_cast<std::size_t>(c)];
            const HitEntries& entries = hits.entries[static_cast<std::size_t>(chunk.thread)];
            const auto base = static_cast<std::int32_t>(static_cast<std::size_t>(c) * kChunkStarts) + offset;
            std::int32_t* order = indexed ? result.order.data() + firstOfChunk[static_cast<std::size_t>(c)] : nullptr;
            for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
                const std::uint32_t g = entries[i] & 0xFFFFu;
                const std::uint32_t rank = chunk.perGroup[g]++;
                result.starts[g][rank] = base + static_cast<std::int32_t>(entries[i] >> 16);
                if (order)
                    *order++ = static_cast<std::int32_t>(firstOfGroup[g] + rank);
            }
        },
        scan.parallel);
    return result;
}
