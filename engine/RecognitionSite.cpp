#include "RecognitionSite.h"

#include "AtomicFile.h"
#include "Complement.h"
#include "HugePages.h"
#include "SequenceAlphabets.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

namespace {

// Upper-case degenerate-DNA letters: what a stored site may hold.
constexpr std::array<bool, 256> MakeSiteLetterTable() {
    std::array<bool, 256> t{};
    for (char c : std::string_view("GATCRYMKSWBDHVN"))
        t[static_cast<unsigned char>(c)] = true;
    return t;
}
constexpr std::array<bool, 256> kSiteLetter = MakeSiteLetterTable();

bool IsStoredSite(std::string_view site) {
    if (site.empty())
        return false;
    return std::all_of(site.begin(), site.end(), [](char c) { return kSiteLetter[static_cast<unsigned char>(c)]; });
}

// The n-th field of a comma-separated line (0 is the text before the first comma); false when the line
// has fewer than n+1 commas, so the field is not closed by one.
bool ClosedField(std::string_view line, int n, std::string_view& field) {
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos)
            return false;
        start = comma + 1;
    }
    const std::size_t end = line.find(',', start);
    if (end == std::string_view::npos)
        return false;
    field = line.substr(start, end - start);
    return true;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// A number written as std::to_string writes it: no '+', no leading zero, no "-0".
bool IsCanonicalNumber(const std::string& text, int& value) {
    if (!ParseSiteNumber(text, value) || text.front() == '+')
        return false;
    const std::size_t first = text.front() == '-' ? 1 : 0;
    return text[first] != '0' || (text.size() == 1);
}

bool NameWritable(std::string_view name) {
    return name.find_first_of(std::string_view(";#,\t\n", 5)) == std::string_view::npos;
}

} // namespace

bool ParseSiteNumber(std::string_view text, int& value) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT32_MIN) : INT32_MAX;
    std::int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        if (v > limit)
            return false;
    }
    value = static_cast<int>(negative ? -v : v);
    return true;
}

int SiteNumberValue(std::string_view text) {
    int v = 0;
    return ParseSiteNumber(text, v) ? v : 0;
}

int RecognitionSite::UpperCutValue() const {
    return SiteNumberValue(upperCut);
}
int RecognitionSite::LowerCutValue() const {
    return SiteNumberValue(lowerCut);
}
int RecognitionSite::FlagsValue() const {
    return SiteNumberValue(flags);
}

int ClassifySite(std::string_view site, int upperCut, int lowerCut) {
    if (site.empty())
        return kSiteEmpty;
    const auto length = static_cast<std::int64_t>(site.size());
    int flags = upperCut < lowerCut   ? kSiteFivePrimeOverhang
                : upperCut > lowerCut ? kSiteThreePrimeOverhang
                                      : kSiteBluntEnded;
    if (upperCut < 0 || lowerCut < 0 || upperCut > length || lowerCut > length)
        flags |= kSiteCleavesOutside;
    if (length == 8)
        flags |= kSiteEightLetters;
    else if (length == 4)
        flags |= kSiteFourLetters;
    else if (length == 6)
        flags |= kSiteSixLetters;
    if (IsPalindromicSite(site))
        flags |= kSitePalindromic;
    return flags;
}

bool IsPalindromicSite(std::string_view site) {
    const std::size_t n = site.size();
    for (std::size_t i = 0; i < n; ++i)
        if (ComplementBase(site[n - 1 - i], kTypeDna) != site[i])
            return false;
    return true;
}

