// A sample sequence scanned with the default enzyme file as Restriction Mapping scans it, for the tests that
// open, print or save its result window.
#pragma once

#include "RecognitionSite.h"
#include "SequenceFile.h"
#include "SiteHits.h"
#include "SiteScan.h"

#include <memory>
#include <string>

namespace apptest {

struct Scan {
    std::string sequence;
    std::shared_ptr<const SiteHitSet> hits;
};

inline Scan ScanFile(const char* name) {
    const SequenceFileContent content = ReadSequenceFile(std::string(TARVELLE_DATA_DIR "/sequences/") + name);
    SiteList list;
    list.path = TARVELLE_DATA_DIR "/Enzymes/default.txt";
    list.Load();
    auto set = std::make_shared<SiteHitSet>();
    ScanRestrictionSites(content.sequence, 'D', 'C', list, *set, 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048);
    return {content.sequence, set};
}

} // namespace apptest
