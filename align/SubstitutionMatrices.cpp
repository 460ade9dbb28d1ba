// Expansion of a built-in table into the working score matrix indexed by residue code.
#include "AlignEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool IsKnownProteinMatrixFamily(std::string_view family) {
    return family == "blosum" || family == "pam" || family == "gonnet" || family == "id";
}

bool IsKnownDnaMatrixFamily(std::string_view family) {
    return family == "iub" || family == "simple";
}

// Entry k is the residue code of the table's k-th letter. A letter not in ResidueCodes gives npos,
// which becomes -1 as a short.
MatrixXref BuildMatrixXref(std::string_view order) {
    MatrixXref xref;
    xref.fill(-1);
    for (std::size_t k = 0; k < order.size() && k < xref.size(); ++k)
        xref[k] = static_cast<short>(ResidueCodes.find(order[k]));
    return xref;
}

void CAlignEngine::InitMatrixTables() {
    m_gapCode1 = 30;
    m_gapCode2 = 31;
    // Sets the bound of the table walk in ExpandMatrix at the size of ResidueCodes minus 2.
    m_maxResidueCode = static_cast<int>(ResidueCodes.size()) - 2;
    m_proteinXref = BuildMatrixXref(AminoMatrixOrder);
    m_nucleotideXref = BuildMatrixXref(NucleotideMatrixOrder);
}

// Builds the matrix by residue code from a stored triangle. Each pair whose letters both map to a
// code takes the next table entry times scale, mirrored across the diagonal. Returns 0 for an
// empty or short table or for fewer than three diagonal entries, and otherwise the letter count
// plus one.
int CAlignEngine::ExpandMatrix(MatrixTable table, const MatrixXref& xref, ScoreMatrix& matrix, bool keepNegative,
                               int scale, int& negMeanMismatch) const {
    for (auto& row : matrix)
        row.fill(0);
    if (table.empty())
        return 0;

    // Walk the stored triangle; codes the table lacks keep 0.
    std::size_t next = 0;
    int letters = 0;
    for (int i = 0; i <= m_maxResidueCode; ++i) {
        for (int j = 0; j <= i; ++j) {
            const int ti = xref[i], tj = xref[j];
            if (ti == -1 || tj == -1)
                continue;
            if (next >= table.size())
                return 0;
            const int value = table[next++] * scale;
            if (ti == tj) {
                matrix[ti][ti] = value;
                ++letters;
            } else {
                matrix[ti][tj] = value;
                matrix[tj][ti] = value;
            }
        }
    }
    if (letters < 3)
        return 0;

    std::int64_t sum = 0;
    for (int i = 0; i <= m_maxResidueCode; ++i)
        for (int j = 0; j < i; ++j)
            sum += matrix[i][j];
    // negMeanMismatch is minus the mean off-diagonal score over (letters − 2)(letters − 1)/2
    // pairs: 24 letters give 253 pairs, and a sum of −2530 gives 10.
    const float pairs = static_cast<float>((letters - 2) * (letters - 1)) * 0.5f;
    negMeanMismatch = -static_cast<int>(static_cast<float>(sum) / pairs);

    int smallest = std::numeric_limits<int>::max();
    for (int i = 0; i <= m_maxResidueCode; ++i)
        for (int j = 0; j <= i; ++j)
            smallest = std::min(smallest, matrix[i][j]);

    // Unless negatives are kept, the mapped letters are shifted up by the smallest entry so that
    // the lowest becomes 0: a smallest entry of −400 adds 400 everywhere.
    if (!keepNegative && smallest < 0) {
        for (int i = 0; i < letters; ++i)
            for (int j = 0; j < letters; ++j)
                matrix[xref[i]][xref[j]] -= smallest;
    }

    // Gaps score 0 against every code below m_gapCode1 and 1 against either gap code.
    for (int c = 0; c < m_gapCode1; ++c) {
        matrix[c][m_gapCode1] = matrix[m_gapCode1][c] = 0;
        matrix[c][m_gapCode2] = matrix[m_gapCode2][c] = 0;
    }
    matrix[m_gapCode1][m_gapCode1] = matrix[m_gapCode2][m_gapCode2] = 1;
    matrix[m_gapCode1][m_gapCode2] = matrix[m_gapCode2][m_gapCode1] = 1;
    return letters + 1;
}

// The transition score is the A/A match score times m_transitionWeight, with NaN giving 0: a match
// score of 1000 at weight 0.5 gives 500. kA through kU are the fixed codes of those letters.
void CAlignEngine::ApplyTransitionWeight(ScoreMatrix& matrix) const {
    // Transitions A/G and C/T (C/U) score a share of a match.
    const float weighted = static_cast<float>(matrix[0][0]) * m_transitionWeight;
    const int value = static_cast<int>(std::clamp<double>(std::isnan(weighted) ? 0.0 : weighted, -1e8, 1e8));
    constexpr int kA = 0, kC = 2, kG = 6, kT = 17, kU = 18;
    matrix[kA][kG] = matrix[kG][kA] = value;
    matrix[kC][kT] = matrix[kT][kC] = value;
    matrix[kC][kU] = matrix[kU][kC] = value;
}
