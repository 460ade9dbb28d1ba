#include "SiteScan.h"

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

// Searches every job's site, and its reverse complement where asked, in one pass over the text; each job's
// starts come back merged, ascending and 1-based.
std::vector<std::vector<std::int32_t>> FindAll(std::string_view text, char type, char topology, const SiteList& list,
                                               const std::vector<SiteJob>& jobs) {
    std::vector<std::string> patterns;
    std::vector<std::size_t> group;
    patterns.reserve(2 * jobs.size());
    group.reserve(2 * jobs.size());
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        patterns.push_back(list.sites[jobs[k].entry].site);
        group.push_back(k);
        if (jobs[k].searchReverse) {
            patterns.push_back(jobs[k].reverse);
            group.push_back(k);
        }
    }
    return FindSiteGroups(text, type, topology, patterns, group, jobs.size(), 1);
}

// One hit per job, built in parallel (each hit's fragments are as long as its positions).
template <class Make> void AppendHits(SiteHitSet& set, std::size_t jobs, std::size_t length, Make make) {
    std::vector<SiteHit> built(jobs);
    const auto count = static_cast<std::int64_t>(jobs);
#pragma omp parallel for schedule(dynamic, 1) if (jobs > 1 && length >= kParallelScanLength)
    for (std::int64_t k = 0; k < count; ++k)
        built[static_cast<std::size_t>(k)] = make(static_cast<std::size_t>(k));
    set.hits.reserve(set.hits.size() + jobs);
    for (SiteHit& hit : built)
        set.hits.push_back(std::move(hit));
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
    std::vector<std::vector<std::int32_t>> found = FindAll(text, type, topology, list, jobs);
    const std::int32_t length = ScannedLength(text);
    AppendHits(set, jobs.size(), text.size(), [&](std::size_t k) {
        const int i = static_cast<int>(jobs[k].entry);
        const RecognitionSite& entry = list.sites[jobs[k].entry];
        return SiteHit(entry.name, entry.site, list.SiteWithCut(i), entry.FlagsValue(), std::move(found[k]), topology,
                       length, entry.selected);
    });
    set.IndexSitesByPosition();
    return true;
}

bool ScanFactorSites(std::string_view text, char type, char topology, const SiteList& list, SiteHitSet& set) {
    std::vector<SiteJob> jobs;
    for (std::size_t i = 0; i < list.sites.size(); ++i)
        jobs.push_back({i, !IsPalindromicSite(list.sites[i].site), list.ComplementSite(static_cast<int>(i))});
    std::vector<std::vector<std::int32_t>> found = FindAll(text, type, topology, list, jobs);
    const std::int32_t length = ScannedLength(text);
    AppendHits(set, jobs.size(), text.size(), [&](std::size_t k) {
        const RecognitionSite& entry = list.sites[jobs[k].entry];
        return SiteHit(entry.name, entry.site, jobs[k].reverse, 0, std::move(found[k]), topology, length, true);
    });
    set.IndexSitesByPosition();
    return true;
}
