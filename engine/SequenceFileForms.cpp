// The table of sequence file forms. A new form is one row here and the pieces it points to.
#include "SequenceFile.h"
#include "SequenceFileParts.h"

#include <algorithm>
#include <array>

namespace {

namespace parts = sequence_file_parts;

// Adapts the reader's member function to the row's plain function pointer, so Native can sit in
// the table beside the text forms.
char ReadNativeForm(const SequenceFileReader& reader, std::string& sequence, char& topology, std::string& comment,
                    std::string_view headerWord) {
    return reader.ReadNative(sequence, topology, comment, headerWord);
}

// Strider keeps no topology or comment, so those arguments go unnamed and are left as they were.
char ReadStriderForm(const SequenceFileReader& reader, std::string& sequence, char&, std::string&, std::string_view) {
    return reader.ReadStrider(sequence);
}

using Form = SequenceFileForm;

// The row order sets the order of both dialog lists, and the written forms must lead it. Native
// and Strider give a read function and no locate; the four text forms give locate and no read.
// Only GenBank gives isCircular, and Native and plain text give no findUnkept.
constexpr std::array<SequenceFileFormRow, 6> kForms{{
    {.form = Form::Native,
     .extension = "seq",
     .name = "Tarvelle",
     .filterLabel = "Tarvelle files (*.seq)",
     .read = ReadNativeForm,
     .write = parts::WriteNative},
    {.form = Form::Text,
     .extension = "txt",
     .name = "plain text",
     .filterLabel = "Text files (*.txt)",
     .locate = parts::LocateText,
     .write = parts::WriteText},
    {.form = Form::Fasta,
     .extension = "fas",
     .name = "FASTA",
     .filterLabel = "Fasta files (*.fas)",
     .locate = parts::LocateFasta,
     .write = parts::WriteFasta,
     .findUnkept = parts::FindUnkeptFasta},
    {.form = Form::Gcg,
     .extension = "gcg",
     .name = "GCG",
     .filterLabel = "GCG files (*.gcg)",
     .locate = parts::LocateGcg,
     .write = parts::WriteGcg,
     .findUnkept = parts::FindUnkeptGcg},
    {.form = Form::GenBank,
     .extension = "gbk",
     .name = "GenBank",
     .filterLabel = "GenBank files (*.gbk)",
     .locate = parts::LocateGenBank,
     .isCircular = parts::GenBankIsCircular,
     .write = parts::WriteGenBank,
     .findUnkept = parts::FindUnkeptGenBank},
    {.form = Form::Strider,
     .extension = "str",
     .name = "Strider",
     .filterLabel = "Strider files (*.str)",
     .read = ReadStriderForm},
}};

// GCC's sanitizers make a function's address no constant, so those builds leave the checks below to the
// ordinary build.
#if defined(__SANITIZE_ADDRESS__)
#define TARVELLE_CONSTANT_FUNCTION_ADDRESSES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVELLE_CONSTANT_FUNCTION_ADDRESSES 0
#else
#define TARVELLE_CONSTANT_FUNCTION_ADDRESSES 1
#endif
#else
#define TARVELLE_CONSTANT_FUNCTION_ADDRESSES 1
#endif

// The save dialog offers the leading rows up to the first read-only one.
[[maybe_unused]] constexpr bool WrittenFormsComeFirst() {
    // Any written row after a read-only one fails the check. The table's order (five written rows,
    // then Strider) passes it.
    bool readOnlySeen = false;
    for (const SequenceFileFormRow& row : kForms) {
        if (row.write == nullptr)
            readOnlySeen = true;
        else if (readOnlySeen)
            return false;
    }
    return true;
}
#if TARVELLE_CONSTANT_FUNCTION_ADDRESSES
static_assert(WrittenFormsComeFirst());
#endif

// Every form but Unknown has one row, and every row reads its form one way.
[[maybe_unused]] constexpr bool EachFormOnce() {
    // Counts, for each form from Native to Strider, the rows of that form that set exactly one of
    // locate and read. A form with no row, two rows, both pointers or neither fails.
    for (int f = static_cast<int>(Form::Native); f <= static_cast<int>(Form::Strider); ++f) {
        int rows = 0;
        for (const SequenceFileFormRow& row : kForms)
            rows += static_cast<int>(row.form) == f && ((row.locate == nullptr) != (row.read == nullptr));
        if (rows != 1)
            return false;
    }
    // Unknown is the enum's first value (0), so Strider's value, 6, equals the number of forms
    // that need a row.
    return kForms.size() == static_cast<std::size_t>(Form::Strider);
}
#if TARVELLE_CONSTANT_FUNCTION_ADDRESSES
static_assert(EachFormOnce());
#endif

// Puts the prefix before the chosen field of every row, with ';' only between entries. For
// example, prefix "." over the extensions gives ".seq;.txt;.fas;.gcg;.gbk;.str".
std::string Joined(std::string_view prefix, std::string_view SequenceFileFormRow::*field) {
    std::string out;
    for (const SequenceFileFormRow& row : kForms) {
        if (!out.empty())
            out += ';';
        out += prefix;
        out += row.*field;
    }
    return out;
}

} // namespace

std::span<const SequenceFileFormRow> SequenceFileForms() {
    return kForms;
}

const SequenceFileFormRow* SequenceFileFormRowOf(SequenceFileForm form) {
    // Unknown has no row, so the search runs off the end and gives null.
    const auto it = std::find_if(kForms.begin(), kForms.end(), [form](const auto& row) { return row.form == form; });
    return it == kForms.end() ? nullptr : &*it;
}

std::string SequenceFileDialogExtensions() {
    return Joined(".", &SequenceFileFormRow::extension);
}

std::string SequenceFileDialogLabels() {
    return Joined({}, &SequenceFileFormRow::filterLabel);
}

std::size_t WrittenSequenceFileFormCount() {
    // Counting every written row matches "the leading rows" only because WrittenFormsComeFirst
    // holds for the table.
    return static_cast<std::size_t>(
        std::count_if(kForms.begin(), kForms.end(), [](const auto& row) { return row.IsWritten(); }));
}

SequenceFileForm SequenceFileFormOfExtension(std::string_view extension) {
    // The comparison is exact, so "SEQ" gives Unknown; SequenceFileExtension lowers letters before
    // this is called.
    const auto it =
        std::find_if(kForms.begin(), kForms.end(), [extension](const auto& row) { return row.extension == extension; });
    return it == kForms.end() ? SequenceFileForm::Unknown : it->form;
}

std::string_view SequenceFileFormExtension(SequenceFileForm form) {
    const SequenceFileFormRow* row = SequenceFileFormRowOf(form);
    return row == nullptr ? std::string_view() : row->extension;
}

bool IsWritableSequenceFileForm(SequenceFileForm form) {
    const SequenceFileFormRow* row = SequenceFileFormRowOf(form);
    return row != nullptr && row->IsWritten();
}

bool IsReadOnlySequenceFileName(std::string_view path) {
    // A path with no extension, or one naming no form, finds no row and gives false. "x.str" finds
    // the Strider row, which has no writer, and gives true.
    const SequenceFileFormRow* row = SequenceFileFormRowOf(SequenceFileFormOfExtension(SequenceFileExtension(path)));
    return row != nullptr && !row->IsWritten();
}
