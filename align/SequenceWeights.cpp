// Sequence weights from the guide tree, and the list of alignment steps in post-order of the tree.
#include "AlignEngine.h"

#include <algorithm>

// Fills one weight per sequence, 0-based, as percents of the whole with a floor of 1. Without a
// usable tree, each sequence gets 100/n, so three sequences get 33 each.
void CAlignEngine::CalcSequenceWeights(int n, std::vector<int>& weights) {
    weights.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
    if (n <= 0)
        return;
    if (n <= 3 || !m_treeHasDistances || m_sequenceLeaves.size() < static_cast<std::size_t>(n)) {
        std::fill(weights.begin(), weights.end(), 100 / n);
        return;
    }
    // A branch is shared by the leaves below it, so each gets its length divided by their number.
    std::vector<std::int64_t> raw(static_cast<std::size_t>(n), 0);
    std::int64_t total = 0;
    for (int s = 1; s <= n; ++s) {
        // Sums the branch lengths from the leaf up to, but not including, the root, each divided
        // by its order (at least 1). Example: a leaf branch of 0.2 with order 1 and a parent
        // branch of 0.3 with order 3 give 0.2 + 0.1 = 0.3, so a raw weight of 30.
        float sum = 0.0f;
        for (const node* p = m_sequenceLeaves[static_cast<std::size_t>(s) - 1]; p != nullptr && p->parent != nullptr;
             p = p->parent)
            sum += p->dist / static_cast<float>(std::max(p->order, 1));
        raw[static_cast<std::size_t>(s) - 1] = TruncateScore(sum * 100.0f);
        total += raw[static_cast<std::size_t>(s) - 1];
    }
    // All zero (or, with negative branch lengths, a sum of zero or less): equal weights.
    if (total <= 0) {
        std::fill(raw.begin(), raw.end(), 1);
        total = n;
    }
    for (int s = 0; s < n; ++s)
        weights[static_cast<std::size_t>(s)] =
            static_cast<int>(std::max<std::int64_t>(raw[static_cast<std::size_t>(s)] * 100 / total, 1));
}

// Fills m_alignmentSets from step 1 on and counts the steps in m_alignmentSetCount. Below four
// sequences, each step just adds the next sequence to all those before it: n = 3 gives {1} against
// {2}, then {1,2} against {3}. Otherwise the tree's leaves are mapped to sequence numbers and the
// tree is walked.
void CAlignEngine::CreateAlignmentSets(int n) {
    m_sequenceCount = n;
    m_alignmentSetCount = 0;
    const std::size_t entries = static_cast<std::size_t>(std::max(n, 0)) + 1;
    if (m_alignmentSets.size() < entries)
        m_alignmentSets.assign(entries, std::vector<int>(entries, 0));
    if (n < 4) {
        for (int i = 1; i < n; ++i) {
            std::vector<int>& step = m_alignmentSets[static_cast<std::size_t>(++m_alignmentSetCount)];
            std::fill(step.begin(), step.end(), 0);
            for (int s = 1; s <= i; ++s)
                step[static_cast<std::size_t>(s)] = 1;
            step[static_cast<std::size_t>(i) + 1] = 2;
        }
        return;
    }
    m_leafSequence.clear();
    for (int s = 1; s <= n; ++s)
        m_leafSequence[m_sequenceLeaves[static_cast<std::size_t>(s) - 1]] = s;
    std::vector<int> group(entries, 0);
    if (m_treeRoot)
        MarkLeaves(m_treeRoot.get(), group, n);
}

// Walks the tree in post-order and hands back in group the marks of the subtree at p: 1 for
// sequences on its left side and 2 for those on its right. Each node with a right child stores its
// marks as the next step, after its subtrees' steps, while room remains. A leaf missing from
// m_leafSequence marks entry 0, which is cleared before a step is stored.
void CAlignEngine::MarkLeaves(const node* p, std::vector<int>& group, int n) {
    std::vector<int> marks(static_cast<std::size_t>(n) + 1, 0);
    const auto sequenceOf = [&](const node* leaf) {
        const auto found = m_leafSequence.find(leaf);
        return found == m_leafSequence.end() ? 0 : found->second;
    };
    if (const node* left = p->left.get()) {
        if (left->leaf != 0) {
            marks[static_cast<std::size_t>(sequenceOf(left))] = 1;
        } else {
            MarkLeaves(left, group, n);
            // After the call, group holds the child's marks, and every sequence in them joins this
            // node's side 1.
            for (int s = 1; s <= n; ++s)
                if (group[static_cast<std::size_t>(s)] != 0)
                    marks[static_cast<std::size_t>(s)] = 1;
        }
    }
    if (const node* right = p->right.get()) {
        if (right->leaf != 0) {
            marks[static_cast<std::size_t>(sequenceOf(right))] = 2;
        } else {
            MarkLeaves(right, group, n);
            for (int s = 1; s <= n; ++s)
                if (group[static_cast<std::size_t>(s)] != 0)
                    marks[static_cast<std::size_t>(s)] = 2;
        }
        marks[0] = 0;
        if (m_alignmentSetCount + 1 < static_cast<int>(m_alignmentSets.size()))
            m_alignmentSets[static_cast<std::size_t>(++m_alignmentSetCount)] = marks;
    }
    group = marks;
}
