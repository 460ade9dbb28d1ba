/*
 * Lays a sequence out as rows of text runs for the text map. Each line of residues gets stacked
 * site-name rows, mark rows, optional number rows, the letters split into blocks, an optional
 * complement, position rows and a blank row. Translation maps put reading-frame rows around the
 * letters instead. The same templates fill either MapRows, which are vectors of owning runs, or
 * MapRowStore, a packed store in mmap-backed buffers, through overloaded StartRow, AddRun and
 * AppendRow. BuildSites and BuildTranslation call PrepareLines first to fix residues per line and
 * the block layout. CountPage appends running row totals to the caller's page-break vector as each
 * line is finished.
 */
#include "TextMapModel.h"

#include "CodonTable.h"
#include "Complement.h"
#include "SettingsRecords.h"
#include "SiteHits.h"
#include "Translation.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>

#include <sys/mman.h>

namespace {

// Exact decimal digit count; 1 for 0.
std::int32_t DigitCount(std::int64_t value) {
    // A negative value is counted by its magnitude: -1234 gives 4.
    std::int32_t digits = 1;
    for (value = value < 0 ? -value : value; value >= 10; value /= 10)
        ++digits;
    return digits;
}

std::int32_t TensOrOne(std::int32_t width) {
    // Rounds down to a multiple of ten, or 1 when under ten: 57 gives 50, 7 gives 1.
    const std::int32_t r = (width / 10) * 10;
    return r > 0 ? r : 1;
}

std::int32_t EndColumn(const MapRun& run) {
    // The column just past the run's last character.
    return run.column + static_cast<std::int32_t>(run.text.size());
}

// Into the first row with room at the column, or a new row after the others.
void PlaceRun(MapRows& rows, MapRun run) {
    // First fit: the earliest row whose last run ends at least one column before this run starts.
    for (MapRow& row : rows) {
        if (NameRowHasRoom(row, run.column)) {
            row.push_back(std::move(run));
            return;
        }
    }
    // A crowded line stacks many rows of several names each: room for a few at once saves regrowing.
    MapRow row;
    row.reserve(8);
    row.push_back(std::move(run));
    rows.push_back(std::move(row));
}

// Both kinds of rows take a row the same way.
void StartRow(MapRows& rows) {
    rows.emplace_back();
}
void StartRow(MapRowStore& rows) {
    rows.StartRow();
}
void AddRun(MapRows& rows, std::string_view text, std::int32_t column, std::uint8_t style) {
    rows.back().push_back(MapRun{std::string(text), column, style});
}
void AddRun(MapRowStore& rows, std::string_view text, std::int32_t column, std::uint8_t style) {
    rows.AddRun(text, column, style);
}
// One row of a line's names or positions.
template <class Rows> void AppendPlaces(Rows& rows, const std::vector<MapPlace>& places) {
    // Starts a row even when `places` is empty.
    StartRow(rows);
    // 24 characters hold any int64 in decimal, sign included.
    char digits[24];
    for (const MapPlace& place : places) {
        if (place.name) {
            AddRun(rows, *place.name, place.column, place.style);
        } else {
            const auto end = std::to_chars(digits, digits + sizeof digits, place.position).ptr;
            AddRun(rows, std::string_view(digits, static_cast<std::size_t>(end - digits)), place.column, place.style);
        }
    }
}

// A row of marks at the columns; none without a column.
template <class Rows> void AppendMarks(Rows& rows, const std::vector<std::int32_t>& columns) {
    if (columns.empty())
        return;
    StartRow(rows);
    for (const std::int32_t column : columns)
        AddRun(rows, "|", column, 0);
}

// The MapRows overload moves the row in, while the store overload copies its runs into the packed
// buffers.
void AppendRow(MapRows& rows, MapRow&& row) {
    rows.push_back(std::move(row));
}
void AppendRow(MapRowStore& rows, const MapRow& row) {
    rows.push_back(row);
}

} // namespace

