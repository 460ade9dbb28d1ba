// FASTA files read by the tests themselves, independent of the program's readers: the fixtures the aligner
// and the alignment window are checked on.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace testtools {

struct FastaRecord {
    std::string name;
    std::string sequence;
};

// The records in file order: the name is the header line after '>', the sequence its lines joined without
// blanks, with either line end. Empty when the file cannot be read.
inline std::vector<FastaRecord> ReadFasta(const std::string& path) {
    std::ifstream in(path);
    std::vector<FastaRecord> records;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '>') {
            records.push_back({line.substr(1), ""});
        } else if (!records.empty()) {
            for (char c : line)
                if (c != ' ')
                    records.back().sequence += c;
        }
    }
    return records;
}

} // namespace testtools
