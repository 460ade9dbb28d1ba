// Output: the aligned rows as letters in output order, then the conservation line.
#include "AlignEngine.h"

#include <algorithm>
#include <cstdint>

namespace {

// Letter sets as bit masks over 'A'..'Z'.
std::uint32_t MaskOf(std::string_view letters) {
    // Letters outside 'A'..'Z', such as '-', add nothing; 'C' sets bit 2.
    std::uint32_t mask = 0;
    for (char c : letters)
        if (c >= 'A' && c <= 'Z')
            mask |= 1u << (c - 'A');
    return mask;
}

// A column fits a group when its letter mask has no bit outside the group's; S and T together fit
// "STA". The empty text ends the scan.
template <std::size_t N> bool AnyGroupHolds(const std::array<std::string_view, N>& groups, std::uint32_t column) {
    for (std::string_view group : groups) {
        if (group.empty())
            break;
        if ((column & ~MaskOf(group)) == 0)
            return true;
    }
    return false;
}

} // namespace

void CAlignEngine::CreateAlignmentOutput(int n) {
    m_outputIndex.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
    // The output width is the largest m_lengths entry, so every row is padded with '-' up to the
    // longest.
    int length = 0;
    for (int s = 1; s <= n; ++s)
        length = std::max(length, m_lengths[s]);
    m_output.clear();
    MakeOutputRows(m_output, m_outputIndex, length, n);
}

void CAlignEngine::MakeOutputRows(std::vector<std::string>& output, std::vector<int>& outputIndex, int length,
                                  int n) const {
    // Positions past the row's length or past its text read as the end mark, so a short row stops
    // there and keeps its '-' padding.
    const auto codeAt = [&](int s, int j) {
        const std::string& row = m_rows[s];
        if (j > m_lengths[s] || static_cast<std::size_t>(j) >= row.size())
            return static_cast<int>(kEndMarkCode);
        return static_cast<int>(static_cast<unsigned char>(row[static_cast<std::size_t>(j)]));
    };
    // With the default maximum 23, the gap codes 30 and 31 and the special codes 127 and above are
    // not residues, so they print as '-'.
    const auto isResidue = [&](int code) { return code <= m_maxResidueCode && code < 128; };

    for (int p = 1; p <= n; ++p) {
        const int s = m_outputOrder[p];
        std::string text(static_cast<std::size_t>(length), '-');
        // An order entry outside 1..n gives a row of '-' only, and that entry is still recorded in
        // outputIndex.
        if (s >= 1 && s <= n) {
            for (int j = 1; j <= length; ++j) {
                const int code = codeAt(s, j);
                if (code == kEndMarkCode)
                    break;
                if (isResidue(code))
                    text[static_cast<std::size_t>(j) - 1] = ResidueCodes[static_cast<std::size_t>(code)];
            }
        }
        output.push_back(std::move(text));
        outputIndex[static_cast<std::size_t>(p) - 1] = s;
    }

    // Conservation over the sequences in input order: '*' identical, ':' strong group, '.' weak group.
    std::string line(static_cast<std::size_t>(length), ' ');
    for (int j = 1; j <= length && n > 0; ++j) {
        bool gapped = false, identical = true;
        std::uint32_t letters = 0;
        const int first = codeAt(1, j);
        for (int s = 1; s <= n; ++s) {
            const int code = codeAt(s, j);
            // Any non-residue in a column, a gap or an end, makes the column gapped and leaves its
            // mark blank.
            if (!isResidue(code)) {
                gapped = true;
                break;
            }
            identical = identical && code == first;
            letters |= MaskOf(std::string_view(&ResidueCodes[static_cast<std::size_t>(code)], 1));
        }
        char mark = ' ';
        if (!gapped) {
            // Identical columns get '*' for nucleotides too; the group marks apply to protein
            // only.
            if (identical)
                mark = '*';
            else if (!m_isNucleotide && AnyGroupHolds(StrongConservationGroups, letters))
                mark = ':';
            else if (!m_isNucleotide && AnyGroupHolds(WeakConservationGroups, letters))
                mark = '.';
        }
        line[static_cast<std::size_t>(j) - 1] = mark;
    }
    output.push_back(std::move(line));
}