namespace {

// 2 << 20 is the 2 MB boundary named in the next comment.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// bytes of fresh pages on a 2 MB boundary, so that every 2 MB of the buffer can be one huge page.
void* MapAligned(std::size_t bytes) {
    // Maps one huge page more than asked, so that a 2 MB-aligned start with `bytes` after it lies
    // inside the mapping.
    void* raw = ::mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto begin = reinterpret_cast<std::uintptr_t>(raw);
    // Rounds up to the next 2 MB multiple; a begin of 0x7f0000100000 becomes 0x7f0000200000.
    const std::uintptr_t aligned = (begin + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
    if (aligned > begin)
        ::munmap(raw, aligned - begin);
    // The head and tail trimmed here add up to the extra kHugePage, so exactly `bytes` stay
    // mapped. When begin is already aligned, the head is empty and the whole extra page is cut
    // from the tail.
    if (begin + bytes + kHugePage > aligned + bytes)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), begin + bytes + kHugePage - aligned - bytes);
    return reinterpret_cast<void*>(aligned);
}

} // namespace

// Doubles, in whole huge pages; the pages held move to the new place as they are, without a copy.
template <class T> void MapBuffer<T>::Grow(std::size_t needed) {
    // At least one huge page and double the old size, then doubled again until `needed` elements
    // fit. Growing an empty buffer to 3 MB of chars takes 2 MB, then 4 MB.
    std::size_t bytes = std::max(kHugePage, 2 * m_bytes);
    while (bytes < needed * sizeof(T))
        bytes *= 2;
    void* place = MapAligned(bytes);
    if (m_data) {
        // MREMAP_FIXED moves the old pages to the start of `place`, replacing that part of the
        // fresh mapping; the rest stays fresh pages.
        void* moved = ::mremap(m_data, m_bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, place);
        // On failure the new mapping is dropped and the old buffer, still at m_data, is left as it
        // was.
        if (moved == MAP_FAILED) {
            ::munmap(place, bytes);
            throw std::bad_alloc();
        }
    }
    if (bytes > kHugePage)
        ::madvise(place, bytes, MADV_HUGEPAGE);
    m_data = static_cast<T*>(place);
    m_bytes = bytes;
    // m_size is left unchanged, since the elements moved with their pages.
    m_capacity = bytes / sizeof(T);
}

template <class T> void MapBuffer<T>::clear() {
    // Unmaps and zeroes every field, so the next growth starts from an empty buffer.
    if (m_data)
        ::munmap(m_data, m_bytes);
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
    m_bytes = 0;
}

// Explicit instantiations for the three element types the row store keeps.
template class MapBuffer<char>;
template class MapBuffer<MapRowStore::Run>;
template class MapBuffer<MapRowStore::RowStart>;

void MapRowStore::StartFarRow() {
    // Run indexes are stored as 32-bit values in each row start.
    if (m_runs.size() > UINT32_MAX)
        throw std::length_error("MapRowStore: too many runs");
    const std::size_t offset = m_chars.size();
    // Only the low 32 bits of the character offset are stored. Each time the offset passes another
    // 4 GiB, the index of the row about to start is pushed, so entry k is the first row whose
    // offset is at least (k+1)·2^32.
    while ((offset >> 32) > m_charEpochs.size())
        m_charEpochs.push_back(m_rows.size());
    m_rows.push_back({static_cast<std::uint32_t>(m_runs.size()), static_cast<std::uint32_t>(offset)});
}

void MapRowStore::AddFarRun(std::string_view text, std::int32_t column, std::uint8_t style) {
    // Text longer than kMaxRunText is split into runs laid end to end, each starting where the
    // last one ended.
    while (text.size() > kMaxRunText) {
        AddFarRun(text.substr(0, kMaxRunText), column, style);
        text.remove_prefix(kMaxRunText);
        column += static_cast<std::int32_t>(kMaxRunText);
    }
    if (!text.empty())
        std::memcpy(m_chars.Append(text.size()), text.data(), text.size());
    Run run;
    // Length and style share 16 bits. Only style 1 sets kStyleBit; any other style is stored as 0.
    run.lengthStyle = static_cast<std::uint16_t>(text.size() | (style == 1 ? kStyleBit : 0));
    // Columns in the int16 range, except INT16_MIN, stay in the run. Any other column stores
    // kFarColumn and keeps the real column in m_farColumns, keyed by run index.
    if (column > INT16_MIN && column <= INT16_MAX) {
        run.column = static_cast<std::int16_t>(column);
    } else {
        run.column = kFarColumn;
        // Runs are appended in order, so m_farColumns stays sorted by run index for the binary
        // search in ColumnOf.
        m_farColumns.emplace_back(m_runs.size(), column);
    }
    m_runs.push_back(run);
}

