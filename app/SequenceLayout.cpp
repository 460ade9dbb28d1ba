/*
 * Lays out a sequence as numbered lines of residue groups in a fixed-width cell grid and paints
 * bands of those lines. Recalc must run first: it fixes the group count, the cell size and the
 * number width, and builds m_columns, the character column of each slot on a line. Caret
 * placement, hit-testing and selection painting read m_columns. FontOnWholePixels makes the drawn
 * font's advance match the whole-pixel cells. PaintLines draws a band in four passes.
 */
#include "SequenceLayout.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

// Measures 'A' with letter spacing reset, rounds its advance to a whole pixel (at least 1) and
// adds the difference back as absolute spacing. For example, an advance of 7.4 becomes 7 with
// spacing -0.4, so text lands on the integer cell columns the layout uses.
QFont FontOnWholePixels(const QFont& font, const QPaintDevice* device) {
    QFont snapped = font;
    snapped.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const qreal advance = QFontMetricsF(snapped, const_cast<QPaintDevice*>(device)).horizontalAdvance(QLatin1Char('A'));
    const qreal whole = std::max<qreal>(1, std::round(advance));
    if (std::abs(whole - advance) > 1e-6)
        snapped.setLetterSpacing(QFont::AbsoluteSpacing, whole - advance);
    return snapped;
}

// Appends to out without clearing it. Each residue is followed by residueGap blanks, and each full
// group also by groupGap blanks, so the text ends in blanks. A groupLength of 0 is taken as 1 to
// keep the modulo defined.
void FormatSequenceText(std::string& out, std::string_view sequence, std::uint64_t length, std::uint64_t groupLength,
                        std::uint64_t groupGap, std::uint64_t residueGap) {
    length = std::min<std::uint64_t>(length, sequence.size());
    if (groupLength == 0)
        groupLength = 1;
    out.reserve(out.size() + length * (1 + residueGap) + length / groupLength * groupGap);
    for (std::uint64_t i = 0; i < length; ++i) {
        out.push_back(sequence[i]);
        if ((i + 1) % groupLength == 0)
            out.append(groupGap, ' ');
        out.append(residueGap, ' ');
    }
}

// Cell sizes and the group count are held at least 1, so neither a line nor a character has zero
// width.
void SequenceLayout::Recalc(std::uint64_t length, unsigned groupsPerLine, int cxChar, int cyChar, bool lineNumbers) {
    m_length = length;
    m_lineNumbers = lineNumbers;
    m_groups = std::max(1u, groupsPerLine);
    m_cxChar = std::max(1, cxChar);
    m_cyChar = std::max(1, cyChar);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, length).ptr;
    // The digits of the length plus one: a length of 12345 gives 6, and LineNumberText pads every
    // number to that many digits.
    m_numberWidth = static_cast<int>(end - digits) + 1; // the colon
    m_columns.clear();
    m_columns.reserve(ResiduesPerLine());
    // Slot columns in characters: with groups of 10, a group gap of 1 and no residue gap, slots 0
    // to 9 take columns 0 to 9 and slot 10 takes column 11.
    std::uint64_t column = 0;
    for (unsigned g = 0; g < m_groups; ++g) {
        for (std::uint64_t r = 0; r < kGroupLength; ++r) {
            m_columns.push_back(static_cast<int>(column));
            column += 1 + kResidueGap;
        }
        column += kGroupGap - kResidueGap;
    }
    // One line more than the full lines, so a length that fills its last line exactly still has a
    // line after it, and an empty sequence has one line.
    m_lines = length / ResiduesPerLine() + 1;
}

int SequenceLayout::LineCharacters() const {
    // Characters from a line's first residue to its last, with no gap after the last group. Five
    // groups of 10 with a group gap of 1 and no residue gap give 54.
    return static_cast<int>(m_groups * (kGroupLength + (kGroupLength - 1) * kResidueGap) + (m_groups - 1) * kGroupGap);
}

QRect SequenceLayout::MarginRect() const {
    if (!m_lineNumbers)
        return QRect();
    // Clamped because the line count times the row height can pass INT_MAX for a long sequence.
    const long long bottom = std::min<long long>(static_cast<long long>(m_lines) * m_cyChar, INT_MAX);
    return QRect(0, 0, (m_numberWidth + 1) * m_cxChar, static_cast<int>(bottom));
}

