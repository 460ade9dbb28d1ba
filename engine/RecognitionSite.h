// Restriction-enzyme and factor sites, their classification, and the site file (read and written).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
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

// One line of a site file, without its line end, read by the file's rules into entry (not selected); false
// when it adds no entry, and entry then holds anything. `room` takes the line's copy: kept from line to line,
// a long file costs no allocation a line.
bool ParseSiteLine(std::string_view line, RecognitionSite& entry, std::string& room);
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

// How a sort compares texts: byte by byte through a rank each (bytes of equal rank are equal), a text before
// a longer one that begins with it.
using SiteByteRanks = std::array<std::uint8_t, 256>;
// Each byte its own value: unsigned bytes, the order of SortByColumn.
const SiteByteRanks& ByteValueRanks();
// The ranks of a comparison of two single bytes (negative, zero or positive), for a text comparison that
// compares letter by letter so.
SiteByteRanks RanksOfByteComparison(const std::function<int(unsigned char, unsigned char)>& compare);

// What a sort orders entries by: the name, the site, or the site as the file writes it (FormatSiteWithCut).
enum class SiteSortKey { Name, Site, SiteWithCut };
// Sorts an order of entries (indexes into sites) by one key through ranks, ascending or descending, stably:
// equal keys keep their order in it. n log n comparisons, most of them on packed prefixes of the keys.
void SortSiteOrder(const std::vector<RecognitionSite>& sites, SiteSortKey key, const SiteByteRanks& ranks,
                   bool ascending, std::vector<std::size_t>& order);
// Moves each entry to its place in such an order.
void ApplySiteOrder(std::vector<RecognitionSite>& sites, const std::vector<std::size_t>& order);

// Removes the entries that `remove` flags (one flag an entry), the others kept in their order; each order
// given (indexes into sites) loses the removed entries and is renumbered. Linear in the entries and orders.
void RemoveSiteEntries(std::vector<RecognitionSite>& sites, const std::vector<char>& remove,
                       std::initializer_list<std::vector<std::size_t>*> orders);
// Flags the entries of `sites` that stand for the selected entries of `marked`: the same name, site and cuts,
// each selected entry taken once, of equal entries the first along `order`. One flat table of the selected
// entries: linear in both lists.
std::vector<char> FindMarkedEntries(const std::vector<RecognitionSite>& marked,
                                    const std::vector<RecognitionSite>& sites, const std::vector<std::size_t>& order);

// For tests: the steps the list operations above have taken so far, entries read and pairs compared (IndexOf,
// the sorts, removing and finding entries), so that a test sees how their cost grows with the list.
std::uint64_t SiteListSteps();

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

// A site file's text in one pass: its entries appended to sites, as AppendSitesFromText, and the lines that
// give none (";" comments, blank and unreadable lines) to otherLines, in file order, without their line ends.
void SplitSiteFileText(std::string_view text, std::vector<RecognitionSite>& sites,
                       std::vector<std::string>& otherLines);
// Writes such other lines, then the entries in an order (indexes into sites; every entry when order is null),
// every line ending in CR LF, replacing the file only once the whole of it is written. False, the old file byte
// for byte, when an entry is refused or the file cannot be written.
bool WriteSiteFileWithLines(const std::string& path, const std::vector<std::string>& otherLines,
                            const std::vector<RecognitionSite>& sites, const std::vector<std::size_t>* order);