std::int32_t MapRowStore::ColumnOf(std::size_t run) const {
    if (m_runs[run].column != kFarColumn)
        return m_runs[run].column;
    const auto far = std::lower_bound(m_farColumns.begin(), m_farColumns.end(), run,
                                      [](const std::pair<std::size_t, std::int32_t>& a, std::size_t b) {
                                          return a.first < b;
                                      });
    // A run that is marked far but missing from the list yields kFarColumn itself.
    return far != m_farColumns.end() && far->first == run ? far->second : kFarColumn;
}

void MapRowStore::push_back(const MapRow& row) {
    StartRow();
    for (const MapRun& run : row)
        AddRun(run.text, run.column, run.style);
}

void MapRowStore::clear() {
    m_chars.clear();
    m_runs.clear();
    m_rows.clear();
    m_charEpochs.clear();
    m_farColumns.clear();
}

std::size_t MapRowStore::HeapBytes() const {
    // Counts the mapped bytes of the three buffers plus the far-column vector's capacity.
    return m_chars.HeapBytes() + m_runs.HeapBytes() + m_rows.HeapBytes() +
           m_farColumns.capacity() * sizeof(m_farColumns[0]);
}

MapRunView MapRowStore::Row::operator[](std::size_t i) const {
    // Run offsets are not stored, so reaching run i sums the lengths of the runs before it; the
    // cost grows with i.
    std::size_t offset = m_offset;
    for (std::size_t k = m_first; k < m_first + i; ++k)
        offset += m_store->LengthOf(k);
    return m_store->RunAt(m_first + i, offset);
}

MapRows MapRowStore::ToRows() const {
    MapRows rows;
    // Unpacks each stored row into owning MapRun vectors.
    rows.reserve(size());
    for (std::size_t i = 0; i < size(); ++i)
        rows.push_back((*this)[i].ToRow());
    return rows;
}

MapRow MapRowStore::Row::ToRow() const {
    MapRow row;
    row.reserve(size());
    for (const MapRunView run : *this)
        row.push_back(MapRun{std::string(run.text), run.column, run.style});
    return row;
}

bool MapRowStore::Row::operator==(const MapRow& row) const {
    // Rows of different sizes are unequal before any run is compared.
    if (row.size() != size())
        return false;
    auto expected = row.begin();
    for (const MapRunView run : *this) {
        if (run.text != expected->text || run.column != expected->column || run.style != expected->style)
            return false;
        ++expected;
    }
    return true;
}

MapRow EmptyMapRow() {
    // A single empty run is the blank separator row's shape; WidestRow counts such a row as -1.
    return MapRow{MapRun{}};
}

std::int32_t WidestRow(const MapRows& rows) {
    if (rows.empty())
        return 0;
    // A row holding nothing, or only one empty run, counts as -1; any other row counts the end
    // column of its last run. So all-blank rows give -1, while no rows at all give 0.
    std::int32_t widest = INT32_MIN;
    for (const MapRow& row : rows) {
        const bool empty = row.empty() || (row.size() == 1 && row[0].text.empty());
        widest = std::max(widest, empty ? -1 : EndColumn(row.back()));
    }
    return widest;
}

std::int32_t MapRowStore::WidestRow() const {
    if (empty())
        return 0;
    std::int32_t widest = INT32_MIN;
    for (std::size_t i = 0; i < size(); ++i) {
        const std::size_t first = m_rows[i].run;
        // A row's runs reach up to the next row's first run, or to the end of all runs for the
        // last row.
        const std::size_t end = i + 1 < size() ? m_rows[i + 1].run : m_runs.size();
        const bool empty = end == first || (end == first + 1 && LengthOf(first) == 0);
        widest = std::max(widest, empty ? -1 : ColumnOf(end - 1) + static_cast<std::int32_t>(LengthOf(end - 1)));
    }
    return widest;
}

bool NameRowHasRoom(const MapRow& row, std::int32_t column) {
    // A run needs one blank column after the row's last run: a name at column 10 of length 5 ends
    // at 15, so the next run may start at 16.
    return row.empty() || column >= EndColumn(row.back()) + 1;
}

