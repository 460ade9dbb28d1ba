// The progressive multiple-sequence aligner: one plain object that holds the parameters of a run, the
// intermediate results one stage hands to the next, and the aligned rows. The caller fills the input and
// the options, calls Run once, and reads m_output and m_outputIndex.
//
// Stages, one file each: SequenceIntake, SubstitutionMatrices, PairwiseDistances, GuideTree/TreeReader,
// SequenceWeights, ProgressiveAlignment, ProfileAlignment, AlignmentOutput.
#pragma once

#include "AlignProgress.h"
#include "GuideTree.h"
#include "PairwiseAlign.h"
#include "SubstitutionMatrices.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The work of one progressive step: the two groups' rows, the matrix and gap values chosen for them, their
// profiles and the path between them. The engine holds one, its own, which the earlier stages share for their
// matrix and path (the fields read on the engine); steps of disjoint groups that run side by side each work
// on one of their own.
struct ProfileWork {
    static constexpr int kProfileWidth = 35; // codes 0..31, 32 gap opening, 33 gap extension
    static constexpr int kGapOpenEntry = 32;
    static constexpr int kGapExtendEntry = 33;
    using Profile = std::vector<std::array<int, kProfileWidth>>;
    // Work rows of one divide-and-conquer step: H and D of the forward half, R, S and G of the reverse
    // half, and each half's column scores. Pieces that run at once have their own.
    struct ProfileRows {
        std::vector<DpScore> h, d, r, s, g;
        std::vector<std::int32_t> score1, score2;
        void Reserve(std::size_t length);
    };

    int m_maxAlignLength = 0; // twice the longest sequence after the intake, then the step's
    ScoreMatrix m_scoreMatrix{};
    int m_negMeanMismatch = 0;
    std::vector<int> m_displacements; // of the pair last measured or the step's path, from index 1
    int m_displacementCount = 1;
    int m_lastDisplacement = 0;

    std::vector<std::string> m_workRows;
    std::vector<int> m_workLengths;
    int m_groupSize1 = 0, m_groupSize2 = 0;
    bool m_groupsSwapped = false;
    int m_profileLength1 = 0, m_profileLength2 = 0;
    DpScore m_gapOpenScore1 = 0, m_gapExtendScore1 = 0;
    DpScore m_gapOpenScore2 = 0, m_gapExtendScore2 = 0;
    int m_alignedLength = 0;

    Profile m_profile1, m_profile2;
    std::string m_path1, m_path2;
    ProfileRows m_profileRows;
    // Packed residue and gap-code entries of the profiles, 32 per column, for the column score.
    std::vector<std::int32_t> m_packed1, m_packed2;
    std::vector<std::int32_t> m_packed2ByEntry;                  // m_packed2 entry-major, for whole score rows
    std::vector<DpScore> m_open1, m_extend1, m_open2, m_extend2; // entries 32 and 33 of the profiles
};

class CAlignEngine : public ProfileWork {
public:
    CAlignEngine();

    // Aligns m_input. True when m_output and m_outputIndex hold the alignment; false with m_output empty
    // and the reason in the status text.
    bool Run();
    // Phases after the intake: pairwise distances, guide tree, progressive alignment, output.
    bool Align();

    // Both references of the shared progress object; null leaves the run silent.
    void AttachProgress(const std::shared_ptr<AlignProgress>& progress);