bool ParseSiteLine(std::string_view raw, RecognitionSite& e, std::string& line) {
    // The order of these rules matters: the last-character test comes before tabs go, the comment test
    // before the "#" prefix goes, and the name is taken before the line is upper-cased.
    if (raw.empty() || raw.back() != ',')
        return false;
    if (raw.find(';') != std::string_view::npos)
        return false;
    line.clear();
    for (char c : raw)
        if (c != '\t')
            line.push_back(c);
    if (const std::size_t hash = line.find('#'); hash != std::string::npos)
        line.erase(0, hash + 1);

    const std::size_t firstComma = line.find(',');
    if (firstComma == std::string::npos)
        return false;
    e.name.assign(line, 0, firstComma);
    AsciiUpperInPlace(line);

    std::string_view field;
    if (!ClosedField(line, 1, field))
        return false;
    int upper = 0;
    int lower = 0;
    if (const std::size_t slash = field.find('/'); slash != std::string_view::npos) {
        e.site.assign(field.substr(0, slash));
        e.site.append(field.substr(slash + 1));
        upper = static_cast<int>(std::min<std::size_t>(slash, INT32_MAX));
        if (e.site.size() > INT32_MAX)
            return false;
        lower = static_cast<int>(e.site.size()) - upper;
        e.upperCut = std::to_string(upper);
        e.lowerCut = std::to_string(lower);
    } else {
        e.site.assign(field);
        std::string_view upperField;
        std::string_view lowerField;
        if (!ClosedField(line, 2, upperField) || !ClosedField(line, 3, lowerField))
            return false;
        upperField = TrimBlanks(upperField);
        lowerField = TrimBlanks(lowerField);
        if (!ParseSiteNumber(upperField, upper) || !ParseSiteNumber(lowerField, lower))
            return false;
        e.upperCut.assign(upperField);
        e.lowerCut.assign(lowerField);
    }
    if (e.name.empty() || !IsStoredSite(e.site))
        return false;
    e.flags = std::to_string(ClassifySite(e.site, upper, lower));
    e.selected = false;
    return true;
}

namespace {

// Each line of a site file, without its line end; a carriage return before a line feed goes with it.
template <class Line> void ForEachSiteFileLine(std::string_view text, Line line) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view here = text.substr(start, end - start);
        if (end < text.size() && !here.empty() && here.back() == '\r')
            here.remove_suffix(1);
        line(here);
        start = next;
    }
}

} // namespace

namespace {

// At most one entry a line: room for all at once, so the list is not moved as it grows, on large pages for
// a large file (first touching fresh memory costs more than parsing into it).
void ReserveForLines(std::string_view text, std::vector<RecognitionSite>& sites) {
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (sites.empty())
        ReserveWithHugePages(sites, lines);
    else
        sites.reserve(sites.size() + lines);
}

// Each line's entry is parsed where it is kept; a line that gives none takes it back.
template <class Other> void SplitLines(std::string_view text, std::vector<RecognitionSite>& sites, Other other) {
    ReserveForLines(text, sites);
    std::string room;
    ForEachSiteFileLine(text, [&](std::string_view line) {
        if (!ParseSiteLine(line, sites.emplace_back(), room)) {
            sites.pop_back();
            other(line);
        }
    });
}

} // namespace

void AppendSitesFromText(std::string_view text, std::vector<RecognitionSite>& sites) {
    SplitLines(text, sites, [](std::string_view) {});
}

namespace {

// The steps of the list operations, for tests; each operation adds its count once, at its end.
std::atomic<std::uint64_t> g_listSteps{0};

void CountSteps(std::uint64_t steps) {
    g_listSteps.fetch_add(steps, std::memory_order_relaxed);
}

} // namespace

std::uint64_t SiteListSteps() {
    return g_listSteps.load(std::memory_order_relaxed);
}

void SiteList::Load() {
    std::string text;
    if (!ReadRegularFile(path, text, kMaxSiteFileBytes))
        return;
    AppendSitesFromText(text, sites);
}

std::string SiteList::ComplementSite(int index) const {
    return Has(index) ? ReverseComplement(sites[static_cast<std::size_t>(index)].site, kTypeDna) : std::string();
}

std::string SiteList::SiteWithCut(int index) const {
    return Has(index) ? FormatSiteWithCut(sites[static_cast<std::size_t>(index)]) : std::string();
}

std::string SiteList::NameAt(int index) const {
    return Has(index) ? sites[static_cast<std::size_t>(index)].name : std::string();
}

int SiteList::IndexOf(std::string_view name) const {
    const auto found =
        std::find_if(sites.begin(), sites.end(), [&](const RecognitionSite& entry) { return entry.name == name; });
    CountSteps(static_cast<std::uint64_t>(found - sites.begin()) + (found != sites.end()));
    return found == sites.end() ? -1 : static_cast<int>(found - sites.begin());
}

void SiteList::SetSelected(int index, bool selected) {
    if (Has(index))
        sites[static_cast<std::size_t>(index)].selected = selected;
}

void SiteList::SortByColumn(int mode) {
    ApplySiteOrder(sites, SiteSortOrder(sites, mode));
}

void DeleteOwnedSiteList(std::unique_ptr<SiteList>& list) {
    list.reset();
}

