// The colour marks of a finished alignment, window-free: end gaps shown as blanks, and per row and column
// whether the residue belongs to an identical (1) or a conserved (2) column, or neither (0). The rows are
// the aligned sequences followed by the conservation line, which takes no part and keeps mark 0.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

using AlignMarkRows = std::vector<std::vector<std::int16_t>>;

enum AlignMark : std::int16_t { kMarkNone = 0, kMarkIdentical = 1, kMarkConserved = 2 };

// Leading and trailing '-' of every row become blanks; inner gaps stay '-', a row of gaps only is all blanks.
void BlankEndGaps(std::vector<std::string>& rows);

// The identity class of a letter for the type: 'D'/'G' G A T C, 'R' G A U C, 'P' the 20 amino acids in the
// order G A V I L F P M S T Y W N Q C D E K R H; anything else gets the last class (4 or 20).
int NucleotideClass(char type, char letter);
int ResidueClass(char letter);
// The conservation group of a protein letter: 0 AFGILMPV, 1 CNQSTWY, 2 DE, 3 HKR, 4 anything else.
int ResidueGroup(char letter);

// The class counted most often; a tie goes to the lower class, no counts at all to class 0.
int MostFrequentClass(const std::vector<int>& counts);

// Marks of one column c over the first sequenceCount rows. Identical: the most frequent class when it holds
// at least identicalThreshold percent of them (never the "anything else" class). Conserved (proteins, after
// the identical marks): the most frequent group likewise, marking only rows still at 0.
void MarkIdenticalColumn(const std::vector<std::string>& rows, int sequenceCount, char type, int c,
                         int identicalThreshold, AlignMarkRows& marks);
void MarkConservedColumn(const std::vector<std::string>& rows, int sequenceCount, int c, int conservedThreshold,
                         AlignMarkRows& marks);

// Marks of every row and column (all rows but the last are sequences), writing 100 x c / length to progress
// (when given) before each column. Linear in rows x columns; any type but D, G, R and P marks nothing.
AlignMarkRows ComputeMarks(const std::vector<std::string>& rows, char type, int identicalThreshold,
                           int conservedThreshold, std::atomic<int>* progress = nullptr);
