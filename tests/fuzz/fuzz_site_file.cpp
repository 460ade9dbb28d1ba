// Site files of any bytes: every entry read is a well-formed enzyme, and read, written and read again the
// list is the same. The first byte also picks the sort mode tried on the list.
#include "FuzzCheck.h"
#include "RecognitionSite.h"

#include <tuple>

namespace {

constexpr std::string_view kSiteLetters = "GATCRYMKSWBDHVN";

void CheckEntry(const RecognitionSite& e, std::size_t fileSize) {
    FUZZ_CHECK(!e.name.empty());
    FUZZ_CHECK(e.name.find_first_of(std::string_view(",;\n", 3)) == std::string::npos);
    FUZZ_CHECK(!e.site.empty());
    FUZZ_CHECK(e.site.find_first_not_of(kSiteLetters) == std::string::npos);
    FUZZ_CHECK(e.name.size() + e.site.size() <= fileSize);
    int upper = 0;
    int lower = 0;
    FUZZ_CHECK(ParseSiteNumber(e.upperCut, upper));
    FUZZ_CHECK(ParseSiteNumber(e.lowerCut, lower));
    FUZZ_CHECK(e.flags == std::to_string(ClassifySite(e.site, upper, lower)));
    FUZZ_CHECK(!e.selected);
}

void CheckSort(std::vector<RecognitionSite> sites, int mode) {
    SiteList list;
    list.sites = sites;
    list.SortByColumn(mode);
    FUZZ_CHECK(list.sites.size() == sites.size());
    const auto key = [mode](const RecognitionSite& e) -> const std::string& { return mode < 2 ? e.name : e.site; };
    for (std::size_t i = 1; i < list.sites.size() && mode >= 0 && mode <= 3; ++i) {
        const std::string& a = key(list.sites[i - 1]);
        const std::string& b = key(list.sites[i]);
        FUZZ_CHECK(mode % 2 == 0 ? !(b < a) : !(a < b));
    }
    if (mode < 0 || mode > 3)
        FUZZ_CHECK(list.sites == sites);
    // Sorting only reorders: every entry is still there.
    const auto byAll = [](const RecognitionSite& a, const RecognitionSite& b) {
        return std::tie(a.name, a.site, a.upperCut, a.lowerCut) < std::tie(b.name, b.site, b.upperCut, b.lowerCut);
    };
    std::sort(sites.begin(), sites.end(), byAll);
    std::sort(list.sites.begin(), list.sites.end(), byAll);
    FUZZ_CHECK(list.sites == sites);
}

} // namespace

TARVELLE_FUZZ_TARGET(SiteFile) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<RecognitionSite> sites;
    AppendSitesFromText(text, sites);
    FUZZ_CHECK(sites.size() <= static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);

    SiteList list;
    list.sites = sites;
    std::string written;
    std::vector<RecognitionSite> writable;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        const RecognitionSite& e = sites[i];
        CheckEntry(e, size);
        const int index = static_cast<int>(i);
        FUZZ_CHECK(list.ComplementSite(index).size() == e.site.size());
        FUZZ_CHECK(!list.SiteWithCut(index).empty());
        const int first = list.IndexOf(e.name);
        FUZZ_CHECK(first >= 0 && first <= index && list.NameAt(first) == e.name);

        // A name the reader gave back can hold a "#" or a carriage return only by coming after the "#"
        // that was cut off or before the line feed; the writer refuses those rather than change them.
        const SiteLineResult result = FormatSiteLine(e, written);
        if (result == SiteLineResult::Written)
            writable.push_back(e);
        else
            FUZZ_CHECK(result == SiteLineResult::Refused &&
                       e.name.find_first_of(std::string_view("#\r", 2)) != std::string::npos);
    }
    FUZZ_CHECK(list.ComplementSite(static_cast<int>(sites.size())).empty());
    FUZZ_CHECK(list.SiteWithCut(-1).empty());

    std::vector<RecognitionSite> again;
    AppendSitesFromText(written, again);
    FUZZ_CHECK(again == writable);

    CheckSort(sites, size == 0 ? 0 : static_cast<int>(data[0] % 6) - 1);
    return 0;
}
