// Sequence files of any bytes: every form's reader, the form chosen by extension and by content, and what
// the document does after reading. Input: one byte choosing the file name (low 3 bits) and the title used
// when writing it again (bits 3-5), then the file's bytes.
#include "FuzzCheck.h"
#include "SequenceFile.h"

#include <array>

namespace {

constexpr std::array<const char*, 8> kNames = {"sample",     "sample.seq", "sample.TXT", "sample.fas",
                                               "sample.gcg", "sample.gbk", "sample.str", "sample.xdna"};
// Titles come from file names; these hold what could break a '>' or LOCUS line.
constexpr std::array<std::string_view, 8> kTitles = {
    "fuzz", "", "a b>c", "ORIGIN", std::string_view("x\r\ny\0z", 7), "Tarvelle", "..", "a title far longer than a locus"};
constexpr std::array<SequenceFileForm, 7> kForms = {SequenceFileForm::Unknown, SequenceFileForm::Native,
                                                    SequenceFileForm::Text,    SequenceFileForm::Fasta,
                                                    SequenceFileForm::Gcg,     SequenceFileForm::GenBank,
                                                    SequenceFileForm::Strider};
constexpr std::array<SequenceFileForm, 5> kWrittenForms = {SequenceFileForm::Native, SequenceFileForm::Text,
                                                           SequenceFileForm::Fasta, SequenceFileForm::Gcg,
                                                           SequenceFileForm::GenBank};

// No reader can make this: every one either upper-cases or drops bytes that are no letter.
const std::string kUntouched = "\x01untouched";
constexpr char kNoTopology = 'x';

bool IsTypeLetter(char type) {
    return type == 0 || type == kTypeDna || type == kTypeRna || type == kTypeProtein || type == kTypeDegenerateDna;
}

// Every letter belongs to the plain set of the type (the set a document of that type may hold).
bool HoldsOnly(const SequenceAlphabets& alphabets, char type, std::string_view text) {
    const std::string& set = alphabets.LetterSet(type);
    return std::all_of(text.begin(), text.end(), [&](char c) { return set.find(c) != std::string::npos; });
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

struct ReadResult {
    char type = 0;
    std::string sequence = kUntouched;
    char topology = kNoTopology;
    std::string comment = kUntouched;
    bool operator==(const ReadResult&) const = default;
};

bool IsPackedNative(std::string_view text) {
    // The packed variant is the only form in which one byte gives more than one letter (up to three).
    std::string lowered(text);
    AsciiLowerInPlace(lowered);
    return lowered.find("version beta 2") != std::string::npos;
}

ReadResult CheckForm(const SequenceFileReader& reader, SequenceFileForm form) {
    ReadResult r;
    r.type = reader.ReadAs(form, r.sequence, r.topology, r.comment, kSequenceFileHeaderWord);
    FUZZ_CHECK(IsTypeLetter(r.type));
    const bool untouched = r.sequence == kUntouched;
    if (untouched)
        FUZZ_CHECK(r.type == 0); // a missing marker gives no type
    if (form == SequenceFileForm::Unknown)
        FUZZ_CHECK(untouched);
    if (form == SequenceFileForm::GenBank) {
        // Circular when the LOCUS line says so, otherwise left as it was.
        FUZZ_CHECK(r.topology == kNoTopology || (!untouched && r.topology == kTopologyCircular));
        FUZZ_CHECK(r.comment == kUntouched);
    } else if (form != SequenceFileForm::Native) {
        FUZZ_CHECK(r.topology == kNoTopology);
        FUZZ_CHECK(r.comment == kUntouched);
    } else if (untouched) {
        FUZZ_CHECK(r.topology == kNoTopology);
        FUZZ_CHECK(r.comment == kUntouched);
    } else {
        FUZZ_CHECK(r.topology == kTopologyLinear || r.topology == kTopologyCircular);
        FUZZ_CHECK(r.comment.size() <= reader.text.size());
        FUZZ_CHECK(r.comment.find(';') == std::string::npos);
    }
    if (untouched)
        return r;

    const std::size_t most = reader.text.size() * (form == SequenceFileForm::Native && IsPackedNative(reader.text) ? 3 : 1);
    FUZZ_CHECK(r.sequence.size() <= most);
    switch (form) {
    case SequenceFileForm::Text:
    case SequenceFileForm::Fasta:
    case SequenceFileForm::Gcg:
    case SequenceFileForm::GenBank:
        for (char c : r.sequence) {
            FUZZ_CHECK(!IsWhiteSpace(c));
            FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
        }
        FUZZ_CHECK(r.type == reader.alphabets.DetectType(r.sequence));
        break;
    case SequenceFileForm::Native:
    case SequenceFileForm::Strider:
        // These readers drop what the type does not allow themselves.
        if (r.type != 0)
            FUZZ_CHECK(HoldsOnly(reader.alphabets, r.type, r.sequence));
        if (form == SequenceFileForm::Strider) {
            const auto byteAt = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(reader.text[i])); };
            FUZZ_CHECK(reader.text.size() >= 32);
            FUZZ_CHECK(r.sequence.size() <= ((byteAt(29) << 16) | (byteAt(30) << 8) | byteAt(31)));
            if (r.type == 0)
                FUZZ_CHECK(r.sequence.empty());
        }
        break;
    case SequenceFileForm::Unknown:
        break;
    }
    return r;
}