void SortUniqueByColumn(MapRow& row) {
    // The stable sort keeps the first of the runs at one column, and unique drops the later ones.
    std::stable_sort(row.begin(), row.end(), [](const MapRun& a, const MapRun& b) { return a.column < b.column; });
    row.erase(
        std::unique(row.begin(), row.end(), [](const MapRun& a, const MapRun& b) { return a.column == b.column; }),
        row.end());
}

std::string SpreadTranslation(const std::string& text, std::int32_t length, int frame) {
    if (text.empty())
        return text;
    // Frames 0 to 2 are forward, 3 to 5 reverse.
    const bool forward = frame < 3;
    // A forward frame takes three columns per amino acid; a reverse frame takes the sequence
    // length.
    const std::int64_t width = forward ? 3 * static_cast<std::int64_t>(text.size()) : std::max(length, 0);
    std::string spread(static_cast<std::size_t>(width), ' ');
    const int offset = forward ? frame : frame - 3;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Each amino acid goes at offset + 3k, and letters past the width are dropped. Frame 1
        // with "MK" gives " M  K ".
        const std::int64_t column = offset + 3 * static_cast<std::int64_t>(k);
        if (column < width)
            spread[static_cast<std::size_t>(column)] = text[k];
    }
    return spread;
}

MapBlock::MapBlock(const BlockLayout& layout, std::int32_t residues)
    : residuesPerLine(residues), gap(layout.gap), blockEnds(layout.blockEnds) {}

std::int32_t MapBlock::ColumnOf(std::int64_t position, std::int64_t lineStart) const {
    const std::int64_t offset = position - lineStart;
    // Each block end strictly before the offset adds one gap. With ends {9, 19} and gap 1, offset
    // 9 stays at column 9 and offset 10 goes to column 11.
    const auto before = std::lower_bound(blockEnds.begin(), blockEnds.end(), offset) - blockEnds.begin();
    return static_cast<std::int32_t>(offset + gap * static_cast<std::int64_t>(before));
}

void MapLanes::clear() {
    // Only the lanes in use are cleared; the lanes and their capacity are kept for the next line.
    for (std::size_t i = 0; i < m_used; ++i)
        m_rows[i].clear();
    m_used = 0;
}

void MapLanes::Place(const MapPlace& place, std::int32_t width) {
    std::size_t i = 0;
    // Takes the first lane whose last place ends at least one column before this one: a lane
    // ending at 15 refuses column 15 and takes 16.
    while (i < m_used && place.column < m_ends[i] + 1)
        ++i;
    if (i == m_used) {
        // A new lane is made only when no spare one is left from earlier lines.
        if (m_used == m_rows.size()) {
            m_rows.emplace_back().reserve(8);
            m_ends.push_back(0);
        }
        ++m_used;
    }
    m_rows[i].push_back(place);
    m_ends[i] = place.column + width;
}

void MapBlock::clear() {
    nameRows.clear();
    positionRows.clear();
    markColumns.clear();
}

void MapBlock::PlaceName(const std::string& name, std::int64_t position, std::int64_t lineStart, bool unique) {
    // The name and its position number share one column, but they are packed into separate lanes
    // by their own widths.
    const std::int32_t column = ColumnOf(position, lineStart);
    const std::uint8_t style = unique ? 1 : 0;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, position).ptr;
    nameRows.Place(MapPlace{&name, 0, column, style}, static_cast<std::int32_t>(name.size()));
    positionRows.Place(MapPlace{nullptr, position, column, style}, static_cast<std::int32_t>(end - digits));
    markColumns.push_back(column);
}

void MapBlock::FinishMarks() {
    // Sorts only when needed, then merges marks that several names put at the same column.
    if (!std::is_sorted(markColumns.begin(), markColumns.end()))
        std::sort(markColumns.begin(), markColumns.end());
    markColumns.erase(std::unique(markColumns.begin(), markColumns.end()), markColumns.end());
}

