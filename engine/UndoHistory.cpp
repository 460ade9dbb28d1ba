/*
 * Keeps undo and redo stacks of shared edit records and replays them on a text. New edits go
 * through Push, which builds a record with Prepare and adds it with Commit. Undo moves the top
 * undo record to the redo stack and reverts it; Redo moves it back and reapplies it, both through
 * ApplyDocVar.
 */
#include "UndoHistory.h"

#include <algorithm>

void UndoHistory::Record(int kind, std::string_view text, int position, int selectionStart, int selectionLength) {
    // An empty insertion or deletion is not recorded, so it leaves the redo stack as it was.
    if (text.empty())
        return;
    Push(DocVar{kind, std::string(text), position, selectionStart, selectionLength, {}});
}

void UndoHistory::RecordReplace(std::string replaced, std::string text, int position, int selectionStart,
                                int selectionLength) {
    // A replace is kept when either side has text, e.g. replacing nothing with "AC" is recorded.
    if (text.empty() && replaced.empty())
        return;
    Push(DocVar{kDocVarReplaced, std::move(text), position, selectionStart, selectionLength, std::move(replaced)});
}

void UndoHistory::Push(DocVar record) {
    std::shared_ptr<DocVar> made = Prepare();
    *made = std::move(record);
    Commit(std::move(made));
}

std::shared_ptr<DocVar> UndoHistory::Prepare(std::size_t room) {
    auto record = std::make_shared<DocVar>();
    undo.reserve(undo.size() + room);
    return record;
}

void UndoHistory::Commit(std::shared_ptr<DocVar> record) {
    // Any new edit drops the redo records.
    redo.clear();
    // When one more record would pass the limit, the oldest is dropped first.
    if (!undo.empty() && undo.size() + 1 > limit)
        undo.erase(undo.begin());
    // Within the room Prepare made.
    undo.push_back(std::move(record));
}

void UndoHistory::PushRedo(DocVarPtr record) {
    if (record)
        redo.push_back(std::move(record));
}

void UndoHistory::PopTop(std::vector<DocVarPtr>& stack) {
    if (!stack.empty())
        stack.pop_back();
}

void UndoHistory::Clear() {
    undo.clear();
    redo.clear();
}

DocVarPtr UndoHistory::Undo(std::string& text) {
    if (undo.empty())
        return nullptr;
    // The same shared record goes onto the redo stack and is returned to the caller.
    DocVarPtr record = undo.back();
    PopTop(undo);
    PushRedo(record);
    ApplyDocVar(*record, text, false);
    return record;
}

DocVarPtr UndoHistory::Redo(std::string& text) {
    if (redo.empty())
        return nullptr;
    DocVarPtr record = redo.back();
    PopTop(redo);
    // This goes straight onto undo rather than through Commit, so the remaining redo records stay.
    undo.push_back(record);
    ApplyDocVar(*record, text, true);
    return record;
}

void ApplyDocVar(const DocVar& record, std::string& text, bool forward) {
    // A negative or past-end position is clamped into the text: -3 becomes 0, and 50 on a 10-byte
    // text becomes 10.
    const std::size_t position = std::min(static_cast<std::size_t>(std::max(record.position, 0)), text.size());
    if (record.kind == kDocVarReplaced) {
        const std::string& out = forward ? record.replaced : record.text;
        const std::string& in = forward ? record.text : record.replaced;
        // Forward takes out the replaced text and puts in the new one, backward the other way
        // round; the span taken out stops at the text's end.
        text.replace(position, std::min(out.size(), text.size() - position), in);
        return;
    }
    // Undoing an insertion or redoing a deletion erases; the other two insert.
    const bool erase = (record.kind == kDocVarDeleted) == forward;
    if (erase)
        text.erase(position, std::min(record.text.size(), text.size() - position));
    else
        text.insert(position, record.text);
}
