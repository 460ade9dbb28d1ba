// Sequence file writers: every form is made line by line and handed to the file in pieces (or kept whole for
// FormatSequenceFile); the file is replaced in one rename once all of it is written.
#include "SequenceFile.h"

#include "AtomicFile.h"
#include "SequenceFileParts.h"

#include <algorithm>
#include <charconv>
#include <ctime>

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kLineLetters = 60;
constexpr std::size_t kBlockLetters = 10;
constexpr std::size_t kLocusNameMax = 16;

void AppendNumber(std::string& out, std::size_t value, std::size_t width) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto count = static_cast<std::size_t>(end - digits);
    if (count < width)
        out.append(width - count, ' ');
    out.append(digits, count);
}

void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    if (text.size() < width)
        out.append(width - text.size(), ' ');
}

// Today as GenBank dates are written, with English month names whatever the locale.
std::string GenBankDate() {
    static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (::localtime_r(&now, &parts) == nullptr)
        return "01-JAN-1970";
    std::string date;
    date += static_cast<char>('0' + parts.tm_mday / 10);
    date += static_cast<char>('0' + parts.tm_mday % 10);
    date += '-';
    date += kMonths[parts.tm_mon % 12];
    date += '-';
    AppendNumber(date, static_cast<std::size_t>(parts.tm_year + 1900), 4);
    return date;
}

// A title on one line: control bytes would break the '>' line.
std::string FastaTitle(std::string_view title) {
    std::string out(title);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            c = '_';
    }
    return out;
}

// A locus name is one word of at most 16 printable ASCII characters. It must not hold "ORIGIN", which
// this program's reader would take for the start of the sequence.
std::string LocusName(std::string_view title) {
    std::string name(title.substr(0, kLocusNameMax));
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F)
            c = '_';
    }
    if (name.empty())
        name = "sequence";
    if (name.find("ORIGIN") != std::string::npos)
        AsciiLowerInPlace(name);
    return name;
}

void AppendFasta(SequenceFileOut& file, std::string_view title, std::string_view sequence) {
    std::string& out = file.text;
    out += '>';
    // An empty record keeps no title: this program's reader would take a lone title line for the sequence.
    if (!sequence.empty())
        out += FastaTitle(title);
    out += kLineEnd;
    for (std::size_t at = 0; at < sequence.size(); at += kLineLetters) {
        out += sequence.substr(at, kLineLetters);
        out += kLineEnd;
        file.Spill();
    }
}

void AppendGenBank(SequenceFileOut& file, std::string_view title, std::string_view sequence, char type, char topology) {
    std::string& out = file.text;
    // Columns as GenBank lays them out: name from 13, length ending at 40, units, molecule from 48,
    // topology from 56, division from 65, date from 69.
    out += "LOCUS       ";
    const std::string name = LocusName(title);
    char digits[24];
    const auto digitsEnd = std::to_chars(digits, digits + sizeof digits, sequence.size()).ptr;
    const auto digitCount = static_cast<std::size_t>(digitsEnd - digits);
    out += name;
    const std::size_t used = name.size() + digitCount;
    out.append(used < 28 ? 28 - used : 1, ' ');
    out.append(digits, digitCount);
    const bool protein = type == kTypeProtein;
    out += protein ? " aa " : " bp ";
    out += "   ";
    AppendPadded(out, protein ? "" : (type == kTypeRna ? "RNA" : "DNA"), 7);
    out += ' ';
    AppendPadded(out, topology == kTopologyCircular ? "circular" : "linear", 8);
    out += " UNA ";
    out += GenBankDate();
    out += kLineEnd;

    out += "ORIGIN";
    out += kLineEnd;
    for (std::size_t at = 0; at < sequence.size(); at += kLineLetters) {
        AppendNumber(out, at + 1, 9);
        const std::size_t lineEnd = std::min(sequence.size(), at + kLineLetters);
        for (std::size_t block = at; block < lineEnd; block += kBlockLetters) {
            out += ' ';
            const std::size_t blockEnd = std::min(lineEnd, block + kBlockLetters);
            for (std::size_t i = block; i < blockEnd; ++i)
                out += AsciiLower(sequence[i]);
        }
        out += kLineEnd;
        file.Spill();
    }
    out += "//";
    out += kLineEnd;
}

// GCG's checksum: each upper-cased letter weighted by its position modulo 57, plus one, summed modulo 10000.
std::size_t GcgChecksum(std::string_view sequence) {
    std::size_t sum = 0;
    for (std::size_t i = 0; i < sequence.size(); ++i)
        sum = (sum + (i % 57 + 1) * static_cast<unsigned char>(AsciiUpper(sequence[i]))) % 10000;
    return sum;
}

// A GCG name is one word; ".." in it would be taken for the end of the header.
std::string GcgName(std::string_view title) {
    std::string name(title);
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F)
            c = '_';
    }
    if (name.find("..") != std::string::npos)
        std::replace(name.begin(), name.end(), '.', '_');
    return name.empty() ? "sequence" : name;
}

