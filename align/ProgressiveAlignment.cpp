// Progressive stage: runs the alignment steps along the guide tree, delays divergent sequences, and adds
// them one by one at the end; the order of joining is the output order.
#include "AlignEngine.h"

#include "ParallelTeam.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>

namespace {

// Bounds a similarity to ±1e6 and then truncates it toward zero, so the cast to int stays in
// range: 87.9 gives 87 and -0.5 gives 0.
int TruncatedPercent(double similarity) {
    return static_cast<int>(std::clamp(similarity, -1e6, 1e6));
}

} // namespace

// Returns 0 when a guide tree is needed (more than three sequences) but cannot be read, -1 when
// any alignment step fails, and n otherwise. Weights and similarities must be ready before the
// steps, because both the steps and the late additions read m_sequenceWeights and the percent
// similarities in m_distances.
int CAlignEngine::ProgressiveAlign() {
    const int n = m_sequenceCount;
    if (n > 3 && !ReadTree(n))
        return 0;
    CalcSequenceWeights(n, m_sequenceWeights);
    CalcSimilarities(n);

    const std::size_t entries = static_cast<std::size_t>(n) + 1;
    // bestSimilarity[s] is the highest similarity of s to any other sequence, in truncated
    // percent; index 0 is unused and stays 0. It decides which sequences are divergent: a sequence
    // at or below m_divergenceCutoff takes part in no tree step.
    std::vector<int> bestSimilarity(entries, 0);
    for (int s = 1; s <= n; ++s)
        for (int t = 1; t <= n; ++t)
            if (t != s)
                bestSimilarity[s] = std::max(bestSimilarity[s], TruncatedPercent(m_distances[s][t]));

    // Each step is a row of n+1 marks: 0 for a sequence not in the step, and 1 or 2 for its two
    // groups. The table is sized here because CreateAlignmentSets only reallocates a smaller one,
    // and it leaves room for up to n steps.
    m_alignmentSets.assign(entries, std::vector<int>(entries, 0));
    CreateAlignmentSets(n);
    std::vector<int> joined(entries, 0);
    int joinedCount = 0;
    // With alignment-order output, position k of m_outputOrder receives the k-th sequence to join;
    // otherwise each sequence keeps its own place. joinedCount never passes n, so the index stays
    // within the n+1 entries.
    const auto join = [&](int s) {
        joined[s] = 1;
        ++joinedCount;
        if (m_outputInAlignmentOrder == 1)
            m_outputOrder[joinedCount] = s;
        else
            m_outputOrder[s] = s;
    };

    // Joins first, in step order: who joins at which step, and so the output order, depends on nothing a step
    // computes. A sequence of a step has joined by then exactly when it joins in the steps at all (its best
    // similarity does not change), so every step may read the flags as they stand after the last. A step
    // waits for the steps before it that aligned any of its sequences: its level is one more than theirs, so
    // the steps of one level have disjoint groups.
    const int steps = m_alignmentSetCount;
    std::vector<std::vector<int>> levels; // step numbers
    std::vector<std::size_t> sequenceLevel(entries, 0);
    for (int k = 1; k <= steps; ++k) {
        const std::vector<int>& set = m_alignmentSets[k];
        int stepEntries = 0;
        // Only sequences above the cutoff count. The divergent ones of the step stay unjoined and
        // wait for the late additions.
        for (int s = 1; s <= n; ++s)
            if (set[s] != 0 && bestSimilarity[s] > m_divergenceCutoff) {
                ++stepEntries;
                if (joined[s] == 0)
                    join(s);
            }
        // A step with none of them aligns nothing and gets no level.
        if (stepEntries == 0)
            continue;
        // Example: step 1 {1,2} and step 2 {3,4} both find level 0 and run together. Step 3
        // {1,2,3,4} finds sequence level 1, so it runs after them at level 1.
        std::size_t level = 0;
        for (int s = 1; s <= n; ++s)
            if (set[s] != 0 && joined[s] != 0)
                level = std::max(level, sequenceLevel[s]);
        for (int s = 1; s <= n; ++s)
            if (set[s] != 0 && joined[s] != 0)
                sequenceLevel[s] = level + 1;
        // Levels grow one at a time. Every sequence level was set to some existing level plus one,
        // so level is at most levels.size().
        if (level == levels.size())
            levels.emplace_back();
        levels[level].push_back(k);
    }
    if (AlignLevels(levels, joined) < 0)
        return -1;

    // Late additions: each remaining sequence joins everything aligned so far, the closest first.
    const std::vector<int> treeWeights = m_sequenceWeights;
    while (joinedCount < n) {
        // Similarities are recomputed against joined sequences only, starting from 1. That way
        // every unjoined sequence beats the starting highest of 0, and b is always found here.
        // Before anyone has joined, the values from the tree pass stay.
        if (joinedCount > 0) {
            for (int s = 1; s <= n; ++s) {
                if (joined[s] != 0)
                    continue;
                bestSimilarity[s] = 1;
                for (int t = 1; t <= n; ++t)
                    if (joined[t] != 0)
                        bestSimilarity[s] = std::max(bestSimilarity[s], TruncatedPercent(m_distances[s][t]));
            }
        }
        // The strict > keeps the lowest-numbered sequence among equals.
        int b = 0, highest = 0;
        for (int s = 1; s <= n; ++s)
            if (joined[s] == 0 && bestSimilarity[s] > highest) {
                highest = bestSimilarity[s];
                b = s;
            }
        // Nobody to pick (nothing joined and no similarity above 0): the next in input order joins.
        if (b == 0)
            for (int s = 1; s <= n && b == 0; ++s)
                if (joined[s] == 0)
                    b = s;

        // Each joined sequence is weighted by its tree weight times its similarity to b, then
        // scaled to percents of the sum with a floor of 1. Example: weights 50 and 30 with
        // similarities 80 and 40 give 4000 and 1200; the sum is 5200, so the weights become 76 and
        // 23.
        std::int64_t sum = 0;
        std::vector<std::int64_t> scaled(entries, 0);
        for (int s = 1; s <= n; ++s)
            if (joined[s] != 0) {
                scaled[s] = TruncateScore(static_cast<double>(treeWeights[s - 1]) * m_distances[s][b]);
                sum += scaled[s];
            }
        // When the sum is not positive, including when no sequence has joined at all, every joined
        // sequence gets 100/n, at least 1.
        if (sum <= 0) {
            std::fill(scaled.begin(), scaled.end(), 1);
            sum = n;
        }
        std::vector<int> group(entries, 0);
        for (int s = 1; s <= n; ++s)
            if (joined[s] != 0) {
                m_sequenceWeights[s - 1] = static_cast<int>(std::max<std::int64_t>(scaled[s] * 100 / sum, 1));
                group[s] = 1;
            }
        // b must join before AlignProfiles, which drops every unjoined sequence from the groups.
        // When nothing had joined yet, group 1 is empty and the call aligns nothing, so b just
        // joins alone.
        group[b] = 2;
        join(b);
        if (AlignProfiles(group, joined) < 0)
            return -1;
    }
    return n;
}

