// Sequence file readers, form choice and content detection.
#include "SequenceFile.h"

#include "AtomicFile.h"
#include "SequenceFileParts.h"
#include "SequenceFileScan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <span>

namespace {

constexpr std::string_view kGenBankStart = "ORIGIN";
constexpr std::string_view kGenBankEnd = "//";
constexpr std::string_view kGcgStart = "..";
constexpr std::string_view kPackedVersion = "version beta 2";
constexpr std::size_t kStriderHeaderSize = 32;

constexpr bool IsWhiteSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsNativeType(char type) {
    return type == kTypeDna || type == kTypeDegenerateDna || type == kTypeProtein || type == kTypeRna;
}

std::array<bool, 256> MaskOf(std::string_view letters) {
    std::array<bool, 256> in{};
    for (char c : letters)
        in[static_cast<unsigned char>(c)] = true;
    return in;
}

std::string_view FileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Where a Strider-family sequence starts: after the first 0xFF past the length bytes. A 0xFF followed by a
// zero byte is a header count that happens to be 255 (the byte after the real marker is a letter or the
// end of the file). npos when there is none.
std::size_t StriderSequenceStart(std::string_view text) {
    for (std::size_t i = kStriderHeaderSize; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) == 0xFF && (i + 1 == text.size() || text[i + 1] != '\0'))
            return i + 1;
    }
    return std::string_view::npos;
}

// A fast search (two-way, no quadratic case) for the markers that may stand anywhere in a large file.
std::size_t FindIn(std::string_view hay, std::string_view needle, std::size_t from = 0) {
    if (from > hay.size() || needle.empty())
        return std::string_view::npos;
    const void* at = ::memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
    return at == nullptr ? std::string_view::npos : static_cast<std::size_t>(static_cast<const char*>(at) - hay.data());
}

constexpr bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

bool AtLineStart(std::string_view text, std::size_t at) {
    return at == 0 || IsLineEnd(text[at - 1]);
}

// The first occurrence of the word at the start of a line; npos when there is none.
std::size_t FindAtLineStart(std::string_view text, std::string_view word, std::size_t from = 0) {
    for (std::size_t at = FindIn(text, word, from); at != std::string_view::npos; at = FindIn(text, word, at + 1)) {
        if (AtLineStart(text, at))
            return at;
    }
    return std::string_view::npos;
}

// Past the line end that closes the line holding `at` (LF, CR LF or a lone CR); the text's end when none.
std::size_t NextLineStart(std::string_view text, std::size_t at) {
    const std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos)
        return text.size();
    return (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2 : end + 1;
}

// UTF-16 files begin with a byte-order mark; their letters then stand between zero bytes.
bool HasUtf16Mark(std::string_view text) {
    return text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
}

bool NeedsZeroDrop(std::string_view text) {
    return HasUtf16Mark(text) || std::memchr(text.data(), '\0', text.size()) != nullptr;
}

// In the text forms a zero byte is no letter: drops every one, and a UTF-16 byte-order mark, in place.
void DropZeroBytes(std::string& text) {
    const std::size_t from = HasUtf16Mark(text) ? 2 : 0;
    const void* first = std::memchr(text.data() + from, '\0', text.size() - from);
    std::size_t n =
        first == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(first) - text.data());
    if (from > 0) {
        std::memmove(text.data(), text.data() + from, n - from);
        n -= from;
    }
    for (std::size_t i = n + from; i < text.size(); ++i) {
        text[n] = text[i];
        n += text[i] != '\0';
    }
    text.resize(n);
}

using Region = SequenceFileRegion;

} // namespace

