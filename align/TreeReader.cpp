// Reading the guide-tree text into nodes, rooting an unrooted tree on its most balanced branch, and
// pairing each sequence with its leaf.
#include "AlignEngine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iostream>
#include <unordered_map>

namespace {

// Keeps at most kMaxTreeNameLength characters and lower-cases only ASCII A to Z. With
// blanksToUnderscores a space also becomes '_'. Leaf names are keyed without that step and
// sequence names with it, so the sequence name "My Seq" finds the leaf "my_seq".
std::string CutLowerName(const std::string& name, bool blanksToUnderscores) {
    std::string cut = name.substr(0, std::min(name.size(), kMaxTreeNameLength));
    for (char& c : cut) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (blanksToUnderscores && c == ' ')
            c = '_';
    }
    return cut;
}

// Returns the parent's own owning pointer to child, so a caller can reassign it in place. child
// must have a parent, and any child not held on the left is taken to be on the right.
std::shared_ptr<node>& SlotOf(node* child) {
    node* parent = child->parent;
    return parent->left.get() == child ? parent->left : parent->right;
}

// The recursive-descent reader over a cursor that always holds the last character read.
class TreeParser {
public:
    // text is held by reference and must outlive the parser; maxDepth bounds the nesting Parse
    // accepts.
    TreeParser(CAlignEngine& engine, const std::string& text, int maxDepth)
        : m_engine(engine), m_text(text), m_maxDepth(maxDepth) {}

    bool Parse(std::shared_ptr<node>& slot, node* parent, int depth);

private:
    char ReadRaw() {
        // Past the end the cursor reads as '\0', which every loop in Parse treats as the end of
        // the text.
        m_char = m_pos < m_text.size() ? m_text[m_pos++] : '\0';
        return m_char;
    }
    char ReadNonSpace() {
        do
            ReadRaw();
        while (m_char != '\0' && std::isspace(static_cast<unsigned char>(m_char)));
        return m_char;
    }
    // Skips blanks, then parses a float in place with std::from_chars. If no number is there, the
    // position stays put and 0 is returned. m_char is not touched, so the caller reads the next
    // character afterwards.
    float ReadNumber() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        float value = 0.0f;
        const char* first = m_text.data() + m_pos;
        const auto result = std::from_chars(first, m_text.data() + m_text.size(), value);
        if (result.ec == std::errc())
            m_pos += static_cast<std::size_t>(result.ptr - first);
        return value;
    }

    CAlignEngine& m_engine;
    const std::string& m_text;
    std::size_t m_pos = 0;
    char m_char = '\0';
    int m_maxDepth;
};

// slot must already hold a node: it becomes an inner node on '(' and a leaf otherwise, and its
// ':length' is read after either. On return, m_char holds the first character after the node, for
// the caller to check for ',' or the end of a group. Depth past m_maxDepth, a missing ',' between
// two children or an empty name fails the whole read.
bool TreeParser::Parse(std::shared_ptr<node>& slot, node* parent, int depth) {
    if (depth > m_maxDepth)
        return false;
    node* current = slot.get();
    bool isLeaf = false;
    std::string name;
    ReadNonSpace();
    if (m_char == '(') {
        m_engine.m_treeInnerNodes.push_back(current);
        m_engine.m_treeNodes.push_back(current);
        current->left = std::make_shared<node>();
        current->right = std::make_shared<node>();
        current->parent = parent;
        if (!Parse(current->left, current, depth + 1) || m_char != ',')
            return false;
        if (!Parse(current->right, current, depth + 1))
            return false;
        // The finished node becomes the left child of a new node and the third part its right, so
        // the tree stays binary. slot is repointed only once above owns the old node, and the
        // length and parent set below then apply to the new node.
        if (m_char == ',') {
            // Only the top of the text has three parts: a new node above takes the current one's place.
            auto above = std::make_shared<node>();
            above->left = slot;
            above->right = std::make_shared<node>();
            current->parent = above.get();
            m_engine.m_treeInnerNodes.push_back(above.get());
            m_engine.m_treeNodes.push_back(above.get());
            if (!Parse(above->right, above.get(), depth + 1))
                return false;
            m_engine.m_treeRooted = false;
            slot = above;
            current = above.get();
        }
        // Steps past the character that closed the group, so a following ':' gives the group its
        // length.
        ReadNonSpace();
    } else if (m_char == '\0' || m_char == ')' || m_char == ',' || m_char == ':' || m_char == ';') {
        return false;
    } else {
        isLeaf = true;
        m_engine.m_treeLeaves.push_back(current);
        m_engine.m_treeNodes.push_back(current);
        name.push_back(m_char);
        // A name runs up to ':', ',', ')' or the end and may hold blanks; characters past
        // kMaxTreeNameLength are read but dropped.
        while (ReadRaw() != '\0' && m_char != ':' && m_char != ',' && m_char != ')')
            if (name.size() < kMaxTreeNameLength)
                name.push_back(m_char);
        // One leaf without a length marks the whole tree as lacking distances; inner nodes without
        // one do not.
        if (m_char != ':')
            m_engine.m_treeHasDistances = false;
    }
    float length = 0.0f;
    if (m_char == ':') {
        length = ReadNumber();
        ReadNonSpace();
    }
    // SetNodeInfo: a leaf has no children.
    current->parent = parent;
    current->leaf = isLeaf ? 1 : 0;
    current->dist = length;
    current->name = name;
    if (isLeaf) {
        current->left.reset();
        current->right.reset();
    }
    return true;
}

} // namespace

