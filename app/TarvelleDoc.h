// The document of one sequence window: the residue letters with their type and topology, read from and
// written to the sequence files, with the window title marked " *" while changes are unsaved.
//
// Every change of the letters, type, topology or comment goes through ApplyEdit (the edit calls below are
// short forms of it), which counts it, marks the document modified where the edit says so and updates every
// view but the sender; it returns what an undo record needs. Reading a file, File > New and restoring a
// document go through it too. The members are public for reading only.
//
// Views keep a reference to m_strSequence for their whole life: the string object is never replaced, only
// changed in place.
#pragma once

#include "CodonTable.h"
#include "Document.h"
#include "SequenceAlphabets.h"
#include "SequenceFile.h"
#include "WindowTitle.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fw {
class View;
}

// One change of a sequence document.
struct SequenceEdit {
    enum class Kind {
        Insert,      // text at position
        Delete,      // count letters from position
        Replace,     // count letters from position by text (in-place reverse complement, shuffle, overwrite)
        Case,        // every letter to upper ('U') or lower ('L') case: letter
        SetType,     // the type letter: letter
        SetTopology, // the topology letter: letter
        Load,        // everything: text, letter (type), topology, name (a file read, a new document)
    };
    Kind kind = Kind::Insert;
    std::size_t position = 0;
    std::size_t count = 0;
    std::string text{};
    char letter = 0;
    char topology = 0;
    std::string name{};
    // Text edits and case changes mark the document modified; type and topology edits do not (the commands
    // that make them for the user, Circularize and Linearize among them, mark it themselves); a load marks it
    // only when asked.
    bool modifies = true;
};

// What an edit did: enough to record it for undo.
struct SequenceEditResult {
    bool changed = false;     // false: the edit changed nothing (and nothing was counted or updated)
    std::size_t position = 0; // where the letters were taken out and put in, clamped to the text
    std::string removed;      // the letters taken out
    std::size_t inserted = 0; // how many letters were put in
    char previous = 0;        // the type or topology letter before a SetType or SetTopology
};

class CTarvelleDoc : public fw::Document {
public:
    // What changed, passed as the hint of UpdateAllViews; a view may treat every hint as kHintAll.
    enum UpdateHint : long {
        kHintAll = 0,      // anything: relayout and repaint
        kHintText = 1,     // the letters changed (length or content)
        kHintType = 2,     // the type letter changed
        kHintTopology = 3, // the topology letter changed
    };

    CTarvelleDoc();
    ~CTarvelleDoc() override;

    // "Degenerate DNA" for 'G', "Protein" for 'P', "RNA" for 'R', "DNA" for anything else.
    QString GetTypeName() const;

    const std::string& GetSequence() const { return m_strSequence; }
    std::size_t GetLength() const { return m_strSequence.size(); }
    char GetType() const { return m_chType; }
    char GetTopology() const { return m_chTopology; }
    // The comment of a native sequence file, written back into it; shown nowhere.
    const std::string& GetName() const { return m_strName; }
    const CodonTable& GetCodonTable() const { return *m_pCodonTable; }
    const SequenceAlphabets& GetAlphabets() const { return m_alphabets; }

    // The one write path: positions and counts are clamped to the text. An edit that changes nothing is
    // neither counted nor shown. O(length of the text after the position) for text edits.
    SequenceEditResult ApplyEdit(SequenceEdit edit, fw::View* sender = nullptr);
    // Edits applied since the document was made, opening and File > New included.
    std::uint64_t GetEditCount() const { return m_nEditCount; }
    // Makes room for so many letters, before an edit that must not run out once it has begun; the letters stay.
    void ReserveLetters(std::size_t count) { m_strSequence.reserve(count); }

    // Short forms of ApplyEdit.
    SequenceEditResult InsertText(std::size_t position, std::string_view text, fw::View* sender = nullptr);
    SequenceEditResult DeleteText(std::size_t position, std::size_t count, fw::View* sender = nullptr);
    SequenceEditResult ReplaceText(std::size_t position, std::size_t count, std::string_view text,
                                   fw::View* sender = nullptr);
    // Replaces the whole text, in the same string object.
    SequenceEditResult SetSequence(std::string_view text, fw::View* sender = nullptr);
    // Type and topology letters; views are updated, the modified flag is not touched (Circularize and
    // Linearize set it).
    SequenceEditResult SetType(char type, fw::View* sender = nullptr);
    SequenceEditResult SetTopology(char topology, fw::View* sender = nullptr);

    // The document's enabling rule for a command of its table (Convert, Find, Analyze); false for a command
    // the document does not rule. The view may combine it with its own rule.
    bool IsCommandEnabled(int id) const;

    // The title shows " *" exactly while the document is modified.
    void SetTitle(const QString& title) override;
    void SetModifiedFlag(bool modified = true) override;
    // Empty linear DNA; the comment is kept.
    void DeleteContents() override;
    // Reads the file; asks for the type when the file does not tell it; drops the letters the type does
    // not allow. False (and no window) when the file cannot be read.
    bool OnOpenDocument(const QString& path) override;
    // Reads another file's letters into this document as OnOpenDocument does; the document's own file (the
    // form a save writes it in, and what a save over it would lose) stays as it was.
    bool ReadOtherFile(const QString& path);
    // Writes the form the extension names (native, text, FASTA, GCG, GenBank; Strider: fails); the
    // document's own file under a name that names no form is written in the form it was read in, any other
    // such name as plain text. The old file stays whole on failure. Clears the modified flag on success.
    bool OnSaveDocument(const QString& path) override;
    // Save (path given) and Save As (empty path: asks for a name), through the document manager's dialog.
    // Saving over the own file when it holds what the program does not keep (or a Strider form) asks,
    // naming what would be lost, and goes on as Save As with a native name; Save As onto such a file asks
    // the same. A failed write leaves the document, its path and any old file as they were.
    fw::SaveRequest GetSaveRequest(bool replace) const override;
    bool PrepareSave(QString& name, fw::SaveRequest& request, bool replace) override;
    ChosenName CheckChosenName(QString& name) override;
    // The file now holds everything the document does, in the form the name gives.
    void OnSavedAs(const QString& name) override;

    // Asks whether to save a modified document, naming it without the " *"; false when the user cancels.
    bool SaveModified() override;

    // The name the Save As dialog proposes: the path without extension, or for an untitled document its
    // title cut before the first of " #%;/\" (then without extension).
    QString ProposedSaveName(bool replace) const;

    // Commands of the document.
    void OnEditUppercase();
    void OnEditLowercase();
    void OnConvertCircularize();
    void OnConvertLinearize();

    // Built from the codon-table file of the settings when the document is made; later changes of the
    // setting do not reach it, this does.
    void SetCodonTable(CodonTable table);

private:
    // ApplyEdit is the only writer of the text and its letters.
    char m_chTopology = 'L';
    char m_chType = 'D';
    std::string m_strSequence;
    std::string m_strName;
    SequenceAlphabets m_alphabets;
    std::unique_ptr<CodonTable> m_pCodonTable;

    // The only code that assigns the members; counts the edit. No modified flag, no view update.
    SequenceEditResult Store(SequenceEdit& edit);
    bool ReadFile(const QString& path, bool ownFile);

    SequenceFileForm FormToWrite(const QString& path) const;
    bool IsOwnFile(const QString& path) const;

    // The form the file was read in (or last saved in), and what a save over it would lose.
    SequenceFileForm m_readForm = SequenceFileForm::Native;
    QString m_strUnkept;
    std::uint64_t m_nEditCount = 0;
};
