// Sequence file readers, form choice and content detection.
#include "SequenceFile.h"

#include "AtomicFile.h"

#include <array>
#include <sys/stat.h>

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

SequenceFileForm SequenceFileFormOfExtension(std::string_view extension) {
    // The order in which the forms were always tried.
    if (extension == "txt")
        return SequenceFileForm::Text;
    if (extension == "str")
        return SequenceFileForm::Strider;
    if (extension == "fas")
        return SequenceFileForm::Fasta;
    if (extension == "seq")
        return SequenceFileForm::Native;
    if (extension == "gcg")
        return SequenceFileForm::Gcg;
    if (extension == "gbk")
        return SequenceFileForm::GenBank;
    return SequenceFileForm::Unknown;
}

std::string_view SequenceFileFormExtension(SequenceFileForm form) {
    switch (form) {
    case SequenceFileForm::Native:
        return "seq";
    case SequenceFileForm::Text:
        return "txt";
    case SequenceFileForm::Fasta:
        return "fas";
    case SequenceFileForm::Gcg:
        return "gcg";
    case SequenceFileForm::GenBank:
        return "gbk";
    case SequenceFileForm::Strider:
        return "str";
    case SequenceFileForm::Unknown:
        break;
    }
    return {};
}

std::string DetectSequenceFileFormat(std::string_view text, std::string_view headerWord) {
    // Text markers count only before the first zero byte, so a binary file's data cannot fake them.
    const std::string_view head = text.substr(0, text.find('\0'));
    if ((!headerWord.empty() && head.find(headerWord) != std::string_view::npos) ||
        head.find(kSequenceFileLegacyHeaderWord) != std::string_view::npos)
        return "seq";
    if (head.find(kGenBankStart) != std::string_view::npos)
        return "gbk";
    if (head.find(kGcgStart) != std::string_view::npos)
        return "gcg";
    if (head.find('>') != std::string_view::npos)
        return "fas";
    // Strider-family headers begin with zero bytes, so this test looks at the whole file.
    if (text.size() >= kStriderHeaderSize && StriderSequenceStart(text) != std::string_view::npos)
        return "str";
    return "txt";
}

SequenceFileReader::SequenceFileReader(const std::string& path) : extension(SequenceFileExtension(path)) {
    // Only regular files: a pipe or a device could block or never end.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    fileRead = ReadWholeFile(path, text);
    if (!fileRead)
        text.clear();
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
    switch (form) {
    case SequenceFileForm::Text:
        return ReadText(sequence);
    case SequenceFileForm::Strider:
        return ReadStrider(sequence);
    case SequenceFileForm::Fasta:
        return ReadFasta(sequence);
    case SequenceFileForm::Native:
        return ReadNative(sequence, topology, comment, headerWord);
    case SequenceFileForm::Gcg:
        return ReadGcg(sequence);
    case SequenceFileForm::GenBank:
        return ReadGenBank(sequence);
    case SequenceFileForm::Unknown:
        break;
    }
    return 0;
}

// Upper-cases, drops white space, and tells the type of what is left. Every byte is stored and the end
// advances only past kept ones, so line breaks and blanks cost no branch mispredictions.
char SequenceFileReader::Finish(std::string_view raw, std::string& sequence) const {
    static constexpr auto kKeep = [] {
        std::array<unsigned char, 256> keep{};
        for (int c = 0; c < 256; ++c)
            keep[c] = IsWhiteSpace(static_cast<unsigned char>(c)) ? 0 : 1;
        return keep;
    }();
    std::string out(raw.size(), '\0');
    std::size_t n = 0;
    for (char c : raw) {
        out[n] = AsciiUpper(c);
        n += kKeep[static_cast<unsigned char>(c)];
    }
    out.resize(n);
    sequence = std::move(out);
    return alphabets.DetectType(sequence);
}

char SequenceFileReader::ReadText(std::string& sequence) const {
    return Finish(text, sequence);
}

char SequenceFileReader::ReadFasta(std::string& sequence) const {
    const std::string_view all = text;
    const std::size_t mark = all.find('>');
    if (mark == std::string_view::npos)
        return 0;
    const std::size_t lineEnd = all.find('\n', mark + 1);
    if (lineEnd == std::string_view::npos)
        return 0;
    const std::string_view line = all.substr(mark + 1, lineEnd - mark - 1);
    // The record's body runs to the next line that begins with '>', or to the end of the file.
    const std::string_view rest = all.substr(lineEnd + 1);
    std::size_t bodyEnd = 0;
    if (rest.empty() || rest.front() != '>') {
        const std::size_t next = rest.find("\n>");
        bodyEnd = next == std::string_view::npos ? rest.size() : next + 1;
    }
    const std::string_view body = rest.substr(0, bodyEnd);
    bool bodyBlank = true;
    for (char c : body) {
        if (!IsWhiteSpace(static_cast<unsigned char>(c))) {
            bodyBlank = false;
            break;
        }
    }
    // A lone '>' line is the older form of this program: there the line itself is the sequence.
    return Finish(bodyBlank ? line : body, sequence);
}

char SequenceFileReader::ReadGcg(std::string& sequence) const {
    const std::string_view all = text;
    const std::size_t mark = all.find(kGcgStart);
    if (mark == std::string_view::npos)
        return 0;
    return Finish(all.substr(mark + kGcgStart.size()), sequence);
}

char SequenceFileReader::ReadGenBank(std::string& sequence) const {
    const std::string_view all = text;
    const std::size_t mark = all.find(kGenBankStart);
    if (mark == std::string_view::npos)
        return 0;
    const std::string_view rest = all.substr(mark + kGenBankStart.size());
    return Finish(rest.substr(0, rest.find(kGenBankEnd)), sequence);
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
    const std::string_view all = text;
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
    std::string letters;
    if ((type == kTypeDna || type == kTypeRna) && std::string_view(version).starts_with(kPackedVersion)) {
        letters.resize(rest.size() * 3);
        std::size_t n = 0;
        for (char c : rest)
            n += static_cast<std::size_t>(AppendPackedBases(static_cast<unsigned char>(c), type, &letters[n]));
        letters.resize(n);
    } else {
        const auto keep = MaskOf(IsNativeType(type) ? alphabets.LetterSet(type) : alphabets.proteinLetters);
        letters.reserve(rest.size());
        for (char c : rest) {
            if (keep[static_cast<unsigned char>(c)])
                letters.push_back(c);
        }
    }
    if (!IsNativeType(type))
        type = alphabets.DetectType(letters);
    sequence = std::move(letters);
    topology = recordTopology;
    comment.assign(fields[3]);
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
    const SequenceFileReader reader(path);
    content.fileRead = reader.fileRead;
    if (!reader.fileRead)
        return content;
    content.form = reader.ChooseForm(headerWord);
    content.type = reader.ReadAs(content.form, content.sequence, content.topology, content.comment, headerWord);
    if (content.type != 0)
        reader.alphabets.RemoveInvalid(content.sequence, content.type);
    return content;
}
