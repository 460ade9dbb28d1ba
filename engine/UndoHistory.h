// Undo and redo records of the sequence editor: text deleted, inserted or replaced at a position.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Kinds of a DocVar.
inline constexpr int kDocVarInserted = 0; // the text was inserted: undo erases it
inline constexpr int kDocVarDeleted = 1;  // the text was deleted: undo inserts it again
inline constexpr int kDocVarReplaced = 2; // the text replaced `replaced`: undo and redo swap the two

// One edit; never changed after it is recorded.
struct DocVar {
    int kind = kDocVarInserted;
    std::string text;        // the residues deleted or inserted
    int position = 0;        // 0-based sequence position of the edit
    int selectionStart = 0;  // the selection the edit acted on (0 when there was none)
    int selectionLength = 0; // its length (0 when there was none)
    std::string replaced;    // kDocVarReplaced: the residues the text took the place of
};

// Records are shared: undo and redo move the same record between the stacks.
using DocVarPtr = std::shared_ptr<const DocVar>;

struct UndoHistory {
    std::vector<DocVarPtr> undo; // oldest first, newest last
    std::vector<DocVarPtr> redo; // oldest first, newest last; no depth limit
    std::uint64_t limit;         // the undo levels setting of the window that keeps the history

    explicit UndoHistory(std::uint64_t depth) : limit(depth) {}

    // Appends a new record to the undo stack, first dropping the oldest one when the stack is full
    // (one record per call; a limit of 0 acts as 1). A new edit empties the redo stack: its records were
    // made for a text that no longer stands. An empty text records nothing and keeps both stacks.
    void Record(int kind, std::string_view text, int position, int selectionStart, int selectionLength);
    // Records that text took the place of replaced at the position (an in-place reverse complement or
    // shuffle), under the same rules; nothing when both are empty. The strings are taken over, not copied.
    void RecordReplace(std::string replaced, std::string text, int position, int selectionStart, int selectionLength);
    // Makes a blank record and the undo stack's room for it, before the edit it records is made: Commit then
    // allocates nothing, so an edit that runs out fails before its letters change, never between them and
    // their record.
    // Room is made for so many records, for edits that make more than one.
    std::shared_ptr<DocVar> Prepare(std::size_t room = 1);
    // Appends a record made by Prepare and filled in by the caller, under Record's rules; allocates nothing.
    void Commit(std::shared_ptr<DocVar> record);
    // Appends the record to the redo stack; a null record is ignored.
    void PushRedo(DocVarPtr record);
    // Removes the newest record of the given stack (undo or redo); nothing when it is empty.
    static void PopTop(std::vector<DocVarPtr>& stack);
    // Empties both stacks, as after converting the whole sequence in place.
    void Clear();

    // Edit > Undo on the text: moves the newest undo record to the redo stack and reverses its edit.
    // Returns the record, for the caller to restore the selection and caret; null when the stack is empty.
    DocVarPtr Undo(std::string& text);
    // Edit > Redo on the text: moves the newest redo record to the undo stack (no depth check) and
    // repeats its edit. Returns the record; null when the stack is empty.
    DocVarPtr Redo(std::string& text);

private:
    void Push(DocVar record);
};

// Repeats (forward) or reverses the record's edit on the text. Typed letters are not recorded, so a record
// may no longer fit the text: its position is clamped to the text and
// an erase to the letters after it, so an edit never reaches outside the text. A replace record erases
// the one text (clamped so) and inserts the other.
void ApplyDocVar(const DocVar& record, std::string& text, bool forward);
