// Guide tree: neighbour joining on the distance matrix, written as PHYLIP tree text in memory.
#include "AlignEngine.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Branch lengths below this size are written as 0.
constexpr double kShortestBranch = 0.0001;

double Trimmed(double length) {
    return std::fabs(length) < kShortestBranch ? 0.0 : length;
}

// A length as a stream writes it at precision 5 in the general format, whatever the locale.
std::string FormatLength(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 5);
    return std::string(buffer, result.ptr);
}

using SplitTable = std::vector<std::vector<unsigned char>>;

// The latest row from `below` - 1 down to 1 that marks the sequence; 0 when none does.
int LatestRowMarking(const SplitTable& splits, int below, int sequence) {
    for (int r = below - 1; r >= 1; --r)
        if (splits[r][sequence] != 0)
            return r;
    return 0;
}

} // namespace

void CAlignEngine::MakeGuideTree(int n) {
    SplitTable splits(static_cast<std::size_t>(n) + 1, std::vector<unsigned char>(static_cast<std::size_t>(n) + 1, 0));
    NeighbourJoiningTree(splits);
    WritePhylipTree(splits, n);
}

void CAlignEngine::NeighbourJoiningTree(SplitTable& splits) {
    const int n = static_cast<int>(splits.size()) - 1;
    auto& d = m_distances;
    m_njJoined.assign(static_cast<std::size_t>(n) + 1, 0);
    m_njHeight.assign(static_cast<std::size_t>(n) + 1, 0.0);
    m_njLeftBranch.assign(static_cast<std::size_t>(n) + 1, 0.0);
    m_njRightBranch.assign(static_cast<std::size_t>(n) + 1, 0.0);
    if (n < 4)
        return;

    // Marks the cluster a sequence stands for in row c: its latest earlier row, or the sequence alone.
    const auto markCluster = [&](int c, int s) {
        const int earlier = m_njHeight[s] > 0.0 ? LatestRowMarking(splits, c, s) : 0;
        if (earlier == 0) {
            splits[c][s] = 1;
            return;
        }
        for (int k = 1; k <= n; ++k)
            if (splits[earlier][k] != 0)
                splits[c][k] = 1;
    };

    // Rows and columns of joined clusters hold 0 and add nothing to a sum, so each cycle visits only the
    // clusters still open, in the order of their numbers: every sum adds the same values in the same order
    // as over the whole matrix. The matrix is kept symmetric, so rows are read in place of columns.
    std::vector<int> open(static_cast<std::size_t>(n));
    for (int s = 1; s <= n; ++s)
        open[static_cast<std::size_t>(s) - 1] = s;
    for (int j = 2; j <= n; ++j)
        for (int i = 1; i < j; ++i)
            d[j][i] = d[i][j];
    std::vector<double> columnSum(static_cast<std::size_t>(n) + 1, 0.0);
    int f = n;
    for (int c = 1; c <= n - 3; ++c) {
        const std::size_t count = open.size();
        double total = 0.0;
        for (std::size_t y = 1; y < count; ++y) {
            const double* rowJ = d[static_cast<std::size_t>(open[y])].data();
            for (std::size_t x = 0; x < y; ++x)
                total += rowJ[static_cast<std::size_t>(open[x])];
        }
        // Each criterion needs the column sums; they are the same for every pair of the cycle.
        // Four rows at a time, so four chains of additions overlap; each still adds in column order.
        std::size_t first = 0;
        for (; first + 4 <= count; first += 4) {
            const double* row0 = d[static_cast<std::size_t>(open[first])].data();
            const double* row1 = d[static_cast<std::size_t>(open[first + 1])].data();
            const double* row2 = d[static_cast<std::size_t>(open[first + 2])].data();
            const double* row3 = d[static_cast<std::size_t>(open[first + 3])].data();
            double sum0 = 0.0, sum1 = 0.0, sum2 = 0.0, sum3 = 0.0;
            for (std::size_t y = 0; y < count; ++y) {
                const std::size_t k = static_cast<std::size_t>(open[y]);
                sum0 += row0[k];
                sum1 += row1[k];
                sum2 += row2[k];
                sum3 += row3[k];
            }
            columnSum[static_cast<std::size_t>(open[first])] = sum0;
            columnSum[static_cast<std::size_t>(open[first + 1])] = sum1;
            columnSum[static_cast<std::size_t>(open[first + 2])] = sum2;
            columnSum[static_cast<std::size_t>(open[first + 3])] = sum3;
        }
        for (; first < count; ++first) {
            const double* row = d[static_cast<std::size_t>(open[first])].data();
            double sum = 0.0;
            for (std::size_t y = 0; y < count; ++y)
                sum += row[static_cast<std::size_t>(open[y])];
            columnSum[static_cast<std::size_t>(open[first])] = sum;
        }

        const double fm2 = static_cast<double>(f - 2);
        double smallest = 99999.0, bestNumerator = 0.0;
        int a = 0, b = 0;
        const int firstA = open[0], firstB = open[1];
        for (std::size_t y = 1; y < count; ++y) {
            const int jj = open[y];
            const std::vector<double>& rowJ = d[static_cast<std::size_t>(jj)];
            const double sumJ = columnSum[static_cast<std::size_t>(jj)];
            for (std::size_t x = 0; x < y; ++x) {
                const int ii = open[x];
                const double dij = rowJ[static_cast<std::size_t>(ii)];
                const double s = columnSum[static_cast<std::size_t>(ii)] + sumJ - 2.0 * dij;
                const double r = total - dij - s;
                // Division by the positive 2 (f - 2) keeps the order of the numerators, so a numerator
                // not below the best one's cannot give a smaller criterion and needs no division.
                const double numerator = dij * fm2 + s + 2.0 * r;
                if (a != 0 && !(numerator < bestNumerator))
                    continue;
                const double criterion = numerator / (2.0 * fm2);
                if (criterion < smallest) {
                    smallest = criterion;
                    bestNumerator = numerator;
                    a = ii;
                    b = jj;
                }
            }
        }
        // Distances too large (or not numbers) for the start value still join the first pair.
        if (a == 0) {
            a = firstA;
            b = firstB;
        }

        const double dab = d[a][b];
        const double da = (columnSum[a] - dab) / fm2;
        const double db = (columnSum[b] - dab) / fm2;
        const double x = (dab + da - db) * 0.5;
        m_njLeftBranch[c] = Trimmed(x - m_njHeight[a]);
        m_njRightBranch[c] = Trimmed(dab - x - m_njHeight[b]);

        std::fill(splits[c].begin(), splits[c].end(), 0);
        markCluster(c, a);
        markCluster(c, b);

        m_njHeight[a] = dab > 0.0 ? 0.5 * dab : 0.5 * 0.000001;
        m_njJoined[b] = 1;
        --f;
        open.erase(std::find(open.begin(), open.end(), b));
        for (const int j : open) {
            const double merged = (d[a][j] + d[b][j]) * 0.5;
            if (a != j)
                d[a][j] = d[j][a] = merged;
        }
        for (int k = 0; k <= n; ++k)
            d[b][k] = d[k][b] = 0.0;
    }

    // Three clusters remain: the top of the tree is a three-way split.
    int last[3] = {0, 0, 0};
    for (int s = 1, found = 0; s <= n && found < 3; ++s)
        if (m_njJoined[s] == 0)
            last[found++] = s;
    const int l1 = last[0], l2 = last[1], l3 = last[2];
    const double x = (d[l1][l2] + d[l1][l3] - d[l2][l3]) * 0.5;
    m_njLeftBranch[n - 2] = Trimmed(x - m_njHeight[l1]);
    m_njLeftBranch[n - 1] = Trimmed(d[l1][l2] - x - m_njHeight[l2]);
    m_njLeftBranch[n] = Trimmed(d[l1][l3] - x - m_njHeight[l3]);

    const int top = n - 2;
    std::fill(splits[top].begin(), splits[top].end(), 0);
    for (int part = 1; part <= 3; ++part) {
        const int s = last[part - 1];
        const int earlier = m_njHeight[s] > 0.0 ? LatestRowMarking(splits, top, s) : 0;
        if (earlier == 0) {
            splits[top][s] = static_cast<unsigned char>(part);
            continue;
        }
        for (int k = 1; k <= n; ++k)
            if (splits[earlier][k] != 0)
                splits[top][k] = static_cast<unsigned char>(part);
    }
}