// What the document holds after opening: the letters its type allows, nothing else.
ReadResult AsDocument(const SequenceAlphabets& alphabets, ReadResult r) {
    if (r.sequence == kUntouched)
        r.sequence.clear();
    if (r.topology == kNoTopology)
        r.topology = kTopologyLinear;
    if (r.comment == kUntouched)
        r.comment.clear();
    if (r.type != 0) {
        alphabets.RemoveInvalid(r.sequence, r.type);
        FUZZ_CHECK(HoldsOnly(alphabets, r.type, r.sequence));
    }
    return r;
}

// Saving the document in every written form and opening the file again gives the same letters back
// (upper-cased by the forms that upper-case), and the native form gives type, topology and comment too.
void CheckWrittenAgain(const SequenceAlphabets& alphabets, const ReadResult& doc, std::string_view title) {
    std::string upper = doc.sequence;
    AsciiUpperInPlace(upper);
    for (SequenceFileForm form : kWrittenForms) {
        const std::string bytes = FormatSequenceFile(form, title, doc.sequence, doc.type, doc.topology, doc.comment);
        const std::string name = "again." + std::string(SequenceFileFormExtension(form));
        const SequenceFileReader reader(name, bytes);
        FUZZ_CHECK(reader.ChooseForm(kSequenceFileHeaderWord) == form);
        ReadResult again = AsDocument(alphabets, CheckForm(reader, form));
        if (form == SequenceFileForm::Native) {
            FUZZ_CHECK(again.type == doc.type);
            FUZZ_CHECK(again.sequence == doc.sequence);
            FUZZ_CHECK(again.topology == doc.topology);
            FUZZ_CHECK(again.comment == doc.comment);
        } else {
            alphabets.RemoveInvalid(again.sequence, doc.type);
            FUZZ_CHECK(again.sequence == upper);
        }
        // Saved without an extension, an upper-case sequence is still found by content. (Mixed case can
        // spell the header word, as in a protein "Tarvelle", and is then taken for a native record.)
        if (form != SequenceFileForm::Native && title == "fuzz") {
            const std::string plainBytes = FormatSequenceFile(form, title, upper, doc.type, doc.topology, {});
            const SequenceFileReader byContent("again", plainBytes);
            const SequenceFileForm found = byContent.ChooseForm(kSequenceFileHeaderWord);
            FUZZ_CHECK(found == form || (form == SequenceFileForm::Text && upper.empty()));
        }
    }
}

} // namespace

TARVELLE_FUZZ_TARGET(SequenceFile) {
    if (size == 0)
        return 0;
    const std::string name = kNames[data[0] & 7];
    const std::string_view title = kTitles[(data[0] >> 3) & 7];
    const SequenceFileReader reader(name, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    FUZZ_CHECK(reader.fileRead);

    // Every form's reader on every input, whatever the name says.
    ReadResult byForm[kForms.size()];
    for (std::size_t i = 0; i < kForms.size(); ++i)
        byForm[i] = CheckForm(reader, kForms[i]);

    // A name that names no form is classified by content, which always gives a form.
    const SequenceFileForm chosen = reader.ChooseForm(kSequenceFileHeaderWord);
    FUZZ_CHECK(chosen != SequenceFileForm::Unknown);
    const SequenceFileForm named = SequenceFileFormOfExtension(reader.extension);
    if (named != SequenceFileForm::Unknown)
        FUZZ_CHECK(chosen == named);
    else
        FUZZ_CHECK(SequenceFileFormOfExtension(DetectSequenceFileFormat(reader.text, kSequenceFileHeaderWord)) == chosen);

    ReadResult viaRead;
    viaRead.type = reader.Read(viaRead.sequence, viaRead.topology, viaRead.comment, kSequenceFileHeaderWord);
    const auto at = static_cast<std::size_t>(std::find(kForms.begin(), kForms.end(), chosen) - kForms.begin());
    FUZZ_CHECK(viaRead == byForm[at]);
    // Opening in place (the file's buffer taken over) gives the same.
    SequenceFileReader taker(name, reader.text);
    ReadResult viaTake;
    viaTake.type = taker.TakeSequence(viaTake.sequence, viaTake.topology, viaTake.comment, kSequenceFileHeaderWord);
    FUZZ_CHECK(viaTake == viaRead);

    const ReadResult doc = AsDocument(reader.alphabets, viaRead);
    if (doc.type != 0)
        CheckWrittenAgain(reader.alphabets, doc, title);
    return 0;
}