QRect SequenceLayout::TextRect() const {
    const int left = m_lineNumbers ? (m_numberWidth + 3) * m_cxChar : 0;
    const long long right = left + static_cast<long long>(m_cxChar) * LineCharacters();
    // One row more than m_lines, for the background-only row. QRect's two-point form is inclusive,
    // hence the 1 taken off each edge.
    const long long bottom = (static_cast<long long>(m_lines) + 1) * m_cyChar;
    return QRect(QPoint(left, 0), QPoint(static_cast<int>(std::min<long long>(right, INT_MAX)) - 1,
                                         static_cast<int>(std::min<long long>(bottom, INT_MAX)) - 1));
}

int SequenceLayout::LastSlot(std::uint64_t line) const {
    // On the last line, this is the slot just after the final residue. At 50 a line, 120 residues
    // give 20, and 100 give 0 on the empty third line.
    if (line + 1 >= m_lines)
        return static_cast<int>(m_length % ResiduesPerLine());
    return static_cast<int>(ResiduesPerLine()) - 1;
}

int SequenceLayout::NearestSlot(int charColumn) const {
    int best = 0;
    int bestDistance = INT_MAX;
    // A linear search in which only a strictly smaller distance replaces the best. On a tie the
    // lower slot wins, and a column in a gap goes to the nearer residue.
    for (int slot = 0; slot < static_cast<int>(m_columns.size()); ++slot) {
        const int distance = std::abs(m_columns[slot] - charColumn);
        if (distance < bestDistance) {
            best = slot;
            bestDistance = distance;
        }
    }
    return best;
}

QPoint SequenceLayout::CaretPoint(std::uint64_t index) const {
    const std::uint64_t line = LineOf(index);
    const int slot = SlotOf(index);
    return QPoint(TextRect().left() + m_columns[slot] * m_cxChar,
                  static_cast<int>(std::min<long long>(LineTop(line), INT_MAX)));
}

QString SequenceLayout::LineNumberText(std::uint64_t line) const {
    // The 1-based index of the line's first residue.
    QString number = QString::number(line * ResiduesPerLine() + 1);
    const int digits = m_numberWidth; // "%.*d": at least that many digits
    if (number.size() < digits)
        number.prepend(QString(digits - number.size(), QLatin1Char('0')));
    return number + QLatin1Char(':');
}

std::string SequenceLayout::LineText(std::string_view sequence, std::uint64_t line) const {
    std::string out;
    const std::uint64_t start = IndexOf(line, 0);
    if (start >= sequence.size())
        return out;
    const std::uint64_t count = std::min<std::uint64_t>(ResiduesPerLine(), sequence.size() - start);
    FormatSequenceText(out, sequence.substr(start), count, kGroupLength, kGroupGap, kResidueGap);
    return out;
}

std::vector<std::string> SequenceLayout::SplitIntoLines(std::string_view sequence, std::uint64_t lo,
                                                        std::uint64_t hi) const {
    std::vector<std::string> lines;
    hi = std::min<std::uint64_t>(hi, sequence.size());
    if (lo >= hi)
        return lines;
    std::string piece;
    const std::uint64_t perLine = ResiduesPerLine();
    for (std::uint64_t i = lo; i < hi; ++i) {
        piece.push_back(sequence[i]);
        // The slot comes from the absolute index, so a range that starts mid-line still breaks
        // where the drawn lines break.
        const std::uint64_t slot = i % perLine;
        if ((slot + 1) % kGroupLength == 0)
            piece.append(kGroupGap, ' ');
        else
            piece.append(kResidueGap, ' ');
        if (slot + 1 == perLine) {
            lines.push_back(std::move(piece));
            piece.clear();
        }
    }
    if (!piece.empty())
        lines.push_back(std::move(piece));
    return lines;
}

