#include "SiteScan.h"

#include "SequenceSearch.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Below this length a scan is over before threads would pay for themselves.
constexpr std::size_t kParallelScanLength = 200000;

struct SiteJob {
    std::size_t entry;
    bool searchReverse;  // the site is not its own reverse complement
    std::string reverse; // the reverse complement, zero bytes where a letter has none
};

std::vector<std::int32_t> FindSite(SequenceSearch& search, const std::string& site, const SiteJob& job,
                                   std::vector<int>& forward, std::vector<int>& reverse) {
    forward.clear();
    search.FindAllApproximate(site, static_cast<int>(std::min<std::size_t>(site.size(), INT_MAX)), forward, 0);
    forward.pop_back(); // the end mark
    std::vector<std::int32_t> positions;
    if (job.searchReverse) {
        reverse.clear();
        search.FindAllApproximate(job.reverse, static_cast<int>(std::min<std::size_t>(job.reverse.size(), INT_MAX)),
                                  reverse, 0);
        reverse.pop_back();
        positions.resize(forward.size() + reverse.size());
        std::merge(forward.begin(), forward.end(), reverse.begin(), reverse.end(), positions.begin());
    } else {
        positions.assign(forward.begin(), forward.end());
    }
    for (std::int32_t& p : positions)
        ++p; // 1-based from here on
    return positions;
}

// Searches every job's site on both strands; one search object per thread, each job writing its own slot.
std::vector<std::vector<std::int32_t>> FindAll(std::string_view text, char type, char topology, const SiteList& list,
                                               const std::vector<SiteJob>& jobs) {
    std::vector<std::vector<std::int32_t>> found(jobs.size());
    const auto count = static_cast<std::int64_t>(jobs.size());
#pragma omp parallel if (jobs.size() > 1 && text.size() >= kParallelScanLength)
    {
        SequenceSearch search(text, text.size(), type, topology);
        std::vector<int> forward;
        std::vector<int> reverse;
#pragma omp for schedule(dynamic, 1)
        for (std::int64_t k = 0; k < count; ++k) {
            const SiteJob& job = jobs[static_cast<std::size_t>(k)];
            found[static_cast<std::size_t>(k)] = FindSite(search, list.sites[job.entry].site, job, forward, reverse);
        }
    }
    return found;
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
    set.hits.reserve(set.hits.size() + jobs.size());
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const int i = static_cast<int>(jobs[k].entry);
        const RecognitionSite& entry = list.sites[jobs[k].entry];
        set.hits.emplace_back(entry.name, entry.site, list.SiteWithCut(i), entry.FlagsValue(), std::move(found[k]),
                              topology, length, entry.selected);
    }
    set.IndexSitesByPosition();
    return true;
}

bool ScanFactorSites(std::string_view text, char type, char topology, const SiteList& list, SiteHitSet& set) {
    std::vector<SiteJob> jobs;
    for (std::size_t i = 0; i < list.sites.size(); ++i)
        jobs.push_back({i, !IsPalindromicSite(list.sites[i].site), list.ComplementSite(static_cast<int>(i))});
    std::vector<std::vector<std::int32_t>> found = FindAll(text, type, topology, list, jobs);
    const std::int32_t length = ScannedLength(text);
    set.hits.reserve(set.hits.size() + jobs.size());
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const RecognitionSite& entry = list.sites[jobs[k].entry];
        set.hits.emplace_back(entry.name, entry.site, jobs[k].reverse, 0, std::move(found[k]), topology, length, true);
    }
    set.IndexSitesByPosition();
    return true;
}
