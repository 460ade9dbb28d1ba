// Open reading frames of one strand of a DNA or RNA sequence.
#pragma once

#include <string_view>
#include <vector>

// 0-based first base of the start codon, and of the in-frame stop codon that ends the frame, or the
// sequence length L when no stop codon follows in frame.
struct OpenReadingFrame {
    int start = 0;
    int stop = 0;
    bool operator==(const OpenReadingFrame&) const = default;
};

// Replaces `frames` with one frame per start codon (ATG for type 'D', AUG for 'R'), in increasing order of
// start, each ending at the first later stop codon of the code (CodonTable::code, 64 letters) in the same
// frame. Codons are matched in either case; on a circular sequence ('C') start and stop codons may run
// across the origin, but a frame is not followed past it. A start inside another frame gives a second,
// shorter frame. Frames shorter than minimumLength bases (stop - start; the Find ORF command passes 0,
// no minimum) are left out. Any other type gives no frame. Linear in L.
void FindOpenReadingFrames(std::string_view code, std::string_view sequence, std::vector<OpenReadingFrame>& frames,
                           char type, char topology, int minimumLength = 0);
