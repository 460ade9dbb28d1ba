// Helpers shared by the aligner tests: engines filled like the alignment document fills them, fixture
// files, external reference tools, and the sum-of-pairs measure.
#pragma once

#include "AlignEngine.h"
#include "FastaRecords.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

using testtools::FastaRecord;
using testtools::ReadFasta;

// The engine as the Align command fills it: a blank before each text, the document's default families.
void FillEngine(CAlignEngine& engine, const std::vector<std::string>& sequences, std::string proteinMatrix = "gonnet",
                std::string dnaMatrix = "iub");

// Matrix tables, intake and the pairwise stage, as Run would do them, leaving m_distances in place.
int RunPairwiseStage(CAlignEngine& engine);

std::string TestDataPath(const std::string& name);

// The first `count` globins of globins45.fa.
std::vector<std::string> Globins(std::size_t count);
// `count` sequences of about 1,450 residues, each ten globins end to end: profile steps large enough for their
// pieces and score blocks to go to other threads.
std::vector<std::string> JoinedGlobins(std::size_t count);

// `count` proteins of about `length` residues evolved from one random root along a random tree (a leaf
// split in two, each child mutated: substitutions, and single-residue insertions and deletions), so the guide
// tree has many pairs of leaves whose steps are independent of each other.
std::vector<std::string> EvolvedFamily(std::size_t count, std::size_t length, unsigned seed);

// The output of /usr/bin/python3 run on the script and arguments; a failed run fails the calling test, with
// Python's error output. Tests check for Biopython first (TARVELLE_NEED_PYTHON_MODULE, engine/ToolSupport.h).
std::string RunPython(const std::string& script, const std::vector<std::string>& args);

// Fraction of the residue pairs aligned in the reference rows that the test rows align the same way.
// Rows are matched by position; gaps are '-' or blanks.
double SumOfPairsScore(const std::vector<std::string>& test, const std::vector<std::string>& reference);

// The rows of an alignment with every gap removed.
std::string Ungapped(const std::string& row);