std::vector<std::size_t> SiteSortOrder(const std::vector<RecognitionSite>& sites, int mode) {
    std::vector<std::size_t> order;
    ReserveWithHugePages(order, sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i)
        order.push_back(i);
    SortSiteOrder(sites, mode, order);
    return order;
}

void SortSiteOrder(const std::vector<RecognitionSite>& sites, int mode, std::vector<std::size_t>& order) {
    if (mode < 0 || mode > 3)
        return;
    SortSiteOrder(sites, mode >= 2 ? SiteSortKey::Site : SiteSortKey::Name, ByteValueRanks(), mode % 2 == 0, order);
}

const SiteByteRanks& ByteValueRanks() {
    static constexpr SiteByteRanks ranks = [] {
        SiteByteRanks out{};
        for (std::size_t b = 0; b < out.size(); ++b)
            out[b] = static_cast<std::uint8_t>(b);
        return out;
    }();
    return ranks;
}

SiteByteRanks RanksOfByteComparison(const std::function<int(unsigned char, unsigned char)>& compare) {
    std::array<unsigned char, 256> sorted{};
    for (std::size_t b = 0; b < sorted.size(); ++b)
        sorted[b] = static_cast<unsigned char>(b);
    std::stable_sort(sorted.begin(), sorted.end(), [&](unsigned char a, unsigned char b) { return compare(a, b) < 0; });
    SiteByteRanks ranks{};
    int rank = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0 && compare(sorted[i - 1], sorted[i]) != 0)
            ++rank;
        ranks[sorted[i]] = static_cast<std::uint8_t>(rank);
    }
    return ranks;
}

void SortSiteOrder(const std::vector<RecognitionSite>& sites, SiteSortKey key, const SiteByteRanks& ranks,
                   bool ascending, std::vector<std::size_t>& order) {
    if (order.size() < 2)
        return;
    // Indexes are sorted, not the entries, which are large to move. Each key's first eight ranks, packed
    // big-endian beside its length, decide most comparisons without touching the entries (all of them for
    // keys of up to eight bytes).
    struct Key {
        std::uint64_t prefix;
        std::uint32_t length; // capped: only whether a key is longer than eight bytes counts beyond the prefix
        std::uint32_t place;
    };
    // The texts of the file's site form, made once, along the entries.
    std::string pool;
    std::vector<std::uint32_t> start;
    if (key == SiteSortKey::SiteWithCut) {
        start.reserve(sites.size() + 1);
        for (const RecognitionSite& entry : sites) {
            start.push_back(static_cast<std::uint32_t>(pool.size()));
            AppendSiteWithCut(entry, pool);
        }
        start.push_back(static_cast<std::uint32_t>(pool.size()));
    }
    const auto text = [&](std::size_t entry) -> std::string_view {
        switch (key) {
        case SiteSortKey::Name:
            return sites[entry].name;
        case SiteSortKey::Site:
            return sites[entry].site;
        default:
            return std::string_view(pool).substr(start[entry], start[entry + 1] - start[entry]);
        }
    };
    // Read along the entries, then gathered through the order: the order may lead all over the list.
    std::vector<Key, NoFillAllocator<Key>> ofEntry(sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) {
        const std::string_view t = text(i);
        std::uint64_t prefix = 0;
        for (std::size_t b = 0; b < 8; ++b)
            prefix = prefix << 8 | (b < t.size() ? ranks[static_cast<unsigned char>(t[b])] : 0u);
        ofEntry[i] = {prefix, static_cast<std::uint32_t>(std::min<std::size_t>(t.size(), 9)), 0};
    }
    std::vector<Key, NoFillAllocator<Key>> keys(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        keys[k] = ofEntry[order[k]];
        keys[k].place = static_cast<std::uint32_t>(k);
    }
    ofEntry = {};
    const bool byValue = &ranks == &ByteValueRanks();
    std::uint64_t compared = 0;
    // -1, 0 or 1 as the keys compare, ignoring their places.
    const auto compare = [&](const Key& a, const Key& b) {
        ++compared;
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix ? -1 : 1;
        if (a.length <= 8 || b.length <= 8)
            return a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
        const std::string_view ta = text(order[a.place]);
        const std::string_view tb = text(order[b.place]);
        // std::string_view compares through char_traits<char>, which orders bytes as unsigned char.
        int c = 0;
        if (byValue) {
            c = ta.substr(8).compare(tb.substr(8));
        } else {
            const std::size_t n = std::min(ta.size(), tb.size());
            for (std::size_t i = 8; c == 0 && i < n; ++i)
                c = int(ranks[static_cast<unsigned char>(ta[i])]) - int(ranks[static_cast<unsigned char>(tb[i])]);
            if (c == 0)
                c = ta.size() < tb.size() ? -1 : ta.size() > tb.size() ? 1 : 0;
        }
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    };
    const int direction = ascending ? 1 : -1;
    // An order sorted already (a file this program wrote, read again) stays as it is.
    bool sorted = true;
    for (std::size_t k = 1; sorted && k < keys.size(); ++k)
        sorted = compare(keys[k - 1], keys[k]) * direction <= 0;
    if (!sorted) {
        std::stable_sort(keys.begin(), keys.end(),
                         [&](const Key& a, const Key& b) { return compare(a, b) * direction < 0; });
        std::vector<std::size_t> along;
        ReserveWithHugePages(along, order.size());
        for (const Key& k : keys)
            along.push_back(order[k.place]);
        order.swap(along);
    }
    CountSteps(sites.size() + order.size() + compared);
}