void MapBlock::NumberRow(MapRows& rows, std::int64_t lineStart, std::int64_t lastPosition) const {
    rows.clear();
    if (blockEnds.empty())
        return;
    auto runFor = [&](std::int64_t number) {
        std::string text = std::to_string(number);
        // The number is right-aligned so that its last digit stands over its letter: position 10
        // at column 9 puts "10" at column 8.
        const std::int32_t column = ColumnOf(number, lineStart) - static_cast<std::int32_t>(text.size()) + 1;
        return MapRun{std::move(text), column, 0};
    };
    // The first number marks the end of the first block, or the sequence's last position when that
    // comes sooner.
    std::int64_t placed = std::min(lineStart + blockEnds.front(), lastPosition);
    rows.push_back(MapRow{runFor(placed)});
    // Later block ends are numbered only while they lie within the sequence. Each goes first-fit
    // into the rows, so numbers that would touch open a new row.
    for (std::size_t i = 1; i < blockEnds.size() && lineStart + blockEnds[i] <= lastPosition; ++i) {
        placed = lineStart + blockEnds[i];
        PlaceRun(rows, runFor(placed));
    }
    // The line's last position is numbered too, unless a block end already gave it.
    const std::int64_t lineLast = std::min(lineStart + residuesPerLine - 1, lastPosition);
    if (lineLast != placed)
        PlaceRun(rows, runFor(lineLast));
}

TextMapModel::TextMapModel(std::string sequenceText, std::int32_t startPosition, std::int32_t letterCount,
                           const SiteHitSet* hits, const PrintFormat& printFormat, std::int32_t cellWidth,
                           std::int32_t cellHeight, std::int32_t charsPerLine, std::int32_t rowsPerPage,
                           std::vector<std::int32_t>& breaks, char typeLetter, const CodonTable* codons)
    : pageBreaks(breaks), type(typeLetter), linesPerPage(rowsPerPage), lineWidth(charsPerLine), start(startPosition),
      length(letterCount), charWidth(cellWidth), lineHeight(cellHeight), blocksPerLine(5),
      sequence(std::move(sequenceText)), hitSet(hits), codonTable(codons), format(printFormat) {
    // Positions never reach past the text, whatever length the caller claims.
    length = static_cast<std::int32_t>(std::clamp<std::int64_t>(length, 0, static_cast<std::int64_t>(sequence.size())));
    // Drops any text beyond the clamped length.
    sequence.resize(static_cast<std::size_t>(length));
    // 2 numbers at the right, 1 below, 0 otherwise (drawn above); right wins when both are set.
    numbering = format.numberRight ? 2 : format.numberBelow ? 1 : 0;
    showComplement = format.watsonAndCrick != 0;
    useBlocks = format.blocks != 0;
}

std::int32_t TextMapModel::ResiduesPerLine() {
    const std::int32_t w = lineWidth;
    std::int32_t r = 0;
    if (numbering == 2) {
        const std::int64_t last = static_cast<std::int64_t>(start) + length - 1;
        // Keeps room for the last position's digits plus two columns: width 80 with a last
        // position of 12345 leaves 73.
        const std::int32_t available = w - (last == 0 ? 1 : DigitCount(last)) - 2;
        // If one block and its gap do not fit, blocks are turned off and the line becomes
        // continuous.
        if (blockSize + gapSize > available) {
            useBlocks = false;
            r = TensOrOne(available);
        } else if (useBlocks) {
            // Whole blocks only: 73 columns with block 10 and gap 1 hold 6 blocks, so 60 residues.
            blocksPerLine = available / (blockSize + gapSize);
            r = blockSize * blocksPerLine;
        } else {
            r = TensOrOne(available);
        }
    } else {
        // Blocks wider than the line would leave no letter: the line goes continuous instead.
        if (useBlocks && blockSize + gapSize > w)
            useBlocks = false;
        if (useBlocks) {
            blocksPerLine = w / (blockSize + gapSize);
            r = blockSize * blocksPerLine;
        } else {
            r = TensOrOne(w);
        }
    }
    // At least one residue, so the line-count division in PrepareLines never divides by zero.
    return std::max(r, 1);
}