    // ---- Parameters and results (the caller sets the options and the input before Run) ----
    bool m_treeHasDistances = false;
    bool m_keepNegativeScores = false;
    int m_gapCode1 = 30;
    int m_gapCode2 = 31;
    int m_maxResidueCode = 23;
    int m_sequenceCount = 0;
    int m_outputInAlignmentOrder = 1;
    float m_dnaGapOpen = 15.0f;
    float m_dnaGapExtend = 6.66f;
    float m_proteinGapOpen = 10.0f;
    float m_proteinGapExtend = 0.05f;
    float m_pairGapOpen = 0.0f;
    float m_pairGapExtend = 0.0f;
    float m_dnaPairGapOpen = 15.0f;
    float m_dnaPairGapExtend = 6.66f;
    float m_proteinPairGapOpen = 10.0f;
    float m_proteinPairGapExtend = 0.1f;
    float m_gapColumnFactor = 0.3f;
    std::vector<int> m_lengths;                   // 1..n residue counts (with input '-')
    std::vector<int> m_outputOrder;               // output position 1..n -> sequence number
    std::vector<std::string> m_rows;              // 1..n encoded rows
    std::vector<std::string> m_names;             // 1..n working names, the guide tree's leaf names
    std::vector<std::vector<double>> m_distances; // 1-based distances, then similarities
    bool m_isNucleotide = false;
    bool m_noHydrophilicPenalties = false;
    bool m_noResidueSpecificPenalties = false;
    bool m_endGapSeparation = false;
    float m_gapOpen = 0.0f;
    float m_gapExtend = 0.0f;
    float m_transitionWeight = 0.5f;
    std::shared_ptr<std::atomic<int>> m_progress;
    int m_divergenceCutoff = 40;
    int m_gapSeparation = 8;
    int m_inputCount = 0;
    std::shared_ptr<AlignStatusText> m_statusText;
    std::vector<int> m_outputIndex; // per output row: 1-based input number
    std::string m_hydrophilicResidues = "GPSNDQEKR";
    std::string m_dnaMatrix;           // "iub" or "simple"
    std::string m_proteinMatrix;       // "blosum", "pam", "gonnet" or "id"
    std::vector<std::string> m_input;  // a blank, then the upper-case letters
    std::vector<std::string> m_output; // aligned rows in output order, then the conservation line

    // ---- Intake (SequenceIntake.cpp) ----
    void AllocateSequenceArrays(int n);
    int ReadSequences(int first);
    void EncodeSequence(std::string_view text, std::string& row, int length) const;

    // ---- Substitution matrices (SubstitutionMatrices.cpp) ----
    void InitMatrixTables();
    // Returns the number of the table's letters + 1, or 0 when the table is empty (no matrix made). Sets
    // m_negMeanMismatch, or negMeanMismatch in the second form.
    int ExpandMatrix(MatrixTable table, const MatrixXref& xref, ScoreMatrix& matrix, bool keepNegative, int scale) {
        return ExpandMatrix(table, xref, matrix, keepNegative, scale, m_negMeanMismatch);
    }
    int ExpandMatrix(MatrixTable table, const MatrixXref& xref, ScoreMatrix& matrix, bool keepNegative, int scale,
                     int& negMeanMismatch) const;
    void ApplyTransitionWeight(ScoreMatrix& matrix) const;

    MatrixXref m_proteinXref{};
    MatrixXref m_nucleotideXref{};

    // ---- Pairwise distances (PairwiseDistances.cpp) ----
    // 1 on success, -1 when the matrix cannot be made.
    int PairwiseAlign();
    int ForwardPass(const std::string& row1, const std::string& row2, int n, int m);
    int ReversePass(const std::string& row1, const std::string& row2);
    DpScore PairDiff(int A, int B, int M, int N, DpScore tb, DpScore te);

    int m_pairMatrixScale = 100;
    int m_pairSimdLanes = -1; // PairAligner::simdLanes of every pair: -1 the widest available, 0 the wide rows only
    int m_pairBatchMinimum = -1; // PairAligner::batchMinimum of every group of pairs
    DpScore m_pairGapOpenScore = 0;
    DpScore m_pairGapExtendScore = 0;
    int m_pairSeq1 = 0;
    int m_pairSeq2 = 0;
    DpScore m_pairBestScore = 0;
    int m_pairEnd1 = 0, m_pairEnd2 = 0;
    int m_pairStart1 = 0, m_pairStart2 = 0;
    float m_pairIdentity = 0.0f;
    // Cells of the last pairwise stage's passes (see PairAligner's counts), for the benchmarks.
    struct PairCells {
        std::int64_t forward = 0, reverse = 0, diff = 0;
    };
    PairCells m_pairCells;

