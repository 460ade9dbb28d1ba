#include "TextMapModel.h"

#include "CodonTable.h"
#include "Complement.h"
#include "SettingsRecords.h"
#include "SiteHits.h"
#include "Translation.h"

#include <algorithm>
#include <iterator>

namespace {

// Exact decimal digit count; 1 for 0.
std::int32_t DigitCount(std::int64_t value) {
    std::int32_t digits = 1;
    for (value = value < 0 ? -value : value; value >= 10; value /= 10)
        ++digits;
    return digits;
}

std::int32_t TensOrOne(std::int32_t width) {
    const std::int32_t r = (width / 10) * 10;
    return r > 0 ? r : 1;
}

std::int32_t EndColumn(const MapRun& run) {
    return run.column + static_cast<std::int32_t>(run.text.size());
}

// Into the first row with room at the column, or a new row after the others.
void PlaceRun(MapRows& rows, MapRun run) {
    for (MapRow& row : rows) {
        if (NameRowHasRoom(row, run.column)) {
            row.push_back(std::move(run));
            return;
        }
    }
    rows.push_back(MapRow{std::move(run)});
}

// One mark per distinct column; the columns are sorted on their own so the runs are made once, at their size.
MapRow MarkRow(const MapRows& rows) {
    std::size_t count = 0;
    for (const MapRow& row : rows)
        count += row.size();
    std::vector<std::int32_t> columns;
    columns.reserve(count);
    for (const MapRow& row : rows)
        for (const MapRun& run : row)
            columns.push_back(run.column);
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    MapRow marks;
    marks.reserve(columns.size());
    for (std::int32_t column : columns)
        marks.push_back(MapRun{"|", column, 0});
    return marks;
}

} // namespace

MapRow EmptyMapRow() {
    return MapRow{MapRun{}};
}

std::int32_t WidestRow(const MapRows& rows) {
    if (rows.empty())
        return 0;
    std::int32_t widest = INT32_MIN;
    for (const MapRow& row : rows) {
        const bool empty = row.empty() || (row.size() == 1 && row[0].text.empty());
        widest = std::max(widest, empty ? -1 : EndColumn(row.back()));
    }
    return widest;
}

bool NameRowHasRoom(const MapRow& row, std::int32_t column) {
    return row.empty() || column >= EndColumn(row.back()) + 1;
}

void SortUniqueByColumn(MapRow& row) {
    std::stable_sort(row.begin(), row.end(), [](const MapRun& a, const MapRun& b) { return a.column < b.column; });
    row.erase(
        std::unique(row.begin(), row.end(), [](const MapRun& a, const MapRun& b) { return a.column == b.column; }),
        row.end());
}

