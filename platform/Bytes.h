// Little-endian, field-by-field encoding of the settings' binary records (never a memcpy of a struct).
#pragma once

#include <QByteArray>

#include <bit>
#include <cstdint>

namespace fw {

class ByteWriter {
public:
    void UInt8(std::uint8_t v) { m_bytes.append(static_cast<char>(v)); }
    // Low byte first, so 0x1234 is written as 34 12.
    void UInt16(std::uint16_t v) {
        UInt8(static_cast<std::uint8_t>(v));
        UInt8(static_cast<std::uint8_t>(v >> 8));
    }
    void UInt32(std::uint32_t v) {
        UInt16(static_cast<std::uint16_t>(v));
        UInt16(static_cast<std::uint16_t>(v >> 16));
    }
    void Int32(std::int32_t v) { UInt32(static_cast<std::uint32_t>(v)); }
    // Writes the float's bit pattern unchanged, so reading it back gives the same value.
    void Float32(float v) { UInt32(std::bit_cast<std::uint32_t>(v)); }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Reads past the end give zeros; callers check the record's size first.
class ByteReader {
public:
    explicit ByteReader(const QByteArray& bytes) : m_bytes(bytes) {}
    std::uint8_t UInt8() {
        // A read past the end still advances the position, so later reads and Skip stay counting
        // in step.
        return m_pos < m_bytes.size() ? static_cast<std::uint8_t>(m_bytes[m_pos++]) : (m_pos++, std::uint8_t{0});
    }
    std::uint16_t UInt16() {
        // The low byte is read in its own statement because the order of two calls inside one
        // expression would be unspecified.
        const std::uint16_t lo = UInt8();
        return static_cast<std::uint16_t>(lo | (UInt8() << 8));
    }
    std::uint32_t UInt32() {
        const std::uint32_t lo = UInt16();
        return lo | (static_cast<std::uint32_t>(UInt16()) << 16);
    }
    std::int32_t Int32() { return static_cast<std::int32_t>(UInt32()); }
    float Float32() { return std::bit_cast<float>(UInt32()); }
    void Skip(qsizetype n) { m_pos += n; }

private:
    // Holds only a reference, so the array must outlive the reader.
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

} // namespace fw