void ApplySiteOrder(std::vector<RecognitionSite>& sites, const std::vector<std::size_t>& order) {
    // Along the permutation's cycles, one move per entry: the list is never held twice.
    std::vector<bool> done(order.size());
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (done[start] || order[start] == start)
            continue;
        RecognitionSite first = std::move(sites[start]);
        std::size_t at = start;
        while (order[at] != start) {
            sites[at] = std::move(sites[order[at]]);
            done[at] = true;
            at = order[at];
        }
        sites[at] = std::move(first);
        done[at] = true;
    }
}

void RemoveSiteEntries(std::vector<RecognitionSite>& sites, const std::vector<char>& remove,
                       std::initializer_list<std::vector<std::size_t>*> orders) {
    // Where each entry goes, kNone for those removed; the kept ones move down once each.
    constexpr std::size_t kNone = SIZE_MAX;
    std::vector<std::size_t> to(sites.size(), kNone);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < sites.size(); ++i)
        if (!remove[i]) {
            to[i] = kept;
            if (kept != i)
                sites[kept] = std::move(sites[i]);
            ++kept;
        }
    std::uint64_t steps = sites.size();
    sites.resize(kept);
    for (std::vector<std::size_t>* order : orders) {
        std::size_t at = 0;
        for (const std::size_t entry : *order)
            if (to[entry] != kNone)
                (*order)[at++] = to[entry];
        steps += order->size();
        order->resize(at);
    }
    CountSteps(steps);
}

namespace {

// What tells one entry from another when a file is read again: its four fields; the hash takes the two that
// nearly always differ.
std::uint64_t EntryHash(const RecognitionSite& entry) {
    const std::uint64_t hash =
        std::hash<std::string>()(entry.name) * 0x9E3779B97F4A7C15u ^ std::hash<std::string>()(entry.site);
    return hash | 1; // never 0, which marks a free slot
}

bool SameEntry(const RecognitionSite& a, const RecognitionSite& b) {
    return a.name == b.name && a.site == b.site && a.upperCut == b.upperCut && a.lowerCut == b.lowerCut;
}

// Entries counted by their fields, in one flat table: a file of millions of entries costs no allocation an
// entry, and a look-up reads an entry only where the hashes agree.
class EntryCounts {
public:
    EntryCounts(const std::vector<RecognitionSite>& entries, std::size_t count) : m_entries(entries) {
        std::size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        m_slots.assign(size, Slot{});
    }
    void Add(std::size_t index) {
        const RecognitionSite& entry = m_entries[index];
        Slot& slot = Find(entry, EntryHash(entry));
        if (slot.hash == 0)
            slot = {EntryHash(entry), static_cast<std::uint32_t>(index), 0};
        ++slot.count;
    }
    // Counts one equal entry off; false when none is left.
    bool Take(const RecognitionSite& entry, std::uint64_t hash) {
        Slot& slot = Find(entry, hash);
        if (slot.hash == 0 || slot.count == 0)
            return false;
        --slot.count;
        return true;
    }
    std::uint64_t Probes() const { return m_probes; }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t index = 0;
        std::uint32_t count = 0;
    };
    Slot& Find(const RecognitionSite& entry, std::uint64_t hash) {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            ++m_probes;
            Slot& slot = m_slots[at];
            if (slot.hash == 0 || (slot.hash == hash && SameEntry(m_entries[slot.index], entry)))
                return slot;
        }
    }
    const std::vector<RecognitionSite>& m_entries;
    std::vector<Slot> m_slots;
    std::uint64_t m_probes = 0;
};

} // namespace

