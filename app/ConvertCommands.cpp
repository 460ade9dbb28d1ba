// The editor's Convert commands and Randomize: type conversions, reverse translation, reverse complement and
// shuffling, of the selection or of the whole sequence.
//
// A change in place goes back to the view, through its edit path. A type conversion in place empties both undo
// stacks (the old records are for letters of another type); a reverse complement or shuffle in place is one
// replace record, so Undo brings back exactly the letters it replaced.
#include "SequenceCommands.h"

#include "Complement.h"
#include "MessageBox.h"
#include "ResourceIds.h"
#include "SequenceAlphabets.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"
#include "TarvelleView.h"
#include "Translation.h"

#include <utility>

namespace {

const char* const kInvalidCodonTable = "The current codon table in not valid";
const char* const kTruncatedAtStop = "The converted sequence will be truncated \nat an in-frame STOP codon.";
const char* const kNotConvertible = "The sequence holds letters that cannot be converted.";
const char* const kNothingLeft = "The converted sequence would be empty.";

void Message(const char* text) {
    fw::MessageBox::Show(QString::fromLatin1(text));
}

// A letter with no counterpart comes out as a zero byte: such a result is never written into a document.
bool HoldsZeroByte(const std::string& text) {
    return text.find('\0') != std::string::npos;
}

// File > New, then the document it made: never the one that was active before (a failed New makes none).
CTarvelleDoc* NewSequenceWindow() {
    fw::Document* before = GetActiveSequenceDocument();
    theApp.OnFileNew();
    auto* doc = dynamic_cast<CTarvelleDoc*>(GetActiveSequenceDocument());
    return doc && doc != before ? doc : nullptr;
}

// The new window's letters and type, in one edit: modified, linear, its views updated.
void FillNewWindow(CTarvelleDoc& doc, std::string text, char type) {
    doc.ApplyEdit({.kind = SequenceEdit::Kind::Load,
                   .text = std::move(text),
                   .letter = type,
                   .topology = 'L',
                   .name = doc.GetName(),
                   .modifies = true});
}

} // namespace

void RegisterConvertCommands(CTarvelleView& view) {
    // The enabling rules are the document's.
    const auto convert = [&view](char target) {
        return [&view, target] {
            if (const std::optional<SequenceCommand> command = view.Command())
                view.ApplyCommandEdit(ConvertSequence(*command, target));
        };
    };
    const auto reorder = [&view](bool complement) {
        return [&view, complement] {
            if (const std::optional<SequenceCommand> command = view.Command())
                view.ApplyCommandEdit(ReorderSequence(*command, complement));
        };
    };
    view.OnCommand(ID_CONVERT_DNA_TO_RNA, convert('R'));
    view.OnCommand(ID_CONVERT_RNA_TO_DNA, convert('D'));
    view.OnCommand(ID_CONVERT_DNA_TO_PROTEIN, convert('P'));
    view.OnCommand(ID_CONVERT_RNA_TO_PROTEIN, convert('P'));
    view.OnCommand(ID_CONVERT_REVERSE_TRANSLATE, convert('G'));
    view.OnCommand(ID_CONVERT_REVERSE_COMPLEMENT, reorder(true));
    view.OnCommand(ID_ANALYZE_RANDOMIZE, reorder(false));
}

std::optional<CommandEdit> ConvertSequence(const SequenceCommand& command, char target) {
    const CTarvelleDoc* doc = &command.doc;
    const CodonTable& table = doc->GetCodonTable();
    const bool needsCode = target == 'P' || target == 'G';
    if (needsCode && !table.IsValidForConversion()) {
        Message(kInvalidCodonTable);
        return std::nullopt;
    }
    const std::string selected = command.selection.Text(doc->GetSequence());
    const bool selection = !selected.empty();
    const std::string_view source = selection ? std::string_view(selected) : std::string_view(doc->GetSequence());
    if (source.empty())
        return std::nullopt;

    std::string result;
    bool truncated = false;
    if (target == 'G') {
        // The code's residues are upper case: a lower-case protein would translate to nothing.
        std::string upper(source);
        AsciiUpperInPlace(upper);
        result = ReverseTranslate(upper, table.code);
    } else {
        truncated = ConvertSequenceText(source, result, doc->GetType(), target, table.code, target == 'P');
    }
    if (HoldsZeroByte(result)) {
        Message(kNotConvertible);
        return std::nullopt;
    }
    // In place, an empty result would leave an empty document with nothing to undo.
    if (!selection && result.empty()) {
        Message(kNothingLeft);
        return std::nullopt;
    }

    if (selection) {
        CTarvelleDoc* created = NewSequenceWindow();
        if (!created)
            return std::nullopt;
        if (truncated)
            Message(kTruncatedAtStop);
        FillNewWindow(*created, std::move(result), target);
        return std::nullopt;
    }
    if (truncated)
        Message(kTruncatedAtStop);
    // A protein is always linear: Linearize is for DNA only, and searches would wrap its end into its start.
    const char topology = target == 'P' ? 'L' : doc->GetTopology();
    return CommandEdit{.edit = {.kind = SequenceEdit::Kind::Load,
                                .text = std::move(result),
                                .letter = target,
                                .topology = topology,
                                .name = doc->GetName(),
                                .modifies = true},
                       .undo = CommandEdit::Undo::Clear};
}

std::optional<CommandEdit> ReorderSequence(const SequenceCommand& command, bool complement) {
    const CTarvelleDoc* doc = &command.doc;
    const std::uint64_t lo = std::min<std::uint64_t>(command.selection.Low(), doc->GetLength());
    std::string selected = command.selection.Text(doc->GetSequence());
    const bool selection = !selected.empty();
    const std::string_view source = selection ? std::string_view(selected) : std::string_view(doc->GetSequence());
    if (source.empty())
        return std::nullopt;
    const std::uint64_t count = source.size();
    std::string result;
    if (complement && selection) {
        // The selection is this command's own copy: complemented where it lies (source is not read again).
        result = std::move(selected);
        ReverseComplementInPlace(result, doc->GetType());
    } else {
        result = complement ? ReverseComplement(source, doc->GetType()) : ShuffleSequence(source);
    }
    if (HoldsZeroByte(result)) {
        Message(kNotConvertible);
        return std::nullopt;
    }
    if (selection && theApp.m_nConversionOutput == 1) {
        const char type = doc->GetType();
        if (CTarvelleDoc* created = NewSequenceWindow())
            FillNewWindow(*created, std::move(result), type);
        return std::nullopt;
    }
    return CommandEdit{.edit = {.kind = SequenceEdit::Kind::Replace,
                                .position = selection ? lo : 0,
                                .count = count,
                                .text = std::move(result)},
                       .undo = CommandEdit::Undo::Replace,
                       .selection = selection};
}
