// Where the residues of the editor go: lines of G groups of ten letters with one blank between groups, the
// numbers of the lines' first residues in a margin on the left (on screen; the printed page has none), and
// PaintLines, the one routine that paints a band of lines on any device context: the editor window paints
// through it and so does the printer.
#pragma once

#include "DC.h"

class QPaintDevice;

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A transparent back colour paints no background (the printed page): the letters stand on the paper.
struct SequenceColors {
    QColor margin;        // button face
    QColor numbers;       // grey text
    QColor back;          // window
    QColor text;          // window text
    QColor highlight;     // selection background
    QColor highlightText; // selection text
};

// The font with its letters' advance rounded to whole device pixels (through letter spacing), so that text
// drawn in one piece stays on the grid of character cells the layout computes.
QFont FontOnWholePixels(const QFont& font, const QPaintDevice* device);

// Appends the first length residues of the sequence: each residue, the group gap's blanks after every
// groupLength-th residue of the whole text, then the residue gap's blanks. O(length).
void FormatSequenceText(std::string& out, std::string_view sequence, std::uint64_t length,
                        std::uint64_t groupLength = 10, std::uint64_t groupGap = 1, std::uint64_t residueGap = 0);

class SequenceLayout {
public:
    static constexpr std::uint64_t kGroupLength = 10;
    static constexpr std::uint64_t kGroupGap = 1;
    static constexpr std::uint64_t kResidueGap = 0;

    // Lays out a sequence of this length with this many groups per line (0 is taken as 1) and character
    // cell; without line numbers the residues start at x = 0 and there is no margin. O(groups).
    void Recalc(std::uint64_t length, unsigned groupsPerLine, int cxChar, int cyChar, bool lineNumbers = true);

    std::uint64_t Length() const { return m_length; }
    unsigned Groups() const { return m_groups; }
    std::uint64_t ResiduesPerLine() const { return m_groups * kGroupLength; }
    // length / L + 1: a sequence filling its last line whole has a further, empty line for the caret.
    std::uint64_t Lines() const { return m_lines; }
    // Characters of the length written as "%d:" (2 for an empty sequence); 1 before the first layout.
    int NumberWidth() const { return m_numberWidth; }
    int CharWidth() const { return m_cxChar; }
    int CharHeight() const { return m_cyChar; }
    // Character column of each slot of a line, from the line's first character.
    const std::vector<int>& Columns() const { return m_columns; }
    // Characters of a line's residues from its first letter to the end of the last group.
    int LineCharacters() const;

    bool HasLineNumbers() const { return m_lineNumbers; }
    // Pixels of the whole document.
    QRect MarginRect() const; // (0, 0, (width + 1) x cell, lines x cell); empty without line numbers
    QRect TextRect() const;   // left (width + 3) x cell (0 without numbers); bottom (lines + 1) x cell
    long long LineTop(std::uint64_t line) const { return static_cast<long long>(line) * m_cyChar; }

    std::uint64_t LineOf(std::uint64_t index) const { return index / ResiduesPerLine(); }
    int SlotOf(std::uint64_t index) const { return static_cast<int>(index % ResiduesPerLine()); }
    std::uint64_t IndexOf(std::uint64_t line, int slot) const { return line * ResiduesPerLine() + slot; }
    // The highest slot the caret may take on that line: L - 1, or length mod L on the last line.
    int LastSlot(std::uint64_t line) const;
    // The slot whose column is nearest to a character column (the first of equals).
    int NearestSlot(int charColumn) const;
    // Top-left of the caret before residue index (0 to length), in pixels of the whole document.
    QPoint CaretPoint(std::uint64_t index) const;

    // "%.*d:" with the number width as precision: the number of that line's first residue.
    QString LineNumberText(std::uint64_t line) const;
    // The line's residues laid out in their groups, as drawn.
    std::string LineText(std::string_view sequence, std::uint64_t line) const;

    // Paints the band of lines first..last (inclusive) with the top of line `first` at y0 and the document's
    // x = 0 at x0: background, line numbers, residues, and the residues lo..hi (hi excluded) in the highlight
    // colours; lines past the last are not drawn. Screen and printer both paint through this. O(band).
    void PaintLines(fw::DC& dc, std::string_view sequence, std::uint64_t first, std::uint64_t last, int x0, int y0,
                    std::uint64_t lo, std::uint64_t hi, const SequenceColors& colors) const;
    // The selected residues lo..hi cut into display lines: the first starts at lo's slot; each residue is
    // followed by the group gap at the end of a group, else by the residue gap; a line ends after its last
    // group.
    std::vector<std::string> SplitIntoLines(std::string_view sequence, std::uint64_t lo, std::uint64_t hi) const;

private:
    // The parts PaintLines makes, in its order.
    // Margin strip and text background, reaching the row below the last line; nothing when the back colour is
    // transparent.
    void PaintBackground(fw::DC& dc, std::uint64_t first, std::uint64_t last, int x0, int y0,
                         const SequenceColors& colors) const;
    void PaintLineNumbers(fw::DC& dc, std::uint64_t first, std::uint64_t last, int x0, int y0,
                          const SequenceColors& colors) const;
    void PaintResidues(fw::DC& dc, std::string_view sequence, std::uint64_t first, std::uint64_t last, int x0, int y0,
                       const SequenceColors& colors) const;
    // The residues lo..hi (hi excluded) in the highlight colours, each line's piece from its first selected
    // slot; only the band's part of the selection is cut, however long the selection.
    void PaintSelection(fw::DC& dc, std::string_view sequence, std::uint64_t first, std::uint64_t last, int x0, int y0,
                        std::uint64_t lo, std::uint64_t hi, const SequenceColors& colors) const;

    std::uint64_t m_length = 0;
    unsigned m_groups = 1; // until the first layout takes the setting
    std::uint64_t m_lines = 1;
    int m_numberWidth = 1;
    int m_cxChar = 1;
    int m_cyChar = 1;
    bool m_lineNumbers = true;
    std::vector<int> m_columns;
};
