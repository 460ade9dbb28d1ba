/*
 * Runs one alignment: Run resets the results, builds the matrix tables, reads the input, checks it
 * and picks the gap values, then hands over to Align. Align runs the pairwise distances, the guide
 * tree, the progressive steps and the output, in that order. Every failure goes through Fail,
 * which writes the reason to the error stream and the status text and empties the output, so a
 * false return never leaves partial rows. Work storage is released after each run, whether it
 * aligned or not.
 */
#include "AlignEngine.h"

#include <algorithm>
#include <iostream>
#include <new>

CAlignEngine::CAlignEngine() = default;

// Both views share ownership of the one progress object; a null pointer leaves both null, and
// SetStatus and SetProgress then do nothing.
void CAlignEngine::AttachProgress(const std::shared_ptr<AlignProgress>& progress) {
    m_progress = ProgressCounterOf(progress);
    m_statusText = StatusTextOf(progress);
}

void CAlignEngine::SetStatus(std::string_view text) const {
    if (m_statusText)
        m_statusText->Set(text);
}

// Clamped to 0..100, so 130 is stored as 100 and the engine can never write the done value 101.
void CAlignEngine::SetProgress(int percent) const {
    if (m_progress)
        m_progress->store(std::clamp(percent, 0, 100), std::memory_order_relaxed);
}

bool CAlignEngine::Fail(std::string_view reason) {
    std::cerr << reason << '\n';
    SetStatus(reason);
    m_output.clear();
    m_outputIndex.clear();
    return false;
}

bool CAlignEngine::Run() {
    m_output.clear();
    m_outputIndex.clear();
    m_treeHasDistances = false;
    InitMatrixTables();
    const int count = ReadSequences(1);

    bool aligned = false;
    if (count == 0) {
        aligned = Fail("No sequences in file!  Bad format?");
    } else {
        m_sequenceCount = count;
        m_gapOpen = m_isNucleotide ? m_dnaGapOpen : m_proteinGapOpen;
        m_gapExtend = m_isNucleotide ? m_dnaGapExtend : m_proteinGapExtend;

        // firstEmpty is the lowest-numbered sequence with no residues, or 0 when every one has
        // some; lengths 5, 0, 0 give 2.
        const auto residues = [&](int s) { return m_lengths[s] > 0; };
        int firstEmpty = 0;
        for (int s = 1; s <= count && firstEmpty == 0; ++s)
            if (!residues(s))
                firstEmpty = s;
        bool anyResidues = false;
        for (int s = 1; s <= count; ++s)
            anyResidues = anyResidues || residues(s);

        // The checks run in this order, so an input that fails several of them reports only the
        // first.
        if (m_maxAlignLength < 0) {
            aligned = Fail("Sequences too long to align");
        } else if (!anyResidues) {
            aligned = Fail("No residues to align: every sequence is empty");
        } else if (!m_isNucleotide && firstEmpty != 0) {
            // The protein gap opening grows with the log of the shorter length, which an empty sequence lacks.
            aligned = Fail("Cannot align an empty protein sequence (sequence " + std::to_string(firstEmpty) + ")");
        } else if (m_isNucleotide && !IsKnownDnaMatrixFamily(m_dnaMatrix)) {
            aligned = Fail("Unknown DNA matrix \"" + m_dnaMatrix + "\"");
        } else if (!m_isNucleotide && !IsKnownProteinMatrixFamily(m_proteinMatrix)) {
            aligned = Fail("Unknown protein matrix \"" + m_proteinMatrix + "\"");
        } else {
            // Only running out of memory becomes a failure here; any other exception leaves Run.
            try {
                aligned = Align();
            } catch (const std::bad_alloc&) {
                aligned = Fail("Not enough memory to align these sequences");
            }
        }
    }
    // Runs on every path, failures included; m_output, m_outputIndex and m_lengths are not cleared
    // here.
    ReleaseWorkStorage();
    return aligned;
}

bool CAlignEngine::Align() {
    m_pairGapOpen = m_isNucleotide ? m_dnaPairGapOpen : m_proteinPairGapOpen;
    m_pairGapExtend = m_isNucleotide ? m_dnaPairGapExtend : m_proteinPairGapExtend;
    m_gapOpen = m_isNucleotide ? m_dnaGapOpen : m_proteinGapOpen;
    m_gapExtend = m_isNucleotide ? m_dnaGapExtend : m_proteinGapExtend;

    const int n = m_sequenceCount;
    if (PairwiseAlign() != 1)
        return Fail("The pairwise alignment matrix could not be made");
    // With three or fewer sequences no tree text is made here.
    if (n > 3)
        MakeGuideTree(n);
    // 0 and negative results are distinct failures; a positive result is the number of sequences.
    const int progressive = ProgressiveAlign();
    if (progressive == 0)
        return Fail("The guide tree could not be read");
    if (progressive < 0)
        return Fail("The group alignment matrix could not be made");
    CreateAlignmentOutput(n);
    return true;
}

void CAlignEngine::ReleaseWorkStorage() {
    m_rows.clear();
    m_names.clear();
    m_distances.clear();
    m_pairAligner = PairAligner{};
    m_pairScores.reset();
    m_treeLeaves.clear();
    m_treeInnerNodes.clear();
    m_treeNodes.clear();
    m_sequenceLeaves.clear();
    m_leafSequence.clear();
    m_treeRoot.reset();
    m_alignmentSets.clear();
    m_workRows.clear();
    m_workLengths.clear();
    m_profile1.clear();
    m_profile2.clear();
    m_packed1.clear();
    m_packed2.clear();
    // Assigning fresh vectors, unlike clear, also gives back their capacity.
    m_packed2ByEntry = std::vector<std::int32_t>();
    m_profileRows = ProfileRows{};
    for (auto* row : {&m_open1, &m_extend1, &m_open2, &m_extend2})
        *row = std::vector<DpScore>();
}
