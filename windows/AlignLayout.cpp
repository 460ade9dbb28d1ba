/*
 * Builds the block layout from rows, names and view metrics, and renders it as plain text or RTF.
 * Build fixes the widths: digits of the alignment length, names shortened to half the line,
 * residues per line and block count. It also counts each row's residues cumulatively for the line
 * numbers, and it sets the page breaks. Line turns a block and row into columns and residue
 * numbers, and both renderers walk every block and row through it. Each renderer either builds one
 * string or hands pieces of about a megabyte to a sink as it goes, stopping once the sink refuses
 * one.
 */
#include "AlignLayout.h"

#include "RtfBuilder.h"

#include <algorithm>
#include <cmath>

namespace {

// Gaps and end-gap blanks are not residues; every other character counts, whether or not it
// belongs to an alphabet.
bool IsResidue(char c) {
    return c != '-' && c != ' ';
}

// Appends spaces up to lineStart + column; a negative column counts as 0, and a line already that
// long is left as it is.
void PadTo(std::string& out, std::size_t lineStart, int column) {
    const std::size_t target = lineStart + static_cast<std::size_t>(std::max(column, 0));
    if (out.size() < target)
        out.append(target - out.size(), ' ');
}

// The part of a line before its residues, as the plain text has it: name, start number, blanks.
std::string LineLead(const AlignLayout& layout, const AlignLine& line) {
    std::string lead;
    // E.g. longest name 6 and 3 digits: the name starts at 0, the start number at column 8 and the
    // residues at column 12; a conservation line gets only the 12 blanks.
    if (!line.conservation) {
        lead = layout.m_names[line.row].toLatin1().toStdString();
        PadTo(lead, 0, layout.m_startColumn);
        lead += std::to_string(line.startNumber);
    }
    PadTo(lead, 0, layout.m_residueColumn);
    return lead;
}

} // namespace

int AlignDigits(int length) {
    // Zero or a negative length counts as one digit; e.g. 120 gives 2 + 1 = 3.
    if (length <= 0)
        return 1;
    return static_cast<int>(std::log10(static_cast<float>(length))) + 1;
}

std::vector<QString> TruncateNames(const std::vector<QString>& names, int charsPerLine) {
    // The names come back untouched unless one exceeds half the line; then only the long ones
    // change, e.g. with 40 per line a 25-character name becomes 17 characters plus "...", 20 in
    // all.
    const int half = charsPerLine / 2;
    const bool anyLonger =
        std::any_of(names.begin(), names.end(), [half](const QString& n) { return n.size() > half; });
    if (!anyLonger)
        return names;
    std::vector<QString> out;
    out.reserve(names.size());
    for (const QString& name : names)
        out.push_back(name.size() > half ? name.left(std::max(half - 3, 0)) + QStringLiteral("...") : name);
    return out;
}

int ResiduesPerLine(int charsPerLine, int digits, int longestName) {
    // The 4 are the two blanks after the name, one before the residues and one before the end
    // number; e.g. 80 characters, 3 digits and a 10-character name leave 80 - 20 = 60.
    return std::max(charsPerLine - (2 * digits + longestName + 4), 1);
}

void AlignLayout::Build(const std::vector<std::string>& rows, const std::vector<QString>& names,
                        const AlignLayoutMetrics& metrics) {
    m_rowCount = static_cast<int>(rows.size());
    m_alignLength = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    m_digits = AlignDigits(m_alignLength);
    m_charsPerLine = metrics.charsPerLine;
    m_charWidth = std::max(metrics.charWidth, 1);
    m_lineHeight = std::max(metrics.lineHeight, 1);

    // Every sequence row has a name; the conservation line (last) has none.
    std::vector<QString> sequenceNames(
        names.begin(), names.begin() + std::min<std::size_t>(names.size(), std::max(m_rowCount - 1, 0)));
    // Names beyond the sequence rows are dropped and missing ones become empty, so the list
    // matches the sequence rows.
    sequenceNames.resize(std::max(m_rowCount - 1, 0));
    auto longest = [](const std::vector<QString>& list) {
        int most = 0;
        for (const QString& n : list)
            most = std::max(most, static_cast<int>(n.size()));
        return most;
    };
    m_longestName = longest(sequenceNames);
    m_residuesPerLine = ResiduesPerLine(m_charsPerLine, m_digits, m_longestName);
    m_names = TruncateNames(sequenceNames, m_charsPerLine);
    // The figure is worked out again from the shortened names, e.g. 40 per line, 3 digits and
    // names cut from 25 to 20 give 40 - 30 = 10 residues per line.
    m_longestName = longest(m_names);
    m_residuesPerLine = ResiduesPerLine(m_charsPerLine, m_digits, m_longestName);
    // Ceiling division in 64 bits: 250 columns at 60 per line give 309 / 60 = 5 blocks.
    m_blockCount =
        static_cast<int>((static_cast<long long>(m_alignLength) + m_residuesPerLine - 1) / m_residuesPerLine);
    // The conservation line gets an empty name, so m_names has one entry per row.
    if (m_rowCount > 0)
        m_names.emplace_back();

    // m_blockEnds[r][b] counts the residues of row r in blocks 0 to b; e.g. with 60 per line and 5
    // gaps in the first 60 columns, block 0 ends at 55 and block 1 starts at 56.
    m_blockEnds.assign(m_rowCount, std::vector<int>(m_blockCount, 0));
    for (int r = 0; r < m_rowCount; ++r) {
        const std::string& row = rows[r];
        int count = 0;
        for (int b = 0; b < m_blockCount; ++b) {
            const int end = std::min(m_alignLength, (b + 1) * m_residuesPerLine);
            for (int c = b * m_residuesPerLine; c < end; ++c)
                count += c < static_cast<int>(row.size()) && IsResidue(row[c]);
            m_blockEnds[r][b] = count;
        }
    }
    m_startColumn = m_longestName + 2;
    m_residueColumn = m_longestName + m_digits + 3;
    ComputePageBreaks(metrics.printableHeight);
}

