// The pieces of each sequence file form that its row in the table of forms (SequenceFileForms) points to:
// locating a text form's letters, writing a form, finding what a file holds beyond what is kept. Inside
// the engine only.
#pragma once

#include "SequenceFile.h"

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

namespace sequence_file_parts {

std::optional<SequenceFileRegion> LocateText(std::string_view file);
std::optional<SequenceFileRegion> LocateFasta(std::string_view file);
std::optional<SequenceFileRegion> LocateGcg(std::string_view file);
std::optional<SequenceFileRegion> LocateGenBank(std::string_view file);
bool GenBankIsCircular(std::string_view file, std::size_t lettersBegin);

void WriteNative(std::string& out, const SequenceFileRecord& record);
void WriteText(std::string& out, const SequenceFileRecord& record);
void WriteFasta(std::string& out, const SequenceFileRecord& record);
void WriteGcg(std::string& out, const SequenceFileRecord& record);
void WriteGenBank(std::string& out, const SequenceFileRecord& record);

void FindUnkeptFasta(std::string_view file, std::string_view path, std::vector<std::string>& lost);
void FindUnkeptGcg(std::string_view file, std::string_view path, std::vector<std::string>& lost);
void FindUnkeptGenBank(std::string_view file, std::string_view path, std::vector<std::string>& lost);

} // namespace sequence_file_parts
