// The block layout of an alignment window, window-free: the rows are cut into blocks of equal width; each
// block holds one line per row (name, first residue number, residues, last residue number) and one empty
// line. The last row is the conservation line, shown under the residues with no name and no numbers.
// Measured metrics come in from the view, so screen, printer, text and RTF share one layout.
#pragma once

#include "AlignMarks.h"
#include "SettingsRecords.h"

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct AlignLayoutMetrics {
    int charsPerLine = 0; // character cells across the printable width
    int charWidth = 1;    // cell width in pixels
    int lineHeight = 1;   // line height in pixels
    int printableHeight = 100;
};

// Decimal digits of a length: integer part of log10 (single precision) + 1; 1 for 0.
int AlignDigits(int length);
// Names longer than half the line become their first (half - 3) characters and "..."; others stay.
std::vector<QString> TruncateNames(const std::vector<QString>& names, int charsPerLine);
// charsPerLine - (2 x digits + longest name + 4), at least 1.
int ResiduesPerLine(int charsPerLine, int digits, int longestName);

// One line of a block as every rendering shows it.
struct AlignLine {
    int row = 0;
    bool conservation = false; // the conservation line: no name, no numbers
    int firstColumn = 0;       // alignment column of the first residue
    int columnCount = 0;       // residues on the line
    int startNumber = 0;
    int endNumber = 0;
};

class AlignLayout {
public:
    // rows: the aligned rows, then the conservation line; names: one per sequence row.
    void Build(const std::vector<std::string>& rows, const std::vector<QString>& names,
               const AlignLayoutMetrics& metrics);

    // blockCount x (rows + 1).
    int TotalLines() const;
    AlignLine Line(int block, int row) const;
    // First and last block of a printed page (0-based); pages count from 0.
    int PageCount() const { return static_cast<int>(m_pageBreaks.size()); }
    int PageFirstBlock(int page) const { return page == 0 ? 0 : m_pageBreaks[page - 1] + 1; }
    int PageLastBlock(int page) const { return m_pageBreaks[page]; }
    // Page breaks for another printable height (at least one block a page), the other figures unchanged.
    void ComputePageBreaks(int printableHeight);

    int m_rowCount = 0;
    int m_alignLength = 0;
    int m_digits = 1;
    int m_longestName = 0;
    int m_charsPerLine = 0;
    int m_charWidth = 1;
    int m_lineHeight = 1;
    int m_residuesPerLine = 1;
    int m_blockCount = 0;
    int m_startColumn = 2;
    int m_residueColumn = 4;
    std::vector<QString> m_names;              // per row, shortened; the conservation line's is empty
    std::vector<std::vector<int>> m_blockEnds; // per row and block: residues from the row's start
    std::vector<int> m_pageBreaks;             // last block of each printed page
};

// Plain text in 8-bit characters (a name's characters outside Latin-1 become '?'), CR LF after each line and
// one more after each block.
std::string GetAlignmentText(const AlignLayout& layout, const std::vector<std::string>& rows);

// The colours of an RTF rendering (automatic already resolved: black foreground, white background).
struct AlignRtfColors {
    ColorRef identicalForeground = 0;
    ColorRef conservedForeground = 0;
    ColorRef identicalBackground = 0xFFFFFF;
    ColorRef conservedBackground = 0xFFFFFF;
};

// RTF with the colour table identical fg, conserved fg, identical bg, conserved bg (colours 3 to 6); the colours
// switch before each residue whose mark differs from the one before (mark 0: 1/2, mark 1: 3/5, mark 2: 4/6).
// The page (RtfBuilder::SetPage) holds the longest line.
std::string GetAlignmentRtf(const AlignLayout& layout, const std::vector<std::string>& rows, const AlignMarkRows& marks,
                            const AlignRtfColors& colors, const QString& face, int pointSize);

// The same renderings handed to the sink line by line, in pieces of about a megabyte, so that a copy can count
// them and then make them once in the buffer it keeps; false when the sink refused a piece.
using AlignmentSink = std::function<bool(std::string_view)>;
bool WriteAlignmentText(const AlignLayout& layout, const std::vector<std::string>& rows, const AlignmentSink& sink);
bool WriteAlignmentRtf(const AlignLayout& layout, const std::vector<std::string>& rows, const AlignMarkRows& marks,
                       const AlignRtfColors& colors, const QString& face, int pointSize, const AlignmentSink& sink);
