// The numbered, fixed-pitch listing of a sequence that the result windows show: lines of blocks with position
// numbers, optionally the complementary strand, and either site names with their positions or the translation in
// one, three or six frames. Window-free: it counts in characters and rows from the numbers it is given.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

// A run as MapRowStore keeps it: the text points into the store's shared characters.
struct MapRunView {
    std::string_view text;
    std::int32_t column = 0;
    std::uint8_t style = 0;
};

// Elements in one run of pages that grows by remapping: growing copies nothing and the pages written already
// are not faulted again, and the pages beyond the size are touched only as it fills, so a small window stays
// small. Past its first 2 MB the block asks the kernel for huge pages (a hint only).
template <class T> class MapBuffer {
public:
    MapBuffer() = default;
    MapBuffer(const MapBuffer&) = delete;
    MapBuffer& operator=(const MapBuffer&) = delete;
    ~MapBuffer() { clear(); }

    std::size_t size() const { return m_size; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    T& operator[](std::size_t i) { return m_data[i]; }
    void push_back(const T& value) {
        if (m_size == m_capacity)
            Grow(m_size + 1);
        m_data[m_size++] = value;
    }
    // Room for n more elements at the end; their values are left to the caller.
    T* Append(std::size_t n) {
        if (m_size + n > m_capacity)
            Grow(m_size + n);
        T* first = m_data + m_size;
        m_size += n;
        return first;
    }
    const T* data() const { return m_data; }
    void clear();
    // Bytes in use; the pages reserved beyond them are not resident.
    std::size_t HeapBytes() const { return m_size * sizeof(T); }

private:
    void Grow(std::size_t needed);

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::size_t m_bytes = 0;
};

// Rows held flat: the characters of every row one after another in one buffer, a 4-byte record per run (its
// column and length; a run's characters follow the previous run's) and per row its first run and first
// character. The layout of a genome runs to millions of rows and ten times as many runs, which as a vector and
// a string each cost several heap blocks apiece, and every byte held is a byte the kernel must hand out fresh.
// Rows are appended only: StartRow opens a row, AddRun appends to the last one.
class MapRowStore {
    struct Run {
        std::int16_t column; // kFarColumn: the column is in m_farColumns
        std::uint16_t lengthStyle; // length in the low 15 bits, style 1 in the top bit
    };
    static_assert(sizeof(Run) == 4);
    static constexpr std::int16_t kFarColumn = INT16_MIN;
    static constexpr std::uint16_t kStyleBit = 0x8000;

public:
    // A text longer than this goes in as several runs side by side, which read and draw the same (no row of a
    // window comes near it).
    static constexpr std::size_t kMaxRunText = 0x7FFF;

    // One row: a range of run records and the offset of its first character.
    class Row {
    public:
        class Iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = MapRunView;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = MapRunView;
            Iterator() = default;
            Iterator(const MapRowStore* store, std::size_t index, std::size_t offset)
                : m_store(store), m_index(index), m_offset(offset) {}
            MapRunView operator*() const { return m_store->RunAt(m_index, m_offset); }
            Iterator& operator++() {
                m_offset += m_store->m_runs[m_index].lengthStyle & ~kStyleBit;
                ++m_index;
                return *this;
            }
            Iterator operator++(int) {
                Iterator before = *this;
                ++*this;
                return before;
            }
            bool operator==(const Iterator& other) const { return m_index == other.m_index; }

        private:
            const MapRowStore* m_store = nullptr;
            std::size_t m_index = 0;
            std::size_t m_offset = 0;
        };

        Row(const MapRowStore* store, std::size_t first, std::size_t end, std::size_t offset)
            : m_store(store), m_first(first), m_end(end), m_offset(offset) {}
        std::size_t size() const { return m_end - m_first; }
        bool empty() const { return m_end == m_first; }
        // Walks the row from its start: iterate to read every run.
        MapRunView operator[](std::size_t i) const;
        MapRunView front() const { return (*this)[0]; }
        MapRunView back() const { return (*this)[size() - 1]; }
        Iterator begin() const { return {m_store, m_first, m_offset}; }
        Iterator end() const { return {m_store, m_end, 0}; }
        MapRow ToRow() const;
        bool operator==(const MapRow& row) const;

    private:
        const MapRowStore* m_store;
        std::size_t m_first;
        std::size_t m_end;
        std::size_t m_offset;
    };

    MapRowStore() = default;

    std::size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.size() == 0; }
    Row operator[](std::size_t i) const {
        return {this, m_rows[i].run, i + 1 < m_rows.size() ? m_rows[i + 1].run : m_runs.size(), FirstChar(i)};
    }
    Row back() const { return (*this)[size() - 1]; }

    void StartRow() {
        if (m_runs.size() > UINT32_MAX || (m_chars.size() >> 32) > m_charEpochs.size())
            StartFarRow();
        else
            m_rows.push_back({static_cast<std::uint32_t>(m_runs.size()), static_cast<std::uint32_t>(m_chars.size())});
    }
    void AddRun(std::string_view text, std::int32_t column, std::uint8_t style) {
        if (text.size() > kMaxRunText || column <= INT16_MIN || column > INT16_MAX) {
            AddFarRun(text, column, style);
            return;
        }
        if (!text.empty())
            std::memcpy(m_chars.Append(text.size()), text.data(), text.size());
        m_runs.push_back({static_cast<std::int16_t>(column),
                          static_cast<std::uint16_t>(text.size() | (style == 1 ? kStyleBit : 0))});
    }
    void push_back(const MapRow& row);
    void clear();
    // As WidestRow does for MapRows.
    std::int32_t WidestRow() const;
    std::size_t RunCount() const { return m_runs.size(); }
    std::size_t CharCount() const { return m_chars.size(); }
    // Bytes in use.
    std::size_t HeapBytes() const;
    MapRows ToRows() const;