void SequenceLayout::PaintBackground(fw::DC& dc, std::uint64_t first, std::uint64_t last, int x0, int y0,
                                     const SequenceColors& colors) const {
    // The text area reaches one row below the last line; that row is background only.
    last = std::min(last, m_lines);
    // A transparent background leaves what is already on the device, so nothing is filled.
    if (first > last || colors.back.alpha() == 0)
        return;
    const QRect text = TextRect();
    const int bandHeight = static_cast<int>(last - first + 1) * m_cyChar;
    dc.FillSolidRect(QRect(x0, y0, text.left(), bandHeight), colors.margin);
    dc.FillSolidRect(QRect(x0 + text.left(), y0, text.width(), bandHeight), colors.back);
}

void SequenceLayout::PaintLineNumbers(fw::DC& dc, std::uint64_t first, std::uint64_t last, int x0, int y0,
                                      const SequenceColors& colors) const {
    if (!m_lineNumbers)
        return;
    last = std::min(last, m_lines - 1);
    dc.SetBkMode(fw::BkMode::Opaque);
    dc.SetTextColor(colors.numbers);
    dc.SetBkColor(colors.margin);
    for (std::uint64_t line = first; line <= last; ++line)
        dc.TextOut(x0, y0 + static_cast<int>(line - first) * m_cyChar, LineNumberText(line));
}

void SequenceLayout::PaintResidues(fw::DC& dc, std::string_view sequence, std::uint64_t first, std::uint64_t last,
                                   int x0, int y0, const SequenceColors& colors) const {
    last = std::min(last, m_lines - 1);
    const int left = TextRect().left();
    // With a transparent background the letters are drawn over what PaintBackground left, without
    // a cell fill of their own.
    dc.SetBkMode(colors.back.alpha() == 0 ? fw::BkMode::Transparent : fw::BkMode::Opaque);
    dc.SetTextColor(colors.text);
    dc.SetBkColor(colors.back);
    for (std::uint64_t line = first; line <= last; ++line) {
        std::string residues = LineText(sequence, line);
        while (!residues.empty() && residues.back() == ' ')
            residues.pop_back(); // a word break drops the blank after a line's last group
        if (!residues.empty())
            dc.TextOut(x0 + left, y0 + static_cast<int>(line - first) * m_cyChar,
                       QString::fromLatin1(residues.data(), static_cast<qsizetype>(residues.size())));
    }
}

void SequenceLayout::PaintSelection(fw::DC& dc, std::string_view sequence, std::uint64_t first, std::uint64_t last,
                                    int x0, int y0, std::uint64_t lo, std::uint64_t hi,
                                    const SequenceColors& colors) const {
    last = std::min(last, m_lines - 1);
    hi = std::min<std::uint64_t>(hi, sequence.size());
    if (lo >= hi || first > last)
        return;
    const std::uint64_t perLine = ResiduesPerLine();
    const std::uint64_t from = std::max(lo, IndexOf(first, 0));
    const std::uint64_t to = std::min(hi, IndexOf(last + 1, 0));
    if (from >= to)
        return;
    dc.SetBkMode(fw::BkMode::Opaque);
    dc.SetTextColor(colors.highlightText);
    dc.SetBkColor(colors.highlight);
    std::uint64_t index = from;
    // Each piece keeps its trailing blanks, so the highlight runs across the gaps between selected
    // residues. After the first piece, each piece starts at its line's first residue.
    for (const std::string& piece : SplitIntoLines(sequence, from, to)) {
        const QPoint at = CaretPoint(index);
        const std::uint64_t line = LineOf(index);
        dc.TextOut(x0 + at.x(), y0 + static_cast<int>(line - first) * m_cyChar,
                   QString::fromLatin1(piece.data(), static_cast<qsizetype>(piece.size())));
        index = (line + 1) * perLine;
    }
}

void SequenceLayout::PaintLines(fw::DC& dc, std::string_view sequence, std::uint64_t first, std::uint64_t last, int x0,
                                int y0, std::uint64_t lo, std::uint64_t hi, const SequenceColors& colors) const {
    // The background is painted first and the selection last, so highlighted residues are drawn
    // over their ordinary text.
    PaintBackground(dc, first, last, x0, y0, colors);
    PaintLineNumbers(dc, first, last, x0, y0, colors);
    PaintResidues(dc, sequence, first, last, x0, y0, colors);
    PaintSelection(dc, sequence, first, last, x0, y0, lo, hi, colors);
}
