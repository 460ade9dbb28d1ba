// Progress counter and stage text shared by an alignment worker, the command that started it and the
// progress dialog that polls it. Whoever holds a std::shared_ptr to it keeps it alive, so a run may
// outlive the window that started it.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// A wide text of 256 characters that is replaced and read as a whole under its own lock, so a poller
// never sees half of an engine's update.
class AlignStatusText {
public:
    static constexpr std::size_t kCapacity = 256;

    // Widens the 8-bit text character by character (Latin-1); keeps at most 255 characters.
    void Set(std::string_view text);
    // A copy of the current text, up to its terminator.
    std::u16string Get() const;

private:
    mutable std::mutex m_lock;
    std::array<char16_t, kCapacity> m_text{};
};

struct AlignProgress {
    // Percent 0..100 written by the engine; the document writes the done value 101 after every run.
    std::atomic<int> counter{0};
    AlignStatusText statusText;

    static constexpr int kDone = 101;
};

// Views of one shared progress object as the engine holds them: each keeps the whole object alive.
inline std::shared_ptr<std::atomic<int>> ProgressCounterOf(const std::shared_ptr<AlignProgress>& progress) {
    return progress ? std::shared_ptr<std::atomic<int>>(progress, &progress->counter) : nullptr;
}
inline std::shared_ptr<AlignStatusText> StatusTextOf(const std::shared_ptr<AlignProgress>& progress) {
    return progress ? std::shared_ptr<AlignStatusText>(progress, &progress->statusText) : nullptr;
}
