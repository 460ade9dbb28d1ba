// Random texts with a fixed seed, for the tests and the benchmarks. Expected values in tests and figures in
// bench/README.md were taken from these exact texts, so each way of drawing keeps its own name: one maker
// never switches to another's generator or draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace testtools {

// Each letter is the generator's next output modulo the alphabet size, drawn from the caller's generator,
// so a test can draw lengths and texts from one stream.
inline std::string RandomText(std::mt19937& random, std::size_t length, std::string_view letters) {
    std::string text(length, 'A');
    for (char& c : text)
        c = letters[random() % letters.size()];
    return text;
}

// The same from a generator of its own with this seed.
inline std::string RandomText(std::size_t length, unsigned seed, std::string_view letters) {
    std::mt19937 random(seed);
    return RandomText(random, length, letters);
}

// Bases in the order GATC, drawn as RandomText draws.
inline std::string RandomDna(std::size_t length, unsigned seed) {
    return RandomText(length, seed, "GATC");
}

// Each letter picked through std::uniform_int_distribution: another text than RandomText's for the same seed.
inline std::string RandomTextUniform(std::size_t length, unsigned seed, std::string_view letters) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string text(length, 'A');
    for (char& c : text)
        c = letters[pick(random)];
    return text;
}

// Bases ACGT, 32 from each 64-bit output, two bits each from the low end: quick for hundreds of megabases.
inline std::string RandomDnaPacked(std::size_t length, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::string dna(length, 'A');
    for (std::size_t i = 0; i < length; i += 32) {
        std::uint64_t bits = random();
        for (std::size_t j = i; j < length && j < i + 32; ++j, bits >>= 2)
            dna[j] = "ACGT"[bits & 3];
    }
    return dna;
}

} // namespace testtools