// Parses m_guideTreeText for n sequences, roots the tree if needed, counts the leaves of each
// subtree and maps each sequence to its leaf. Any failure is reported on std::cerr and returns
// false, leaving the partly built tree in place.
bool CAlignEngine::ReadTree(int n) {
    m_treeLeaves.clear();
    m_treeInnerNodes.clear();
    m_treeNodes.clear();
    m_sequenceLeaves.clear();
    m_treeRooted = true;
    m_treeRoot.reset();

    const std::string& text = m_guideTreeText;
    std::size_t first = 0;
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    if (first >= text.size() || text[first] != '(') {
        std::cerr << "Wrong format in tree file \n";
        return false;
    }
    m_treeHasDistances = true;
    // 3(n+1) slots cover the 2n nodes of a binary tree with n leaves, plus the extra top node of a
    // three-part group; for n = 4 that is 15.
    const std::size_t nodes = 3 * (static_cast<std::size_t>(n) + 1);
    m_treeLeaves.reserve(static_cast<std::size_t>(n) + 1);
    m_treeInnerNodes.reserve(nodes);
    m_treeNodes.reserve(nodes);
    m_treeRoot = std::make_shared<node>();
    TreeParser parser(*this, text, 3 * n + 8);
    if (!parser.Parse(m_treeRoot, nullptr, 0)) {
        std::cerr << "Wrong format in tree file \n";
        return false;
    }

    // Leaves are counted before any name is matched, so a tree with the wrong number of leaves
    // fails here.
    if (static_cast<int>(m_treeLeaves.size()) != n) {
        std::cerr << "tree not compatible with alignment\n " << n << " sequences in alignment and "
                  << m_treeLeaves.size() << " in tree\n";
        return false;
    }
    // Rerooting weighs branch lengths, so an unrooted tree needs them.
    if (!m_treeHasDistances && !m_treeRooted) {
        std::cerr << "input tree is unrooted and has no distances.\nCannot align sequences\n";
        return false;
    }
    if (!m_treeRooted)
        Reroot();

    // Each leaf adds one to itself and to every ancestor, so a node's order grows by the number of
    // leaves under it; the root of a four-leaf tree gains 4. This runs after Reroot, so the counts
    // follow the final parent links.
    for (node* leaf : m_treeLeaves)
        for (node* p = leaf; p != nullptr; p = p->parent)
            ++p->order;

    std::unordered_map<std::string, node*> leafByName;
    // emplace keeps the first leaf when two leaves share a cut name.
    for (node* leaf : m_treeLeaves)
        leafByName.emplace(CutLowerName(leaf->name, false), leaf);
    m_sequenceLeaves.assign(static_cast<std::size_t>(n), nullptr);
    // m_names is read from 1 to n while m_sequenceLeaves fills from 0, so sequence s lands in slot
    // s - 1.
    for (int s = 1; s <= n; ++s) {
        // A long name only draws a warning; its first kMaxTreeNameLength characters are what gets
        // matched.
        if (m_names[s].size() > kMaxTreeNameLength)
            std::cout << "name " << m_names[s] << " is too long for PHYLIP tree format (max " << kMaxTreeNameLength
                      << " chars)\n";
        const std::string wanted = CutLowerName(m_names[s], true);
        const auto found = leafByName.find(wanted);
        if (found == leafByName.end()) {
            std::cerr << "tree not compatible with alignment:\n" << wanted << " not found\n";
            return false;
        }
        m_sequenceLeaves[static_cast<std::size_t>(s) - 1] = found->second;
    }
    return true;
}

