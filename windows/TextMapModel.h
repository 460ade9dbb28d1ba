// The numbered, fixed-pitch listing of a sequence that the result windows show: lines of blocks with position
// numbers, optionally the complementary strand, and either site names with their positions or the translation in
// one, three or six frames. Window-free: it counts in characters and rows from the numbers it is given.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SiteHitSet;
struct CodonTable;
struct PrintFormat;

// One piece of text in a row. Style 1 is drawn underlined (a unique site's name or position).
struct MapRun {
    std::string text;
    std::int32_t column = 0; // negative when a right-aligned number is wider than the letters before it
    std::uint8_t style = 0;

    bool operator==(const MapRun&) const = default;
};
using MapRow = std::vector<MapRun>;
using MapRows = std::vector<MapRow>;

// A separator: one empty run at column 0.
MapRow EmptyMapRow();
// The largest end column over all rows; 0 for none, an empty row counts as -1.
std::int32_t WidestRow(const MapRows& rows);
// True for an empty row, or when at least one blank separates the column from the row's last run.
bool NameRowHasRoom(const MapRow& row, std::int32_t column);
// Sorts by column and keeps one run per column.
void SortUniqueByColumn(MapRow& row);
// Spreads a one-letter translation under its codons (frames 0 to 2: 3 x letters wide; 3 to 5: length wide).
std::string SpreadTranslation(const std::string& text, std::int32_t length, int frame);

struct BlockLayout {
    std::int32_t firstBlock = 0;
    std::int32_t blockSize = 10;
    std::int32_t gap = 0;
    std::vector<std::int32_t> blockEnds; // offsets within a line of the last letter of each block
};

// The working rows of the line being built.
struct MapBlock {
    std::int32_t residuesPerLine = 0;
    MapRows nameRows;     // row 0 nearest the sequence
    MapRows positionRows; // row 0 nearest the sequence
    std::int32_t gap = 0;
    std::vector<std::int32_t> blockEnds;

    MapBlock() = default;
    MapBlock(const BlockLayout& layout, std::int32_t residues);

    // Column of a source position on the line starting at lineStart. O(log blocks).
    std::int32_t ColumnOf(std::int64_t position, std::int64_t lineStart) const;
    void PlaceName(const std::string& name, std::int64_t position, std::int64_t lineStart, bool unique);
    MapRow NameMarkRow() const;
    MapRow SiteMarkRow() const;
    // The block-end numbers of one line, right-aligned over their letters, in as many rows as they need.
    void NumberRow(MapRows& rows, std::int64_t lineStart, std::int64_t lastPosition) const;
};

class TextMapModel {
public:
    TextMapModel(std::string sequence, std::int32_t start, std::int32_t length, const SiteHitSet* hitSet,
                 const PrintFormat& format, std::int32_t charWidth, std::int32_t lineHeight, std::int32_t lineWidth,
                 std::int32_t linesPerPage, std::vector<std::int32_t>& pageBreaks, char type,
                 const CodonTable* codonTable);

    // Appends the site map to rows and returns them.
    MapRows& BuildSiteMap(MapRows& rows);
    // Appends the translation in 1, 3 or 6 frames; nothing without a codon table.
    void BuildTranslationMap(MapRows& rows, int frames);

    std::int32_t ResiduesPerLine();
    void ComputeBlockStarts();
    void AddSequenceLine(MapRows& rows, const std::string& text, std::int64_t firstPosition, bool numberRight) const;

    std::vector<std::int32_t>& pageBreaks;
    bool showComplement = false;
    bool useBlocks = false;
    char type = 0;
    std::int32_t linesPerPage = 0;
    std::int32_t lineWidth = 0;
    std::int32_t start = 0;
    std::int32_t length = 0;
    std::int32_t numbering = 0; // 0 above, 1 below, 2 right
    std::int32_t blockSize = 0;
    std::int32_t gapSize = 0;
    std::int32_t residuesPerLine = 0;
    std::int32_t charWidth = 0;
    std::int32_t lineHeight = 0;
    std::int32_t blocksPerLine = 0;
    std::int32_t lineCount = 0;
    std::string sequence;
    std::unique_ptr<MapBlock> block;
    const SiteHitSet* hitSet = nullptr;
    const CodonTable* codonTable = nullptr;
    const PrintFormat& format;
    BlockLayout layout;

private:
    void PrepareLines();
    void NewBlock();
    void AppendNumberRows(MapRows& rows, std::int64_t lineStart, bool reversed) const;
    void AppendComplementRow(MapRows& rows, const std::string& letters, std::int64_t lineStart, char asType) const;
    void CountPage(std::int32_t& h, std::int32_t rowsOfLine);
    void FinishPages(std::int32_t h);
};