namespace sequence_file_parts {

std::optional<Region> LocateText(std::string_view all) {
    return Region{0, all.size()};
}

// The record after the first '>': its first line is the title when sequence lines follow it (up to the
// next line beginning with '>'), otherwise that line is the sequence. None when no line end closes the
// '>' line.
std::optional<Region> LocateFasta(std::string_view all) {
    const std::size_t mark = all.find('>');
    if (mark == std::string_view::npos)
        return std::nullopt;
    const std::size_t lineEnd = all.find_first_of("\r\n", mark + 1);
    if (lineEnd == std::string_view::npos)
        return std::nullopt;
    const std::size_t bodyBegin = NextLineStart(all, mark + 1);
    std::size_t bodyEnd = all.size();
    for (std::size_t at = all.find('>', bodyBegin); at != std::string_view::npos; at = all.find('>', at + 1)) {
        if (at == bodyBegin || IsLineEnd(all[at - 1])) {
            bodyEnd = at;
            break;
        }
    }
    for (std::size_t i = bodyBegin; i < bodyEnd; ++i) {
        if (!IsWhiteSpace(static_cast<unsigned char>(all[i])))
            return Region{bodyBegin, bodyEnd};
    }
    // A lone '>' line is the older form of this program: there the line itself is the sequence.
    return Region{mark + 1, lineEnd};
}

std::optional<Region> LocateGcg(std::string_view all) {
    const std::size_t mark = all.find(kGcgStart);
    if (mark == std::string_view::npos)
        return std::nullopt;
    return Region{mark + kGcgStart.size(), all.size()};
}

// "ORIGIN" at the start of a line; the rest of its line is no sequence; "//" at the start of a line ends
// the record. The older form of this program wrote "ORIGIN", the letters and "//" with no line end: a
// letter right after the word marks it, and its sequence runs to the first "//".
std::optional<Region> LocateGenBank(std::string_view all) {
    const std::size_t mark = FindAtLineStart(all, kGenBankStart);
    if (mark == std::string_view::npos)
        return std::nullopt;
    const std::size_t after = mark + kGenBankStart.size();
    if (after < all.size() && !IsWhiteSpace(static_cast<unsigned char>(all[after]))) {
        const std::size_t end = FindIn(all, kGenBankEnd, after);
        return Region{after, end == std::string_view::npos ? all.size() : end};
    }
    const std::size_t begin = NextLineStart(all, after);
    const std::size_t end = FindAtLineStart(all, kGenBankEnd, begin);
    return Region{begin, end == std::string_view::npos ? all.size() : end};
}

// GenBank's LOCUS line names the topology; the word "circular" there is what Biopython and EMBOSS read. The
// locus name (the word after LOCUS) is the file's, so "pCircular1" says nothing.
bool GenBankIsCircular(std::string_view all, std::size_t limit) {
    const std::size_t locus = FindAtLineStart(all.substr(0, limit), "LOCUS");
    if (locus == std::string_view::npos)
        return false;
    std::string line(all.substr(locus, all.find_first_of("\r\n", locus) - locus));
    AsciiLowerInPlace(line);
    constexpr std::string_view kBlanks = " \t";
    int word = 0;
    for (std::size_t at = line.find_first_not_of(kBlanks); at != std::string::npos;
         at = line.find_first_not_of(kBlanks, at)) {
        const std::size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
        if (word++ >= 2 && std::string_view(line).substr(at, end - at) == "circular")
            return true;
        at = end;
    }
    return false;
}

} // namespace sequence_file_parts

namespace {

// The row of a text form (one whose letters lie in one region of the file); null for any other.
const SequenceFileFormRow* TextFormRow(SequenceFileForm form) {
    const SequenceFileFormRow* row = SequenceFileFormRowOf(form);
    return row != nullptr && row->locate != nullptr ? row : nullptr;
}

// Appends the bases of one packed byte; the count is 0 for a byte with bit 7 clear.
int AppendPackedBases(unsigned char byte, char type, char* out) {
    if ((byte & 0x80) == 0)
        return 0;
    const int count = (byte & 0x40) == 0 ? 3 : ((byte & 0x20) == 0 ? 2 : 1);
    const char* codes = type == kTypeRna ? "GAUC" : "GATC";
    for (int i = 0; i < count; ++i)
        out[count - 1 - i] = codes[(byte >> (2 * i)) & 3];
    return count;
}

} // namespace

std::string SequenceFileExtension(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    std::string extension(name.substr(dot + 1));
    AsciiLowerInPlace(extension);
    return extension;
}

