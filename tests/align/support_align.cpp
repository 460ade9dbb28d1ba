/*
 * Builds the inputs the aligner tests share and measures their results. FillEngine and
 * RunPairwiseStage set engine fields and call its early stages directly. Globins and JoinedGlobins
 * read the globin fixture, and EvolvedFamily grows a random family. RunPython hands a quoted
 * command line to RunTool. SumOfPairsScore compares two alignments through the per-column residue
 * numbers that ResidueIndexes gives. The helpers keep no state of their own.
 */
#include "AlignTestSupport.h"
#include "RandomText.h"
#include "engine/ToolSupport.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

void FillEngine(CAlignEngine& engine, const std::vector<std::string>& sequences, std::string proteinMatrix,
                std::string dnaMatrix) {
    // Cleared first, so filling an engine again replaces its texts rather than adding to them.
    engine.m_input.clear();
    for (const std::string& s : sequences)
        engine.m_input.push_back(" " + s);
    engine.m_inputCount = static_cast<int>(sequences.size());
    engine.m_proteinMatrix = std::move(proteinMatrix);
    engine.m_dnaMatrix = std::move(dnaMatrix);
}

int RunPairwiseStage(CAlignEngine& engine) {
    engine.InitMatrixTables();
    // The gap settings below are picked after the intake, from whichever of the DNA or protein
    // fields m_isNucleotide selects at that point.
    engine.m_sequenceCount = engine.ReadSequences(1);
    engine.m_pairGapOpen = engine.m_isNucleotide ? engine.m_dnaPairGapOpen : engine.m_proteinPairGapOpen;
    engine.m_pairGapExtend = engine.m_isNucleotide ? engine.m_dnaPairGapExtend : engine.m_proteinPairGapExtend;
    engine.m_gapOpen = engine.m_isNucleotide ? engine.m_dnaGapOpen : engine.m_proteinGapOpen;
    engine.m_gapExtend = engine.m_isNucleotide ? engine.m_dnaGapExtend : engine.m_proteinGapExtend;
    return engine.PairwiseAlign();
}

std::string TestDataPath(const std::string& name) {
    return std::string(TARVELLE_TEST_DATA) + "/alignment/" + name;
}

std::vector<std::string> Globins(std::size_t count) {
    std::vector<std::string> sequences;
    for (const auto& record : ReadFasta(TestDataPath("globins45.fa")))
        sequences.push_back(record.sequence);
    // A fixture with fewer than count records is returned whole, not padded.
    if (sequences.size() > count)
        sequences.resize(count);
    return sequences;
}

std::vector<std::string> JoinedGlobins(std::size_t count) {
    const std::vector<std::string> globins = Globins(45);
    std::vector<std::string> sequences;
    for (std::size_t s = 0; s < count; ++s) {
        std::string joined;
        for (std::size_t k = 0; k < 10; ++k)
            joined += globins[(s + count * k) % globins.size()];
        sequences.push_back(joined);
    }
    return sequences;
}

std::vector<std::string> EvolvedFamily(std::size_t count, std::size_t length, unsigned seed) {
    constexpr std::string_view residues = "ACDEFGHIKLMNPQRSTVWY";
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto mutate = [&](const std::string& parent) {
        std::string child;
        for (char c : parent) {
            // One draw per residue: below 0.01 it is dropped, below 0.07 it is replaced by a
            // random residue (possibly the same one); a second draw adds an insertion after it
            // about one time in a hundred.
            const double u = unit(random);
            if (u < 0.01)
                continue;
            child += u < 0.07 ? residues[random() % residues.size()] : c;
            if (unit(random) < 0.01)
                child += residues[random() % residues.size()];
        }
        return child;
    };
    // Each loop turns one leaf into a child and appends its sibling, so the count grows by one; a
    // count of 0 or 1 still returns the single root.
    std::vector<std::string> leaves{testtools::RandomText(random, length, residues)};
    while (leaves.size() < count) {
        const std::size_t k = random() % leaves.size();
        const std::string parent = leaves[k];
        leaves[k] = mutate(parent);
        leaves.push_back(mutate(parent));
    }
    return leaves;
}

std::string RunPython(const std::string& script, const std::vector<std::string>& args) {
    std::string command = "/usr/bin/python3 '" + script + "'";
    for (const std::string& a : args)
        command += " '" + a + "'";
    return testtools::RunTool(command);
}

std::string Ungapped(const std::string& row) {
    std::string out;
    for (char c : row)
        if (c != '-' && c != ' ' && c != '.')
            out += c;
    return out;
}

namespace {

// For each column, the residue index of each row there (-1 for a gap).
std::vector<std::vector<int>> ResidueIndexes(const std::vector<std::string>& rows) {
    std::vector<std::vector<int>> columns;
    if (rows.empty())
        return columns;
    // The first row sets the column count; shorter rows read as gaps past their end. Rows "A-C"
    // and "AB-" give columns {0,0}, {-1,0}, {1,-1}.
    const std::size_t length = rows[0].size();
    std::vector<int> next(rows.size(), 0);
    for (std::size_t c = 0; c < length; ++c) {
        std::vector<int> column(rows.size(), -1);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const char ch = c < rows[r].size() ? rows[r][c] : '-';
            if (ch != '-' && ch != ' ' && ch != '.')
                column[r] = next[r]++;
        }
        columns.push_back(column);
    }
    return columns;
}

} // namespace

double SumOfPairsScore(const std::vector<std::string>& test, const std::vector<std::string>& reference) {
    // Row counts that differ, or no rows, score 0.
    if (test.size() != reference.size() || test.empty())
        return 0.0;
    // Aligned pairs of the test alignment: (row a, residue i) with (row b, residue j).
    std::map<std::pair<int, int>, std::map<int, int>> aligned; // (a, b) -> i -> j
    // Each residue of row a sits in one column, so each i maps to at most one j.
    for (const auto& column : ResidueIndexes(test))
        for (std::size_t a = 0; a < column.size(); ++a)
            for (std::size_t b = a + 1; b < column.size(); ++b)
                if (column[a] >= 0 && column[b] >= 0)
                    aligned[{static_cast<int>(a), static_cast<int>(b)}][column[a]] = column[b];
    long total = 0, same = 0;
    for (const auto& column : ResidueIndexes(reference))
        for (std::size_t a = 0; a < column.size(); ++a)
            for (std::size_t b = a + 1; b < column.size(); ++b)
                if (column[a] >= 0 && column[b] >= 0) {
                    // Only reference pairs are counted, so pairs the test aligns that the
                    // reference leaves apart do not lower the score: 2 of 3 reference pairs found
                    // gives 0.667.
                    ++total;
                    const auto pair = aligned.find({static_cast<int>(a), static_cast<int>(b)});
                    if (pair != aligned.end()) {
                        const auto hit = pair->second.find(column[a]);
                        if (hit != pair->second.end() && hit->second == column[b])
                            ++same;
                    }
                }
    // A reference with no aligned pairs scores 0.
    return total == 0 ? 0.0 : static_cast<double>(same) / static_cast<double>(total);
}