// Runs the levels in order and the steps within a level side by side. This relies on the steps of
// one level having disjoint groups, so no two steps touch the same rows. Returns -1 when any step
// fails and 1 otherwise.
int CAlignEngine::AlignLevels(const std::vector<std::vector<int>>& levels, const std::vector<int>& joined) {
    const int steps = m_alignmentSetCount;
    // From this thread only (member 0 of a team), so that the progress climbs: the count of steps begun.
    const auto report = [&](int begun) {
        SetStatus("Multiple alignment: Aligning group " + std::to_string(begun) + " of " + std::to_string(steps));
        // 100LL keeps 100 × begun from overflowing int. report is only reached when there is at
        // least one step, so steps is never 0 here.
        SetProgress(static_cast<int>(100LL * begun / steps));
    };
    std::vector<ProfileWork> works; // one per member of the team, kept from level to level
    int begun = 0;
    for (const std::vector<int>& level : levels) {
        const auto count = static_cast<int>(level.size());
        if (count == 1) {
            // Alone on the engine's own work, its loops and forks free to use the whole team.
            report(++begun);
            if (AlignProfiles(m_alignmentSets[level[0]], joined) < 0)
                return -1;
            continue;
        }
        // The team has no more members than the level has steps.
        const int threads = std::min(count, ParallelThreads());
        // works only grows and is indexed by member. Each member therefore reuses its own buffers
        // from level to level, and no two members share one.
        if (static_cast<int>(works.size()) < threads)
            works.resize(static_cast<std::size_t>(threads));
        // next hands out step indices: each fetch_add claims one index, and a member stops at the
        // first index that is not below count.
        std::atomic<int> next{0};
        std::atomic<bool> failed{false};
        ParallelTeam(threads, [&](int member, int) {
            ProfileWork& work = works[static_cast<std::size_t>(member)];
            for (int i = next.fetch_add(1, std::memory_order_relaxed); i < count;
                 i = next.fetch_add(1, std::memory_order_relaxed)) {
                // Member 0 claims rising indices, so the reported count only climbs, even though
                // other members may already have begun later steps.
                if (member == 0)
                    report(begun + i + 1);
                int result = 0;
                try {
                    result = AlignProfiles(work, m_alignmentSets[level[static_cast<std::size_t>(i)]], joined);
                } catch (...) {
                    // Setting next to count stops the other members from claiming more steps
                    // before the exception leaves this member.
                    next.store(count, std::memory_order_relaxed);
                    throw;
                }
                // A failed step also stops the claiming; steps already begun still finish.
                if (result < 0) {
                    failed.store(true, std::memory_order_relaxed);
                    next.store(count, std::memory_order_relaxed);
                }
            }
        });
        if (failed.load(std::memory_order_relaxed))
            return -1;
        begun += count;
    }
    // Closes at 100 percent, since member 0 may not have begun the last steps.
    if (steps > 0)
        report(steps);
    return 1;
}