std::string SequenceFileBaseName(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    return std::string(name.substr(0, name.rfind('.')));
}

namespace {

// The markers of the text forms, in the order they decide.
// withWords false: the header words and ORIGIN were looked for already.
std::string DetectTextForm(std::string_view head, std::string_view headerWord, bool withWords = true) {
    if (withWords && ((!headerWord.empty() && FindIn(head, headerWord) != std::string_view::npos) ||
                      FindIn(head, kSequenceFileLegacyHeaderWord) != std::string_view::npos))
        return "seq";
    if (withWords && FindAtLineStart(head, kGenBankStart) != std::string_view::npos)
        return "gbk";
    // A FASTA title may hold ".." (a location such as 87..104, a gap): a '>' first decides.
    const std::size_t first = head.find_first_not_of(" \t\n\v\f\r");
    if (first != std::string_view::npos && head[first] == '>')
        return "fas";
    if (head.find(kGcgStart) != std::string_view::npos)
        return "gcg";
    if (head.find('>') != std::string_view::npos)
        return "fas";
    return {};
}

} // namespace

namespace {

// A word that content detection looks for anywhere in the text, found through one of its bytes that
// sequence files seldom hold, so one pass over the file finds every candidate.
struct Marker {
    std::string_view word;
    bool atLineStart = false;
    char probe = '\0';
    bool found = false;
};

// Letters from the rarest in sequence files to the commonest; bytes that are no letter rank before all.
constexpr std::string_view kLetterRanks = "JjOoQqZzXxBbVvEeLlIiFfPpHhDdKkMmRrSsWwYyUuNnTtCcGgAa";

// The word's rarest byte; the zero byte when it holds a zero byte (then it never occurs before one).
char ProbeOf(std::string_view word) {
    char best = word.front();
    std::size_t bestRank = std::string_view::npos;
    for (char c : word) {
        if (c == '\0')
            return '\0';
        const std::size_t at = kLetterRanks.find(c);
        const std::size_t rank = (std::isalpha(static_cast<unsigned char>(c)) || at != std::string_view::npos)
                                     ? (at == std::string_view::npos ? kLetterRanks.size() : at + 1)
                                     : 0;
        if (bestRank == std::string_view::npos || rank < bestRank) {
            best = c;
            bestRank = rank;
        }
    }
    return best;
}

// The text before the first zero byte, and which markers occur in it, in one pass. Stops early once a
// marker flagged `decisive` is found (the header words decide before anything else).
std::string_view ScanHead(std::string_view text, std::span<Marker> markers, std::size_t decisive) {
    std::string probes(1, '\0');
    for (const Marker& m : markers)
        if (m.probe != '\0' && probes.find(m.probe) == std::string::npos)
            probes += m.probe;
    for (std::size_t at = FindFirstOfBytes(text, 0, probes); at != std::string_view::npos;
         at = FindFirstOfBytes(text, at + 1, probes)) {
        const char c = text[at];
        if (c == '\0')
            return text.substr(0, at);
        for (std::size_t k = 0; k < markers.size(); ++k) {
            Marker& m = markers[k];
            if (m.found || m.probe != c)
                continue;
            for (std::size_t i = m.word.find(c); i != std::string_view::npos && !m.found; i = m.word.find(c, i + 1)) {
                const std::size_t start = at - i; // at >= i: the word's byte i lies at `at`
                m.found = i <= at && start + m.word.size() <= text.size() &&
                          text.substr(start, m.word.size()) == m.word && (!m.atLineStart || AtLineStart(text, start));
            }
            if (m.found && k < decisive)
                return {};
        }
    }
    return text;
}

} // namespace

