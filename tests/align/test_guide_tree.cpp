// Guide tree: neighbour joining, the tree text, reading and rooting, weights, steps and tree similarities.
// Every expected value is worked out by hand from the joining, writing and rooting rules; the distances
// are multiples of 1/32 so the arithmetic is exact in binary.
#include "AlignTestSupport.h"
#include "engine/ToolSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>
#include <random>
#include <tuple>

namespace {

// An engine holding n working names and a distance matrix, as the pairwise stage leaves them.
CAlignEngine WithDistances(int n, const std::vector<std::tuple<int, int, double>>& cells) {
    CAlignEngine engine;
    engine.AllocateSequenceArrays(n);
    engine.m_sequenceCount = n;
    for (int s = 1; s <= n; ++s)
        engine.m_names[s] = "sequence" + std::to_string(s);
    for (const auto& [i, j, d] : cells)
        engine.m_distances[i][j] = engine.m_distances[j][i] = d;
    return engine;
}

// Four sequences: (1,2) and (3,4) tie at criterion 0.75; the pair met first, (1,2), is joined.
// dab 0.125, da = db = 0.5625, x = 0.0625: branches 0.0625 and 0.0625. Top: x = (0.5 + 0.625 - 0.25) / 2
// = 0.4375, branches 0.4375 - 0.0625 = 0.375, 0.5 - 0.4375 = 0.0625, 0.625 - 0.4375 = 0.1875.
CAlignEngine FourSequences() {
    return WithDistances(4, {{1, 2, 0.125}, {1, 3, 0.5}, {1, 4, 0.625}, {2, 3, 0.5}, {2, 4, 0.625}, {3, 4, 0.25}});
}
const char* const kFourTree =
    "(\n(\nsequence1:0.0625,\nsequence2:0.0625)\n:0.375,\nsequence3:0.0625,\nsequence4:0.1875);\n";

// Five sequences: cycle 1 joins (4,5) (criterion 0.927 against 0.9375 for (1,2)); x = (0.25 + 1.4375/3
// - 1.625/3) / 2 = 0.09375, right 0.15625. Cycle 2 joins (1,2) (a tie with (3,4) at 0.75), branches
// 0.0625. Top over 1, 3, 4: x = 0.21875; branches 0.15625, 0.15625 and 0.53125 - 0.21875 - 0.125 = 0.1875.
CAlignEngine FiveSequences() {
    return WithDistances(5, {{1, 2, 0.125},
                             {1, 3, 0.375},
                             {1, 4, 0.5},
                             {1, 5, 0.5625},
                             {2, 3, 0.375},
                             {2, 4, 0.5},
                             {2, 5, 0.5625},
                             {3, 4, 0.4375},
                             {3, 5, 0.5},
                             {4, 5, 0.25}});
}
const char* const kFiveTree = "(\n(\nsequence1:0.0625,\nsequence2:0.0625)\n:0.15625,\nsequence3:0.15625,\n(\n"
                              "sequence4:0.09375,\nsequence5:0.15625)\n:0.1875);\n";

TEST(GuideTree, FourSequenceText) {
    CAlignEngine engine = FourSequences();
    engine.MakeGuideTree(4);
    EXPECT_EQ(engine.m_guideTreeText, kFourTree);
}

TEST(GuideTree, FiveSequenceText) {
    CAlignEngine engine = FiveSequences();
    engine.MakeGuideTree(5);
    EXPECT_EQ(engine.m_guideTreeText, kFiveTree);
}

// Writes a decimal comma, as a German locale would.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(GuideTree, TextIsWrittenAndReadInTheCLocaleWhateverTheLocale) {
    ASSERT_TRUE(testtools::SetCommaLocale()) << testtools::kCommaLocale << " is not installed";
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    CAlignEngine engine = FiveSequences();
    engine.MakeGuideTree(5);
    const bool read = engine.ReadTree(5);
    std::setlocale(LC_ALL, "C");
    std::locale::global(saved);
    EXPECT_EQ(engine.m_guideTreeText, kFiveTree);
    EXPECT_TRUE(read);
    EXPECT_TRUE(engine.m_treeHasDistances);
}