void TextMapModel::ComputeBlockStarts() {
    // Without blocks the whole line is continuous, so every name stands over its letter.
    const std::int32_t b = useBlocks ? blockSize : 10;
    const std::int32_t r = residuesPerLine;
    layout = BlockLayout{};
    layout.blockSize = b;
    layout.gap = useBlocks ? gapSize : 0;
    const std::int32_t s = start;
    // rem is (start - 1) mod b made non-negative, even for a start of 0 or below. The first block
    // then runs up to the next multiple of b: start 25 with b 10 gives rem 4 and a first block of
    // 6 (positions 25 to 30).
    const std::int32_t rem = static_cast<std::int32_t>(((static_cast<std::int64_t>(s) - 1) % b + b) % b);
    layout.firstBlock = std::min(b - rem, r);
    const std::int32_t f = layout.firstBlock;
    if (f < r) {
        // With r 60, f 6 and b 10 there are 6 ends, at offsets 5, 15, …, 55; offsets 56 to 59
        // follow the last end.
        const std::int32_t count = 1 + (r - f) / b;
        for (std::int32_t k = 0; k < count; ++k)
            layout.blockEnds.push_back(f - 1 + k * b);
    } else {
        // A first block as long as the line has the one end.
        layout.blockEnds.push_back(f - 1);
    }
}

void TextMapModel::PrepareLines() {
    if (useBlocks) {
        // The format's block size and gap are read only when blocks are on.
        blockSize = format.blockSize;
        gapSize = format.blockGap;
        if (blockSize < 1)
            blockSize = 10; // the Format page stores 0 when no size is chosen
    } else {
        blockSize = 10;
        gapSize = 0;
    }
    // Reset so that ResiduesPerLine computes the count afresh on every call.
    blocksPerLine = 5;
    residuesPerLine = ResiduesPerLine();
    // Ceiling division: 125 letters at 60 per line give 3 lines.
    lineCount = static_cast<std::int32_t>((static_cast<std::int64_t>(length) + residuesPerLine - 1) / residuesPerLine);
    ComputeBlockStarts();
    // A fresh MapBlock is made for the new layout.
    block = std::make_unique<MapBlock>(layout, residuesPerLine);
}


void TextMapModel::AddSequenceLine(MapRows& rows, std::string_view text, std::int64_t firstPosition,
                                   bool numberRight) const {
    AppendSequenceLine(rows, text, firstPosition, numberRight);
}

void TextMapModel::AddSequenceLine(MapRowStore& rows, std::string_view text, std::int64_t firstPosition,
                                   bool numberRight) const {
    AppendSequenceLine(rows, text, firstPosition, numberRight);
}

template <class Rows>
void TextMapModel::AppendSequenceLine(Rows& rows, std::string_view text, std::int64_t firstPosition,
                                      bool numberRight) const {
    const std::int32_t f = layout.firstBlock;
    const std::int32_t b = layout.blockSize;
    const std::int32_t g = layout.gap;
    const std::int32_t r = residuesPerLine;
    // n counts the blocks after the first, that is the gaps before the right-hand number.
    const std::int32_t n = f >= r ? 0 : (r - f) / b + 1;
    const std::int32_t letters = static_cast<std::int32_t>(text.size());
    StartRow(rows);
    // The first f letters go at column 0.
    AddRun(rows, text.substr(0, static_cast<std::size_t>(std::min(f, letters))), 0, 0);
    for (std::int32_t k = 0; f + static_cast<std::int64_t>(k) * b < letters; ++k) {
        const std::int32_t from = f + k * b;
        // Block k after the first starts at letter f + k·b, shifted right by k + 1 gaps. With f 6,
        // b 10 and g 1, block 0 starts at column 7 and block 1 at column 18.
        AddRun(rows, text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(b)), f + k * b + (k + 1) * g,
               0);
    }
    if (numberRight) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, firstPosition + letters - 1).ptr;
        // The last letter's position is placed two columns after the letters and n gaps.
        AddRun(rows, std::string_view(digits, static_cast<std::size_t>(end - digits)), letters + g * n + 2, 0);
    }
}

template <class Rows> void TextMapModel::AppendNumberRows(Rows& rows, std::int64_t lineStart, bool reversed) const {
    // Fills the shared m_numbers rows, which are then moved out (MapRows) or copied (store).
    block->NumberRow(m_numbers, lineStart, static_cast<std::int64_t>(start) + length - 1);
    // When numbers go above the letters, they are reversed so that the first row built sits
    // nearest the letters.
    if (reversed) {
        for (auto row = m_numbers.rbegin(); row != m_numbers.rend(); ++row)
            AppendRow(rows, std::move(*row));
    } else {
        for (MapRow& row : m_numbers)
            AppendRow(rows, std::move(row));
    }
}