void AlignLayout::ComputePageBreaks(int printableHeight) {
    m_pageBreaks.clear();
    const int perPage = std::max(printableHeight / m_lineHeight / (m_rowCount + 1), 1);
    for (long long b = perPage - 1; b < m_blockCount; b += perPage)
        m_pageBreaks.push_back(static_cast<int>(b));
    // The last page ends at the last block; it is never listed twice (that would print an empty page).
    if (m_pageBreaks.empty() || m_pageBreaks.back() != m_blockCount - 1)
        m_pageBreaks.push_back(m_blockCount - 1);
}

int AlignLayout::TotalLines() const {
    return m_blockCount * (m_rowCount + 1);
}

AlignLine AlignLayout::Line(int block, int row) const {
    AlignLine line;
    line.row = row;
    // The last row is the conservation line; columnCount stops at the alignment end, e.g. length
    // 250 at 60 per line puts columns 240 to 249 in block 4, that is 10 residues.
    line.conservation = row == m_rowCount - 1;
    line.firstColumn = block * m_residuesPerLine;
    line.columnCount = std::max(std::min(m_alignLength - line.firstColumn, m_residuesPerLine), 0);
    // A row with no residue in the block gets a start number one past its end number.
    line.startNumber = block == 0 ? 1 : m_blockEnds[row][block - 1] + 1;
    line.endNumber = m_blockEnds[row][block];
    return line;
}

