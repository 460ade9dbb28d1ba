// The editor's Convert commands and Randomize: type conversions, reverse translation, reverse complement and
// shuffling, of the selection or of the whole sequence.
//
// Every change goes through the view's edit path. A type conversion in place empties both undo stacks (the old
// records are for letters of another type); a reverse complement or shuffle in place is one replace record, so
// Undo brings back exactly the letters it replaced.
#include "TarvelleView.h"

#include "Complement.h"
#include "MessageBox.h"
#include "ResourceIds.h"
#include "SequenceAlphabets.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"
#include "Translation.h"

#include <climits>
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

int ToInt(std::uint64_t value) {
    return static_cast<int>(std::min<std::uint64_t>(value, INT_MAX));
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
                   .name = doc.m_strName,
                   .modifies = true});
}

} // namespace

void CTarvelleView::RegisterConvertCommands() {
    // The enabling rules are the document's.
    OnCommand(ID_CONVERT_DNA_TO_RNA, [this] { OnConvertDnaToRna(); });
    OnCommand(ID_CONVERT_RNA_TO_DNA, [this] { OnConvertRnaToDna(); });
    OnCommand(ID_CONVERT_DNA_TO_PROTEIN, [this] { OnConvertToProtein(); });
    OnCommand(ID_CONVERT_RNA_TO_PROTEIN, [this] { OnConvertToProtein(); });
    OnCommand(ID_CONVERT_REVERSE_TRANSLATE, [this] { OnConvertReverseTranslate(); });
    OnCommand(ID_CONVERT_REVERSE_COMPLEMENT, [this] { OnConvertReverseComplement(); });
    OnCommand(ID_ANALYZE_RANDOMIZE, [this] { OnAnalyzeRandomize(); });
}

void CTarvelleView::OnConvertDnaToRna() {
    ConvertSequence('R');
}

void CTarvelleView::OnConvertRnaToDna() {
    ConvertSequence('D');
}

void CTarvelleView::OnConvertToProtein() {
    ConvertSequence('P');
}

void CTarvelleView::OnConvertReverseTranslate() {
    ConvertSequence('G');
}

void CTarvelleView::OnConvertReverseComplement() {
    ReorderSequence(true);
}

void CTarvelleView::OnAnalyzeRandomize() {
    ReorderSequence(false);
}

void CTarvelleView::ConvertSequence(char target) {
    CTarvelleDoc* doc = GetDocument();
    if (!doc)
        return;
    const CodonTable& table = doc->GetCodonTable();
    const bool needsCode = target == 'P' || target == 'G';
    if (needsCode && !table.IsValidForConversion()) {
        Message(kInvalidCodonTable);
        return;
    }
    const std::string selected = GetSelectedText();
    const bool selection = !selected.empty();
    const std::string_view source = selection ? std::string_view(selected) : std::string_view(doc->m_strSequence);
    if (source.empty())
        return;

    std::string result;
    bool truncated = false;
    if (target == 'G') {
        // The code's residues are upper case: a lower-case protein would translate to nothing.
        std::string upper(source);
        AsciiUpperInPlace(upper);
        result = ReverseTranslate(upper, table.code);
    } else {
        truncated = ConvertSequenceText(source, result, doc->m_chType, target, table.code, target == 'P');
    }
    if (HoldsZeroByte(result)) {
        Message(kNotConvertible);
        return;
    }
    // In place, an empty result would leave an empty document with nothing to undo.
    if (!selection && result.empty()) {
        Message(kNothingLeft);
        return;
    }

    if (selection) {
        CTarvelleDoc* created = NewSequenceWindow();
        if (!created)
            return;
        if (truncated)
            Message(kTruncatedAtStop);
        FillNewWindow(*created, std::move(result), target);
        return;
    }
    if (truncated)
        Message(kTruncatedAtStop);
    // A protein is always linear: Linearize is for DNA only, and searches would wrap its end into its start.
    const char topology = target == 'P' ? 'L' : doc->m_chTopology;
    EditDocument({.kind = SequenceEdit::Kind::Load,
                  .text = std::move(result),
                  .letter = target,
                  .topology = topology,
                  .name = doc->m_strName,
                  .modifies = true});
    m_pUndo->Clear();
    AfterEdit(0, 0, 0, false);
}

void CTarvelleView::ReorderSequence(bool complement) {
    CTarvelleDoc* doc = GetDocument();
    if (!doc)
        return;
    const std::uint64_t lo = std::min<std::uint64_t>(SelectionLow(), doc->m_strSequence.size());
    std::string selected = GetSelectedText();
    const bool selection = !selected.empty();
    const std::string_view source = selection ? std::string_view(selected) : std::string_view(doc->m_strSequence);
    if (source.empty())
        return;
    const std::uint64_t count = source.size();
    std::string result;
    if (complement && selection) {
        // The selection is this command's own copy: complemented where it lies (source is not read again).
        result = std::move(selected);
        ReverseComplementInPlace(result, doc->m_chType);
    } else {
        result = complement ? ReverseComplement(source, doc->m_chType) : ShuffleSequence(source);
    }
    if (HoldsZeroByte(result)) {
        Message(kNotConvertible);
        return;
    }
    if (selection && theApp.m_nConversionOutput == 1) {
        const char type = doc->m_chType;
        if (CTarvelleDoc* created = NewSequenceWindow())
            FillNewWindow(*created, std::move(result), type);
        return;
    }

    const std::uint64_t position = selection ? lo : 0;
    SequenceEditResult done =
        EditDocument({.kind = SequenceEdit::Kind::Replace, .position = position, .count = count, .text = result});
    if (!done.changed)
        return;
    const int at = ToInt(done.position);
    m_pUndo->RecordReplace(std::move(done.removed), std::move(result), at, selection ? at : 0,
                           selection ? ToInt(count) : 0);
    if (selection)
        AfterEdit(position, m_nSelStart, m_nSelEnd, false);
    else
        AfterEdit(CaretIndex(), CaretIndex(), CaretIndex(), false);
}
