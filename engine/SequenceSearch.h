// Literal and IUPAC-aware pattern search in one sequence, linear or circular, and the index sorts of hit lists.
//
// Positions are 0-based starts of the first matching letter. Every collector appends the match starts in
// increasing order and then one end mark equal to the sequence length L, which callers drop. On a circular
// sequence a match may run across the origin; it is reported by its start (between L - m + 1 and L - 1).
//
// One search object serves any number of patterns: each FindAll call prepares its own pattern, so a scan of
// many sites builds the object (over an upper-cased copy of the sequence where it has lower case) once and calls
// FindAllApproximate with an allowance of 0 for every site and its reverse complement. Preparing a pattern changes the
// object, so threads each need their own.
//
// Literal search compares letters as they are (after upper-casing both texts); IUPAC-aware search lets a
// pattern letter match every residue it stands for, and a sequence letter outside the kind's table (N, X,
// digits) matches nothing. Every window is judged, so no match is skipped, with or without mismatches.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SequenceSearch {
public:
    // Searches the first `sequenceLength` letters of the sequence (at most its size): a text already in upper
    // case is read where it lies (it must outlive the search), any other is copied upper-cased. The kind is
    // 'D', 'R' or 'P'; any other kind (degenerate DNA included) finds nothing. A topology of 'C' searches
    // across the origin; anything else is searched as linear. A text of 1 GiB or more is not searched (its
    // length counts as 0), so that every position and end mark fits a 32-bit position list.
    SequenceSearch(std::string_view sequence, std::size_t sequenceLength, char kind, char topology);
    SequenceSearch(const SequenceSearch&) = delete; // the text may be a view of the caller's
    SequenceSearch& operator=(const SequenceSearch&) = delete;

    // Index of an upper-case letter in the letter table of the kind (DNA G 1, A 2, T 3, C 4; RNA the same
    // with U; protein A 1 .. Y 20 in the order ACDEFGHIKLMNPQRSTVWY); 0 when absent.
    int LetterIndex(char letter) const;
    // For every residue the pattern letter stands for, sets its shift to m - 1 - i.
    void AddShift(char patternLetter, int i);
    // Prepares a pattern for the Next* scans: upper-cases a copy of at most `patternLength` letters, sets m
    // and the shift table, and returns the copy to pass to them. A negative length counts as 0.
    std::string PreparePattern(std::string_view pattern, int patternLength);

    // Start of the next literal match whose window ends (last letter) at or after `position`; L when there
    // is none, when the position is at or beyond the last window end, negative, or the pattern is empty.
    // The pattern is the one PreparePattern returned. Linear: windows lie inside the text. Circular: windows
    // start anywhere from 0 to L - 1 (their ends up to L + m - 2); a pattern longer than L finds nothing.
    int NextExactLinear(std::string_view pattern, int position) const;
    int NextExactCircular(std::string_view pattern, int position) const;
    // The same for IUPAC-aware matches in which at most `allowance` positions fail. With an allowance above
    // 0 every window is tested, so no match within the allowance is skipped.
    int NextApproximateLinear(std::string_view pattern, int position, int allowance) const;
    int NextApproximateCircular(std::string_view pattern, int position, int allowance) const;

    // True when the letter of `sequence` at the position is a residue that pattern letter i stands for
    // (IUPAC letters for 'D' and 'R'; B, Z and X for 'P'); false for positions outside either text.
    bool MatchesAt(std::string_view sequence, int sequencePosition, std::string_view pattern, int patternIndex) const;

    // Append every match start, then the end mark L, to `positions` (pass it empty) and return its size.
    // Only the first `patternLength` letters of the pattern are used; lower case matches upper case.
    // Nothing is found for an empty pattern, an empty sequence, or a pattern longer than the sequence.
    // Linear time in L for a given pattern.
    int FindAllExact(std::string_view pattern, int patternLength, std::vector<int>& positions);
    int FindAllApproximate(std::string_view pattern, int patternLength, std::vector<int>& positions, int allowance);

    char Kind() const { return m_kind; }
    char Topology() const { return m_topology; }
    bool IsCircular() const { return m_topology == 'C'; }
    int SequenceLength() const { return m_sequenceLength; }
    int PatternLength() const { return m_patternLength; }
    int AlphabetSize() const { return m_alphabetSize; }
    std::string_view Sequence() const { return m_sequence; }
    // Empty for a kind that cannot be searched.
    std::span<const std::int32_t> ShiftTable() const { return m_shiftTable; }

private:
    bool Searchable() const { return !m_shiftTable.empty() && m_sequenceLength > 0; }
    int NextCircular(std::string_view pattern, int position, int allowance, bool literal) const;
    int Collect(std::string_view pattern, int patternLength, std::vector<int>& positions, int allowance, bool literal);

    char m_kind;
    char m_topology;
    std::vector<std::int32_t> m_shiftTable; // entry 0 serves letters outside the letter table
    std::string_view m_sequence;            // the caller's text, or m_upper
    std::string m_upper;                    // the upper-cased copy of a text with lower-case letters
    int m_patternLength = 0;
    int m_sequenceLength = 0;
    int m_alphabetSize = 0;
    // The letters around the origin of a circular sequence (last m - 1, then first m - 1), rebuilt by
    // PreparePattern, so wrapped windows are scanned like linear ones.
    std::string m_junction;
};

// The range and direction of an index sort, as a hit set keeps them.
struct IndexSortState {
    int first = 0;
    int last = 0;
    int mode = 0; // 0 ascending, 1 descending, anything else: no sort
};

// Sorts entries 0 to `last` (count - 1 when 0 is given) of the index array so that values[index] ascend
// (mode 0) or descend (mode 1); equal values keep their order. Sets state.first to 0 and state.last to the
// range end. Returns false, leaving the array as it was, for another mode or when an index in the range
// points outside the values; a range beyond the index array is cut to it. O(n log n).
bool SortIndexByValue(IndexSortState& state, std::span<const int> values, int count, std::span<int> index, int last);

// Sorts entries first to last of the index array so that values[index] ascend; equal values in no defined
// order. Returns false, leaving the array as it was, when an index in the range points outside the values;
// a range beyond the index array is cut to it. O(n log n), also on lists that arrive already sorted.
bool QuickSortIndexByValue(std::span<int> index, std::span<const int> values, int first, int last);