TEST(GuideTree, LengthsAreTrimmedAndWrittenAtFiveDigits) {
    // 1 and 2 join at 0.0001 + a hair: the branch of each, 0.00004, is written as 0. Sequences 3 and 4 far.
    CAlignEngine engine =
        WithDistances(4, {{1, 2, 0.00008}, {1, 3, 0.7}, {1, 4, 0.7}, {2, 3, 0.7}, {2, 4, 0.7}, {3, 4, 0.123456}});
    engine.MakeGuideTree(4);
    EXPECT_NE(engine.m_guideTreeText.find("sequence1:0,\nsequence2:0)"), std::string::npos) << engine.m_guideTreeText;
    // Identical sequences form a cluster of height 0.0000005, not 0.
    EXPECT_DOUBLE_EQ(engine.m_njHeight[1], 0.00004);
    CAlignEngine same =
        WithDistances(4, {{1, 2, 0.0}, {1, 3, 0.5}, {1, 4, 0.5}, {2, 3, 0.5}, {2, 4, 0.5}, {3, 4, 0.5}});
    same.MakeGuideTree(4);
    EXPECT_DOUBLE_EQ(same.m_njHeight[1], 0.0000005);
}

TEST(GuideTree, ReadAndRootFourSequences) {
    CAlignEngine engine = FourSequences();
    engine.MakeGuideTree(4);
    ASSERT_TRUE(engine.ReadTree(4));
    EXPECT_FALSE(engine.m_treeRooted); // the text's top is a three-way split
    EXPECT_EQ(engine.m_treeLeaves.size(), 4u);
    EXPECT_EQ(engine.m_treeInnerNodes.size(), 3u); // the old root gave way to the new one
    const node* root = engine.m_treeRoot.get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(root->order, 4);
    // The most balanced branch is above the (1,2) node: its balance 0.4375 (far side mean 0.5, near
    // side 0.0625) puts the root 0.21875 above it; the other side keeps 0.375 - 0.21875 = 0.15625.
    const node* pair12 = root->right.get();
    const node* pair34 = root->left.get();
    ASSERT_TRUE(pair12 && pair34);
    EXPECT_FLOAT_EQ(pair12->dist, 0.21875f);
    EXPECT_FLOAT_EQ(pair34->dist, 0.15625f);
    EXPECT_EQ(pair12->left->name, "sequence1");
    EXPECT_EQ(pair12->right->name, "sequence2");
    EXPECT_EQ(pair34->left->name, "sequence4");
    EXPECT_FLOAT_EQ(pair34->left->dist, 0.1875f);
    EXPECT_EQ(pair34->right->name, "sequence3");
    EXPECT_EQ(pair34->order, 2);
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(engine.m_sequenceLeaves[s - 1]->name, "sequence" + std::to_string(s));
        EXPECT_EQ(engine.m_sequenceLeaves[s - 1]->order, 1);
    }
}

TEST(GuideTree, WeightsStepsAndSimilaritiesOfFourSequences) {
    CAlignEngine engine = FourSequences();
    engine.MakeGuideTree(4);
    ASSERT_TRUE(engine.ReadTree(4));
    // Raw weights: 0.0625 + 0.21875/2 = 0.171875 -> 17 for 1 and 2; 0.0625 + 0.15625/2 -> 14 for 3;
    // 0.1875 + 0.078125 -> 26 for 4. Sum 74: 1700/74 = 22, 22, 1400/74 = 18, 2600/74 = 35.
    engine.CalcSequenceWeights(4, engine.m_sequenceWeights);
    EXPECT_EQ(engine.m_sequenceWeights, (std::vector<int>{22, 22, 18, 35}));

    // Post-order: the left subtree (4 with 3), the right (1 with 2), then the root.
    engine.m_alignmentSets.assign(5, std::vector<int>(5, 0));
    engine.CreateAlignmentSets(4);
    ASSERT_EQ(engine.m_alignmentSetCount, 3);
    EXPECT_EQ(engine.m_alignmentSets[1], (std::vector<int>{0, 0, 0, 2, 1}));
    EXPECT_EQ(engine.m_alignmentSets[2], (std::vector<int>{0, 1, 2, 0, 0}));
    EXPECT_EQ(engine.m_alignmentSets[3], (std::vector<int>{0, 2, 2, 1, 1}));

    // Tree distances: 1-2 0.125, 3-4 0.25, 1-3 0.5, 1-4 0.625; similarity 100 - 100 d.
    engine.CalcSimilarities(4);
    EXPECT_DOUBLE_EQ(engine.m_distances[1][2], 87.5);
    EXPECT_DOUBLE_EQ(engine.m_distances[4][3], 75.0);
    EXPECT_DOUBLE_EQ(engine.m_distances[1][3], 50.0);
    EXPECT_DOUBLE_EQ(engine.m_distances[2][4], 37.5);
    EXPECT_DOUBLE_EQ(engine.m_distances[3][3], 0.0);
}

