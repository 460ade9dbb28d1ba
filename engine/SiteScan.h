// Site scans: every site of a list searched on both strands of a text, filling a hit set.
#pragma once

#include "RecognitionSite.h"
#include "SiteHits.h"

#include <string_view>

// Restriction mapping. An enzyme whose flag word shares no bit with the filter mask is passed over (no hit);
// every other one gets a hit, possibly without occurrence, in list order. Positions are the 1-based starts
// of the site and, unless it is palindromic, of its reverse complement, across the origin for topology
// 'C'. The set (empty when given) gets its per-occurrence lists indexed. Returns true.
// All sites are found in one pass over the text (SiteFinder.h), split across threads; the result is the
// same as one search per site after another.
bool ScanRestrictionSites(std::string_view text, char type, char topology, const SiteList& list, SiteHitSet& set,
                          int filterMask);

// Binding-site search: every entry is scanned; the hit shows the reverse complement as its site text, with
// flag word 0 and selected true. Returns true.
bool ScanFactorSites(std::string_view text, char type, char topology, const SiteList& list, SiteHitSet& set);
