// Reading and writing sequence files: the native record, plain text, FASTA, GCG, GenBank and (read only)
// Strider-family binaries.
//
// For the sequence document, the two calls to use are ReadSequenceFile and WriteSequenceFile at the bottom
// of this header. The reader and writer records above them are the parts those calls are made of; they stay
// public for tests and for callers that need one step alone (content detection, one form's reader).
#pragma once

#include "SequenceAlphabets.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The words of the native record as this program writes it, and the older word it still reads.
inline constexpr std::string_view kSequenceFileHeaderWord = "Tarvelle";
inline constexpr std::string_view kSequenceFileLegacyHeaderWord = "Quorvane";
inline constexpr std::string_view kSequenceFileVersion = "Version 3.09";

enum class SequenceFileForm {
    Unknown, // an extension that names none of the forms below
    Native,  // "seq"
    Text,    // "txt"
    Fasta,   // "fas"
    Gcg,     // "gcg"
    GenBank, // "gbk"
    Strider, // "str", read only
};

// The forms in the order the file dialogs list them: the forms this program writes first, the read-only
// ones last. Each row is everything the program knows of its form; the reader, the writer, the dialogs'
// filters and the check before a save all take a form's facts from here.
struct SequenceFileReader;
struct SequenceFileRecord;
class SequenceFileOut;
struct SequenceFileRegion {
    std::size_t begin = 0; // where a text form's letters lie in its file: [begin, end)
    std::size_t end = 0;
};
struct SequenceFileFormRow {
    SequenceFileForm form = SequenceFileForm::Unknown;
    std::string_view extension;   // lower case, no dot: "seq"
    std::string_view name;        // as messages name the form: "Strider"
    std::string_view filterLabel; // the file dialogs' entry: "Tarvelle files (*.seq)"
    // Text forms: where the letters lie, nothing when the form's marker is missing. Null for the record
    // forms, which have a reader of their own.
    std::optional<SequenceFileRegion> (*locate)(std::string_view file) = nullptr;
    char (*read)(const SequenceFileReader& reader, std::string& sequence, char& topology, std::string& comment,
                 std::string_view headerWord) = nullptr;
    // What the form keeps beyond the letters: whether the file (up to its letters) names the sequence
    // circular; null when the form has no topology.
    bool (*isCircular)(std::string_view file, std::size_t lettersBegin) = nullptr;
    // Appends the file's bytes, handing them on piece by piece; null for a form that is read only.
    void (*write)(SequenceFileOut& out, const SequenceFileRecord& record) = nullptr;
    // Adds what a file of the form holds that the program does not keep ("FEATURES", "the title line");
    // null when it keeps all of it.
    void (*findUnkept)(std::string_view file, std::string_view path, std::vector<std::string>& lost) = nullptr;

    bool IsWritten() const { return write != nullptr; }
};
std::span<const SequenceFileFormRow> SequenceFileForms();
// Null for Unknown.
const SequenceFileFormRow* SequenceFileFormRowOf(SequenceFileForm form);

// The dialogs' lists, ';'-separated: ".seq;.txt;..." and "Tarvelle files (*.seq);Text files (*.txt);...".
std::string SequenceFileDialogExtensions();
std::string SequenceFileDialogLabels();
// How many forms the save dialog offers: the written ones, which come first.
std::size_t WrittenSequenceFileFormCount();

// The characters after the last '.' of the file name (the part after the last '/'), ASCII letters lowered;
// empty when the file name has no '.'. A '.' in a folder name ("~/.config/x") never counts.
std::string SequenceFileExtension(std::string_view path);
// The file name without its folder and without its extension (the FASTA title and GenBank locus name).
std::string SequenceFileBaseName(std::string_view path);
// "seq", "txt", "fas", "gcg", "gbk", "str" give their form, exactly and in lower case; anything else Unknown.
SequenceFileForm SequenceFileFormOfExtension(std::string_view extension);
// The three-letter extension of a form; empty for Unknown.
std::string_view SequenceFileFormExtension(SequenceFileForm form);

// Classifies file content for a name that names no form. Returns "seq", "gbk", "gcg", "fas", "str" or "txt":
// the first of these that holds decides. The text before the first zero byte holds the header word or the
// legacy word ("seq"), "ORIGIN" at the start of a line ("gbk"), '>' as its first non-blank character
// ("fas"), ".." ("gcg"), '>' ("fas"); the whole file holds, at offset 32 or later, a 0xFF byte not
// followed by a zero byte ("str"); otherwise "txt". A UTF-16 text (byte-order mark first) is judged on its
// bytes other than zero. Linear in the text's length.
std::string DetectSequenceFileFormat(std::string_view text, std::string_view headerWord);