// Mean leaf depth on each side of the current root: each leaf's lengths are summed up to and
// including the branch of the root child it hangs under. Example: left leaves at 2 and 4 (mean 3)
// and one right leaf at 1 give balance 2, and depth is the deepest leaf, 4.
void CAlignEngine::RootMean(float& balance, float& depth) const {
    const node* root = m_treeRoot.get();
    float sumLeft = 0.0f, sumRight = 0.0f;
    int countLeft = 0, countRight = 0;
    depth = 0.0f;
    for (const node* leaf : m_treeLeaves) {
        float sum = 0.0f;
        const node* p = leaf;
        for (; p->parent != nullptr && p->parent != root; p = p->parent)
            sum += p->dist;
        sum += p->dist; // the branch of the root's child the leaf hangs under
        if (p == root->left.get()) {
            sumLeft += sum;
            ++countLeft;
        } else {
            sumRight += sum;
            ++countRight;
        }
        depth = std::max(depth, sum);
    }
    const float meanLeft = countLeft > 0 ? sumLeft / static_cast<float>(countLeft) : 0.0f;
    const float meanRight = countRight > 0 ? sumRight / static_cast<float>(countRight) : 0.0f;
    balance = meanLeft - meanRight;
}

// Weighs a root placed on p's branch. Leaves under p are near and are measured up to p. All other
// leaves are far and are measured up to where their climb meets p's path, plus cumulative back
// down to p. A root balance/2 above p evens the two means; depth keeps the longest climb before a
// leaf meets the path.
void CAlignEngine::CalcRootMean(const node* p, float& balance, float& depth) const {
    // The nodes from p up to the root, with the length from p up to the top of each one's branch.
    std::unordered_map<const node*, std::size_t> onPath;
    std::vector<float> cumulative;
    float running = 0.0f;
    for (const node* q = p; q != nullptr; q = q->parent) {
        running += q->dist;
        // cumulative[i] is the length from p to the top of the branch of the i-th path node, which
        // is the length from p to path node i+1.
        onPath.emplace(q, cumulative.size());
        cumulative.push_back(running);
    }
    float sumNear = 0.0f, sumFar = 0.0f;
    int countNear = 0, countFar = 0;
    depth = 0.0f;
    for (const node* leaf : m_treeLeaves) {
        // p, when it is a leaf, counts as one near leaf at distance 0.
        if (leaf == p) {
            ++countNear;
            continue;
        }
        float sum = 0.0f;
        const node* q = leaf;
        std::size_t meet = 0;
        while (true) {
            sum += q->dist;
            const auto hit = q->parent != nullptr ? onPath.find(q->parent) : onPath.end();
            if (q->parent == nullptr || hit != onPath.end()) {
                meet = hit != onPath.end() ? hit->second : 0;
                break;
            }
            q = q->parent;
        }
        // meet 0 means the leaf's climb reached p itself, so the leaf lies under p.
        if (meet == 0) {
            sumNear += sum;
            ++countNear;
        } else {
            sumFar += sum + cumulative[meet - 1];
            ++countFar;
        }
        depth = std::max(depth, sum);
    }
    const float meanNear = countNear > 0 ? sumNear / static_cast<float>(countNear) : 0.0f;
    const float meanFar = countFar > 0 ? sumFar / static_cast<float>(countFar) : 0.0f;
    balance = meanFar - meanNear;
}