private:
    struct RowStart {
        std::uint32_t run;  // the row's first run
        std::uint32_t text; // its first character, less the 4 GB steps in m_charEpochs
    };
    void StartFarRow();
    void AddFarRun(std::string_view text, std::int32_t column, std::uint8_t style);
    std::size_t FirstChar(std::size_t row) const {
        std::size_t high = 0;
        if (!m_charEpochs.empty())
            high = static_cast<std::size_t>(std::upper_bound(m_charEpochs.begin(), m_charEpochs.end(), row) -
                                            m_charEpochs.begin());
        return (high << 32) | m_rows[row].text;
    }
    std::int32_t ColumnOf(std::size_t run) const;
    std::size_t LengthOf(std::size_t run) const { return m_runs[run].lengthStyle & ~kStyleBit; }
    MapRunView RunAt(std::size_t i, std::size_t offset) const {
        const Run run = m_runs[i];
        return {std::string_view(m_chars.data() + offset, run.lengthStyle & ~kStyleBit),
                run.column == kFarColumn ? ColumnOf(i) : run.column,
                static_cast<std::uint8_t>((run.lengthStyle & kStyleBit) ? 1 : 0)};
    }

    MapBuffer<char> m_chars;
    MapBuffer<Run> m_runs;
    MapBuffer<RowStart> m_rows;
    // The first row whose first character lies at or past each multiple of 4 GB (none below 4 GB of text).
    std::vector<std::size_t> m_charEpochs;
    // Runs whose column does not fit a record, by run index (no window's row comes near it).
    std::vector<std::pair<std::size_t, std::int32_t>> m_farColumns;
};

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

// A site's name or its position, placed on a line; the name is the hit's own, the position is written out when
// the row is.
struct MapPlace {
    const std::string* name = nullptr; // null for a position
    std::int64_t position = 0;
    std::int32_t column = 0;
    std::uint8_t style = 0;
};

// Rows of places stacked as a line's names are: each goes into the first row with a blank between it and that
// row's last place, or into a new row after the others. The rows are kept from line to line, so the lines of a
// genome allocate nothing once the first crowded one has.
class MapLanes {
public:
    void clear();
    void Place(const MapPlace& place, std::int32_t width);
    std::size_t size() const { return m_used; }
    const std::vector<MapPlace>& operator[](std::size_t i) const { return m_rows[i]; }

private:
    std::vector<std::vector<MapPlace>> m_rows;
    std::vector<std::int32_t> m_ends; // end column of each row's last place
    std::size_t m_used = 0;
};

// The working rows of the line being built.
struct MapBlock {
    std::int32_t residuesPerLine = 0;
    MapLanes nameRows;                     // row 0 nearest the sequence
    MapLanes positionRows;                 // row 0 nearest the sequence
    std::vector<std::int32_t> markColumns; // a mark over and under each distinct column of a site
    std::int32_t gap = 0;
    std::vector<std::int32_t> blockEnds;

    MapBlock() = default;
    MapBlock(const BlockLayout& layout, std::int32_t residues);

    // Column of a source position on the line starting at lineStart. O(log blocks).
    std::int32_t ColumnOf(std::int64_t position, std::int64_t lineStart) const;
    // Empties the rows for the next line.
    void clear();
    // name is kept by reference: it must outlive the rows.
    void PlaceName(const std::string& name, std::int64_t position, std::int64_t lineStart, bool unique);
    // Sorts markColumns and keeps each column once; names come in column order, which costs no sort.
    void FinishMarks();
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
    MapRowStore& BuildSiteMap(MapRowStore& rows);
    // Appends the translation in 1, 3 or 6 frames; nothing without a codon table.
    void BuildTranslationMap(MapRows& rows, int frames);
    void BuildTranslationMap(MapRowStore& rows, int frames);

    std::int32_t ResiduesPerLine();
    void ComputeBlockStarts();
    void AddSequenceLine(MapRows& rows, std::string_view text, std::int64_t firstPosition, bool numberRight) const;
    void AddSequenceLine(MapRowStore& rows, std::string_view text, std::int64_t firstPosition, bool numberRight) const;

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
    mutable MapRows m_numbers;     // the number rows of the line being built
    mutable std::string m_scratch; // the complementary strand of the line being built

private:
    template <class Rows> void BuildSites(Rows& rows);
    template <class Rows> void BuildTranslation(Rows& rows, int frames);
    template <class Rows>
    void AppendSequenceLine(Rows& rows, std::string_view text, std::int64_t firstPosition, bool numberRight) const;
    template <class Rows> void AppendNumberRows(Rows& rows, std::int64_t lineStart, bool reversed) const;
    template <class Rows>
    void AppendComplementRow(Rows& rows, std::string_view letters, std::int64_t lineStart, char asType) const;
    void PrepareLines();
    void CountPage(std::int32_t& h, std::int32_t rowsOfLine);
    void FinishPages(std::int32_t h);
};