// Turns distances into percent similarities in m_distances, kept symmetric with a zero diagonal.
// With a tree, the distance is clamped to 0.01..1, so similarities run from 0 to 99. Example:
// branch sums of 0.12 and 0.18 give a distance of 0.30 and so a similarity of 70.
int CAlignEngine::CalcSimilarities(int n) {
    auto& d = m_distances;
    if (n > 3) {
        // The distance of two sequences along the guide tree: each leaf's branch lengths summed upwards, in
        // that order, up to the first node above both, found by depth.
        const auto leafOf = [&](int s) { return m_sequenceLeaves[static_cast<std::size_t>(s) - 1]; };
        std::vector<int> depth(static_cast<std::size_t>(n) + 1, 0);
        // depth[s] counts the ancestors of leaf s. The walk below needs it to lift the deeper leaf
        // first.
        for (int s = 1; s <= n; ++s)
            for (const node* p = leafOf(s)->parent; p != nullptr; p = p->parent)
                ++depth[s];
        for (int s = 1; s <= n; ++s) {
            for (int t = s + 1; t <= n; ++t) {
                const node* p = leafOf(s);
                const node* q = leafOf(t);
                float fromS = 0.0f, fromT = 0.0f;
                for (int k = depth[s]; k > depth[t]; --k, p = p->parent)
                    fromS += p->dist;
                for (int k = depth[t]; k > depth[s]; --k, q = q->parent)
                    fromT += q->dist;
                // Once at equal depth, both walkers climb in step and stop where they meet; this
                // only ends if both leaves lie under one root.
                while (p != q) {
                    fromS += p->dist;
                    p = p->parent;
                    fromT += q->dist;
                    q = q->parent;
                }
                const float distance = std::clamp(fromS + fromT, 0.01f, 1.0f);
                const float similarity = 100.0f - 100.0f * distance;
                d[s][t] = d[t][s] = static_cast<double>(similarity);
            }
        }
    } else {
        // Without a tree, the matrix already holds distances and is converted in place without
        // clamping: a distance of 0.2 becomes 80.
        for (int s = 1; s <= n; ++s)
            for (int t = s + 1; t <= n; ++t)
                d[s][t] = d[t][s] = 100.0 - 100.0 * d[s][t];
    }
    for (int s = 1; s <= n; ++s)
        d[s][s] = 0.0;
    return 1;
}