// One file being read. Construct it, stop when fileRead is false, then call Read once.
struct SequenceFileReader {
    bool fileRead = false; // the file could be opened and read whole; then text holds it
    std::string text;      // every byte of the file, zero bytes included
    std::string extension; // as SequenceFileExtension gives it
    SequenceAlphabets alphabets;

    // Loads the file. Anything but a regular file (a folder, a pipe, a device) leaves fileRead false.
    explicit SequenceFileReader(const std::string& path);
    // A reader over bytes already in memory, named as if read from the path (the path only gives the
    // extension).
    SequenceFileReader(const std::string& path, std::string bytes);

    // The form Read will use: the extension's, or the content's when the extension names none.
    SequenceFileForm ChooseForm(std::string_view headerWord) const;

    // Reads the sequence in the chosen form and returns its type letter ('D', 'R', 'P', 'G') or 0 when the
    // type cannot be told or the form's marker is missing. Topology and comment are written by the native
    // form only; the other forms leave them as they were. The plain-text, FASTA, GCG and GenBank readers
    // upper-case and drop white space but keep every other byte: the caller removes the letters the type
    // does not allow (SequenceAlphabets::RemoveInvalid). Linear in the file's size.
    char Read(std::string& sequence, char& topology, std::string& comment, std::string_view headerWord) const;
    // Read in a form given by the caller ("open as"); Unknown reads nothing and returns 0.
    char ReadAs(SequenceFileForm form, std::string& sequence, char& topology, std::string& comment,
                std::string_view headerWord) const;

    // Read, but the file's bytes are cleaned where they lie and handed over as the sequence, so opening a
    // file holds one buffer of its size and no second copy; text is empty afterwards. The document's way.
    char TakeSequence(std::string& sequence, char& topology, std::string& comment, std::string_view headerWord);
    char TakeAs(SequenceFileForm form, std::string& sequence, char& topology, std::string& comment,
                std::string_view headerWord);
    // TakeAs; plainDna (when given) tells that the text forms' letters were all G, A, T, C, so type 'D'
    // came without a counting pass and RemoveInvalid would remove nothing.
    char TakeChecked(SequenceFileForm form, std::string& sequence, char& topology, std::string& comment,
                     std::string_view headerWord, bool* plainDna);

    // The form readers. Each returns the type of what it read, or 0 and leaves its outputs untouched when
    // its marker is missing or the file is cut short. The four text forms drop zero bytes (and a UTF-16
    // byte-order mark) before anything else; a line ends in LF, CR LF or a lone CR.
    char ReadText(std::string& sequence) const;
    // The record after the first '>': its first line is the title when sequence lines follow it (up to the
    // next line beginning with '>'), otherwise that line is the sequence. 0 when no line end closes the
    // '>' line.
    char ReadFasta(std::string& sequence) const;
    // Everything after the first "..": the old form ("..", letters, a zero byte) and the standard
    // single-sequence form (header, "..", numbered lines) alike.
    char ReadGcg(std::string& sequence) const;
    // From the line after the first "ORIGIN" that starts a line to the first "//" that starts a line (or the
    // end of the file); the line numbers stay in the sequence until the caller removes invalid letters. The
    // second form also sets the topology to circular when the LOCUS line says so (otherwise leaves it).
    char ReadGenBank(std::string& sequence) const;
    char ReadGenBank(std::string& sequence, char& topology) const;
    // The 24-bit length in bytes 29-31, the letters after the 0xFF that closes the header; case kept,
    // invalid letters already removed.
    char ReadStrider(std::string& sequence) const;
    // header;version;type;topology;comment;sequence, found through the caller's header word or the legacy
    // word; case kept, letters the record's type does not allow dropped. A record missing any of its five
    // ';' gives 0 with nothing written.
    char ReadNative(std::string& sequence, char& topology, std::string& comment, std::string_view headerWord) const;

    // A byte of the packed native variant: bit 7 clear gives false; otherwise the one to three bases it
    // carries (2 bits each, first base in the highest pair used) replace the contents of bases. T is U
    // for type 'R'.
    static bool UnpackBases(unsigned char byte, std::string& bases, char type);

private:
    // G, A, T and C are all DNA letters: then a text of those letters alone is DNA with nothing invalid.
    bool PlainBasesAreDna() const;
    char ReadTextForm(SequenceFileForm form, std::string& sequence, char* topology) const;
    char NativeRecord(std::string_view all, std::string* inPlace, std::string& sequence, char& topology,
                      std::string& comment, std::string_view headerWord) const;
};

// The most a writer holds of a file's bytes before it hands them to the file (a line or a letter run more at most).
inline constexpr std::size_t kSequenceFilePiece = std::size_t{1} << 20;