namespace {

// A rendering is handed on once its buffer holds this much, so that a copy or a save never needs a second whole.
constexpr std::size_t kRenderPiece = std::size_t{1} << 20;

// Hands the buffer to the sink when it is full, or at the end; with no sink it keeps growing.
bool HandOn(std::string& buffer, const AlignmentSink* sink, bool last) {
    // Nothing is handed on with no sink, with an empty buffer, or mid-render while under
    // kRenderPiece; the last call hands on whatever remains.
    if (!sink || buffer.empty() || (!last && buffer.size() < kRenderPiece))
        return true;
    const bool ok = (*sink)(buffer);
    buffer.clear();
    return ok;
}

bool RenderText(const AlignLayout& layout, const std::vector<std::string>& rows, std::string& out,
                const AlignmentSink* sink) {
    for (int b = 0; b < layout.m_blockCount; ++b) {
        for (int r = 0; r < layout.m_rowCount; ++r) {
            const AlignLine line = layout.Line(b, r);
            out += LineLead(layout, line);
            // Each sequence line is the lead, the row's slice of columns, then a blank and the end
            // number, ended by CR LF.
            out.append(rows[r], line.firstColumn, line.columnCount);
            if (!line.conservation) {
                out += ' ';
                out += std::to_string(line.endNumber);
            }
            out += "\r\n";
            // The size is checked after each whole line, so pieces break only at line ends and can
            // run up to a line past kRenderPiece.
            if (!HandOn(out, sink, false))
                return false;
        }
        // One more CR LF after the rows of a block makes the empty line between blocks.
        out += "\r\n";
    }
    return HandOn(out, sink, true);
}

bool RenderRtf(const AlignLayout& layout, const std::vector<std::string>& rows, const AlignMarkRows& marks,
               const AlignRtfColors& colors, const QString& face, int pointSize, RtfBuilder& rtf,
               const AlignmentSink* sink) {
    rtf.face = face;
    rtf.pointSize = pointSize;
    rtf.BeginDocument();
    rtf.WriteColorTable(colors.identicalForeground, colors.conservedForeground, colors.identicalBackground,
                        colors.conservedBackground);
    // A first pass measures the longest plain line, lead and residues and end number, so that the
    // page can hold it before any text is written.
    std::size_t longest = 0;
    for (int b = 0; b < layout.m_blockCount; ++b) {
        for (int r = 0; r < layout.m_rowCount; ++r) {
            const AlignLine line = layout.Line(b, r);
            const std::size_t end = line.conservation ? 0 : 1 + std::to_string(line.endNumber).size();
            longest =
                std::max(longest, LineLead(layout, line).size() + static_cast<std::size_t>(line.columnCount) + end);
        }
    }
    rtf.SetPage(static_cast<int64_t>(longest));
    // One growth for the whole document (each line with its lead, number and a few colour switches), or for one
    // piece when it is handed on.
    rtf.text.reserve(sink ? kRenderPiece + 64 * (longest + 48)
                          : rtf.text.size() + static_cast<std::size_t>(layout.TotalLines()) * (longest + 48));
    static constexpr int kFore[] = {1, 3, 4};
    static constexpr int kBack[] = {2, 5, 6};
    for (int b = 0; b < layout.m_blockCount; ++b) {
        for (int r = 0; r < layout.m_rowCount; ++r) {
            const AlignLine line = layout.Line(b, r);
            rtf.AppendText(LineLead(layout, line));
            // Residues of one mark go out as one run.
            int previous = kMarkNone;
            // previous starts as kMarkNone, so a line whose first residues are unmarked switches
            // no colour until the first marked one.
            int runStart = line.firstColumn;
            for (int k = 0; k < line.columnCount; ++k) {
                const int c = line.firstColumn + k;
                // A mark missing for its row or column, or outside the known range, counts as
                // none.
                int mark = r < static_cast<int>(marks.size()) && c < static_cast<int>(marks[r].size())
                               ? int(marks[r][c])
                               : int(kMarkNone);
                if (mark < kMarkNone || mark > kMarkConserved)
                    mark = kMarkNone;
                if (mark != previous) {
                    // The residues collected under the old mark go out before the colours change;
                    // at the line's first switch this slice can be empty.
                    rtf.AppendText(std::string_view(rows[r]).substr(runStart, c - runStart));
                    runStart = c;
                    rtf.SetForeColor(kFore[mark]);
                    rtf.SetHighlight(kBack[mark]);
                    previous = mark;
                }
            }
            // The last run goes out, then colours 1 and 2 come back, so the end number and the
            // next line's lead show in the default colours.
            rtf.AppendText(std::string_view(rows[r]).substr(runStart, line.firstColumn + line.columnCount - runStart));
            rtf.SetForeColor(1);
            rtf.SetHighlight(2);
            if (!line.conservation)
                rtf.AppendText(" " + std::to_string(line.endNumber));
            // \par ends the line, another one after each block makes the empty line, and the final
            // brace closes the document.
            rtf.text += "\\par ";
            if (!HandOn(rtf.text, sink, false))
                return false;
        }
        rtf.text += "\\par ";
    }
    rtf.text += "}";
    return HandOn(rtf.text, sink, true);
}

} // namespace

std::string GetAlignmentText(const AlignLayout& layout, const std::vector<std::string>& rows) {
    std::string out;
    // The estimate per line is lead, residues, end number and line end; RenderText without a sink
    // can only return true.
    out.reserve(static_cast<std::size_t>(layout.TotalLines()) *
                (layout.m_residueColumn + layout.m_residuesPerLine + layout.m_digits + 3));
    RenderText(layout, rows, out, nullptr);
    return out;
}

bool WriteAlignmentText(const AlignLayout& layout, const std::vector<std::string>& rows, const AlignmentSink& sink) {
    std::string buffer;
    // Reserved once at a piece and some room, since the buffer is cleared after each hand-on and
    // then reused.
    buffer.reserve(kRenderPiece + 4096);
    return RenderText(layout, rows, buffer, &sink);
}

std::string GetAlignmentRtf(const AlignLayout& layout, const std::vector<std::string>& rows, const AlignMarkRows& marks,
                            const AlignRtfColors& colors, const QString& face, int pointSize) {
    RtfBuilder rtf;
    RenderRtf(layout, rows, marks, colors, face, pointSize, rtf, nullptr);
    return std::move(rtf.text);
}

bool WriteAlignmentRtf(const AlignLayout& layout, const std::vector<std::string>& rows, const AlignMarkRows& marks,
                       const AlignRtfColors& colors, const QString& face, int pointSize, const AlignmentSink& sink) {
    RtfBuilder rtf;
    return RenderRtf(layout, rows, marks, colors, face, pointSize, rtf, &sink);
}
