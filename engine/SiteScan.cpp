#include "SiteScan.h"

#include "HugePages.h"
#include "ParallelTeam.h"
#include "SiteFinder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Below this length a scan is over before threads would pay for themselves.
constexpr std::size_t kParallelScanLength = 200000;

struct SiteJob {
    std::size_t entry;
    bool searchReverse;  // the site is not its own reverse complement
    std::string reverse; // the reverse complement, zero bytes where a letter has none
};

// Every job's site, and its reverse complement where asked, for one pass over the text; each job's starts
// come back merged, ascending and 1-based.
struct Patterns {
    std::vector<std::string> sites;
    std::vector<std::size_t> group;
};

Patterns PatternsOf(const SiteList& list, const std::vector<SiteJob>& jobs) {
    Patterns p;
    p.sites.reserve(2 * jobs.size());
    p.group.reserve(2 * jobs.size());
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        p.sites.push_back(list.sites[jobs[k].entry].site);
        p.group.push_back(k);
        if (jobs[k].searchReverse) {
            p.sites.push_back(jobs[k].reverse);
            p.group.push_back(k);
        }
    }
    return p;
}

// One hit per job, built in parallel (each hit's fragments are as long as its positions).
template <class Make> void AppendHits(SiteHitSet& set, std::size_t jobs, std::size_t length, Make make) {
    std::vector<SiteHit> built(jobs);
    const auto count = static_cast<std::int64_t>(jobs);
    ParallelFor(
        count, [&](std::int64_t k) { built[static_cast<std::size_t>(k)] = make(static_cast<std::size_t>(k)); },
        jobs > 1 && length >= kParallelScanLength);
    set.hits.reserve(set.hits.size() + jobs);
    for (SiteHit& hit : built)
        set.hits.push_back(std::move(hit));
}

// The per-occurrence lists of a set whose hits are all this scan's, from the scan's own position index:
// what IndexSitesByPosition builds, without sorting again.
void TakeIndex(SiteHitSet& set, std::vector<std::int32_t> order, bool parallel) {
    const std::size_t hits = set.hits.size();
    std::vector<std::size_t> first(hits + 1, 0);
    for (std::size_t h = 0; h < hits; ++h)
        first[h + 1] = first[h] + set.hits[h].positions.size();
    const std::size_t total = first.back();
    set.sortDirection = 0;
    set.sortFirst = 0;
    set.sortLast = total == 0 ? 0 : static_cast<std::int32_t>(total - 1);
    set.singleCut.assign(total, false);
    for (std::size_t h = 0; h < hits; ++h)
        if (first[h + 1] - first[h] == 1)
            set.singleCut[first[h]] = true;
    std::vector<std::int32_t>().swap(set.sitePositions);
    std::vector<std::int32_t>().swap(set.siteHits);
    ResizeWithHugePagesInParallel(set.sitePositions, total);
    ResizeWithHugePagesInParallel(set.siteHits, total);
    const auto count = static_cast<std::int64_t>(hits);
    ParallelFor(
        count,
        [&](std::int64_t k) {
            const auto h = static_cast<std::size_t>(k);
            const std::vector<std::int32_t>& p = set.hits[h].positions;
            std::copy(p.begin(), p.end(), set.sitePositions.begin() + static_cast<std::ptrdiff_t>(first[h]));
            std::fill_n(set.siteHits.begin() + static_cast<std::ptrdiff_t>(first[h]), p.size(),
                        static_cast<std::int32_t>(h));
        },
        parallel);
    set.siteOrder = std::move(order);
}

// Scans the jobs' sites and adds one hit per job to the set, made by make(job, its positions), then indexes
// the set's occurrences by position.
template <class Make>
void ScanJobs(std::string_view text, char type, char topology, const SiteList& list, const std::vector<SiteJob>& jobs,
              SiteHitSet& set, Make make) {
    const Patterns patterns = PatternsOf(list, jobs);
    const bool fresh = set.hits.empty();
    SiteGroupScan scan;
    if (fresh)
        scan = ScanSiteGroups(text, type, topology, patterns.sites, patterns.group, jobs.size(), 1);
    std::vector<std::vector<std::int32_t>> found =
        scan.indexed ? std::move(scan.starts)
                     : FindSiteGroups(text, type, topology, patterns.sites, patterns.group, jobs.size(), 1);
    AppendHits(set, jobs.size(), text.size(), [&](std::size_t k) { return make(k, std::move(found[k])); });
    if (scan.indexed)
        TakeIndex(set, std::move(scan.order), text.size() >= kParallelScanLength);
    else
        set.IndexSitesByPosition();
}

std::int32_t ScannedLength(std::string_view text) {
    return static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
}

} // namespace

bool ScanRestrictionSites(std::string_view text, char type, char topology, const SiteList& list, SiteHitSet& set,
                          int filterMask) {
    std::vector<SiteJob> jobs;
    for (std::size_t i = 0; i < list.sites.size(); ++i) {
        const int flags = list.sites[i].FlagsValue();
        if ((flags & filterMask) == 0)
            continue;
        const bool palindromic = (flags & kSitePalindromic) != 0;
        jobs.push_back({i, !palindromic, palindromic ? std::string() : list.ComplementSite(static_cast<int>(i))});
    }
    const std::int32_t length = ScannedLength(text);
    ScanJobs(text, type, topology, list, jobs, set, [&](std::size_t k, std::vector<std::int32_t> positions) {
        const int i = static_cast<int>(jobs[k].entry);
        const RecognitionSite& entry = list.sites[jobs[k].entry];
        return SiteHit(entry.name, entry.site, list.SiteWithCut(i), entry.FlagsValue(), std::move(positions), topology,
                       length, entry.selected);
    });
    return true;
}

bool ScanFactorSites(std::string_view text, char type, char topology, const SiteList& list, SiteHitSet& set) {
    std::vector<SiteJob> jobs;
    for (std::size_t i = 0; i < list.sites.size(); ++i)
        jobs.push_back({i, !IsPalindromicSite(list.sites[i].site), list.ComplementSite(static_cast<int>(i))});
    const std::int32_t length = ScannedLength(text);
    ScanJobs(text, type, topology, list, jobs, set, [&](std::size_t k, std::vector<std::int32_t> positions) {
        const RecognitionSite& entry = list.sites[jobs[k].entry];
        return SiteHit(entry.name, entry.site, jobs[k].reverse, 0, std::move(positions), topology, length, true);
    });
    return true;
}