void CAlignEngine::WritePhylipTree(SplitTable& splits, int n) {
    m_guideTreeText = "(\n";
    WritePhylipNode(splits, n - 2, 1, n);
    m_guideTreeText += ":" + FormatLength(m_njLeftBranch[n - 2]) + ",\n";
    WritePhylipNode(splits, n - 2, 2, n);
    m_guideTreeText += ":" + FormatLength(m_njLeftBranch[n - 1]) + ",\n";
    WritePhylipNode(splits, n - 2, 3, n);
    m_guideTreeText += ":" + FormatLength(m_njLeftBranch[n]) + ")";
    m_guideTreeText += ";\n";
}

void CAlignEngine::WritePhylipNode(SplitTable& splits, int row, int part, int n) {
    const bool top = row == n - 2;
    // Writes the cluster of the first sequence still marked `part` in the row: a leaf or a subtree.
    const auto writeSide = [&]() {
        int s = 1;
        while (s <= n && splits[row][s] != part)
            ++s;
        if (s > n)
            return;
        const int below = LatestRowMarking(splits, row, s);
        if (below == 0) {
            splits[row][s] = 0;
            m_guideTreeText += m_names[s];
            return;
        }
        for (int k = 1; k <= n; ++k)
            if (splits[below][k] != 0)
                splits[row][k] = 0;
        WritePhylipNode(splits, below, 1, n);
    };

    if (!top)
        m_guideTreeText += "(\n";
    writeSide();
    if (top)
        return;
    m_guideTreeText += ":" + FormatLength(m_njLeftBranch[row]) + ",\n";
    writeSide();
    m_guideTreeText += ":" + FormatLength(m_njRightBranch[row]) + ")\n";
}
