// Undo history: depth limit, the record moves of Undo and Redo, and edits applied to texts that have changed
// since they were recorded. Expected texts worked out by hand.
#include "UndoHistory.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Lists each record's text from front to back; the tests below show front() holds the oldest
// record and back() the newest, so expected lists read oldest first.
std::vector<std::string> Texts(const std::vector<DocVarPtr>& stack) {
    std::vector<std::string> out;
    for (const auto& r : stack)
        out.push_back(r->text);
    return out;
}

// Records deletions numbered from through to, both ends included, each carrying its number as
// text.
void RecordNumbered(UndoHistory& h, int from, int to) {
    for (int i = from; i <= to; ++i)
        h.Record(kDocVarDeleted, std::to_string(i), i, 0, 0);
}

// With depth 10, the eleventh record pushes "1" out of the front, leaving "2" through "11".
TEST(UndoHistoryRecord, EleventhEditDropsTheFirstAtLimitTen) {
    UndoHistory h(10);
    RecordNumbered(h, 1, 11);
    EXPECT_EQ(Texts(h.undo), (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    EXPECT_TRUE(h.redo.empty());
}

TEST(UndoHistoryRecord, LimitsOneAndZeroKeepOnlyTheLastEdit) {
    // A limit of 0 is expected to act like 1: after records 2, 3 and 4 only "4" is left.
    for (std::uint64_t limit : {1u, 0u}) {
        UndoHistory h(limit);
        h.Record(kDocVarDeleted, "1", 0, 0, 0);
        EXPECT_EQ(Texts(h.undo), std::vector<std::string>{"1"}) << "limit " << limit;
        RecordNumbered(h, 2, 4);
        EXPECT_EQ(Texts(h.undo), std::vector<std::string>{"4"}) << "limit " << limit;
    }
}

TEST(UndoHistoryRecord, EmptyTextChangesNeitherStackAndANewEditEmptiesRedo) {
    UndoHistory h(5);
    std::string text = "GATTACA";
    h.Record(kDocVarInserted, "CA", 5, 5, 0);
    // Undo moves this record to redo, so the empty-text record below can be seen to leave redo
    // alone.
    h.Undo(text);
    ASSERT_EQ(h.redo.size(), 1u);
    h.Record(kDocVarDeleted, "", 0, 0, 0);
    EXPECT_TRUE(h.undo.empty());
    EXPECT_EQ(h.redo.size(), 1u) << "nothing was recorded";
    h.Record(kDocVarDeleted, "G", 0, 0, 1);
    EXPECT_EQ(h.undo.size(), 1u);
    EXPECT_TRUE(h.redo.empty()) << "a new edit empties the redo stack";
    const DocVar& r = *h.undo.back();
    EXPECT_EQ(r.kind, kDocVarDeleted);
    EXPECT_EQ(r.position, 0);
    EXPECT_EQ(r.selectionLength, 1);
}

// Cut residues 93-98, Undo, paste at position 1, Redo: the cut was recorded for another text, so Redo
// has nothing left to repeat and the pasted text stands as it is.
TEST(UndoHistoryCommands, RedoAfterANewEditDeletesNothing) {
    std::string original;
    // 120 letters cycling ACGT; since 92 is a multiple of 4, the cut taken below is "ACGTAC".
    for (int i = 0; i < 120; ++i)
        original += "ACGT"[i % 4];
    std::string text = original;
    UndoHistory h(10);
    // Residues 93-98, counted from one, are indices 92 to 97.
    const std::string cut = text.substr(92, 6);
    text.erase(92, 6);
    h.Record(kDocVarDeleted, cut, 92, 92, 6);
    h.Undo(text);
    ASSERT_EQ(text, original);
    text.insert(0, cut);
    // Recording the paste empties the redo stack, so Redo below finds nothing and returns nullptr
    // without touching the text.
    h.Record(kDocVarInserted, cut, 0, 0, 0);
    EXPECT_EQ(h.Redo(text), nullptr);
    EXPECT_EQ(text, cut + original);
    // Undo and redo of the paste itself still work.
    h.Undo(text);
    EXPECT_EQ(text, original);
    h.Redo(text);
    EXPECT_EQ(text, cut + original);
}

TEST(UndoHistoryCommands, UndoThenRedoRestoresTextAndStacksWithTheSameRecord) {
    UndoHistory h(10);
    std::string text = "GATTACA";
    // The view deleted "TT" at 2 and recorded it.
    text.erase(2, 2);
    h.Record(kDocVarDeleted, "TT", 2, 2, 2);
    const DocVarPtr recorded = h.undo.back();

    // Undo puts "TT" back at 2 and moves the very same pointer from undo to redo; Redo below moves
    // it back.
    const DocVarPtr undone = h.Undo(text);
    EXPECT_EQ(text, "GATTACA");
    EXPECT_EQ(undone, recorded);
    EXPECT_TRUE(h.undo.empty());
    ASSERT_EQ(h.redo.size(), 1u);
    EXPECT_EQ(h.redo.back(), recorded);

    const DocVarPtr redone = h.Redo(text);
    EXPECT_EQ(text, "GAACA");
    EXPECT_EQ(redone, recorded);
    EXPECT_TRUE(h.redo.empty());
    ASSERT_EQ(h.undo.size(), 1u);
    EXPECT_EQ(h.undo.back(), recorded);

    // An insertion: undo erases it, redo puts it back.
    h.Record(kDocVarInserted, "gg", 1, 1, 0);
    text.insert(1, "gg");
    h.Undo(text);
    EXPECT_EQ(text, "GAACA");
    h.Redo(text);
    EXPECT_EQ(text, "GggAACA");
}

TEST(UndoHistoryCommands, EmptyStacksDoNothingAndClearEmptiesBoth) {
    UndoHistory h(10);
    std::string text = "ACGT";
    EXPECT_EQ(h.Undo(text), nullptr);
    EXPECT_EQ(h.Redo(text), nullptr);
    EXPECT_EQ(text, "ACGT");
    UndoHistory::PopTop(h.undo); // tolerated on an empty stack
    h.Record(kDocVarInserted, "A", 0, 0, 0);
    h.Record(kDocVarInserted, "C", 1, 0, 0);
    h.Undo(text);
    // At this point undo holds "A" and redo holds "C", so Clear has a record to remove from each
    // stack.
    h.Clear();
    EXPECT_TRUE(h.undo.empty());
    EXPECT_TRUE(h.redo.empty());
    h.PushRedo(nullptr);
    EXPECT_TRUE(h.redo.empty());
}

TEST(UndoHistoryCommands, RedoBringsBackTheUndoneRecordsWithinTheDepth) {
    UndoHistory h(2);
    std::string text = "ACGTACGT";
    h.Record(kDocVarInserted, "A", 0, 0, 0);
    h.Record(kDocVarInserted, "B", 0, 0, 0);
    h.Record(kDocVarInserted, "C", 0, 0, 0);
    // The two undos move C and then B onto redo, leaving B on top. Redo brings B back first and
    // then C, restoring the order B, C. D then pushes B out at depth 2.
    h.Undo(text);
    h.Undo(text);
    EXPECT_TRUE(h.undo.empty());
    h.Redo(text);
    h.Redo(text);
    EXPECT_EQ(Texts(h.undo), (std::vector<std::string>{"B", "C"}));
    h.Record(kDocVarInserted, "D", 0, 0, 0);
    EXPECT_EQ(Texts(h.undo), (std::vector<std::string>{"C", "D"}));
    EXPECT_TRUE(h.redo.empty());
}

// A record applied to a text that changed since (typed letters are not recorded).
struct ClampCase {
    // Becomes the instance name through the lambda at the end of the suite, so it must be a valid
    // test-name suffix.
    const char* name;
    const char* text;
    DocVar record;
    // true applies the record as Redo does, false as Undo does.
    bool forward;
    const char* expected;
};

class UndoHistoryClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(UndoHistoryClamp, EditStaysInsideTheText) {
    const ClampCase& c = GetParam();
    std::string text = c.text;
    ApplyDocVar(c.record, text, c.forward);
    EXPECT_EQ(text, c.expected);
}

// Positions are clamped into the text and erase lengths to what is left. For "ACGTAC", erasing six
// letters at 4 removes only "AC". A position of -3 counts as 0, so undoing the insertion "AC" in
// "ACG" leaves "G". Undoing a deletion at 10 in "ACG" appends its letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, UndoHistoryClamp,
    ::testing::Values(
        ClampCase{"EraseRunsPastTheEnd", "ACGTAC", {kDocVarDeleted, "GTACGT", 4, 0, 0, ""}, true, "ACGT"},
        ClampCase{"EraseStartsPastTheEnd", "AC", {kDocVarDeleted, "ACGT", 4, 0, 0, ""}, true, "AC"},
        ClampCase{"UndoInsertionPastTheEnd", "ACG", {kDocVarInserted, "TT", 10, 0, 0, ""}, false, "ACG"},
        ClampCase{"UndoDeletionPastTheEndAppends", "ACG", {kDocVarDeleted, "TT", 10, 0, 0, ""}, false, "ACGTT"},
        ClampCase{"NegativePositionCountsAsZero", "ACG", {kDocVarInserted, "T", -3, 0, 0, ""}, true, "TACG"},
        ClampCase{"NegativeErase", "ACG", {kDocVarInserted, "AC", -3, 0, 0, ""}, false, "G"},
        ClampCase{"EmptyTextErase", "", {kDocVarDeleted, "A", 0, 0, 0, ""}, true, ""},
        // A replace record swaps its two texts; the erased part is clamped like an erase.
        ClampCase{"RedoReplace", "AACGTT", {kDocVarReplaced, "TTG", 2, 2, 3, "CGT"}, true, "AATTGT"},
        ClampCase{"UndoReplace", "AATTGT", {kDocVarReplaced, "TTG", 2, 2, 3, "CGT"}, false, "AACGTT"},
        ClampCase{"ReplaceRunsPastTheEnd", "AAT", {kDocVarReplaced, "TTG", 2, 2, 3, "CG"}, false, "AACG"},
        ClampCase{"ReplacePastTheEndAppends", "A", {kDocVarReplaced, "TT", 9, 0, 0, "CG"}, true, "ATT"},
        ClampCase{"ReplaceByLonger", "ACGT", {kDocVarReplaced, "GGGG", 1, 1, 2, "CG"}, true, "AGGGGT"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UndoHistoryCommands, UndoAndRedoAfterUnrecordedEditsNeverThrow) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        // Depths of 1 to 4 make records fall out of the front often.
        UndoHistory h(1 + rng() % 4);
        std::string text = "GATTACAGATTACA";
        for (int step = 0; step < 30; ++step) {
            // Positions run from -2 to 17, so recorded edits land before, inside and past a text
            // that keeps changing size.
            const int position = static_cast<int>(rng() % 20) - 2;
            switch (rng() % 5) {
            case 0:
                // Records carry only 'A's, so every letter the text can gain stays within the set
                // the check below accepts.
                h.Record(static_cast<int>(rng() % 2), std::string(1 + rng() % 6, 'A'), position, 0, 0);
                break;
            case 1:
                h.Undo(text);
                break;
            case 2:
                h.Redo(text);
                break;
            case 3: // a typed letter, not recorded
                text.insert(std::min<std::size_t>(rng() % 20, text.size()), "C");
                break;
            default: // the text shrinks behind the history's back
                // Halving can leave records whose positions lie past the new end.
                text.resize(text.size() / 2);
                break;
            }
            for (char c : text)
                ASSERT_TRUE(c == 'A' || c == 'C' || c == 'G' || c == 'T');
        }
    }
}

TEST(UndoHistoryCommands, UndoingEveryRecordedEditGivesTheOriginalBack) {
    std::mt19937 rng(11);
    for (int round = 0; round < 50; ++round) {
        UndoHistory h(1000);
        const std::string original = "ACGTTGCAACGGTTAACC";
        std::string text = original;
        std::vector<std::string> states{text};
        for (int step = 0; step < 20; ++step) {
            // An empty text has nothing to delete, so it always gets an insertion.
            if (text.empty() || rng() % 2) {
                const int at = static_cast<int>(rng() % (text.size() + 1));
                // One to three copies of one lower-case letter, so inserted letters stand apart
                // from the upper-case original.
                const std::string ins(1 + rng() % 3, "gatc"[rng() % 4]);
                text.insert(at, ins);
                h.Record(kDocVarInserted, ins, at, at, 0);
            } else {
                const int at = static_cast<int>(rng() % text.size());
                // n is 1 to 3 but never runs past the end, so each deletion lies wholly inside the
                // text and can be undone exactly.
                const int n = 1 + static_cast<int>(rng() % std::min<std::size_t>(3, text.size() - at));
                // Recorded before the erase, because the deleted letters are read from the text.
                h.Record(kDocVarDeleted, text.substr(at, n), at, at, n);
                text.erase(at, n);
            }
            states.push_back(text);
        }
        // states[k] is the text after k steps; undo walks from the next-to-last state back to the
        // original. Depth 1000 is far above 20 steps, so nothing falls out.
        for (int k = static_cast<int>(states.size()) - 2; k >= 0; --k) {
            ASSERT_NE(h.Undo(text), nullptr);
            ASSERT_EQ(text, states[k]);
        }
        EXPECT_EQ(h.Undo(text), nullptr);
        for (std::size_t k = 1; k < states.size(); ++k) {
            ASSERT_NE(h.Redo(text), nullptr);
            ASSERT_EQ(text, states[k]);
        }
    }
}

// An in-place reverse complement or shuffle: undo brings back the letters it replaced, redo the result, and the
// replace records obey the depth and the emptying of redo like the others.
TEST(UndoHistoryCommands, ReplaceRecordsRestoreBothTextsThroughTheDepth) {
    UndoHistory h(3);
    std::string text = "GATTACA";
    std::vector<std::string> states{text};
    // From "GATTACA", the first edit replaces all seven letters. The second turns "TA" at 2 into
    // "CG", giving "TGCGATC". The third finds only "TC" at 5 (substr stops at the end) and writes
    // "AAT", giving "TGCGAAAT". The fourth swaps "G" at 1 for "C".
    const std::vector<std::pair<int, std::string>> edits{{0, "TGTAATC"}, {2, "CG"}, {5, "AAT"}, {1, "C"}};
    for (const auto& [at, result] : edits) {
        const std::string old = text.substr(at, result.size());
        text.replace(at, result.size(), result);
        // The old letters become the record's replaced field and the result its text, as the
        // checks on front() and back() read them.
        h.RecordReplace(old, result, at, at, static_cast<int>(result.size()));
        states.push_back(text);
    }
    ASSERT_EQ(h.undo.size(), 3u); // the first replacement fell out
    // "TA" is the old part of the second edit, now the oldest record kept.
    EXPECT_EQ(h.undo.front()->replaced, "TA");
    for (int k = 3; k >= 1; --k) {
        ASSERT_NE(h.Undo(text), nullptr);
        EXPECT_EQ(text, states[k]);
    }
    // The first replacement fell out, so the text stays at "TGTAATC".
    EXPECT_EQ(h.Undo(text), nullptr);
    for (int k = 2; k <= 4; ++k) {
        ASSERT_NE(h.Redo(text), nullptr);
        EXPECT_EQ(text, states[k]);
    }
    h.Undo(text);
    h.RecordReplace("A", "T", 0, 0, 1);
    EXPECT_TRUE(h.redo.empty());
    // With both texts empty nothing is recorded, so the top is still the "T" record.
    h.RecordReplace("", "", 0, 0, 0);
    EXPECT_EQ(h.undo.back()->text, "T");
}

} // namespace
