// Enzymes as the enzyme page may build them (any name, site and cut texts): an entry the writer writes
// reads back as the same enzyme, and a list it writes reads back as the same list.
// Input: entries of five length-prefixed texts (name, site, upper cut, lower cut, flag word) and one byte
// that chooses between the given flag word and the one the site and cuts call for.
#include "FuzzCheck.h"
#include "RecognitionSite.h"

TARVELLE_FUZZ_TARGET(SiteEntry) {
    FuzzBytes in(data, size);
    std::vector<RecognitionSite> entries;
    while (!in.Empty() && entries.size() < 64) {
        RecognitionSite e;
        e.name = in.Text();
        e.site = in.Text();
        e.upperCut = in.Text();
        e.lowerCut = in.Text();
        e.flags = in.Text();
        if (in.Byte() % 2 == 0)
            e.flags = std::to_string(ClassifySite(e.site, SiteNumberValue(e.upperCut), SiteNumberValue(e.lowerCut)));
        entries.push_back(std::move(e));
    }

    std::string file;
    std::vector<RecognitionSite> expected;
    for (const RecognitionSite& e : entries) {
        std::string line;
        const SiteLineResult result = FormatSiteLine(e, line);
        if (result == SiteLineResult::Skipped) {
            FUZZ_CHECK(e.name.empty() && line.empty());
            continue;
        }
        if (result == SiteLineResult::Refused) {
            FUZZ_CHECK(line.empty());
            continue;
        }
        FUZZ_CHECK(line.size() >= 2 && line.substr(line.size() - 2) == "\r\n");
        RecognitionSite read;
        std::string room;
        FUZZ_CHECK(ParseSiteLine(std::string_view(line).substr(0, line.size() - 2), read, room));
        FUZZ_CHECK(read.name == e.name);
        FUZZ_CHECK(read.site == e.site);
        FUZZ_CHECK(read.upperCut == e.upperCut);
        FUZZ_CHECK(read.lowerCut == e.lowerCut);
        FUZZ_CHECK(read.flags == std::to_string(ClassifySite(e.site, e.UpperCutValue(), e.LowerCutValue())));
        FUZZ_CHECK(!read.selected);
        file += line;
        expected.push_back(read);
    }
    std::vector<RecognitionSite> again;
    AppendSitesFromText(file, again);
    FUZZ_CHECK(again == expected);
    return 0;
}
