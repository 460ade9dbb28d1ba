// A sequence scanned with the default enzyme file as Restriction Mapping scans it, for the tests that open,
// print or save its result window.
#pragma once

#include "RecognitionSite.h"
#include "SequenceFile.h"
#include "SiteHits.h"
#include "SiteScan.h"

#include <memory>
#include <string>
#include <utility>

namespace apptest {

struct Scan {
    std::string sequence;
    std::shared_ptr<const SiteHitSet> hits;
};

inline Scan ScanText(std::string sequence, char topology) {
    SiteList list;
    list.path = TARVELLE_DATA_DIR "/Enzymes/default.txt";
    list.Load();
    auto set = std::make_shared<SiteHitSet>();
    ScanRestrictionSites(sequence, 'D', topology, list, *set, 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048);
    return {std::move(sequence), set};
}

// A circular sample of data/sequences.
inline Scan ScanFile(const char* name) {
    return ScanText(ReadSequenceFile(std::string(TARVELLE_DATA_DIR "/sequences/") + name).sequence, 'C');
}

} // namespace apptest