std::string DetectSequenceFileFormat(std::string_view text, std::string_view headerWord) {
    if (HasUtf16Mark(text)) {
        // Two bytes a letter: the markers stand between zero bytes.
        std::string plain(text);
        DropZeroBytes(plain);
        const std::string form = DetectTextForm(plain, headerWord);
        return form.empty() ? "txt" : form;
    }
    // Text markers count only before the first zero byte, so a binary file's data cannot fake them. The
    // header words and ORIGIN are looked for in the same pass that finds that zero byte.
    std::array<Marker, 3> markers{{{headerWord}, {kSequenceFileLegacyHeaderWord}, {kGenBankStart, true}}};
    std::size_t first = headerWord.empty() ? 1 : 0;
    for (Marker& m : markers)
        m.probe = m.word.empty() ? '\0' : ProbeOf(m.word);
    const std::string_view head = ScanHead(text, std::span(markers).subspan(first), 2 - first);
    if (markers[0].found || markers[1].found)
        return "seq";
    if (markers[2].found)
        return "gbk";
    if (std::string form = DetectTextForm(head, {}, false); !form.empty())
        return form;
    // Strider-family headers begin with zero bytes, so this test looks at the whole file.
    if (text.size() >= kStriderHeaderSize && StriderSequenceStart(text) != std::string_view::npos)
        return "str";
    return "txt";
}

SequenceFileReader::SequenceFileReader(const std::string& path) : extension(SequenceFileExtension(path)) {
    // Only regular files (a pipe or a device could block or never end), in one buffer of the file's size.
    fileRead = ReadRegularFile(path, text);
}

SequenceFileReader::SequenceFileReader(const std::string& path, std::string bytes)
    : fileRead(true), text(std::move(bytes)), extension(SequenceFileExtension(path)) {}

SequenceFileForm SequenceFileReader::ChooseForm(std::string_view headerWord) const {
    const SequenceFileForm form = SequenceFileFormOfExtension(extension);
    if (form != SequenceFileForm::Unknown)
        return form;
    return SequenceFileFormOfExtension(DetectSequenceFileFormat(text, headerWord));
}

char SequenceFileReader::Read(std::string& sequence, char& topology, std::string& comment,
                              std::string_view headerWord) const {
    return ReadAs(ChooseForm(headerWord), sequence, topology, comment, headerWord);
}

char SequenceFileReader::ReadAs(SequenceFileForm form, std::string& sequence, char& topology, std::string& comment,
                                std::string_view headerWord) const {
    const SequenceFileFormRow* row = SequenceFileFormRowOf(form);
    if (row == nullptr)
        return 0;
    if (row->locate != nullptr)
        return ReadTextForm(form, sequence, &topology);
    return row->read(*this, sequence, topology, comment, headerWord);
}

char SequenceFileReader::TakeSequence(std::string& sequence, char& topology, std::string& comment,
                                      std::string_view headerWord) {
    return TakeAs(ChooseForm(headerWord), sequence, topology, comment, headerWord);
}

char SequenceFileReader::TakeAs(SequenceFileForm form, std::string& sequence, char& topology, std::string& comment,
                                std::string_view headerWord) {
    return TakeChecked(form, sequence, topology, comment, headerWord, nullptr);
}

bool SequenceFileReader::PlainBasesAreDna() const {
    const std::string& dna = alphabets.dnaLetters;
    return dna.find('G') != std::string::npos && dna.find('A') != std::string::npos &&
           dna.find('T') != std::string::npos && dna.find('C') != std::string::npos;
}

char SequenceFileReader::TakeChecked(SequenceFileForm form, std::string& sequence, char& topology, std::string& comment,
                                     std::string_view headerWord, bool* plainDna) {
    if (plainDna != nullptr)
        *plainDna = false;
    if (form == SequenceFileForm::Native) {
        std::string buffer = std::move(text);
        text.clear();
        return NativeRecord(buffer, &buffer, sequence, topology, comment, headerWord);
    }
    const SequenceFileFormRow* row = TextFormRow(form);
    if (row == nullptr) {
        const char type = ReadAs(form, sequence, topology, comment, headerWord);
        text.clear();
        text.shrink_to_fit();
        return type;
    }
    std::string buffer = std::move(text);
    text.clear();
    if (NeedsZeroDrop(buffer))
        DropZeroBytes(buffer);
    const std::optional<Region> region = row->locate(buffer);
    if (!region)
        return 0;
    if (row->isCircular != nullptr && row->isCircular(buffer, region->begin))
        topology = kTopologyCircular;
    // Cleaned where it lies: the file's own buffer becomes the sequence.
    const CleanedLetters cleaned =
        CleanLetters(buffer.data() + region->begin, region->end - region->begin, buffer.data());
    buffer.resize(cleaned.count);
    FitSequenceBuffer(buffer); // a GenBank file of features, say
    sequence = std::move(buffer);
    if (plainDna != nullptr)
        *plainDna = false;
    if (cleaned.count > 0 && cleaned.onlyPlainBases && PlainBasesAreDna()) {
        // DNA has every letter's vote, and nothing is invalid for it: no counting pass, no filtering pass.
        if (plainDna != nullptr)
            *plainDna = true;
        return kTypeDna;
    }
    return alphabets.DetectType(sequence);
}

