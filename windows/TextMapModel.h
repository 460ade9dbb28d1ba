// The numbered, fixed-pitch listing of a sequence that the result windows show: lines of blocks with position
// numbers, optionally the complementary strand, and either site names with their positions or the translation in
// one, three or six frames. Window-free: it counts in characters and rows from the numbers it is given.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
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

// Elements in chunks of 2 MB that never move: growing costs no copy and leaves at most one chunk unused, and a
// chunk's pages are touched only as it fills, so a small window stays small. Chunks after the first ask the
// kernel for huge pages (a hint only).
template <class T> class MapChunks {
public:
    static constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
    static constexpr std::size_t kPerChunk = kChunkBytes / sizeof(T);

    MapChunks() = default;
    MapChunks(const MapChunks&) = delete;
    MapChunks& operator=(const MapChunks&) = delete;
    ~MapChunks() { clear(); }

    std::size_t size() const { return m_size; }
    const T& operator[](std::size_t i) const { return m_chunks[i / kPerChunk][i % kPerChunk]; }
    T& operator[](std::size_t i) { return m_chunks[i / kPerChunk][i % kPerChunk]; }
    void push_back(const T& value) {
        if (m_size == m_chunks.size() * kPerChunk)
            Grow();
        (*this)[m_size++] = value;
    }
    // Room for n contiguous elements (n at most kPerChunk), starting a new chunk when the last one cannot hold
    // them; returns the index of the first. Their values are left to the caller.
    std::size_t Claim(std::size_t n) {
        if (m_size + n > m_chunks.size() * kPerChunk) {
            m_size = m_chunks.size() * kPerChunk;
            Grow();
        }
        const std::size_t first = m_size;
        m_size += n;
        return first;
    }
    T* At(std::size_t i) { return &(*this)[i]; }
    const T* At(std::size_t i) const { return &(*this)[i]; }
    void clear();
    std::size_t HeapBytes() const { return m_chunks.size() * kChunkBytes; }

private:
    void Grow();

    std::vector<T*> m_chunks;
    std::size_t m_size = 0;
};

// Rows held flat: the characters of every run in shared chunks, a 12-byte record per run and the first run of
// each row. The layout of a genome runs to millions of rows, which as a vector and a string each cost several
// heap blocks apiece. Rows are appended only: StartRow opens a row, AddRun appends to the last one.
class MapRowStore {
    struct Run {
        std::uint32_t offsetLow; // into m_chars, 40 bits in all
        std::uint8_t offsetHigh;
        std::uint8_t style;
        std::uint16_t length;
        std::int32_t column;
    };
    static_assert(sizeof(Run) == 12);
    friend class MapChunks<Run>;

public:
    // A text longer than this goes in as several runs side by side, which read and draw the same (no row of a
    // window comes near it).
    static constexpr std::size_t kMaxRunText = 0xFFFF;

    // One row: a range of run records.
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
            Iterator(const MapRowStore* store, std::size_t index) : m_store(store), m_index(index) {}
            MapRunView operator*() const { return m_store->RunAt(m_index); }
            Iterator& operator++() {
                ++m_index;
                return *this;
            }
            Iterator operator++(int) {
                Iterator before = *this;
                ++m_index;
                return before;
            }
            bool operator==(const Iterator& other) const { return m_index == other.m_index; }

        private:
            const MapRowStore* m_store = nullptr;
            std::size_t m_index = 0;
        };

        Row(const MapRowStore* store, std::size_t first, std::size_t end)
            : m_store(store), m_first(first), m_end(end) {}
        std::size_t size() const { return m_end - m_first; }
        bool empty() const { return m_end == m_first; }
        MapRunView operator[](std::size_t i) const { return m_store->RunAt(m_first + i); }
        MapRunView front() const { return (*this)[0]; }
        MapRunView back() const { return (*this)[size() - 1]; }
        Iterator begin() const { return {m_store, m_first}; }
        Iterator end() const { return {m_store, m_end}; }
        MapRow ToRow() const;
        bool operator==(const MapRow& row) const;

    private:
        const MapRowStore* m_store;
        std::size_t m_first;
        std::size_t m_end;
    };

    MapRowStore() = default;

    std::size_t size() const { return m_rowStarts.size(); }
    bool empty() const { return m_rowStarts.size() == 0; }
    Row operator[](std::size_t i) const {
        return {this, m_rowStarts[i], i + 1 < m_rowStarts.size() ? m_rowStarts[i + 1] : m_runs.size()};
    }
    Row back() const { return (*this)[size() - 1]; }

    void StartRow() { m_rowStarts.push_back(static_cast<std::uint32_t>(m_runs.size())); }
    void AddRun(std::string_view text, std::int32_t column, std::uint8_t style);
    void push_back(const MapRow& row);
    void clear();
    // As WidestRow does for MapRows.
    std::int32_t WidestRow() const;
    std::size_t RunCount() const { return m_runs.size(); }
    std::size_t CharCount() const { return m_chars.size(); }
    // Bytes of the chunks held (the pages of a chunk not yet filled are not resident).
    std::size_t HeapBytes() const;
    MapRows ToRows() const;

private:
    MapRunView RunAt(std::size_t i) const {
        const Run& run = m_runs[i];
        const std::size_t offset = (static_cast<std::size_t>(run.offsetHigh) << 32) | run.offsetLow;
        return {std::string_view(m_chars.At(offset), run.length), run.column, run.style};
    }

    MapChunks<char> m_chars;
    MapChunks<Run> m_runs;
    MapChunks<std::uint32_t> m_rowStarts; // first run of each row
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
    void NewBlock();
    void CountPage(std::int32_t& h, std::int32_t rowsOfLine);
    void FinishPages(std::int32_t h);
};