TEST(GuideTree, ReadFiveSequencesOrdersEveryNode) {
    CAlignEngine engine = FiveSequences();
    engine.MakeGuideTree(5);
    ASSERT_TRUE(engine.ReadTree(5));
    EXPECT_EQ(engine.m_treeRoot->order, 5);
    // Every node's order is the number of leaves below it.
    for (const node* p : engine.m_treeNodes) {
        int leaves = 0;
        std::vector<const node*> stack{p};
        while (!stack.empty()) {
            const node* q = stack.back();
            stack.pop_back();
            if (q->leaf)
                ++leaves;
            if (q->left)
                stack.push_back(q->left.get());
            if (q->right)
                stack.push_back(q->right.get());
        }
        EXPECT_EQ(p->order, leaves);
    }
    engine.m_alignmentSets.assign(6, std::vector<int>(6, 0));
    engine.CreateAlignmentSets(5);
    EXPECT_EQ(engine.m_alignmentSetCount, 4);
}

TEST(GuideTree, RootedTextStepsInPostOrder) {
    CAlignEngine engine = WithDistances(4, {});
    engine.m_guideTreeText = "((sequence1:0.1,sequence2:0.2):0.1,(sequence3:0.1,SEQUENCE4:0.1):0.1);\n";
    ASSERT_TRUE(engine.ReadTree(4)); // names are compared case-blind
    EXPECT_TRUE(engine.m_treeRooted);
    engine.m_alignmentSets.assign(5, std::vector<int>(5, 0));
    engine.CreateAlignmentSets(4);
    ASSERT_EQ(engine.m_alignmentSetCount, 3);
    EXPECT_EQ(engine.m_alignmentSets[1], (std::vector<int>{0, 1, 2, 0, 0}));
    EXPECT_EQ(engine.m_alignmentSets[2], (std::vector<int>{0, 0, 0, 1, 2}));
    EXPECT_EQ(engine.m_alignmentSets[3], (std::vector<int>{0, 1, 1, 2, 2}));
}

