// The pieces of each sequence file form that its row in the table of forms (SequenceFileForms) points to:
// locating a text form's letters, writing a form, finding what a file holds beyond what is kept. Inside
// the engine only.
#pragma once

#include "SequenceFile.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a writer writes.
struct SequenceFileRecord {
    std::string_view title; // names the FASTA record, the GenBank locus and the GCG sequence
    std::string_view sequence;
    char type = 0;
    char topology = 0;
    std::string_view comment;
    std::string_view headerWord;
    std::string_view version;
};

// Where a form's bytes go: one string that keeps them all (FormatSequenceFile), or a buffer handed to a file
// writer each time it holds a piece, so that a large sequence is never copied whole.
class SequenceFileOut {
public:
    using Sink = std::function<bool(std::string_view)>;
    // Keeps every byte in text.
    SequenceFileOut() = default;
    // Hands the bytes to sink in pieces of about kSequenceFilePiece.
    explicit SequenceFileOut(Sink sink) : m_sink(std::move(sink)) { text.reserve(kSequenceFilePiece + 4096); }

    std::string text;

    // Hands the text on once it holds a piece (writers call it after each line).
    void Spill() {
        if (m_sink && text.size() >= kSequenceFilePiece)
            Hand();
    }
    // Appends a long run of letters, handing pieces on between.
    void AppendLetters(std::string_view letters);
    // Hands on what is left; false when the sink refused any piece.
    bool Finish() {
        if (m_sink && !text.empty())
            Hand();
        return m_ok;
    }

private:
    void Hand() {
        // After a refusal the rest is dropped: the save has failed already.
        m_ok = m_ok && m_sink(text);
        text.clear();
    }
    Sink m_sink;
    bool m_ok = true;
};

namespace sequence_file_parts {

std::optional<SequenceFileRegion> LocateText(std::string_view file);
std::optional<SequenceFileRegion> LocateFasta(std::string_view file);
std::optional<SequenceFileRegion> LocateGcg(std::string_view file);
std::optional<SequenceFileRegion> LocateGenBank(std::string_view file);
bool GenBankIsCircular(std::string_view file, std::size_t lettersBegin);

void WriteNative(SequenceFileOut& out, const SequenceFileRecord& record);
void WriteText(SequenceFileOut& out, const SequenceFileRecord& record);
void WriteFasta(SequenceFileOut& out, const SequenceFileRecord& record);
void WriteGcg(SequenceFileOut& out, const SequenceFileRecord& record);
void WriteGenBank(SequenceFileOut& out, const SequenceFileRecord& record);

void FindUnkeptFasta(std::string_view file, std::string_view path, std::vector<std::string>& lost);
void FindUnkeptGcg(std::string_view file, std::string_view path, std::vector<std::string>& lost);
void FindUnkeptGenBank(std::string_view file, std::string_view path, std::vector<std::string>& lost);

} // namespace sequence_file_parts