std::vector<char> FindMarkedEntries(const std::vector<RecognitionSite>& marked,
                                    const std::vector<RecognitionSite>& sites, const std::vector<std::size_t>& order) {
    std::size_t count = 0;
    for (const RecognitionSite& entry : marked)
        count += entry.selected;
    EntryCounts gone(marked, count);
    for (std::size_t i = 0; i < marked.size(); ++i)
        if (marked[i].selected)
            gone.Add(i);
    std::vector<std::uint64_t> hashes(sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i)
        hashes[i] = EntryHash(sites[i]);
    std::vector<char> found(sites.size());
    for (const std::size_t index : order)
        found[index] = gone.Take(sites[index], hashes[index]);
    CountSteps(marked.size() + sites.size() + gone.Probes());
    return found;
}

void AppendSiteWithCut(const RecognitionSite& entry, std::string& out) {
    const int flags = entry.FlagsValue();
    // Only a site that is really empty is written bare: a stale flag word must not drop the cuts.
    if ((flags & kSiteEmpty) && entry.site.empty())
        return;
    int upper = 0;
    int lower = 0;
    const auto length = static_cast<std::int64_t>(entry.site.size());
    // The "/" form gives back only lower = length - upper, written in plain decimal; anything else is
    // written explicitly so that reading the file changes no enzyme.
    const bool slashForm = !(flags & kSiteCleavesOutside) && IsCanonicalNumber(entry.upperCut, upper) &&
                           IsCanonicalNumber(entry.lowerCut, lower) && upper >= 0 && upper <= length &&
                           lower == length - upper;
    if (!slashForm) {
        out += entry.site;
        out += ',';
        out += entry.upperCut;
        out += ',';
        out += entry.lowerCut;
        return;
    }
    const std::string_view site(entry.site);
    out += site.substr(0, static_cast<std::size_t>(upper));
    out += '/';
    out += site.substr(static_cast<std::size_t>(upper));
}

std::string FormatSiteWithCut(const RecognitionSite& entry) {
    std::string out;
    AppendSiteWithCut(entry, out);
    return out;
}

SiteLineResult FormatSiteLine(const RecognitionSite& entry, std::string& out) {
    if (entry.name.empty())
        return SiteLineResult::Skipped;
    int upper = 0;
    int lower = 0;
    if (!NameWritable(entry.name) || !IsStoredSite(entry.site) || !ParseSiteNumber(entry.upperCut, upper) ||
        !ParseSiteNumber(entry.lowerCut, lower))
        return SiteLineResult::Refused;
    // The outside bit as ClassifySite sets it for a site that is not empty.
    const auto length = static_cast<std::int64_t>(entry.site.size());
    const bool outside = upper < 0 || lower < 0 || upper > length || lower > length;
    if (outside || (entry.FlagsValue() & kSiteCleavesOutside))
        out += '#';
    out += entry.name;
    out += ",\t";
    AppendSiteWithCut(entry, out);
    out += ",\r\n";
    return SiteLineResult::Written;
}

bool WriteSiteFile(const std::string& path, const std::vector<RecognitionSite>& sites) {
    return WriteSiteFileWithLines(path, {}, sites, nullptr);
}

void SplitSiteFileText(std::string_view text, std::vector<RecognitionSite>& sites,
                       std::vector<std::string>& otherLines) {
    SplitLines(text, sites, [&](std::string_view line) { otherLines.emplace_back(line); });
}

bool WriteSiteFileWithLines(const std::string& path, const std::vector<std::string>& otherLines,
                            const std::vector<RecognitionSite>& sites, const std::vector<std::size_t>* order) {
    std::string text;
    // A line holding a lone CR would end early when read back: such a byte cannot be kept in a line.
    for (std::string line : otherLines) {
        std::replace(line.begin(), line.end(), '\r', ' ');
        text += line;
        text += "\r\n";
    }
    const std::size_t count = order ? order->size() : sites.size();
    std::string all;
    ReserveWithHugePages(all, text.size() + count * 32);
    all += text;
    for (std::size_t k = 0; k < count; ++k)
        if (FormatSiteLine(sites[order ? (*order)[k] : k], all) == SiteLineResult::Refused)
            return false;
    return WriteFileAtomically(path, all);
}