// One long branch: seen from sequence 5, the others lie at 1.375, 1.375, 1.25 and 1.125, mean 1.28125, so
// the root goes 0.640625 above it and its sister node keeps 0.359375; the path up to the old top is turned
// round. Weights: 1 and 2 0.125 + 0.125/2 + 0.125/3 + 0.359375/4 -> 31; 3 -> 25; 4 -> 21; 5 -> 64; sum 172.
TEST(GuideTree, LongBranchTakesTheRootAndWeighsMost) {
    CAlignEngine engine = WithDistances(5, {});
    engine.m_guideTreeText = "(sequence1:0.125,sequence2:0.125,(sequence3:0.125,(sequence4:0.125,sequence5:1)"
                             ":0.125):0.125);";
    ASSERT_TRUE(engine.ReadTree(5));
    const node* root = engine.m_treeRoot.get();
    ASSERT_TRUE(root && root->left && root->right);
    EXPECT_EQ(root->right.get(), engine.m_sequenceLeaves[4]);
    EXPECT_FLOAT_EQ(root->right->dist, 0.640625f);
    EXPECT_FLOAT_EQ(root->left->dist, 0.359375f);
    EXPECT_EQ(root->left->order, 4);

    engine.CalcSequenceWeights(5, engine.m_sequenceWeights);
    EXPECT_EQ(engine.m_sequenceWeights, (std::vector<int>{18, 18, 14, 12, 37}));

    engine.m_alignmentSets.assign(6, std::vector<int>(6, 0));
    engine.CreateAlignmentSets(5);
    ASSERT_EQ(engine.m_alignmentSetCount, 4);
    EXPECT_EQ(engine.m_alignmentSets[1], (std::vector<int>{0, 1, 2, 0, 0, 0}));
    EXPECT_EQ(engine.m_alignmentSets[2], (std::vector<int>{0, 2, 2, 1, 0, 0}));
    EXPECT_EQ(engine.m_alignmentSets[3], (std::vector<int>{0, 2, 2, 2, 1, 0}));
    EXPECT_EQ(engine.m_alignmentSets[4], (std::vector<int>{0, 1, 1, 1, 1, 2}));

    engine.CalcSimilarities(5);
    EXPECT_DOUBLE_EQ(engine.m_distances[1][2], 75.0);
    EXPECT_DOUBLE_EQ(engine.m_distances[3][4], 62.5);
    EXPECT_DOUBLE_EQ(engine.m_distances[1][4], 50.0);
    EXPECT_DOUBLE_EQ(engine.m_distances[4][5], 0.0); // 1.125 is taken as 1
}

TEST(GuideTree, ZeroBranchesGiveEqualWeights) {
    CAlignEngine engine = WithDistances(4, {});
    engine.m_guideTreeText = "((sequence1:0,sequence2:0):0,(sequence3:0,sequence4:0):0);";
    ASSERT_TRUE(engine.ReadTree(4));
    engine.CalcSequenceWeights(4, engine.m_sequenceWeights);
    EXPECT_EQ(engine.m_sequenceWeights, (std::vector<int>{25, 25, 25, 25}));
}

TEST(GuideTree, ShortBranchAmongLongOnesStillWeighsOne) {
    CAlignEngine engine = WithDistances(4, {});
    engine.m_guideTreeText = "((sequence1:0.001,sequence2:9):0,(sequence3:9,sequence4:9):0);";
    ASSERT_TRUE(engine.ReadTree(4));
    engine.CalcSequenceWeights(4, engine.m_sequenceWeights);
    EXPECT_EQ(engine.m_sequenceWeights[0], 1);
}

// Neighbour joining in its plain form: every sum over the whole matrix every cycle, joined rows included
// as zeros. Returns the branch lengths of each cycle and of the top, as the engine keeps them.
struct PlainJoining {
    std::vector<double> left, right;
};
PlainJoining JoinOverTheWholeMatrix(std::vector<std::vector<double>> d, int n) {
    PlainJoining out{std::vector<double>(n + 1, 0.0), std::vector<double>(n + 1, 0.0)};
    std::vector<int> joined(n + 1, 0);
    std::vector<double> height(n + 1, 0.0), column(n + 1, 0.0);
    const auto trimmed = [](double length) { return std::fabs(length) < 0.0001 ? 0.0 : length; };
    int f = n;
    for (int c = 1; c <= n - 3; ++c, --f) {
        double total = 0.0;
        for (int j = 2; j <= n; ++j)
            for (int i = 1; i < j; ++i) {
                d[j][i] = d[i][j];
                total += d[i][j];
            }
        for (int i = 1; i <= n; ++i) {
            column[i] = 0.0;
            for (int k = 1; k <= n; ++k)
                column[i] += d[k][i];
        }
        const double fm2 = f - 2;
        double smallest = 99999.0;
        int a = 0, b = 0;
        for (int j = 2; j <= n; ++j)
            for (int i = 1; i < j; ++i) {
                if (joined[i] != 0 || joined[j] != 0)
                    continue;
                const double s = column[i] + column[j] - 2.0 * d[i][j];
                const double criterion = (d[i][j] * fm2 + s + 2.0 * (total - d[i][j] - s)) / (2.0 * fm2);
                if (criterion < smallest) {
                    smallest = criterion;
                    a = i;
                    b = j;
                }
            }
        const double x = (d[a][b] + (column[a] - d[a][b]) / fm2 - (column[b] - d[a][b]) / fm2) * 0.5;
        out.left[c] = trimmed(x - height[a]);
        out.right[c] = trimmed(d[a][b] - x - height[b]);
        height[a] = d[a][b] > 0.0 ? 0.5 * d[a][b] : 0.5 * 0.000001;
        joined[b] = 1;
        for (int j = 1; j <= n; ++j)
            if (joined[j] == 0 && j != a)
                (a < j ? d[a][j] : d[j][a]) = (d[a][j] + d[b][j]) * 0.5;
        for (int k = 0; k <= n; ++k)
            d[b][k] = d[k][b] = 0.0;
    }
    std::vector<int> last;
    for (int s = 1; s <= n; ++s)
        if (joined[s] == 0)
            last.push_back(s);
    const double x = (d[last[0]][last[1]] + d[last[0]][last[2]] - d[last[1]][last[2]]) * 0.5;
    out.left[n - 2] = trimmed(x - height[last[0]]);
    out.left[n - 1] = trimmed(d[last[0]][last[1]] - x - height[last[1]]);
    out.left[n] = trimmed(d[last[0]][last[2]] - x - height[last[2]]);
    return out;
}