void CAlignEngine::Reroot() {
    node* root = m_treeRoot.get();
    node* chosen = nullptr;
    float chosenBalance = 0.0f, chosenDepth = 0.0f;
    for (node* p : m_treeNodes) {
        float balance = 0.0f, depth = 0.0f;
        if (p == root)
            RootMean(balance, depth);
        else
            CalcRootMean(p, balance, depth);
        // A node qualifies if a root balance/2 above it stays on its branch: balance zero, or
        // positive and under twice the branch length. The smallest depth wins, the first one on a
        // tie. Example: near mean 1, far mean 3 and branch 3 give balance 2 < 6, a candidate.
        const bool candidate = balance == 0.0f || (balance > 0.0f && balance < 2.0f * p->dist);
        if (candidate && (chosen == nullptr || depth < chosenDepth)) {
            chosen = p;
            chosenBalance = balance;
            chosenDepth = depth;
        }
    }
    // With no fit, or with the root itself chosen, the new root goes on the right child's branch,
    // with the sum of the two root branches as the balance.
    if (chosen == nullptr || chosen == root) {
        chosen = root->right.get();
        chosenBalance = root->left->dist + root->right->dist;
    }
    InsertRoot(chosen, chosenBalance);
}

// Places a new root r kept = balance/2, clamped to between 0 and p's length, above p, and reverses
// the path up to the old root. Example: length 3 with balance 2 gives p length 1 and its old
// parent 2; balance 10 gives p all 3 and the parent 0.
void CAlignEngine::InsertRoot(node* p, float balance) {
    const std::shared_ptr<node> oldRoot = m_treeRoot; // keeps the old root alive until it is unlinked
    node* t = p->parent;
    const float oldLength = p->dist;
    const float kept = std::max(std::min(balance / 2.0f, oldLength), 0.0f);

    auto r = std::make_shared<node>();
    std::shared_ptr<node>* hole = &SlotOf(p); // where the path came from, in the node being turned
    // r takes copies of the pointers that owned p and t before either slot is overwritten.
    r->right = *hole;
    r->left = t->parent != nullptr ? SlotOf(t) : m_treeRoot;
    p->parent = r.get();
    p->dist = kept;

    // Turn the path from t up to the old root: each node takes its former parent as a child in the
    // place the path came from, and the length the node below it had.
    node* current = t;
    node* formerParent = t->parent;
    float formerLength = t->dist;
    t->parent = r.get();
    t->dist = oldLength - kept;
    while (formerParent != nullptr) {
        node* up = formerParent;
        // The owning pointer to up comes from up's own parent, or from m_treeRoot at the top. It
        // is stored into the slot of current that held the path child, so current now owns its
        // former parent.
        std::shared_ptr<node> upOwned = up->parent != nullptr ? SlotOf(up) : m_treeRoot;
        // Found before any link of up changes: this slot holds current now and receives up's
        // former parent on the next round.
        std::shared_ptr<node>* upHole = up->left.get() == current ? &up->left : &up->right;
        node* upParent = up->parent;
        const float upLength = up->dist;
        *hole = upOwned;
        up->parent = current;
        up->dist = formerLength;
        hole = upHole;
        current = up;
        formerParent = upParent;
        formerLength = upLength;
    }

    // The old root has one child left: it joins the old root's new parent directly.
    node* old = current;
    // hole is the old root's slot that still owns the node that is now its parent; clearing it
    // breaks that ownership cycle.
    hole->reset();
    std::shared_ptr<node> remaining = old->left ? old->left : old->right;
    node* below = old->parent;
    std::shared_ptr<node>& belowSlot = below->left.get() == old ? below->left : below->right;
    if (remaining) {
        remaining->parent = below;
        // The two lengths are added, so distances through the removed node keep their sum.
        remaining->dist += old->dist;
    }
    old->left.reset();
    old->right.reset();
    belowSlot = remaining;
    // The removed node leaves both lists and r joins them, so later passes over m_treeNodes see
    // the final tree.
    std::erase(m_treeNodes, old);
    std::erase(m_treeInnerNodes, old);
    m_treeInnerNodes.push_back(r.get());
    m_treeNodes.push_back(r.get());
    m_treeRoot = r;
}
