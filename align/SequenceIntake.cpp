// Intake: lengths, working names, encoded rows, the run's kind and the bound of aligned lengths.
#include "AlignEngine.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Longest sequence a run accepts; twice it must still fit the aligned-length bound.
constexpr std::int64_t kMaxSequenceLength = 50'000'000;

// Maps every byte to its index in ResidueCodes, and every byte absent from it to kUnknownCode; the
// map is built once at compile time.
constexpr std::array<unsigned char, 256> MakeResidueCodeMap() {
    std::array<unsigned char, 256> map{};
    for (auto& code : map)
        code = kUnknownCode;
    for (std::size_t i = 0; i < ResidueCodes.size(); ++i)
        map[static_cast<unsigned char>(ResidueCodes[i])] = static_cast<unsigned char>(i);
    return map;
}
constexpr std::array<unsigned char, 256> kResidueCodeOf = MakeResidueCodeMap();

// Reads positions 1..length, skipping index 0 and gaps. The text counts as nucleotide when at
// least 85% of the remaining characters are upper-case A, C, G, T, U or N: 86 of 100 is enough and
// 84 is not. A text made only of gaps is not nucleotide.
bool IsNucleotideText(std::string_view text, std::int64_t length) {
    std::int64_t characters = 0, nucleotides = 0;
    for (std::int64_t p = 1; p <= length; ++p) {
        const char c = text[static_cast<std::size_t>(p)];
        if (c == '-')
            continue;
        ++characters;
        if (c == 'A' || c == 'C' || c == 'G' || c == 'T' || c == 'U' || c == 'N')
            ++nucleotides;
    }
    return characters != 0 && nucleotides != 0 &&
           static_cast<float>(nucleotides) / static_cast<float>(characters) >= 0.85f;
}

} // namespace

void CAlignEngine::AllocateSequenceArrays(int n) {
    const std::size_t entries = static_cast<std::size_t>(n) + 1;
    m_lengths.assign(entries, 0);
    m_outputOrder.assign(entries, 0);
    m_rows.assign(entries, std::string());
    m_names.assign(entries, std::string());
    m_distances.assign(entries, std::vector<double>(entries, 0.0));
}

// Takes m_inputCount texts, at most as many as m_input holds, into entries first..first+n−1, and
// allocates the arrays only when first is 1. Each text leaves its character 0 unused, so its
// length is size − 1. A text over the limit gets length 0, an empty row and no name. Returns n.
int CAlignEngine::ReadSequences(int first) {
    // A count beyond the texts given would read past them.
    const int n = std::clamp(m_inputCount, 0, static_cast<int>(std::min<std::size_t>(m_input.size(), 1u << 30)));
    std::int64_t longest = 0;
    m_maxAlignLength = 0;
    if (first == 1)
        AllocateSequenceArrays(n);
    if (n == 0)
        return 0;
    for (int i = first; i < first + n; ++i) {
        const std::string& text = m_input[static_cast<std::size_t>(i - first)];
        const std::int64_t length = text.empty() ? 0 : static_cast<std::int64_t>(text.size()) - 1;
        longest = std::max(longest, length);
        m_outputOrder[i] = i;
        if (length > kMaxSequenceLength) {
            m_lengths[i] = 0;
            m_rows[i].assign(2, '\0');
            continue;
        }
        m_lengths[i] = static_cast<int>(length);
        m_names[i] = "sequence" + std::to_string(i);
        // The kind of the whole run is decided by the first sequence alone.
        if (i == first)
            m_isNucleotide = IsNucleotideText(text, length);
        m_rows[i].assign(static_cast<std::size_t>(length) + 2, '\0');
        EncodeSequence(text, m_rows[i], static_cast<int>(length));
    }
    // -1 tells the run that a sequence was too long to take.
    m_maxAlignLength = longest > kMaxSequenceLength ? -1 : static_cast<int>(2 * longest);
    return n;
}

// Writes codes into positions 1..length of a row, which must hold length + 2 characters, and puts
// the end mark after them; '-' becomes m_gapCode2.
void CAlignEngine::EncodeSequence(std::string_view text, std::string& row, int length) const {
    for (int p = 1; p <= length; ++p) {
        const unsigned char c = static_cast<unsigned char>(text[static_cast<std::size_t>(p)]);
        row[static_cast<std::size_t>(p)] =
            static_cast<char>(c == '-' ? static_cast<unsigned char>(m_gapCode2) : kResidueCodeOf[c]);
    }
    row[static_cast<std::size_t>(length) + 1] = static_cast<char>(kEndMarkCode);
}