    // ---- Guide tree (GuideTree.cpp, TreeReader.cpp) ----
    void MakeGuideTree(int n);
    void NeighbourJoiningTree(std::vector<std::vector<unsigned char>>& splits);
    void WritePhylipTree(std::vector<std::vector<unsigned char>>& splits, int n);
    void WritePhylipNode(std::vector<std::vector<unsigned char>>& splits, int row, int part, int n);
    bool ReadTree(int n);
    void Reroot();
    void RootMean(float& balance, float& depth) const;
    void CalcRootMean(const node* p, float& balance, float& depth) const;
    void InsertRoot(node* p, float balance);

    std::string m_guideTreeText;
    std::shared_ptr<node> m_treeRoot;
    std::vector<node*> m_treeLeaves;
    std::vector<node*> m_treeInnerNodes;
    std::vector<node*> m_treeNodes;
    std::vector<node*> m_sequenceLeaves; // sequence s at index s - 1
    bool m_treeRooted = true;
    std::vector<int> m_njJoined;
    std::vector<double> m_njHeight;
    std::vector<double> m_njLeftBranch, m_njRightBranch;

    // ---- Weights and alignment order (SequenceWeights.cpp) ----
    void CalcSequenceWeights(int n, std::vector<int>& weights);
    void CreateAlignmentSets(int n);
    void MarkLeaves(const node* p, std::vector<int>& group, int n);

    std::vector<int> m_sequenceWeights; // sequence s at index s - 1
    std::vector<std::vector<int>> m_alignmentSets;
    int m_alignmentSetCount = 0;

    // ---- Progressive alignment (ProgressiveAlignment.cpp) ----
    // Number of sequences, 0 when the guide tree cannot be read, -1 when a step fails.
    int ProgressiveAlign();
    // The steps of each level (step numbers) side by side, level after level; 1, or -1 when a step fails.
    // A level of one step runs on the engine's own work, so the engine's work fields hold what the last step
    // (the one joining everything, alone in the last level) left, as when the steps ran one after another.
    int AlignLevels(const std::vector<std::vector<int>>& levels, const std::vector<int>& joined);
    int CalcSimilarities(int n);
    // Score / 100 (never below 0), 0 when a group is empty, -1 when the matrix cannot be made. A step reads
    // and writes only its sequences' rows and its work, so steps of disjoint groups may run at once, each
    // on a work of its own; the first form works on the engine's own.
    int AlignProfiles(std::vector<int> group, const std::vector<int>& joined) {
        return AlignProfiles(*this, std::move(group), joined);
    }
    int AlignProfiles(ProfileWork& work, std::vector<int> group, const std::vector<int>& joined);
    // The group-alignment table, its scale and gap factor for largest similarity p; false for an unknown family.
    bool SelectGroupTable(MatrixTable& table, int& scale, float& factor, double p) const;

    // ---- Profile alignment (ProfileAlignment.cpp) ----
    // Each works on the given step's work; the forms without one on the engine's own.
    void CalcGapCoefficients(const ProfileWork& work, int firstRow, int lastRow, std::vector<int>& gaps,
                             Profile& profile, int length, DpScore open, DpScore extend) const;
    void CalcHydrophilicPenalties(const ProfileWork& work, int firstRow, int lastRow, std::vector<int>& hydrophilic,
                                  int length) const;
    void BuildScoreProfile(const ProfileWork& work, Profile& profile, const std::vector<int>& gaps,
                           const std::vector<int>& weights, int length, int firstRow, int lastRow) const;
    void BuildCountProfile(const ProfileWork& work, Profile& profile, const std::vector<int>& weights, int length,
                           int firstRow, int lastRow) const;
    DpScore ProfileDiff(ProfileWork& work, int A, int B, int M, int N, int go1, int go2) const;
    static DpScore ProfileGapPenalty1(const ProfileWork& work, int i, int j, int k);
    static DpScore ProfileGapPenalty2(const ProfileWork& work, int i, int j, int k);
    static DpScore GapPenaltyAgainst(const Profile& gapped, int gappedLength, const Profile& other, int otherLength,
                                     int i, int j, int k);
    int ProfileColumnScore(const ProfileWork& work, int i, int j) const;
    static int BuildAlignmentPath(ProfileWork& work);
    void AddGapsFromPath(ProfileWork& work) const;

