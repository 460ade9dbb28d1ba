/*
 * Copies the status text into the fixed wide buffer and back out, each under the lock, so a reader
 * gets either the old text or the new one whole.
 */
#include "AlignProgress.h"

void AlignStatusText::Set(std::string_view text) {
    std::array<char16_t, kCapacity> wide{};
    const std::size_t count = text.size() < kCapacity - 1 ? text.size() : kCapacity - 1;
    for (std::size_t i = 0; i < count; ++i)
        wide[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    std::lock_guard<std::mutex> guard(m_lock);
    m_text = wide;
}

std::u16string AlignStatusText::Get() const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::size_t length = 0;
    while (length < kCapacity && m_text[length] != 0)
        ++length;
    return std::u16string(m_text.data(), length);
}