// One file being written.
struct SequenceFileWriter {
    std::string path;
    std::string extension;
    // The extension's form; plain text for any other, "str" included.
    SequenceFileForm form = SequenceFileForm::Text;

    explicit SequenceFileWriter(std::string path);
    // Writes the given form whatever the extension says (Unknown: as the extension says; Strider: Write
    // fails).
    SequenceFileWriter(std::string path, SequenceFileForm form);

    // Replaces the file with the sequence in the writer's form. The file is written to a temporary beside
    // it and renamed over it, so a failure returns false and leaves any old file as it was. The bytes go to the
    // file in pieces of about kSequenceFilePiece as they are made: the sequence is never held twice.
    bool Write(std::string_view sequence, char type, char topology, std::string_view comment,
               std::string_view headerWord, std::string_view version) const;
    // The native record, whatever the form.
    bool WriteNative(std::string_view sequence, char type, char topology, std::string_view comment,
                     std::string_view headerWord, std::string_view version) const;
};

// The bytes of a file of the given form (Strider and Unknown: plain text). The title names the FASTA
// record and the GenBank locus. Native: header;version;type;topology;comment;sequence, with any ';' of the
// comment written as ',' so it cannot cut the record. FASTA: ">" title, then lines of 60 letters. GenBank:
// LOCUS line (today's date), ORIGIN, numbered lower-case lines of 60 in blocks of 10, "//". GCG: the
// single-sequence form, "name  Length: n  Type: N|P  Check: c  ..", then numbered lines of 50 in blocks of
// 10, letters as held. Line ends are CR LF. Linear in the sequence length.
std::string FormatSequenceFile(SequenceFileForm form, std::string_view title, std::string_view sequence, char type,
                               char topology, std::string_view comment,
                               std::string_view headerWord = kSequenceFileHeaderWord,
                               std::string_view version = kSequenceFileVersion);

// What ReadSequenceFile found.
struct SequenceFileContent {
    bool fileRead = false;                             // false: the file could not be opened or read
    SequenceFileForm form = SequenceFileForm::Unknown; // the form it was read as
    std::string sequence;
    char type = 0; // 0: the file does not tell; sequence is then as read, invalid letters and all
    char topology = kTopologyLinear;
    std::string comment; // native files only
};

// Opens a sequence file the way the document does: form by extension, or by content when the extension
// names none; when the type is known, the letters it does not allow are already removed. When type is 0
// the caller asks the user for the type and then calls SequenceAlphabets::RemoveInvalid itself.
SequenceFileContent ReadSequenceFile(const std::string& path, std::string_view headerWord = kSequenceFileHeaderWord);

// A sequence holds no more memory than its letters need, twice their number at most: the buffer of a file
// that was mostly other bytes, or that shrank while it was read (its buffer has the size the file had when
// asked), is given back. Copies the letters when it gives room back.
void FitSequenceBuffer(std::string& letters);

// Whether this program writes the form back: every form but the Strider family (and Unknown).
bool IsWritableSequenceFileForm(SequenceFileForm form);
// A path whose extension names a form this program reads but does not write ("x.str"): never written over.
bool IsReadOnlySequenceFileName(std::string_view path);

// What saving over a file would lose, for the question asked before overwriting it.
struct SaveOverCheck {
    bool writable = true;          // false: the form cannot be written back at all
    std::string_view formName;     // the form's name as messages give it ("Strider")
    std::vector<std::string> lost; // what the file holds that the program does not keep, in file order:
                                   // GenBank section names ("DEFINITION", "FEATURES", ...), "further
                                   // records", "the title line", "the header text"
    bool LosesNothing() const { return writable && lost.empty(); }
};
// Checks the bytes of a file read in the given form; `path` is the file's (a FASTA title that is its name
// is written back as it was).
SaveOverCheck CheckSaveOver(SequenceFileForm form, std::string_view bytes, std::string_view path);
// Reads the file and checks it in the form it opens in; a file that cannot be read loses nothing.
SaveOverCheck CheckSaveOverFile(const std::string& path, std::string_view headerWord = kSequenceFileHeaderWord);

// Editor positions are 32-bit: a longer sequence cannot be edited.
inline constexpr std::uint64_t kMaxEditableSequenceLength = 2147483647;
// The message that refuses to open a sequence of the given length; empty when the length can be edited.
std::string SequenceTooLongMessage(std::uint64_t length);

// Saves a sequence: form Unknown writes what the path's extension names (plain text for any other). Returns
// false on any failure, the old file then untouched.
bool WriteSequenceFile(const std::string& path, SequenceFileForm form, std::string_view sequence, char type,
                       char topology, std::string_view comment = {});