// The single-sequence GCG form: a header line with name, length, type and checksum ending in "..", then
// numbered lines of 50 letters in blocks of 10.
void AppendGcg(SequenceFileOut& file, std::string_view title, std::string_view sequence, char type) {
    std::string& out = file.text;
    constexpr std::size_t kGcgLineLetters = 50;
    out += GcgName(title);
    out += "  Length: ";
    AppendNumber(out, sequence.size(), 0);
    out += "  Type: ";
    out += type == kTypeProtein ? 'P' : 'N';
    out += "  Check: ";
    AppendNumber(out, GcgChecksum(sequence), 0);
    out += "  ..";
    out += kLineEnd;
    out += kLineEnd;
    for (std::size_t at = 0; at < sequence.size(); at += kGcgLineLetters) {
        AppendNumber(out, at + 1, 8);
        out += ' ';
        const std::size_t lineEnd = std::min(sequence.size(), at + kGcgLineLetters);
        for (std::size_t block = at; block < lineEnd; block += kBlockLetters) {
            out += ' ';
            out += sequence.substr(block, std::min(lineEnd, block + kBlockLetters) - block);
        }
        out += kLineEnd;
        out += kLineEnd;
        file.Spill();
    }
}

void AppendNative(SequenceFileOut& file, std::string_view sequence, char type, char topology, std::string_view comment,
                  std::string_view headerWord, std::string_view version) {
    std::string& out = file.text;
    out += headerWord;
    out += ';';
    out += version;
    out += ';';
    out += type;
    out += ';';
    out += topology;
    out += ';';
    // A ';' in the comment would end the comment early and move its rest into the sequence.
    for (char c : comment)
        out += c == ';' ? ',' : c;
    out += ';';
    file.AppendLetters(sequence);
}

SequenceFileForm WrittenFormOfExtension(std::string_view extension) {
    const SequenceFileForm form = SequenceFileFormOfExtension(extension);
    // A read-only form is never written; such a name, like any unknown one, gets the plain sequence.
    return IsWritableSequenceFileForm(form) ? form : SequenceFileForm::Text;
}

} // namespace

void SequenceFileOut::AppendLetters(std::string_view letters) {
    if (!m_sink) {
        text += letters;
        return;
    }
    while (!letters.empty()) {
        const std::size_t room = text.size() < kSequenceFilePiece ? kSequenceFilePiece - text.size() : 0;
        const std::size_t take = std::min(letters.size(), std::max<std::size_t>(room, 1));
        text += letters.substr(0, take);
        letters.remove_prefix(take);
        Spill();
    }
}

namespace sequence_file_parts {

void WriteNative(SequenceFileOut& out, const SequenceFileRecord& r) {
    AppendNative(out, r.sequence, r.type, r.topology, r.comment, r.headerWord, r.version);
}

void WriteText(SequenceFileOut& out, const SequenceFileRecord& r) {
    out.AppendLetters(r.sequence);
}

void WriteFasta(SequenceFileOut& out, const SequenceFileRecord& r) {
    AppendFasta(out, r.title, r.sequence);
}

void WriteGcg(SequenceFileOut& out, const SequenceFileRecord& r) {
    AppendGcg(out, r.title, r.sequence, r.type);
}

void WriteGenBank(SequenceFileOut& out, const SequenceFileRecord& r) {
    AppendGenBank(out, r.title, r.sequence, r.type, r.topology);
}

} // namespace sequence_file_parts

namespace {

// The form's row that writes it: a form that is never written, or none, gives the plain sequence.
const SequenceFileFormRow& WrittenRow(SequenceFileForm form) {
    const SequenceFileFormRow* row = SequenceFileFormRowOf(form);
    if (row == nullptr || !row->IsWritten())
        row = SequenceFileFormRowOf(SequenceFileForm::Text);
    return *row;
}

// The file replaced by the record in the form, its bytes handed to the atomic writer piece by piece.
bool WriteInPieces(const std::string& path, SequenceFileForm form, const SequenceFileRecord& record) {
    return WriteFileAtomicallyInPieces(path, [&](const FilePieceWriter& write) {
        SequenceFileOut out(write);
        WrittenRow(form).write(out, record);
        return out.Finish();
    });
}

} // namespace

std::string FormatSequenceFile(SequenceFileForm form, std::string_view title, std::string_view sequence, char type,
                               char topology, std::string_view comment, std::string_view headerWord,
                               std::string_view version) {
    SequenceFileOut out;
    // Room for the line ends and numbers of the line-based forms, so large sequences are built in one go.
    out.text.reserve(sequence.size() + sequence.size() / 4 + 256 + comment.size() + title.size());
    WrittenRow(form).write(out, {title, sequence, type, topology, comment, headerWord, version});
    return std::move(out.text);
}

SequenceFileWriter::SequenceFileWriter(std::string path)
    : SequenceFileWriter(std::move(path), SequenceFileForm::Unknown) {}

SequenceFileWriter::SequenceFileWriter(std::string path_, SequenceFileForm form_)
    : path(std::move(path_)), extension(SequenceFileExtension(path)),
      form(form_ == SequenceFileForm::Unknown ? WrittenFormOfExtension(extension) : form_) {}

bool SequenceFileWriter::Write(std::string_view sequence, char type, char topology, std::string_view comment,
                               std::string_view headerWord, std::string_view version) const {
    if (!IsWritableSequenceFileForm(form))
        return false;
    const std::string title = SequenceFileBaseName(path);
    return WriteInPieces(path, form, {title, sequence, type, topology, comment, headerWord, version});
}

bool SequenceFileWriter::WriteNative(std::string_view sequence, char type, char topology, std::string_view comment,
                                     std::string_view headerWord, std::string_view version) const {
    return WriteInPieces(path, SequenceFileForm::Native, {{}, sequence, type, topology, comment, headerWord, version});
}

bool WriteSequenceFile(const std::string& path, SequenceFileForm form, std::string_view sequence, char type,
                       char topology, std::string_view comment) {
    return SequenceFileWriter(path, form)
        .Write(sequence, type, topology, comment, kSequenceFileHeaderWord, kSequenceFileVersion);
}
