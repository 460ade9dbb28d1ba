// Guide tree: neighbour joining on the distance matrix, written as PHYLIP tree text in memory.
#include "AlignEngine.h"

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

    std::vector<double> columnSum(static_cast<std::size_t>(n) + 1, 0.0);
    int f = n;
    for (int c = 1; c <= n - 3; ++c) {
        double total = 0.0;
        for (int j = 2; j <= n; ++j)
            for (int i = 1; i < j; ++i) {
                d[j][i] = d[i][j];
                total += d[i][j];
            }
        // Each criterion needs the column sums; they are the same for every pair of the cycle.
        for (int i = 1; i <= n; ++i) {
            double sum = 0.0;
            for (int k = 1; k <= n; ++k)
                sum += d[k][i];
            columnSum[i] = sum;
        }

        const double fm2 = static_cast<double>(f - 2);
        double smallest = 99999.0;
        int a = 0, b = 0, firstA = 0, firstB = 0;
        for (int jj = 2; jj <= n; ++jj) {
            if (m_njJoined[jj] != 0)
                continue;
            for (int ii = 1; ii < jj; ++ii) {
                if (m_njJoined[ii] != 0)
                    continue;
                const double dij = d[ii][jj];
                const double s = columnSum[ii] + columnSum[jj] - 2.0 * dij;
                const double r = total - dij - s;
                const double criterion = (dij * fm2 + s + 2.0 * r) / (2.0 * fm2);
                if (criterion < smallest) {
                    smallest = criterion;
                    a = ii;
                    b = jj;
                }
                if (firstA == 0) {
                    firstA = ii;
                    firstB = jj;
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
        for (int j = 1; j <= n; ++j) {
            if (m_njJoined[j] != 0)
                continue;
            const double merged = (d[a][j] + d[b][j]) * 0.5;
            if (a < j)
                d[a][j] = merged;
            else if (a > j)
                d[j][a] = merged;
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