char SequenceFileReader::ReadTextForm(SequenceFileForm form, std::string& sequence, char* topology) const {
    const SequenceFileFormRow* row = TextFormRow(form);
    if (row == nullptr)
        return 0;
    std::string scratch;
    std::string_view all = text;
    if (NeedsZeroDrop(all)) {
        scratch = text;
        DropZeroBytes(scratch);
        all = scratch;
    }
    const std::optional<Region> region = row->locate(all);
    if (!region)
        return 0;
    if (topology != nullptr && row->isCircular != nullptr && row->isCircular(all, region->begin))
        *topology = kTopologyCircular;
    std::string out(region->end - region->begin, '\0');
    const CleanedLetters cleaned = CleanLetters(all.data() + region->begin, out.size(), out.data());
    out.resize(cleaned.count);
    sequence = std::move(out);
    if (cleaned.count > 0 && cleaned.onlyPlainBases && PlainBasesAreDna())
        return kTypeDna;
    return alphabets.DetectType(sequence);
}

char SequenceFileReader::ReadText(std::string& sequence) const {
    return ReadTextForm(SequenceFileForm::Text, sequence, nullptr);
}

char SequenceFileReader::ReadFasta(std::string& sequence) const {
    return ReadTextForm(SequenceFileForm::Fasta, sequence, nullptr);
}

char SequenceFileReader::ReadGcg(std::string& sequence) const {
    return ReadTextForm(SequenceFileForm::Gcg, sequence, nullptr);
}

char SequenceFileReader::ReadGenBank(std::string& sequence) const {
    return ReadTextForm(SequenceFileForm::GenBank, sequence, nullptr);
}

char SequenceFileReader::ReadGenBank(std::string& sequence, char& topology) const {
    return ReadTextForm(SequenceFileForm::GenBank, sequence, &topology);
}

char SequenceFileReader::ReadStrider(std::string& sequence) const {
    if (text.size() < kStriderHeaderSize)
        return 0;
    const auto byteAt = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(text[i])); };
    const std::size_t length = (byteAt(29) << 16) | (byteAt(30) << 8) | byteAt(31);
    const std::size_t start = StriderSequenceStart(text);
    if (start == std::string_view::npos)
        return 0;
    const std::string_view candidate = std::string_view(text).substr(start);
    // The type is told by the stored letters alone: the comment and feature names that follow them
    // would outweigh a short sequence.
    const char type = alphabets.DetectType(std::string(candidate.substr(0, length)));
    std::string letters(candidate);
    alphabets.RemoveInvalid(letters, type);
    if (length < letters.size())
        letters.resize(length);
    sequence = std::move(letters);
    return type;
}

char SequenceFileReader::ReadNative(std::string& sequence, char& topology, std::string& comment,
                                    std::string_view headerWord) const {
    return NativeRecord(text, nullptr, sequence, topology, comment, headerWord);
}

