// Restriction-enzyme and factor sites, their classification, and the site file (read and written).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Bits of the flag word; the enzyme filter mask of the analysis options uses the same values.
inline constexpr int kSiteFivePrimeOverhang = 2;
inline constexpr int kSiteThreePrimeOverhang = 4;
inline constexpr int kSiteBluntEnded = 8;
inline constexpr int kSiteEmpty = 16;
inline constexpr int kSiteCleavesOutside = 64;
inline constexpr int kSiteEightLetters = 128;
inline constexpr int kSiteFourLetters = 512;
inline constexpr int kSiteSixLetters = 1024;
inline constexpr int kSitePalindromic = 2048;

// The default enzyme file is about 40 kB; a larger file than this is no site file and is not read.
inline constexpr std::uint64_t kMaxSiteFileBytes = 64u << 20;

// One enzyme or factor. Cuts and flag word are kept as decimal text, so a file gives back what it held.
struct RecognitionSite {
    std::string name;     // exactly as read: case and blanks unchanged
    std::string site;     // upper-case IUPAC letters, no cut mark
    std::string upperCut; // letters from the site's start to the upper-strand cut; may lie outside the site
    std::string lowerCut; // the same for the lower strand, counted from the same end
    std::string flags;    // the flag word of ClassifySite
    bool selected = false;

    bool operator==(const RecognitionSite&) const = default;

    // The integer values; 0 where the text is no number (factor entries carry none).
    int UpperCutValue() const;
    int LowerCutValue() const;
    int FlagsValue() const;
};

// Strict decimal: optional sign, digits only, within 32-bit int. False (value untouched) otherwise.
bool ParseSiteNumber(std::string_view text, int& value);
// The value of a stored number, 0 when it is none.
int SiteNumberValue(std::string_view text);

// The flag word of a site and its two cuts; exactly 16 for an empty site.
int ClassifySite(std::string_view site, int upperCut, int lowerCut);
// True when the site equals its reverse DNA complement letter for letter.
bool IsPalindromicSite(std::string_view site);

// One line of a site file, without its line end, read by the file's rules; false when it adds no entry.
bool ParseSiteLine(std::string_view line, RecognitionSite& entry);
// Appends the entries of a whole site file's text, in file order, none selected.
void AppendSitesFromText(std::string_view text, std::vector<RecognitionSite>& sites);

struct SiteList {
    std::string path; // the site file read; empty for a factor list
    std::vector<RecognitionSite> sites;

    // Appends the entries of the file at `path`. Only a regular file of at most kMaxSiteFileBytes is read,
    // opened without blocking: a pipe, a device, a folder, a larger file or one that cannot be read adds
    // nothing, at once.
    void Load();
    // Index arguments outside the list give empty text, -1, or do nothing.
    std::string ComplementSite(int index) const; // may hold zero bytes where a letter has no complement
    std::string SiteWithCut(int index) const;
    std::string NameAt(int index) const;
    int IndexOf(std::string_view name) const; // exact, case-sensitive
    void SetSelected(int index, bool selected);
    // 0 name ascending, 1 name descending, 2 site ascending, 3 site descending; bytes compared unsigned.
    void SortByColumn(int mode);

private:
    bool Has(int index) const { return index >= 0 && static_cast<std::size_t>(index) < sites.size(); }
};

void DeleteOwnedSiteList(std::unique_ptr<SiteList>& list);

// The order SortByColumn gives, entries left in place: order[k] is the index of the entry that goes to place
// k. Equal keys keep their order. Any other mode gives the order as it is.
std::vector<std::size_t> SiteSortOrder(const std::vector<RecognitionSite>& sites, int mode);
// Sorts an order of entries (indexes into sites) the same way, stably: equal keys keep their order in it.
void SortSiteOrder(const std::vector<RecognitionSite>& sites, int mode, std::vector<std::size_t>& order);
// Moves each entry to its place in such an order.
void ApplySiteOrder(std::vector<RecognitionSite>& sites, const std::vector<std::size_t>& order);

// The site text as the file writes it: "G/AATTC", or "GCAGC,13,17" when the "/" form would not give the
// cuts back (cut outside the site, lower cut not the site length minus the upper, a cut written unusually).
std::string FormatSiteWithCut(const RecognitionSite& entry);
// The same appended to out: a file of millions of entries makes no string an entry.
void AppendSiteWithCut(const RecognitionSite& entry, std::string& out);

enum class SiteLineResult { Written, Skipped, Refused };
// One file line with its CR LF end. An entry without a name is skipped (nothing appended). An entry that
// would read back as something else is refused (nothing appended): a name holding ';', '#', ',', a tab or a
// line feed, a site that is empty or not upper-case IUPAC, or a cut that is no number.
SiteLineResult FormatSiteLine(const RecognitionSite& entry, std::string& out);
// Writes the list in order, replacing the file only once the whole of it is written. False, the old file
// kept, when an entry is refused or the file cannot be written.
bool WriteSiteFile(const std::string& path, const std::vector<RecognitionSite>& sites);

// The lines of a site file's text that give no entry (";" comments, blank and unreadable lines), in file
// order, without their line ends; split as AppendSitesFromText splits.
std::vector<std::string> NonEntryLines(std::string_view text);
// Rewrites the site file after an edit of its list: the old file's lines that give no entry, in order, then
// the entries in list order, every line ending in CR LF. The whole file is replaced at once; false, the old
// file byte for byte, when an entry is refused or the file cannot be written. A missing or unreadable old
// file contributes no lines; a path that names something Load would not read (a pipe, a device, a file
// larger than kMaxSiteFileBytes) is never replaced: false.
bool RewriteSiteFile(const std::string& path, const std::vector<RecognitionSite>& sites);
// A site file's text in one pass: its entries appended to sites, as AppendSitesFromText, and the lines that
// give none to otherLines, as NonEntryLines.
void SplitSiteFileText(std::string_view text, std::vector<RecognitionSite>& sites,
                       std::vector<std::string>& otherLines);
// Writes such other lines, then the entries, as RewriteSiteFile writes them.
bool WriteSiteFileWithLines(const std::string& path, const std::vector<std::string>& otherLines,
                            const std::vector<RecognitionSite>& sites);
// The same with the entries in an order (indexes into sites); every entry when order is null.
bool WriteSiteFileWithLines(const std::string& path, const std::vector<std::string>& otherLines,
                            const std::vector<RecognitionSite>& sites, const std::vector<std::size_t>* order);