template <class Rows>
void TextMapModel::AppendComplementRow(Rows& rows, std::string_view letters, std::int64_t lineStart,
                                       char asType) const {
    // m_scratch is reused from line to line; each letter is complemented as `asType`.
    m_scratch.resize(letters.size());
    std::transform(letters.begin(), letters.end(), m_scratch.begin(),
                   [asType](char c) { return ComplementBase(c, asType); });
    // The complement row never gets a right-hand number.
    AppendSequenceLine(rows, m_scratch, lineStart, false);
}

// h counts the rows already on the page; a line that does not fit starts the next page, and a line taller than
// a page, on a page still empty, keeps that page to itself rather than leave an empty one before it.
void TextMapModel::CountPage(std::int32_t& h, std::int32_t rowsOfLine) {
    // Breaks are running row totals. With 50 rows per page, h 40 and a 12-row line, 52 ≥ 50, so a
    // break goes at the previous total + 40 and h becomes 12. A line that exactly fills the page
    // also moves on.
    if (h > 0 && h + rowsOfLine >= linesPerPage) {
        pageBreaks.push_back((pageBreaks.empty() ? 0 : pageBreaks.back()) + h);
        h = rowsOfLine;
    } else {
        h += rowsOfLine;
    }
}

void TextMapModel::FinishPages(std::int32_t h) {
    // Closes the last, partly filled page.
    if (h != 0)
        pageBreaks.push_back((pageBreaks.empty() ? 0 : pageBreaks.back()) + h);
}

MapRows& TextMapModel::BuildSiteMap(MapRows& rows) {
    BuildSites(rows);
    return rows;
}

MapRowStore& TextMapModel::BuildSiteMap(MapRowStore& rows) {
    BuildSites(rows);
    return rows;
}

void TextMapModel::BuildTranslationMap(MapRows& rows, int frames) {
    BuildTranslation(rows, frames);
}

void TextMapModel::BuildTranslationMap(MapRowStore& rows, int frames) {
    BuildTranslation(rows, frames);
}

template <class Rows> void TextMapModel::BuildSites(Rows& rows) {
    PrepareLines();
    const std::int32_t r = residuesPerLine;
    // The loop stops at the first position past the line, so siteOrder must list occurrences by
    // ascending position; `next` is not reset between lines.
    const bool haveSites = hitSet && !hitSet->siteOrder.empty();
    std::size_t next = 0; // index into siteOrder, carried over from line to line
    std::int32_t h = 0;   // only drawn rows count, so that every page ends with a whole line
    for (std::int32_t i = 0; i < lineCount; ++i) {
        const std::size_t rowsBefore = rows.size();
        const std::int64_t lineStart = static_cast<std::int64_t>(r) * i + start;
        block->clear();
        if (haveSites) {
            // lineEnd counts 1-based positions from the sequence start, unlike lineStart, which
            // includes `start`.
            const std::int64_t lineEnd = static_cast<std::int64_t>(i + 1) * r;
            for (; next < hitSet->siteOrder.size(); ++next) {
                const auto occurrence = static_cast<std::size_t>(hitSet->siteOrder[next]);
                // Occurrence indexes outside sitePositions are skipped.
                if (occurrence >= hitSet->sitePositions.size())
                    continue;
                const std::int32_t position = hitSet->sitePositions[occurrence];
                if (position > lineEnd)
                    break;
                if (position < 1)
                    continue;
                const bool unique = occurrence < hitSet->singleCut.size() && hitSet->singleCut[occurrence];
                // Adding start - 1 turns a 1-based site position into the numbering that lineStart
                // uses.
                block->PlaceName(hitSet->SiteName(occurrence), position + static_cast<std::int64_t>(start) - 1,
                                 lineStart, unique);
            }
            block->FinishMarks();
        }
        // Name lanes are appended in reverse, so lane 0, the lowest one, ends up just above the
        // marks.
        for (std::size_t k = block->nameRows.size(); k-- > 0;)
            AppendPlaces(rows, block->nameRows[k]);
        AppendMarks(rows, block->markColumns);
        if (numbering == 0)
            AppendNumberRows(rows, lineStart, true);
        // substr clips the last line to the letters that remain.
        const std::string_view letters =
            std::string_view(sequence).substr(static_cast<std::size_t>(r) * i, static_cast<std::size_t>(r));
        AppendSequenceLine(rows, letters, lineStart, numbering == 2);
        // The complement is shown only for types 'D' and 'G'.
        if (showComplement && (type == 'D' || type == 'G'))
            AppendComplementRow(rows, letters, lineStart, type);
        if (numbering == 1)
            AppendNumberRows(rows, lineStart, false);
        AppendMarks(rows, block->markColumns);
        for (std::size_t k = 0; k < block->positionRows.size(); ++k)
            AppendPlaces(rows, block->positionRows[k]);
        // The blank separator row holds one empty run.
        StartRow(rows);
        AddRun(rows, {}, 0, 0);
        // Every row this line added counts toward the page.
        CountPage(h, static_cast<std::int32_t>(rows.size() - rowsBefore));
    }
    FinishPages(h);
}