// With inPlace (the buffer that `all` views), the letters are filtered where they lie and the buffer
// becomes the sequence.
char SequenceFileReader::NativeRecord(std::string_view all, std::string* inPlace, std::string& sequence, char& topology,
                                      std::string& comment, std::string_view headerWord) const {
    std::size_t at = headerWord.empty() ? std::string_view::npos : all.find(headerWord);
    std::size_t wordLength = headerWord.size();
    if (at == std::string_view::npos) {
        at = all.find(kSequenceFileLegacyHeaderWord);
        wordLength = kSequenceFileLegacyHeaderWord.size();
        if (at == std::string_view::npos)
            return 0;
    }
    std::string_view rest = all.substr(at + wordLength);
    if (rest.empty() || rest.front() != ';')
        return 0;
    rest.remove_prefix(1);
    // version, type, topology, comment: each must end in ';', or the record was cut short.
    std::array<std::string_view, 4> fields;
    for (std::string_view& field : fields) {
        const std::size_t end = rest.find(';');
        if (end == std::string_view::npos)
            return 0;
        field = rest.substr(0, end);
        rest.remove_prefix(end + 1);
    }
    std::string version(fields[0]);
    AsciiLowerInPlace(version);
    char type = fields[1].empty() ? '\0' : fields[1].front();
    const char recordTopology =
        (!fields[2].empty() && fields[2].front() == kTopologyCircular) ? kTopologyCircular : kTopologyLinear;
    std::string recordComment(fields[3]);
    std::string letters;
    if ((type == kTypeDna || type == kTypeRna) && std::string_view(version).starts_with(kPackedVersion)) {
        // Up to three bases a byte: never in place.
        letters.resize(rest.size() * 3);
        std::size_t n = 0;
        for (char c : rest)
            n += static_cast<std::size_t>(AppendPackedBases(static_cast<unsigned char>(c), type, &letters[n]));
        letters.resize(n);
    } else {
        const auto keep = MaskOf(IsNativeType(type) ? alphabets.LetterSet(type) : alphabets.proteinLetters);
        if (inPlace != nullptr) {
            std::string& buffer = *inPlace;
            std::size_t n = 0;
            for (std::size_t i = static_cast<std::size_t>(rest.data() - buffer.data()); i < buffer.size(); ++i) {
                const char c = buffer[i];
                buffer[n] = c;
                n += keep[static_cast<unsigned char>(c)];
            }
            buffer.resize(n);
            FitSequenceBuffer(buffer);
            letters = std::move(buffer);
        } else {
            letters.reserve(rest.size());
            for (char c : rest) {
                if (keep[static_cast<unsigned char>(c)])
                    letters.push_back(c);
            }
        }
    }
    if (!IsNativeType(type))
        type = alphabets.DetectType(letters);
    sequence = std::move(letters);
    topology = recordTopology;
    comment = std::move(recordComment);
    return type;
}

bool SequenceFileReader::UnpackBases(unsigned char byte, std::string& bases, char type) {
    char out[3];
    const int count = AppendPackedBases(byte, type, out);
    if (count == 0)
        return false;
    bases.assign(out, static_cast<std::size_t>(count));
    return true;
}

SequenceFileContent ReadSequenceFile(const std::string& path, std::string_view headerWord) {
    SequenceFileContent content;
    SequenceFileReader reader(path);
    content.fileRead = reader.fileRead;
    if (!reader.fileRead)
        return content;
    content.form = reader.ChooseForm(headerWord);
    bool plainDna = false;
    content.type =
        reader.TakeChecked(content.form, content.sequence, content.topology, content.comment, headerWord, &plainDna);
    if (content.type != 0 && !plainDna) {
        reader.alphabets.RemoveInvalid(content.sequence, content.type);
        FitSequenceBuffer(content.sequence);
    }
    return content;
}

void FitSequenceBuffer(std::string& letters) {
    // The capacity, not the size the reader left: a file that shrank while it was read leaves few bytes in a
    // buffer of its first size.
    if (letters.size() < letters.capacity() / 2)
        letters.shrink_to_fit();
}

std::string SequenceTooLongMessage(std::uint64_t length) {
    if (length <= kMaxEditableSequenceLength)
        return {};
    return "The sequence is too long to edit: " + std::to_string(length) + " letters; at most " +
           std::to_string(kMaxEditableSequenceLength) + ".";
}