// Picks the table for one step from the matrix family and p, the highest similarity between the
// groups. Returns false for an unknown family and leaves table unset. scale multiplies the table
// entries in ExpandMatrix (10 for gonnet, 100 otherwise), and factor scales the gap costs.
// Example: blosum at p = 70 gives Blosum62 with factor (3.5 − 2.5) × 0.5 = 0.5; gonnet at p = 50
// gives Gonnet80 with (2.5 − 1.5) × 0.75 = 0.75.
bool CAlignEngine::SelectGroupTable(MatrixTable& table, int& scale, float& factor, double p) const {
    scale = 100;
    factor = 0.75f;
    if (m_isNucleotide) {
        if (m_dnaMatrix == "iub") {
            table = IubNucleotideMatrix;
            factor = 1.0f;
        } else if (m_dnaMatrix == "simple") {
            table = SimpleNucleotideMatrix;
            factor = 0.66f;
        } else {
            return false;
        }
        return true;
    }
    const bool distances = m_treeHasDistances;
    // Without tree distances, and for the pam and id families, the factor stays 0.75.
    double f = 0.75;
    if (m_proteinMatrix == "blosum") {
        if (!distances) {
            table = Blosum40Matrix;
        } else if (p > 80.0) {
            table = Blosum80Matrix;
            f = (p / 20.0 - 3.5) * 0.5;
        } else if (p > 60.0) {
            table = Blosum62Matrix;
            f = (p / 20.0 - 2.5) * 0.5;
        } else if (p > 30.0) {
            table = Blosum45Matrix;
            f = (p / 30.0 - static_cast<double>(0.4f)) * 0.5;
        } else if (p > 10.0) {
            table = Blosum30Matrix;
            f = p / 30.0 * 0.75;
        } else {
            table = Blosum30Matrix;
            f = 0.225;
        }
    } else if (m_proteinMatrix == "pam") {
        if (!distances)
            table = Pam120Matrix;
        else if (p > 80.0)
            table = Pam20Matrix;
        else if (p > 60.0)
            table = Pam60Matrix;
        else if (p > 40.0)
            table = Pam120Matrix;
        else
            table = Pam350Matrix;
    } else if (m_proteinMatrix == "gonnet") {
        scale = 10;
        if (!distances) {
            table = Gonnet120Matrix;
        } else if (p > 65.0) {
            table = Gonnet40Matrix;
            f = (p / 65.0 - 0.5) * 0.75;
        } else if (p > 45.0) {
            table = Gonnet80Matrix;
            f = (p / 20.0 - 1.5) * 0.75;
        } else if (p > 35.0) {
            table = Gonnet120Matrix;
            f = (p / 10.0 - 2.5) * 0.75;
        } else if (p > 25.0) {
            table = Gonnet160Matrix;
            f = (p / 10.0 - 1.5) * 0.75;
        } else if (p > 15.0) {
            table = Gonnet250Matrix;
            f = (p / 10.0 - 0.5) * 0.75;
        } else {
            table = Gonnet350Matrix;
            f = 0.375;
        }
    } else if (m_proteinMatrix == "id") {
        table = IdentityMatrix;
    } else {
        return false;
    }
    factor = static_cast<float>(f);
    return true;
}