template <class Rows> void TextMapModel::BuildTranslation(Rows& rows, int frames) {
    // Without a codon table nothing is added and no page breaks are written.
    if (!codonTable)
        return;
    PrepareLines();
    // One frame is shown above the letters; with three or more, frames 2, 1 and 0 go above, and
    // with six, frames 3, 4 and 5 also go below.
    frames = std::clamp(frames, 0, 6);
    std::vector<std::string> frameTexts(static_cast<std::size_t>(frames));
    // Only types 'D' and 'R' are translated; otherwise the frame texts stay empty and no frame
    // rows appear.
    if (type == 'D' || type == 'R') {
        const std::vector<std::string> translated = TranslateReadingFrames(
            std::string_view(sequence).substr(0, static_cast<std::size_t>(length)), frames, codonTable->code, type);
        for (int j = 0; j < frames && j < static_cast<int>(translated.size()); ++j) {
            std::string spread = SpreadTranslation(translated[static_cast<std::size_t>(j)], length, j);
            // A reverse frame is spread and then reversed, so its letters stand left to right over
            // the forward strand.
            if (j >= 3)
                std::reverse(spread.begin(), spread.end());
            frameTexts[static_cast<std::size_t>(j)] = std::move(spread);
        }
    }
    const std::int32_t r = residuesPerLine;
    auto pieceOf = [&](int frame, std::int32_t line) {
        const std::string_view text = frameTexts[static_cast<std::size_t>(frame)];
        const std::size_t from = static_cast<std::size_t>(r) * line;
        // A line past the frame's text gets an empty piece, which addFrame skips.
        return from < text.size() ? text.substr(from, static_cast<std::size_t>(r)) : std::string_view();
    };
    auto addFrame = [&](Rows& out, int frame, std::int32_t line, std::int64_t lineStart) {
        if (frame < frames) {
            if (const std::string_view piece = pieceOf(frame, line); !piece.empty())
                AppendSequenceLine(out, piece, lineStart, false);
        }
    };
    std::int32_t h = 0;
    for (std::int32_t i = 0; i < lineCount; ++i) {
        const std::size_t rowsBefore = rows.size();
        const std::int64_t lineStart = static_cast<std::int64_t>(r) * i + start;
        if (frames == 1) {
            addFrame(rows, 0, i, lineStart);
        } else if (frames >= 3) {
            for (int frame : {2, 1, 0})
                addFrame(rows, frame, i, lineStart);
        }
        if (numbering == 0)
            AppendNumberRows(rows, lineStart, true);
        const std::string_view letters =
            std::string_view(sequence).substr(static_cast<std::size_t>(r) * i, static_cast<std::size_t>(r));
        AppendSequenceLine(rows, letters, lineStart, numbering == 2);
        // Here the complement is always taken as 'D'.
        if (showComplement)
            AppendComplementRow(rows, letters, lineStart, 'D');
        if (numbering == 1)
            AppendNumberRows(rows, lineStart, false);
        if (frames == 6) {
            for (int frame : {3, 4, 5})
                addFrame(rows, frame, i, lineStart);
        }
        StartRow(rows);
        AddRun(rows, {}, 0, 0);
        CountPage(h, static_cast<std::int32_t>(rows.size() - rowsBefore));
    }
    FinishPages(h);
}