namespace {

void AddLost(std::vector<std::string>& lost, std::string what) {
    if (std::find(lost.begin(), lost.end(), what) == lost.end())
        lost.push_back(std::move(what));
}

bool HasLetterOrDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

} // namespace

namespace sequence_file_parts {

// Every section a GenBank record may hold beyond LOCUS and its letters: a word in capitals at the start of
// a line, before ORIGIN. Anything after the record's "//" is a further record.
void FindUnkeptGenBank(std::string_view all, std::string_view, std::vector<std::string>& lost) {
    const std::optional<Region> region = LocateGenBank(all);
    const std::size_t origin = FindAtLineStart(all, kGenBankStart);
    const std::size_t headEnd = origin == std::string_view::npos ? all.size() : origin;
    for (std::size_t at = 0; at < headEnd; at = NextLineStart(all, at)) {
        std::size_t end = at;
        while (end < headEnd && all[end] >= 'A' && all[end] <= 'Z')
            ++end;
        const std::string_view word = all.substr(at, end - at);
        if (!word.empty() && word != "LOCUS" && word != "BASE") // BASE COUNT is worked out from the letters
            AddLost(lost, std::string(word));
    }
    if (region && region->end < all.size()) {
        const std::size_t next = NextLineStart(all, region->end);
        if (HasLetterOrDigit(all.substr(next)))
            AddLost(lost, "further records");
    }
}

void FindUnkeptFasta(std::string_view all, std::string_view path, std::vector<std::string>& lost) {
    const std::optional<Region> region = LocateFasta(all);
    if (!region)
        return;
    const std::size_t mark = all.find('>');
    const std::size_t lineEnd = all.find_first_of("\r\n", mark + 1);
    // The older form has no title: the '>' line is the sequence.
    if (region->begin != mark + 1) {
        std::string_view title = all.substr(mark + 1, lineEnd - mark - 1);
        while (!title.empty() && IsWhiteSpace(static_cast<unsigned char>(title.back())))
            title.remove_suffix(1);
        if (!title.empty() && title != SequenceFileBaseName(path))
            AddLost(lost, "the title line");
    }
    for (std::size_t at = all.find('>', lineEnd); at != std::string_view::npos; at = all.find('>', at + 1)) {
        if (AtLineStart(all, at)) {
            AddLost(lost, "further records");
            break;
        }
    }
}

// Text above GCG's header line (a description) is not kept; "!!" lines name the type only.
void FindUnkeptGcg(std::string_view all, std::string_view, std::vector<std::string>& lost) {
    const std::size_t mark = all.find(kGcgStart);
    if (mark == std::string_view::npos)
        return;
    std::size_t headerLine = mark;
    while (headerLine > 0 && !IsLineEnd(all[headerLine - 1]))
        --headerLine;
    for (std::size_t at = 0; at < headerLine; at = NextLineStart(all, at)) {
        const std::string_view line = all.substr(at, NextLineStart(all, at) - at);
        if (!line.starts_with("!!") && HasLetterOrDigit(line)) {
            AddLost(lost, "the header text");
            break;
        }
    }
}

} // namespace sequence_file_parts

SaveOverCheck CheckSaveOver(SequenceFileForm form, std::string_view bytes, std::string_view path) {
    SaveOverCheck check;
    const SequenceFileFormRow* row = SequenceFileFormRowOf(form);
    check.writable = row != nullptr && row->IsWritten();
    if (row != nullptr)
        check.formName = row->name;
    if (!check.writable || row->findUnkept == nullptr)
        return check;
    std::string scratch;
    std::string_view all = bytes;
    if (NeedsZeroDrop(all)) {
        scratch.assign(bytes);
        DropZeroBytes(scratch);
        all = scratch;
    }
    row->findUnkept(all, path, check.lost);
    return check;
}

SaveOverCheck CheckSaveOverFile(const std::string& path, std::string_view headerWord) {
    const SequenceFileReader reader(path);
    if (!reader.fileRead)
        return {};
    return CheckSaveOver(reader.ChooseForm(headerWord), reader.text, path);
}
