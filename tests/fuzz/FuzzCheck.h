// What the fuzz targets share: the check that turns a broken promise into a finding, a reader of the input
// bytes, and the way one target source becomes either a libFuzzer binary or a function of the regression test.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A failed check: the libFuzzer binaries abort (so the input is saved as a crash), the regression test
// throws (so the failing fixture is named in its report).
[[noreturn]] void FuzzCheckFailed(const char* condition, const char* file, int line);

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            FuzzCheckFailed(#condition, __FILE__, __LINE__);                                                           \
    } while (false)

#ifdef TARVELLE_FUZZ_ENTRY
#define TARVELLE_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#else
#define TARVELLE_FUZZ_TARGET(name) int Fuzz##name(const std::uint8_t* data, std::size_t size)
#endif

// The targets, by the names the regression test calls them.
int FuzzSequenceFile(const std::uint8_t* data, std::size_t size);
int FuzzCodonTable(const std::uint8_t* data, std::size_t size);
int FuzzSiteFile(const std::uint8_t* data, std::size_t size);
int FuzzSiteEntry(const std::uint8_t* data, std::size_t size);
int FuzzSettingsRecords(const std::uint8_t* data, std::size_t size);

// Takes the input apart front to back; past the end every read gives zeros or empty text.
class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : std::uint8_t{0}; }
    // A text whose length is the next byte (cut short at the end of the input).
    std::string Text() {
        const std::size_t n = std::min<std::size_t>(Byte(), m_size - std::min(m_pos, m_size));
        std::string out(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return out;
    }
    std::string Rest() {
        std::string out;
        if (m_pos < m_size)
            out.assign(reinterpret_cast<const char*>(m_data + m_pos), m_size - m_pos);
        m_pos = m_size;
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};
