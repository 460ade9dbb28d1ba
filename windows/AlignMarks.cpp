/*
 * Computes a colour mark for each row and column of an alignment, and blanks its end gaps. Each
 * column is sorted into letter classes: five for nucleotides and twenty-one for amino acids, the
 * last catching everything else. When the most frequent class reaches the identical threshold, as
 * a percent of the sequence rows, its rows are marked identical. For proteins the same is done
 * with five residue groups for the conserved mark. The last row, the conservation line, is never
 * counted.
 */
#include "AlignMarks.h"

#include <array>

namespace {

constexpr int kNucleotideClasses = 5;
constexpr int kResidueClasses = 21;
constexpr int kGroups = 5;

// Each of the 20 listed letters gets its position in the list as its class; every other byte,
// lower case included, gets class 20.
constexpr std::array<std::int8_t, 256> MakeResidueClasses() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table)
        entry = kResidueClasses - 1;
    const char order[] = "GAVILFPMSTYWNQCDEKRH";
    for (int i = 0; order[i]; ++i)
        table[static_cast<unsigned char>(order[i])] = static_cast<std::int8_t>(i);
    return table;
}

// Each of the four upper-case groups gets its index, 0 to 3; every other byte, gaps and blanks
// included, falls into group 4.
constexpr std::array<std::int8_t, 256> MakeGroups() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table)
        entry = kGroups - 1;
    const char* groups[] = {"AFGILMPV", "CNQSTWY", "DE", "HKR"};
    for (int g = 0; g < 4; ++g)
        for (const char* p = groups[g]; *p; ++p)
            table[static_cast<unsigned char>(*p)] = static_cast<std::int8_t>(g);
    return table;
}

constexpr auto kResidueClassTable = MakeResidueClasses();
constexpr auto kGroupTable = MakeGroups();

bool IsNucleotideType(char type) {
    return type == 'D' || type == 'G' || type == 'R';
}

char LetterAt(const std::string& row, int c) {
    // A column past a row's end reads as a blank, which every classifier puts into its last class.
    return c < static_cast<int>(row.size()) ? row[c] : ' ';
}

// The rows of the most frequent class get the mark; false when the class is too rare or is the last one.
template <class ClassOf>
void MarkColumn(const std::vector<std::string>& rows, int sequenceCount, int c, int classCount, int threshold,
                ClassOf classOf, std::int16_t mark, AlignMarkRows& marks) {
    // With no sequence rows nothing is marked, which also keeps the percentage free of a division
    // by zero.
    if (sequenceCount <= 0)
        return;
    std::vector<int> counts(classCount, 0);
    for (int r = 0; r < sequenceCount; ++r)
        ++counts[classOf(LetterAt(rows[r], c))];
    const int best = MostFrequentClass(counts);
    // The percentage is truncated: 7 of 9 rows give 700 / 9 = 77, which misses a threshold of 78;
    // the last class (gaps, blanks, unknown letters) is never marked however common it is.
    if (100LL * counts[best] / sequenceCount < threshold || best == classCount - 1)
        return;
    for (int r = 0; r < sequenceCount; ++r) {
        if (classOf(LetterAt(rows[r], c)) != best)
            continue;
        std::int16_t& entry = marks[r][c];
        // Identical overwrites any mark, but conserved only fills a cell that is still unmarked,
        // so an identical mark is never replaced, whatever the order of the calls.
        if (mark == kMarkIdentical || entry == kMarkNone)
            entry = mark;
    }
}

} // namespace

void BlankEndGaps(std::vector<std::string>& rows) {
    for (std::string& row : rows) {
        const std::size_t first = row.find_first_not_of('-');
        // A row of only gaps becomes all blanks; otherwise only the leading and trailing '-'
        // become blanks, e.g. "--AC-G--" becomes "  AC-G  ".
        if (first == std::string::npos) {
            row.assign(row.size(), ' ');
            continue;
        }
        const std::size_t last = row.find_last_not_of('-');
        for (std::size_t i = 0; i < first; ++i)
            row[i] = ' ';
        for (std::size_t i = last + 1; i < row.size(); ++i)
            row[i] = ' ';
    }
}

int NucleotideClass(char type, char letter) {
    switch (letter) {
    case 'G':
        return 0;
    case 'A':
        return 1;
    case 'T':
        // For type 'R', 'U' takes class 2 and 'T' falls into the catch-all class 4; for the other
        // types it is the other way round.
        return type == 'R' ? 4 : 2;
    case 'U':
        return type == 'R' ? 2 : 4;
    case 'C':
        return 3;
    default:
        return 4;
    }
}

int ResidueClass(char letter) {
    return kResidueClassTable[static_cast<unsigned char>(letter)];
}

int ResidueGroup(char letter) {
    return kGroupTable[static_cast<unsigned char>(letter)];
}

int MostFrequentClass(const std::vector<int>& counts) {
    // Ties keep the earliest index; an empty vector yields 0.
    int best = 0;
    for (int i = 1; i < static_cast<int>(counts.size()); ++i)
        if (counts[i] > counts[best])
            best = i;
    return best;
}

void MarkIdenticalColumn(const std::vector<std::string>& rows, int sequenceCount, char type, int c,
                         int identicalThreshold, AlignMarkRows& marks) {
    if (IsNucleotideType(type)) {
        MarkColumn(
            rows, sequenceCount, c, kNucleotideClasses, identicalThreshold,
            [type](char letter) { return NucleotideClass(type, letter); }, kMarkIdentical, marks);
    } else {
        MarkColumn(rows, sequenceCount, c, kResidueClasses, identicalThreshold, ResidueClass, kMarkIdentical, marks);
    }
}

void MarkConservedColumn(const std::vector<std::string>& rows, int sequenceCount, int c, int conservedThreshold,
                         AlignMarkRows& marks) {
    MarkColumn(rows, sequenceCount, c, kGroups, conservedThreshold, ResidueGroup, kMarkConserved, marks);
}

AlignMarkRows ComputeMarks(const std::vector<std::string>& rows, char type, int identicalThreshold,
                           int conservedThreshold, std::atomic<int>* progress) {
    if (progress)
        *progress = 0;
    const int length = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    AlignMarkRows marks(rows.size(), std::vector<std::int16_t>(length, kMarkNone));
    // Every row is taken to be as long as the first; the last row is left out of the count as the
    // conservation line.
    const int sequenceCount = rows.empty() ? 0 : static_cast<int>(rows.size()) - 1;
    const bool nucleotide = IsNucleotideType(type);
    // Types that are neither nucleotide nor 'P' get a grid of the right shape with no mark.
    if (!nucleotide && type != 'P')
        return marks;
    for (int c = 0; c < length; ++c) {
        if (progress)
            *progress = static_cast<int>(100LL * c / length);
        MarkIdenticalColumn(rows, sequenceCount, type, c, identicalThreshold, marks);
        if (!nucleotide)
            MarkConservedColumn(rows, sequenceCount, c, conservedThreshold, marks);
    }
    return marks;
}