// The joining visits only the clusters still open; every length must equal the plain form's bit for bit,
// on irregular matrices and on ones with many or only equal distances (so criteria tie).
TEST(GuideTree, JoiningEqualsThePlainFormOverTheWholeMatrix) {
    for (const int n : {6, 13, 40, 150}) {
        // 0: irregular, 1: quarters and halves, 2: all equal, so that every cycle's pairs all tie.
        for (const int kind : {0, 1, 2}) {
            std::mt19937 random(static_cast<unsigned>(n * 3 + kind));
            std::vector<std::tuple<int, int, double>> cells;
            for (int i = 1; i <= n; ++i)
                for (int j = i + 1; j <= n; ++j)
                    cells.emplace_back(i, j,
                                       kind == 2   ? 0.5
                                       : kind == 1 ? static_cast<double>(1 + random() % 2) / 4.0
                                                   : std::uniform_real_distribution<double>(0.0, 1.0)(random));
            CAlignEngine engine = WithDistances(n, cells);
            const PlainJoining plain = JoinOverTheWholeMatrix(engine.m_distances, n);
            engine.MakeGuideTree(n);
            SCOPED_TRACE(testing::Message() << n << " sequences of kind " << kind);
            for (int c = 1; c <= n; ++c) {
                EXPECT_EQ(engine.m_njLeftBranch[c], plain.left[c]) << "cycle " << c;
                if (c <= n - 3)
                    EXPECT_EQ(engine.m_njRightBranch[c], plain.right[c]) << "cycle " << c;
            }
        }
    }
}

struct BadTreeCase {
    const char* name;
    std::string text;
};

class BadTreeTest : public ::testing::TestWithParam<BadTreeCase> {};

TEST_P(BadTreeTest, IsRefused) {
    CAlignEngine engine = WithDistances(4, {});
    engine.m_guideTreeText = GetParam().text;
    EXPECT_FALSE(engine.ReadTree(4));
}

INSTANTIATE_TEST_SUITE_P(
    GuideTree, BadTreeTest,
    ::testing::Values(BadTreeCase{"NoParenthesis", "sequence1:0.1;"}, BadTreeCase{"Empty", "  "},
                      BadTreeCase{"TooFewLeaves", "((sequence1:0.1,sequence2:0.1):0.1,sequence3:0.1);"},
                      BadTreeCase{"UnknownName", "((sequence1:1,sequence2:1):1,(sequence3:1,other:1):1);"},
                      BadTreeCase{"UnrootedWithoutDistances", "((sequence1,sequence2),sequence3,sequence4);"},
                      BadTreeCase{"Truncated", "((sequence1:0.1,sequence2:0.1"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
