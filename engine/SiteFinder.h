// Every occurrence of many IUPAC sites in one text, found in one pass over it.
//
// The result for each site is the list SequenceSearch::FindAllApproximate gives with an allowance of 0
// (without its end mark): the 0-based starts of every window whose letters are each a residue the site
// letter stands for, overlapping windows included, ascending, and on a circular text also the windows that
// run across the origin. Nucleotide texts are coded two bits a letter; each site is looked up by its most
// selective stretch of up to eight letters (every spelling of that stretch is a key), and each window whose
// stretch matches a key is then checked letter by letter. The text is split into chunks across threads; in
// a chunk the hits come out in position order, each start's hits held back until every site that may start
// there has been read. Protein texts are searched site by site.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One list of starts per site, in the order of `sites`. The kind is 'D', 'R' or 'P' (any other finds
// nothing); topology 'C' searches across the origin. Lower-case letters of text and sites match upper case.
std::vector<std::vector<std::int32_t>> FindAllSites(std::string_view text, char kind, char topology,
                                                    const std::vector<std::string>& sites);

// The same search with the sites in groups: list g holds the starts of every site whose group is g, merged
// ascending (a start two sites of the group share comes twice), each plus `offset`.
std::vector<std::vector<std::int32_t>> FindSiteGroups(std::string_view text, char kind, char topology,
                                                      const std::vector<std::string>& sites,
                                                      const std::vector<std::size_t>& group, std::size_t groups,
                                                      std::int32_t offset);

// The scan of FindSiteGroups for nucleotide texts, with a start two sites of a group share kept once, and
// the merged position index of all groups' starts: number the starts over the groups in order (group 0's
// first), then `order` lists those numbers by start, equal starts in group order. `indexed` is false for a
// protein text (nothing is scanned: use FindSiteGroups) and when the numbers would not fit 32 bits.
struct SiteGroupScan {
    bool indexed = false;
    std::vector<std::vector<std::int32_t>> starts; // per group, ascending, no value twice, each plus offset
    std::vector<std::int32_t> order;
};
SiteGroupScan ScanSiteGroups(std::string_view text, char kind, char topology, const std::vector<std::string>& sites,
                             const std::vector<std::size_t>& group, std::size_t groups, std::int32_t offset);