std::string SpreadTranslation(const std::string& text, std::int32_t length, int frame) {
    if (text.empty())
        return text;
    const bool forward = frame < 3;
    const std::int64_t width = forward ? 3 * static_cast<std::int64_t>(text.size()) : std::max(length, 0);
    std::string spread(static_cast<std::size_t>(width), ' ');
    const int offset = forward ? frame : frame - 3;
    for (std::size_t k = 0; k < text.size(); ++k) {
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
    const auto before = std::lower_bound(blockEnds.begin(), blockEnds.end(), offset) - blockEnds.begin();
    return static_cast<std::int32_t>(offset + gap * static_cast<std::int64_t>(before));
}

void MapBlock::PlaceName(const std::string& name, std::int64_t position, std::int64_t lineStart, bool unique) {
    const std::int32_t column = ColumnOf(position, lineStart);
    const std::uint8_t style = unique ? 1 : 0;
    PlaceRun(nameRows, MapRun{name, column, style});
    PlaceRun(positionRows, MapRun{std::to_string(position), column, style});
}

MapRow MapBlock::NameMarkRow() const {
    return MarkRow(nameRows);
}

MapRow MapBlock::SiteMarkRow() const {
    return MarkRow(positionRows);
}

void MapBlock::NumberRow(MapRows& rows, std::int64_t lineStart, std::int64_t lastPosition) const {
    rows.clear();
    if (blockEnds.empty())
        return;
    auto runFor = [&](std::int64_t number) {
        std::string text = std::to_string(number);
        const std::int32_t column = ColumnOf(number, lineStart) - static_cast<std::int32_t>(text.size()) + 1;
        return MapRun{std::move(text), column, 0};
    };
    std::int64_t placed = std::min(lineStart + blockEnds.front(), lastPosition);
    rows.push_back(MapRow{runFor(placed)});
    for (std::size_t i = 1; i < blockEnds.size() && lineStart + blockEnds[i] <= lastPosition; ++i) {
        placed = lineStart + blockEnds[i];
        PlaceRun(rows, runFor(placed));
    }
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
    sequence.resize(static_cast<std::size_t>(length));
    numbering = format.numberRight ? 2 : format.numberBelow ? 1 : 0;
    showComplement = format.watsonAndCrick != 0;
    useBlocks = format.blocks != 0;
}

std::int32_t TextMapModel::ResiduesPerLine() {
    const std::int32_t w = lineWidth;
    std::int32_t r = 0;
    if (numbering == 2) {
        const std::int64_t last = static_cast<std::int64_t>(start) + length - 1;
        const std::int32_t available = w - (last == 0 ? 1 : DigitCount(last)) - 2;
        if (blockSize + gapSize > available) {
            useBlocks = false;
            r = TensOrOne(available);
        } else if (useBlocks) {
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
    const std::int32_t rem = static_cast<std::int32_t>(((static_cast<std::int64_t>(s) - 1) % b + b) % b);
    layout.firstBlock = std::min(b - rem, r);
    const std::int32_t f = layout.firstBlock;
    if (f < r) {
        const std::int32_t count = 1 + (r - f) / b;
        for (std::int32_t k = 0; k < count; ++k)
            layout.blockEnds.push_back(f - 1 + k * b);
    } else {
        layout.blockEnds.push_back(f - 1);
    }
}

void TextMapModel::PrepareLines() {
    if (useBlocks) {
        blockSize = format.blockSize;
        gapSize = format.blockGap;
        if (blockSize < 1)
            blockSize = 10; // the Format page stores 0 when no size is chosen
    } else {
        blockSize = 10;
        gapSize = 0;
    }
    blocksPerLine = 5;
    residuesPerLine = ResiduesPerLine();
    lineCount = static_cast<std::int32_t>((static_cast<std::int64_t>(length) + residuesPerLine - 1) / residuesPerLine);
    ComputeBlockStarts();
}

void TextMapModel::NewBlock() {
    block = std::make_unique<MapBlock>(layout, residuesPerLine);
}

void TextMapModel::AddSequenceLine(MapRows& rows, const std::string& text, std::int64_t firstPosition,
                                   bool numberRight) const {
    const std::int32_t f = layout.firstBlock;
    const std::int32_t b = layout.blockSize;
    const std::int32_t g = layout.gap;
    const std::int32_t r = residuesPerLine;
    const std::int32_t n = f >= r ? 0 : (r - f) / b + 1;
    const std::int32_t letters = static_cast<std::int32_t>(text.size());
    MapRow row;
    row.reserve(static_cast<std::size_t>(n) + 2);
    row.push_back(MapRun{text.substr(0, static_cast<std::size_t>(std::min(f, letters))), 0, 0});
    for (std::int32_t k = 0; f + static_cast<std::int64_t>(k) * b < letters; ++k) {
        const std::int32_t from = f + k * b;
        row.push_back(MapRun{text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(b)),
                             f + k * b + (k + 1) * g, 0});
    }
    if (numberRight)
        row.push_back(MapRun{std::to_string(firstPosition + letters - 1), letters + g * n + 2, 0});
    rows.push_back(std::move(row));
}

void TextMapModel::AppendNumberRows(MapRows& rows, std::int64_t lineStart, bool reversed) const {
    MapRows numbers;
    block->NumberRow(numbers, lineStart, static_cast<std::int64_t>(start) + length - 1);
    if (reversed)
        rows.insert(rows.end(), std::make_move_iterator(numbers.rbegin()), std::make_move_iterator(numbers.rend()));
    else
        rows.insert(rows.end(), std::make_move_iterator(numbers.begin()), std::make_move_iterator(numbers.end()));
}

void TextMapModel::AppendComplementRow(MapRows& rows, const std::string& letters, std::int64_t lineStart,
                                       char asType) const {
    std::string complement(letters.size(), ' ');
    std::transform(letters.begin(), letters.end(), complement.begin(),
                   [asType](char c) { return ComplementBase(c, asType); });
    AddSequenceLine(rows, complement, lineStart, false);
}

// h counts the rows already on the page; a line that does not fit starts the next page, and a line taller than
// a page, on a page still empty, keeps that page to itself rather than leave an empty one before it.
void TextMapModel::CountPage(std::int32_t& h, std::int32_t rowsOfLine) {
    if (h > 0 && h + rowsOfLine >= linesPerPage) {
        pageBreaks.push_back((pageBreaks.empty() ? 0 : pageBreaks.back()) + h);
        h = rowsOfLine;
    } else {
        h += rowsOfLine;
    }
}

void TextMapModel::FinishPages(std::int32_t h) {
    if (h != 0)
        pageBreaks.push_back((pageBreaks.empty() ? 0 : pageBreaks.back()) + h);
}

MapRows& TextMapModel::BuildSiteMap(MapRows& rows) {
    PrepareLines();
    const std::int32_t r = residuesPerLine;
    const bool haveSites = hitSet && !hitSet->siteOrder.empty();
    std::size_t next = 0; // index into siteOrder, carried over from line to line
    std::int32_t h = 0;   // only drawn rows count, so that every page ends with a whole line
    for (std::int32_t i = 0; i < lineCount; ++i) {
        const std::size_t rowsBefore = rows.size();
        const std::int64_t lineStart = static_cast<std::int64_t>(r) * i + start;
        NewBlock();
        if (haveSites) {
            const std::int64_t lineEnd = static_cast<std::int64_t>(i + 1) * r;
            for (; next < hitSet->siteOrder.size(); ++next) {
                const auto occurrence = static_cast<std::size_t>(hitSet->siteOrder[next]);
                if (occurrence >= hitSet->sitePositions.size())
                    continue;
                const std::int32_t position = hitSet->sitePositions[occurrence];
                if (position > lineEnd)
                    break;
                if (position < 1)
                    continue;
                const bool unique = occurrence < hitSet->singleCut.size() && hitSet->singleCut[occurrence];
                block->PlaceName(hitSet->SiteName(occurrence), position + static_cast<std::int64_t>(start) - 1,
                                 lineStart, unique);
            }
        }
        MapRow nameMarks = block->NameMarkRow();
        MapRow siteMarks = block->SiteMarkRow();
        rows.insert(rows.end(), std::make_move_iterator(block->nameRows.rbegin()),
                    std::make_move_iterator(block->nameRows.rend()));
        if (!nameMarks.empty())
            rows.push_back(std::move(nameMarks));
        if (numbering == 0)
            AppendNumberRows(rows, lineStart, true);
        const std::string letters = sequence.substr(static_cast<std::size_t>(r) * i, static_cast<std::size_t>(r));
        AddSequenceLine(rows, letters, lineStart, numbering == 2);
        if (showComplement && (type == 'D' || type == 'G'))
            AppendComplementRow(rows, letters, lineStart, type);
        if (numbering == 1)
            AppendNumberRows(rows, lineStart, false);
        if (!siteMarks.empty())
            rows.push_back(std::move(siteMarks));
        rows.insert(rows.end(), std::make_move_iterator(block->positionRows.begin()),
                    std::make_move_iterator(block->positionRows.end()));
        rows.push_back(EmptyMapRow());
        CountPage(h, static_cast<std::int32_t>(rows.size() - rowsBefore));
    }
    FinishPages(h);
    return rows;
}

void TextMapModel::BuildTranslationMap(MapRows& rows, int frames) {
    if (!codonTable)
        return;
    PrepareLines();
    frames = std::clamp(frames, 0, 6);
    std::vector<std::string> frameTexts(static_cast<std::size_t>(frames));
    if (type == 'D' || type == 'R') {
        const std::vector<std::string> translated = TranslateReadingFrames(
            std::string_view(sequence).substr(0, static_cast<std::size_t>(length)), frames, codonTable->code, type);
        for (int j = 0; j < frames && j < static_cast<int>(translated.size()); ++j) {
            std::string spread = SpreadTranslation(translated[static_cast<std::size_t>(j)], length, j);
            if (j >= 3)
                std::reverse(spread.begin(), spread.end());
            frameTexts[static_cast<std::size_t>(j)] = std::move(spread);
        }
    }
    const std::int32_t r = residuesPerLine;
    auto pieceOf = [&](int frame, std::int32_t line) {
        const std::string& text = frameTexts[static_cast<std::size_t>(frame)];
        const std::size_t from = static_cast<std::size_t>(r) * line;
        return from < text.size() ? text.substr(from, static_cast<std::size_t>(r)) : std::string();
    };
    auto addFrame = [&](MapRows& out, int frame, std::int32_t line, std::int64_t lineStart) {
        if (frame < frames) {
            if (std::string piece = pieceOf(frame, line); !piece.empty())
                AddSequenceLine(out, piece, lineStart, false);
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
        NewBlock();
        if (numbering == 0)
            AppendNumberRows(rows, lineStart, true);
        const std::string letters = sequence.substr(static_cast<std::size_t>(r) * i, static_cast<std::size_t>(r));
        AddSequenceLine(rows, letters, lineStart, numbering == 2);
        if (showComplement)
            AppendComplementRow(rows, letters, lineStart, 'D');
        if (numbering == 1)
            AppendNumberRows(rows, lineStart, false);
        if (frames == 6) {
            for (int frame : {3, 4, 5})
                addFrame(rows, frame, i, lineStart);
        }
        rows.push_back(EmptyMapRow());
        CountPage(h, static_cast<std::int32_t>(rows.size() - rowsBefore));
    }
    FinishPages(h);
}