// Aligns the joined sequences of group 1 against those of group 2 and writes the gapped rows back
// into m_rows. group is taken by copy because it is changed here. Returns 0 without touching any
// rows when either group is empty, -1 when no matrix can be built, and otherwise the score divided
// by 100, bounded to 0..1e9.
int CAlignEngine::AlignProfiles(ProfileWork& work, std::vector<int> group, const std::vector<int>& joined) {
    const int n = m_sequenceCount;
    work.m_workRows.clear();
    work.m_workLengths.clear();
    int size1 = 0, size2 = 0;
    for (int s = 1; s <= n; ++s) {
        // Unjoined sequences, such as divergent ones still waiting, take no part.
        if (joined[s] == 0)
            group[s] = 0;
        size1 += group[s] == 1 ? 1 : 0;
        size2 += group[s] == 2 ? 1 : 0;
    }
    if (size1 == 0 || size2 == 0)
        return 0;
    // The larger group becomes the score profile.
    work.m_groupsSwapped = size2 > size1;
    // Groups of equal size keep their order; m_groupsSwapped records the swap for the later
    // stages.
    if (work.m_groupsSwapped) {
        for (int s = 1; s <= n; ++s)
            group[s] = group[s] == 1 ? 2 : group[s] == 2 ? 1 : 0;
        std::swap(size1, size2);
    }
    work.m_groupSize1 = size1;
    work.m_groupSize2 = size2;

    // Only proteins choose their table by similarity; p is the highest similarity of any pair
    // across the two groups.
    double p = 0.0;
    if (!m_isNucleotide)
        for (int s = 1; s <= n; ++s)
            if (group[s] == 1)
                for (int t = 1; t <= n; ++t)
                    if (group[t] == 2)
                        p = std::max(p, m_distances[s][t]);
    MatrixTable table;
    int scale = 100;
    float factor = 1.0f;
    const std::string& family = m_isNucleotide ? m_dnaMatrix : m_proteinMatrix;
    if (!SelectGroupTable(table, scale, factor, p) ||
        ExpandMatrix(table, m_isNucleotide ? m_nucleotideXref : m_proteinXref, work.m_scoreMatrix, m_keepNegativeScores,
                     scale, work.m_negMeanMismatch) == 0) {
        std::cerr << "Error: matrix " << family << " not found\n";
        return -1;
    }
    // This runs after expansion, because it reads the match score of the expanded matrix.
    if (m_isNucleotide)
        ApplyTransitionWeight(work.m_scoreMatrix);

    // Work rows: group 1 in sequence order, then group 2.
    std::vector<int> members, weights;
    for (int label = 1; label <= 2; ++label)
        for (int s = 1; s <= n; ++s)
            if (group[s] == label) {
                members.push_back(s);
                const std::string& row = m_rows[s];
                const int length = m_lengths[s];
                // Rows are stored from position 1, so substr(1, length) takes just the residues,
                // and each work row ends in kWorkRowEndCode.
                work.m_workRows.push_back(row.substr(1, static_cast<std::size_t>(length)) +
                                          static_cast<char>(kWorkRowEndCode));
                work.m_workLengths.push_back(length);
                weights.push_back(m_sequenceWeights[static_cast<std::size_t>(s) - 1]);
            }
    // Both groups are non-empty here, so neither range is empty. Each profile is as long as the
    // longest row of its group.
    work.m_profileLength1 = *std::max_element(work.m_workLengths.begin(), work.m_workLengths.begin() + size1);
    work.m_profileLength2 = *std::max_element(work.m_workLengths.begin() + size1, work.m_workLengths.end());
    work.m_maxAlignLength = work.m_profileLength1 + work.m_profileLength2 + 2;

    // Length factor: a group much shorter than the other opens and extends gaps more dearly.
    const auto residues = [&](int first, int last) {
        int most = 0;
        for (int r = first; r <= last; ++r) {
            int count = 0;
            for (int c = 0; c < work.m_workLengths[r]; ++c) {
                const int code = static_cast<unsigned char>(work.m_workRows[r][c]);
                if (code != m_gapCode1 && code != m_gapCode2)
                    ++count;
            }
            most = std::max(most, count);
        }
        return most;
    };
    const int residues1 = residues(0, size1 - 1);
    const int residues2 = residues(size1, size1 + size2 - 1);
    double lengthFactor = 1.0;
    // ratio is at most 1, so the factor is at least 1; it is then rounded with .5 going down.
    // Residue counts of 100 and 300 give 1 − ln(1/3) ≈ 2.10 and so 2; 100 and 1000 give 3.30 and
    // so 3; equal counts give 1.
    if (residues1 > 0 && residues2 > 0) {
        const float ratio =
            static_cast<float>(std::min(residues1, residues2)) / static_cast<float>(std::max(residues1, residues2));
        lengthFactor = 1.0 - std::log(static_cast<double>(ratio));
        const double whole = std::floor(lengthFactor);
        lengthFactor = lengthFactor - whole > 0.5 ? whole + 1.0 : whole;
    }

    if (m_isNucleotide) {
        // Nucleotide gap costs take factor but no length factor, and are the same for both groups.
        work.m_gapOpenScore1 = work.m_gapOpenScore2 = TruncateScore(m_gapOpen * 100.0f * factor);
        work.m_gapExtendScore1 = work.m_gapExtendScore2 = TruncateScore(m_gapExtend * 100.0f * factor);
    } else {
        double open = 0.0, extend = 0.0;
        if (m_keepNegativeScores) {
            open = static_cast<double>(m_gapOpen) * 200.0;
            extend = static_cast<double>(m_gapExtend * 200.0f);
        } else {
            // The opening cost follows the matrix's mean mismatch penalty when that is positive,
            // and otherwise a flat 100 per unit of m_gapOpen.
            open = work.m_negMeanMismatch > 0
                       ? static_cast<double>(static_cast<float>(work.m_negMeanMismatch) * factor * m_gapOpen)
                       : static_cast<double>(m_gapOpen * 100.0f);
            extend = static_cast<double>(m_gapExtend * 100.0f);
        }
        work.m_gapOpenScore1 = TruncateScore(open);
        work.m_gapExtendScore1 = TruncateScore(extend);
        // Only the second group's costs carry the length factor, and its extension is further
        // multiplied by 15.
        work.m_gapOpenScore2 = TruncateScore(open * lengthFactor);
        work.m_gapExtendScore2 = TruncateScore(extend * lengthFactor * 15.0);
    }

    const int length1 = work.m_profileLength1, length2 = work.m_profileLength2;
    std::vector<int> gaps1, gaps2;
    work.m_profile1.assign(static_cast<std::size_t>(length1) + 2, {});
    work.m_profile2.assign(static_cast<std::size_t>(length2) + 2, {});
    // Group 1 is built as a score profile and group 2 as a count profile, each from its own gap
    // costs.
    CalcGapCoefficients(work, 0, size1 - 1, gaps1, work.m_profile1, length1, work.m_gapOpenScore1,
                        work.m_gapExtendScore1);
    BuildScoreProfile(work, work.m_profile1, gaps1, weights, length1, 0, size1 - 1);
    CalcGapCoefficients(work, size1, size1 + size2 - 1, gaps2, work.m_profile2, length2, work.m_gapOpenScore2,
                        work.m_gapExtendScore2);
    BuildCountProfile(work, work.m_profile2, weights, length2, size1, size1 + size2 - 1);

    const std::size_t rowLength = static_cast<std::size_t>(work.m_maxAlignLength) + 1;
    work.m_profileRows.Reserve(rowLength);
    work.m_displacements.reserve(rowLength + 1);
    // The displacement list restarts with a single zero entry for each step.
    work.m_displacements.assign(1, 0);
    work.m_displacementCount = 1;
    work.m_lastDisplacement = 0;
    work.m_path1.clear();
    work.m_path2.clear();

    PackProfiles(work);
    const DpScore score = ProfileDiff(work, 0, 0, length1, length2, 0, 0);
    work.m_alignedLength = BuildAlignmentPath(work);
    AddGapsFromPath(work);

    // The gapped rows are read from m_workRows in the same order as members, which is the order
    // the work rows were built in.
    std::size_t next = 0;
    for (int s : members) {
        std::string& row = m_rows[s];
        m_lengths[s] = work.m_alignedLength;
        // Each member's row is resized to alignedLength + 2 and overwritten at positions
        // 1..alignedLength; position 0 stays as it was.
        row.resize(static_cast<std::size_t>(work.m_alignedLength) + 2, '\0');
        const std::string& aligned = work.m_workRows[next++];
        for (int c = 0; c < work.m_alignedLength; ++c)
            row[static_cast<std::size_t>(c) + 1] = aligned[static_cast<std::size_t>(c)];
    }
    // The work buffers are emptied, so a ProfileWork reused for the next step starts from empty
    // rows and profiles.
    work.m_workRows.clear();
    work.m_workLengths.clear();
    work.m_profile1.clear();
    work.m_profile2.clear();
    return static_cast<int>(std::clamp<DpScore>(score / 100, 0, 1'000'000'000));
}