    void CalcGapCoefficients(int firstRow, int lastRow, std::vector<int>& gaps, Profile& profile, int length,
                             DpScore open, DpScore extend) const {
        CalcGapCoefficients(*this, firstRow, lastRow, gaps, profile, length, open, extend);
    }
    void CalcHydrophilicPenalties(int firstRow, int lastRow, std::vector<int>& hydrophilic, int length) const {
        CalcHydrophilicPenalties(*this, firstRow, lastRow, hydrophilic, length);
    }
    void BuildScoreProfile(Profile& profile, const std::vector<int>& gaps, const std::vector<int>& weights, int length,
                           int firstRow, int lastRow) const {
        BuildScoreProfile(*this, profile, gaps, weights, length, firstRow, lastRow);
    }
    void BuildCountProfile(Profile& profile, const std::vector<int>& weights, int length, int firstRow,
                           int lastRow) const {
        BuildCountProfile(*this, profile, weights, length, firstRow, lastRow);
    }
    DpScore ProfileDiff(int A, int B, int M, int N, int go1, int go2) {
        return ProfileDiff(*this, A, B, M, N, go1, go2);
    }
    DpScore ProfileGapPenalty1(int i, int j, int k) const { return ProfileGapPenalty1(*this, i, j, k); }
    DpScore ProfileGapPenalty2(int i, int j, int k) const { return ProfileGapPenalty2(*this, i, j, k); }
    int ProfileColumnScore(int i, int j) const { return ProfileColumnScore(*this, i, j); }
    int BuildAlignmentPath() { return BuildAlignmentPath(*this); }
    void AddGapsFromPath() { AddGapsFromPath(*this); }

    // ---- Output (AlignmentOutput.cpp) ----
    void CreateAlignmentOutput(int n);
    void MakeOutputRows(std::vector<std::string>& output, std::vector<int>& outputIndex, int length, int n) const;

private:
    void SetStatus(std::string_view text) const;
    void SetProgress(int percent) const;
    bool Fail(std::string_view reason);
    void ReleaseWorkStorage();
    bool SelectPairwiseTable(MatrixTable& table, float& openFactor, float& extendFactor);
    void PairGapScores(int i, int j, DpScore& open, DpScore& extend) const;
    // profileReady: the aligner's profile was built for sequence j by the pair before.
    // Every pair (i, j) of sequence j with i < j: their forward and reverse passes side by side, then each
    // pair's alignment and distance.
    void MeasureGroup(PairAligner& aligner, std::vector<PairLane>& lanes, int j, bool report);
    float RecordIdentity(const PairAligner& aligner, int i, int j);
    std::vector<int> m_pairResidues; // residues of each sequence (codes other than the gap codes), from 1
    void PackProfiles(ProfileWork& work) const;
    // One step of a path: 0 a match, +k k columns of profile 2 against gaps, -k k of profile 1.
    using PathSteps = std::vector<int>;
    DpScore ProfileDiffSteps(const ProfileWork& work, int A, int B, int M, int N, int go1, int go2, ProfileRows& rows,
                             PathSteps& steps, bool tasks) const;
    // tasks: the rows' column scores may be made a block ahead by another thread.
    static void ProfileForwardHalf(const ProfileWork& work, int A, int B, int mid, int N, int go1, ProfileRows& rows,
                                   bool tasks);
    static void ProfileReverseHalf(const ProfileWork& work, int A, int B, int M, int mid, int N, int go2,
                                   ProfileRows& rows, bool tasks);
    static void RecordProfileMatch(ProfileWork& work);
    static void RecordProfileInsertion(ProfileWork& work, int k);
    static void RecordProfileDeletion(ProfileWork& work, int k);

    float m_pairOpenFactor = 1.0f, m_pairExtendFactor = 1.0f;
    PairAligner m_pairAligner; // the engine's own pair, for ForwardPass/ReversePass/PairDiff
    std::unique_ptr<PairScores> m_pairScores;
    std::unordered_map<const node*, int> m_leafSequence; // leaf -> sequence number
};
