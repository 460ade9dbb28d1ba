// Keys, mouse, focus, selection, clipboard, undo and redo, and the find dialogs' messages of the editor view.
//
// Every change of the text goes through EditDocument (the document's write path) followed by one AfterEdit; undo
// and redo too. Every selection and caret placement goes through Select and PlaceCaret below, which clamp to
// the text: undo records made before typed letters (which are not recorded), hits of an earlier search and
// hits across the origin can never reach outside it.
#include "TarvelleView.h"

#include "Clipboard.h"
#include "CommandTarget.h"
#include "FailureBoundary.h"
#include "FindDlg.h"
#include "FindDlgORF.h"
#include "FindDlgPattern.h"
#include "MainFrm.h"
#include "MessageBox.h"
#include "OrfFinder.h"
#include "ResourceIds.h"
#include "Resources.h"
#include "SequenceSearch.h"
#include "StatusBar.h"
#include "StatusPanes.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <new>
#include <numeric>

namespace {

// Messages of the find searches.
const char* const kTextNotFound = "Search string does not occur.";
const char* const kNoFurtherText = "There are no further occurrences of the search string.";
const char* const kNoFurtherOrfs = "There are no further ORFs in the sequence";
const char* const kNoOrfs = "No ORFs were found";
const char* const kPatternNotFound = "Pattern does not occur";
const char* const kNoFurtherPattern = "No further occurrences of the pattern";
const char* const kTooManyVariants = "The pattern has too many variants with these gaps to be searched.\n"
                                     "Allow fewer gaps or a smaller gap size.";

void Message(const char* text) {
    fw::MessageBox::Show(QString::fromLatin1(text));
}

std::uint64_t TextLength(const CTarvelleView& view) {
    const CTarvelleDoc* doc = view.GetDocument();
    return doc ? doc->GetSequence().size() : 0;
}

std::uint64_t Clamp(const CTarvelleView& view, std::uint64_t p) {
    return std::min(p, TextLength(view));
}

// The one place where selections are set: both ends limited to the text.
void Select(CTarvelleView& view, std::uint64_t anchor, std::uint64_t end) {
    view.m_nSelStart = Clamp(view, anchor);
    view.m_nSelEnd = Clamp(view, end);
}

void PlaceCaret(CTarvelleView& view, std::uint64_t p) {
    view.MoveCaretTo(Clamp(view, p));
}

// Selects length residues from position (as far as the text goes) and puts the caret at their start.
void SelectRange(CTarvelleView& view, std::uint64_t position, std::uint64_t length) {
    const std::uint64_t lo = Clamp(view, position);
    Select(view, lo, lo + std::min(length, TextLength(view) - lo));
    PlaceCaret(view, lo);
}

// After a caret move: with Shift the moving end follows the caret from the anchor, else the selection
// collapses to the caret.
void FollowCaret(CTarvelleView& view, bool extend) {
    const std::uint64_t caret = Clamp(view, view.CaretIndex());
    if (extend)
        Select(view, view.m_nSelStart, caret);
    else
        Select(view, caret, caret);
}

int ToInt(std::uint64_t value) {
    return static_cast<int>(std::min<std::uint64_t>(value, INT_MAX));
}

bool IsShift(Qt::KeyboardModifiers modifiers) {
    return modifiers.testFlag(Qt::ShiftModifier);
}

} // namespace

void CTarvelleView::RegisterInputCommands() {
    OnCommand(
        fw::ID_EDIT_UNDO, [this] { OnEditUndo(); }, [this](fw::CmdUI& ui) { OnUpdateEditUndo(ui); });
    OnCommand(
        fw::ID_EDIT_REDO, [this] { OnEditRedo(); }, [this](fw::CmdUI& ui) { OnUpdateEditRedo(ui); });
    OnCommand(
        fw::ID_EDIT_CUT, [this] { OnEditCut(); }, [this](fw::CmdUI& ui) { OnUpdateEditCut(ui); });
    OnCommand(
        fw::ID_EDIT_COPY, [this] { OnEditCopy(); }, [this](fw::CmdUI& ui) { OnUpdateEditCopy(ui); });
    OnCommand(
        fw::ID_EDIT_PASTE, [this] { OnEditPaste(); }, [this](fw::CmdUI& ui) { OnUpdateEditPaste(ui); });
    OnCommand(
        fw::ID_EDIT_SELECT_ALL, [this] { OnEditSelectAll(); }, [this](fw::CmdUI& ui) { OnUpdateEditSelectAll(ui); });
    OnCommand(
        fw::ID_EDIT_FIND, [this] { OnEditFind(); }, [this](fw::CmdUI& ui) { OnUpdateEditFind(ui); });
    // The document rules when these two are enabled.
    OnCommand(ID_ANALYZE_FIND_ORFS, [this] { OnAnalyzeFindOrfs(); });
    OnCommand(ID_ANALYZE_FIND_PATTERN, [this] { OnAnalyzeFindPattern(); });
    viewport()->setCursor(Qt::IBeamCursor);
}

// ---- The edit path --------------------------------------------------------------------------------------------

SequenceEditResult CTarvelleView::EditDocument(SequenceEdit edit, bool fromHistory) {
    CTarvelleDoc* doc = GetDocument();
    if (!doc)
        return {};
    m_bInEdit = true;
    SequenceEditResult result = doc->ApplyEdit(std::move(edit), this);
    m_bInEdit = false;
    if (result.changed) {
        // Hits of an earlier pattern or ORF search no longer fit the text.
        m_nCurrentHit = -1;
        m_nCurrentOrf = -1;
        // A redo record was made for the text before this edit: repeating it now would act on other letters.
        if (!fromHistory && m_pUndo)
            m_pUndo->redo.clear();
    }
    return result;
}

void CTarvelleView::AfterEdit(std::uint64_t caret, std::uint64_t anchor, std::uint64_t end, bool reveal) {
    // The edit is made and recorded: what follows only shows it. Memory that runs out here leaves the edit whole
    // with its selection; the lines are measured again when the view next paints.
    Select(*this, anchor, end);
    try {
        RecalcLayout();
        PlaceCaret(*this, caret);
        if (reveal)
            EnsureCaretVisible(true);
        m_caret.SetPos(CaretRect().topLeft());
        SetInfoPanes();
        PostCaretMessage();
    } catch (const std::bad_alloc&) {
    }
}

// ---- The commands' edits and selection ------------------------------------------------------------------------

SequenceSelection CTarvelleView::GetSelection() const {
    return {.start = m_nSelStart, .end = m_nSelEnd, .drawn = m_nDrawnLength != 0};
}

std::optional<SequenceCommand> CTarvelleView::Command() {
    CTarvelleDoc* doc = GetDocument();
    if (!doc)
        return std::nullopt;
    return SequenceCommand{.doc = *doc, .selection = GetSelection(), .parent = this};
}

void CTarvelleView::ApplyCommandEdit(std::optional<CommandEdit> change) {
    if (!change)
        return;
    if (change->undo == CommandEdit::Undo::Clear) {
        EditDocument(std::move(change->edit));
        m_pUndo->Clear();
        AfterEdit(0, 0, 0, false);
        return;
    }
    const bool selection = change->selection;
    const std::uint64_t position = change->edit.position;
    const std::uint64_t count = change->edit.count;
    std::string text = change->edit.text;
    // The undo record and its room are made before the letters change: memory that runs out fails the command
    // before the edit, never between the edit and its record.
    std::shared_ptr<DocVar> record = m_pUndo->Prepare();
    SequenceEditResult done = EditDocument(std::move(change->edit));
    if (!done.changed)
        return;
    const int at = ToInt(done.position);
    if (!done.removed.empty() || !text.empty()) {
        *record = {.kind = kDocVarReplaced,
                   .text = std::move(text),
                   .position = at,
                   .selectionStart = selection ? at : 0,
                   .selectionLength = selection ? ToInt(count) : 0,
                   .replaced = std::move(done.removed)};
        m_pUndo->Commit(std::move(record));
    }
    if (selection)
        AfterEdit(position, m_nSelStart, m_nSelEnd, false);
    else
        AfterEdit(CaretIndex(), CaretIndex(), CaretIndex(), false);
}

// ---- Typing and deleting --------------------------------------------------------------------------------------

void CTarvelleView::InsertChar(char ch) {
    CTarvelleDoc* doc = GetDocument();
    const auto code = static_cast<unsigned char>(ch);
    if (!doc || code < 32 || code > 126 || !m_alphabets.IsValidLetter(doc->GetType(), ch)) {
        fw::Beep();
        return;
    }
    const std::uint64_t length = doc->GetSequence().size();
    const std::uint64_t at = std::min(CaretIndex(), length);
    // Overwriting past the last residue has nothing to replace: the letter is added, as in insert mode.
    const bool replace = !m_bInsert && at < length;
    using Kind = SequenceEdit::Kind;
    EditDocument({.kind = replace ? Kind::Replace : Kind::Insert,
                  .position = at,
                  .count = replace ? 1u : 0u,
                  .text = std::string(1, ch)});
    if (replace) {
        // Overwrite mode: the caret stays before the new letter.
        AfterEdit(at, m_nSelStart, m_nSelEnd, false);
        return;
    }
    // As the Right key: past the new letter, the moving end following while Shift is held.
    const std::uint64_t caret = at + 1;
    AfterEdit(caret, m_bShift ? m_nSelStart : caret, caret, false);
}

void CTarvelleView::DeleteAtCaret() {
    CTarvelleDoc* doc = GetDocument();
    if (!doc)
        return;
    const std::uint64_t lo = Clamp(*this, SelectionLow());
    const std::uint64_t hi = Clamp(*this, SelectionHigh());
    const bool selection = lo != hi;
    const std::uint64_t at = selection ? lo : CaretIndex();
    // Made before the letters change, as every record is.
    std::shared_ptr<DocVar> record = m_pUndo->Prepare();
    SequenceEditResult result =
        EditDocument({.kind = SequenceEdit::Kind::Delete, .position = at, .count = selection ? hi - lo : 1});
    if (!result.changed) {
        // Delete at the end of the text: only the selection collapses.
        FollowCaret(*this, false);
        viewport()->update();
        PostCaretMessage();
        return;
    }
    const int position = ToInt(result.position);
    const int length = ToInt(result.removed.size());
    *record = {.kind = kDocVarDeleted,
               .text = std::move(result.removed),
               .position = position,
               .selectionStart = selection ? position : 0,
               .selectionLength = selection ? length : 0};
    m_pUndo->Commit(std::move(record));
    AfterEdit(result.position, result.position, result.position, false);
}

std::string CTarvelleView::GetSelectedText() const {
    const CTarvelleDoc* doc = GetDocument();
    return doc ? GetSelection().Text(doc->GetSequence()) : std::string();
}

// ---- Undo and redo --------------------------------------------------------------------------------------------

// Undo and redo change the text through the same path as every edit; the stacks only hand over the records.

void CTarvelleView::OnEditUndo() {
    CTarvelleDoc* doc = GetDocument();
    if (!doc || !m_pUndo || m_pUndo->undo.empty())
        return;
    const DocVarPtr record = m_pUndo->undo.back();
    UndoHistory::PopTop(m_pUndo->undo);
    m_pUndo->PushRedo(record);
    const auto position = static_cast<std::uint64_t>(std::max(record->position, 0));
    using Kind = SequenceEdit::Kind;
    if (record->kind == kDocVarReplaced) {
        EditDocument(
            {.kind = Kind::Replace, .position = position, .count = record->text.size(), .text = record->replaced},
            true);
        doc->SetModifiedFlag(true);
        // The old letters come back selected; nothing is selected after a whole-sequence change.
        const std::uint64_t end = record->selectionLength > 0 ? position + record->replaced.size() : position;
        AfterEdit(position, position, end, true);
        return;
    }
    if (record->kind == kDocVarDeleted)
        EditDocument({.kind = Kind::Insert, .position = position, .text = record->text}, true);
    else
        EditDocument({.kind = Kind::Delete, .position = position, .count = record->text.size()}, true);
    // The document stays modified even when the text is back to what was saved.
    doc->SetModifiedFlag(true);
    const std::uint64_t length = doc->GetSequence().size();
    const auto selectionLength = static_cast<std::uint64_t>(std::max(record->selectionLength, 0));
    const auto start = static_cast<std::uint64_t>(std::max(record->selectionStart, 0));
    if (selectionLength == 0 || selectionLength == length + record->text.size())
        AfterEdit(position, position, position, true);
    else
        AfterEdit(position, start, start + selectionLength, true);
}

void CTarvelleView::OnEditRedo() {
    CTarvelleDoc* doc = GetDocument();
    if (!doc || !m_pUndo || m_pUndo->redo.empty())
        return;
    const DocVarPtr record = m_pUndo->redo.back();
    UndoHistory::PopTop(m_pUndo->redo);
    // Back onto the undo stack directly, without the depth limit.
    m_pUndo->undo.push_back(record);
    const auto position = static_cast<std::uint64_t>(std::max(record->position, 0));
    using Kind = SequenceEdit::Kind;
    if (record->kind == kDocVarReplaced) {
        EditDocument(
            {.kind = Kind::Replace, .position = position, .count = record->replaced.size(), .text = record->text},
            true);
        doc->SetModifiedFlag(true);
        const std::uint64_t end = record->selectionLength > 0 ? position + record->text.size() : position;
        AfterEdit(position, position, end, true);
        return;
    }
    if (record->kind == kDocVarDeleted)
        EditDocument({.kind = Kind::Delete, .position = position, .count = record->text.size()}, true);
    else
        EditDocument({.kind = Kind::Insert, .position = position, .text = record->text}, true);
    doc->SetModifiedFlag(true);
    // A deletion done again leaves nothing of what it selected: the selection collapses at its place.
    if (record->kind == kDocVarDeleted || record->selectionLength <= 0) {
        AfterEdit(position, position, position, true);
    } else {
        const auto start = static_cast<std::uint64_t>(std::max(record->selectionStart, 0));
        AfterEdit(position, start, start + static_cast<std::uint64_t>(record->selectionLength), true);
    }
}

void CTarvelleView::OnUpdateEditUndo(fw::CmdUI& ui) {
    ui.Enable(m_pUndo && !m_pUndo->undo.empty());
}

void CTarvelleView::OnUpdateEditRedo(fw::CmdUI& ui) {
    ui.Enable(m_pUndo && !m_pUndo->redo.empty());
}

// ---- Clipboard ------------------------------------------------------------------------------------------------

void CTarvelleView::OnEditCopy() {
    const std::string text = GetSelectedText();
    if (!text.empty())
        fw::Clipboard::SetText(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

void CTarvelleView::OnEditCut() {
    const std::string text = GetSelectedText();
    // Letters that could not be put on the clipboard stay in the text.
    if (text.empty() || !fw::Clipboard::SetText(QByteArray(text.data(), static_cast<qsizetype>(text.size()))))
        return;
    DeleteAtCaret();
}

void CTarvelleView::OnEditPaste() {
    CTarvelleDoc* doc = GetDocument();
    if (!doc)
        return;
    const QStringList files = fw::Clipboard::GetFileList();
    if (!files.isEmpty()) {
        const QString& path = files.front();
        if (doc->IsModified()) {
            theApp.OpenDocumentFile(path);
            return;
        }
        // Read into this window, which keeps its title. A file that gives no letters leaves the window as it
        // was: its letters are not thrown away for nothing.
        SequenceEdit old{.kind = SequenceEdit::Kind::Load,
                         .text = doc->GetSequence(),
                         .letter = doc->GetType(),
                         .topology = doc->GetTopology(),
                         .name = doc->GetName(),
                         .modifies = false};
        m_bInEdit = true;
        const bool read = doc->ReadOtherFile(path);
        const bool empty = read && doc->GetSequence().empty() && !old.text.empty();
        if (empty)
            doc->ApplyEdit(std::move(old), this);
        m_bInEdit = false;
        if (!read)
            return;
        if (!empty) {
            // The old edits do not fit the new text.
            m_pUndo->Clear();
            m_nCurrentHit = -1;
            m_nCurrentOrf = -1;
            doc->SetModifiedFlag(true);
        }
        AfterEdit(0, 0, 0, false);
        return;
    }

    const QByteArray clip = fw::Clipboard::GetText();
    std::string text(clip.constData(), static_cast<std::size_t>(clip.size()));
    FilterToAlphabet(text, m_alphabets.LetterSet(doc->GetType()));
    const bool replace = SelectionLow() != SelectionHigh();
    // Pasting over a selection is two edits: all the second needs (its record, the undo stack's room for both,
    // the letters' room) is made before the first, so a paste that runs out changes nothing.
    std::shared_ptr<DocVar> record;
    std::string recorded;
    if (!text.empty()) {
        record = m_pUndo->Prepare(replace ? 2 : 1);
        recorded = text;
        const std::uint64_t removed = Clamp(*this, SelectionHigh()) - Clamp(*this, SelectionLow());
        doc->ReserveLetters(doc->GetSequence().size() - removed + text.size());
    }
    // The letters go in where the selection was taken out.
    const std::uint64_t at = Clamp(*this, replace ? SelectionLow() : CaretIndex());
    if (replace)
        DeleteAtCaret();
    if (text.empty())
        return;
    const SequenceEditResult result =
        EditDocument({.kind = SequenceEdit::Kind::Insert, .position = at, .text = std::move(text)});
    if (!result.changed)
        return;
    *record = {.kind = kDocVarInserted, .text = std::move(recorded), .position = ToInt(result.position)};
    m_pUndo->Commit(std::move(record));
    // The caret stays before the inserted letters.
    AfterEdit(result.position, result.position, result.position, false);
}

void CTarvelleView::OnEditSelectAll() {
    Select(*this, 0, TextLength(*this));
    viewport()->update();
}

void CTarvelleView::OnUpdateEditCut(fw::CmdUI& ui) {
    ui.Enable(SelectionLow() != SelectionHigh() && m_nDrawnLength != 0);
}

void CTarvelleView::OnUpdateEditCopy(fw::CmdUI& ui) {
    OnUpdateEditCut(ui);
}

void CTarvelleView::OnUpdateEditPaste(fw::CmdUI& ui) {
    ui.Enable(fw::Clipboard::HasText() || fw::Clipboard::HasFileList());
}

void CTarvelleView::OnUpdateEditSelectAll(fw::CmdUI& ui) {
    ui.Enable(m_nDrawnLength != 0);
}

// ---- Find dialogs ---------------------------------------------------------------------------------------------

namespace {

// Shows one of a view's dialogs and hides the other two. The dialog goes with the view.
template <class Dialog>
Dialog* ShowFindDialog(CTarvelleView& view, QPointer<Dialog>& dialog, std::initializer_list<QWidget*> others) {
    for (QWidget* other : others) {
        if (other)
            other->hide();
    }
    if (!dialog) {
        dialog = new Dialog;
        QObject::connect(&view, &QObject::destroyed, dialog.data(), &QObject::deleteLater);
    }
    return dialog.data();
}

QWidget* MainWindow() {
    return theApp.GetMainWnd();
}

} // namespace

void CTarvelleView::OnEditFind() {
    CFindDialog* dialog = ShowFindDialog(*this, m_findDialog, {m_orfDialog.data(), m_patternDialog.data()});
    dialog->ShowOver(MainWindow());
}

void CTarvelleView::OnUpdateEditFind(fw::CmdUI& ui) {
    const CTarvelleDoc* doc = GetDocument();
    ui.Enable(m_nDrawnLength != 0 && doc && doc->GetType() != 'G');
}

void CTarvelleView::OnAnalyzeFindOrfs() {
    CFindORFDialog* dialog = ShowFindDialog(*this, m_orfDialog, {m_findDialog.data(), m_patternDialog.data()});
    dialog->ShowOver(MainWindow());
}

void CTarvelleView::OnAnalyzeFindPattern() {
    CFindPatternDialog* dialog = ShowFindDialog(*this, m_patternDialog, {m_findDialog.data(), m_orfDialog.data()});
    // A new search starts before its first hit, so Find next shows that hit.
    m_nCurrentHit = -1;
    if (const CTarvelleDoc* doc = GetDocument())
        dialog->UpdatePatternControls(doc->GetType());
    dialog->ShowOver(MainWindow());
}

void CTarvelleView::OnFindText(int controlId) {
    if (m_findDialog)
        OnFindTextMessage(*m_findDialog, controlId);
}

void CTarvelleView::OnFindOrf(int controlId) {
    if (m_orfDialog)
        OnFindOrfMessage(*m_orfDialog, controlId);
}

void CTarvelleView::OnFindPattern(int controlId) {
    if (m_patternDialog)
        OnFindPatternMessage(*m_patternDialog, controlId);
}

void CTarvelleView::OnFindTextMessage(CFindDialog& dialog, int controlId) {
    const CTarvelleDoc* doc = GetDocument();
    if (!doc || (controlId != IDC_FIND_FIND && controlId != IDC_FIND_NEXT))
        return;
    const bool next = controlId == IDC_FIND_NEXT;
    const std::string_view text = doc->GetSequence();
    const std::uint64_t lo = Clamp(*this, SelectionLow());
    std::pair<int, int> found;
    if (dialog.m_nScope == 1) {
        // From the cursor on: a part that does not begin at the origin does not wrap across it.
        const std::string_view part = text.substr(lo);
        const char topology = lo == 0 ? doc->GetTopology() : 'L';
        found = dialog.SearchSequence(part, doc->GetType(), topology, next ? 0 : -1);
        if (found.first >= 0 && static_cast<std::uint64_t>(found.first) < part.size())
            found.first += static_cast<int>(lo);
        else
            found.first = -1;
    } else {
        found = dialog.SearchSequence(text, doc->GetType(), doc->GetTopology(), next ? ToInt(lo) : -1);
    }
    if (found.first >= 0 && static_cast<std::uint64_t>(found.first) < text.size()) {
        SelectRange(*this, static_cast<std::uint64_t>(found.first), static_cast<std::uint64_t>(found.second));
        EnsureCaretVisible(true);
        PostCaretMessage();
        viewport()->update();
        return;
    }
    Message(next ? kNoFurtherText : kTextNotFound);
}

void CTarvelleView::OnFindOrfMessage(CFindORFDialog& dialog, int controlId) {
    const CTarvelleDoc* doc = GetDocument();
    if (!doc || (controlId != IDC_ORF_FIND && controlId != IDC_ORF_NEXT))
        return;
    // Find lists the frames anew; Find Next steps through that list, and searches first when there is none
    // (no Find yet, or the text changed since).
    if (controlId == IDC_ORF_FIND || m_nCurrentOrf < 0) {
        const std::string_view text = doc->GetSequence();
        const std::uint64_t lo = dialog.m_nScope == 1 ? Clamp(*this, SelectionLow()) : 0;
        const char topology = lo == 0 ? doc->GetTopology() : 'L';
        std::vector<OpenReadingFrame> frames;
        FindOpenReadingFrames(doc->GetCodonTable().code, text.substr(lo), frames, doc->GetType(), topology);
        m_orfRanges.clear();
        for (const OpenReadingFrame& frame : frames) {
            const std::uint64_t start = lo + static_cast<std::uint64_t>(std::max(frame.start, 0));
            m_orfRanges.emplace_back(start, lo + static_cast<std::uint64_t>(std::max(frame.stop, frame.start)));
        }
        if (m_orfRanges.empty()) {
            m_nCurrentOrf = -1;
            Message(kNoOrfs);
            return;
        }
        m_nCurrentOrf = 0;
    } else if (static_cast<std::size_t>(m_nCurrentOrf) + 1 >= m_orfRanges.size()) {
        Message(kNoFurtherOrfs);
        return;
    } else {
        ++m_nCurrentOrf;
    }
    const auto [start, stop] = m_orfRanges[static_cast<std::size_t>(m_nCurrentOrf)];
    SelectRange(*this, start, stop - start);
    EnsureCaretVisible(true);
    PostCaretMessage();
    viewport()->update();
}

void CTarvelleView::OnFindPatternMessage(CFindPatternDialog& dialog, int controlId) {
    const CTarvelleDoc* doc = GetDocument();
    if (!doc)
        return;
    if (controlId == IDC_PATTERN_TEXT) {
        dialog.UpdatePatternControls(doc->GetType());
        // Find next after a change of pattern searches for the new one.
        m_nCurrentHit = -1;
        return;
    }
    if (controlId != IDC_PATTERN_FIND && controlId != IDC_PATTERN_NEXT)
        return;
    if (controlId == IDC_PATTERN_FIND || m_nCurrentHit < 0) {
        m_nCurrentHit = 0;
        m_hitPositions.clear();
        m_hitLengths.clear();
        m_pHitOrder.clear();
        if (!dialog.SearchPattern(doc->GetSequence(), doc->GetType(), doc->GetTopology(), m_hitPositions,
                                  m_hitLengths)) {
            m_nCurrentHit = -1;
            Message(kTooManyVariants);
            return;
        }
        if (m_hitPositions.empty()) {
            m_nCurrentHit = -1;
            Message(kPatternNotFound);
            return;
        }
        m_pHitOrder.resize(m_hitPositions.size());
        std::iota(m_pHitOrder.begin(), m_pHitOrder.end(), 0);
        QuickSortIndexByValue(m_pHitOrder, m_hitPositions, 0, static_cast<int>(m_pHitOrder.size()) - 1);
    } else {
        const int count = static_cast<int>(m_pHitOrder.size());
        if (m_nCurrentHit + 1 >= count) {
            m_nCurrentHit = count; // stays past the last hit until a new search
            Message(kNoFurtherPattern);
            return;
        }
        ++m_nCurrentHit;
    }
    const int hit = m_pHitOrder[static_cast<std::size_t>(m_nCurrentHit)];
    SelectRange(*this, static_cast<std::uint64_t>(std::max(m_hitPositions[hit], 0)),
                static_cast<std::uint64_t>(std::max(m_hitLengths[hit], 0)));
    EnsureCaretVisible(true);
    PostCaretMessage();
    viewport()->update();
}

// ---- Keyboard, mouse and focus --------------------------------------------------------------------------------

void CTarvelleView::keyPressEvent(QKeyEvent* event) {
    // Typing and Delete change the letters: they pass the boundary that reports running out, as commands do.
    fw::RunGuarded(QStringLiteral("typing"), [this, event] { HandleKey(event); });
}

void CTarvelleView::HandleKey(QKeyEvent* event) {
    // Modifiers come with every event: a key-up lost to another window cannot leave Shift stuck.
    m_bShift = IsShift(event->modifiers()) ? 1 : 0;
    const bool extend = m_bShift != 0;
    // Keys of the accelerator table are commands, also while their command is disabled: they never move,
    // delete or type (Shift+Delete with nothing selected deletes nothing).
    const QKeySequence pressed(event->keyCombination());
    for (const fw::Accelerator& accelerator : fw::LoadAccelerators(IDR_MAINFRAME)) {
        if (accelerator.keys == pressed) {
            event->accept();
            return;
        }
    }
    bool moved = false;
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Backspace:
        break;
    case Qt::Key_Left:
        EnsureCaretVisible(false);
        MoveCaretLeft();
        moved = true;
        break;
    case Qt::Key_Right:
        EnsureCaretVisible(false);
        MoveCaretRight();
        moved = true;
        break;
    case Qt::Key_Up:
        EnsureCaretVisible(false);
        if (MoveCaretUp())
            ScrollLines(-1);
        moved = true;
        break;
    case Qt::Key_Down:
        EnsureCaretVisible(false);
        if (MoveCaretDown())
            ScrollLines(1);
        moved = true;
        break;
    case Qt::Key_Insert:
        m_bInsert = m_bInsert ? 0 : 1;
        break;
    case Qt::Key_Delete:
        EnsureCaretVisible(false);
        DeleteAtCaret();
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        EnsureCaretVisible(false);
        QAbstractScrollArea::keyPressEvent(event);
        break;
    default: {
        EnsureCaretVisible(false);
        const QString text = event->text();
        const Qt::KeyboardModifiers mods = event->modifiers();
        if (text.isEmpty() || mods.testFlag(Qt::AltModifier) || mods.testFlag(Qt::MetaModifier))
            break;
        if (mods.testFlag(Qt::ControlModifier)) {
            // A control character, which no sequence holds.
            fw::Beep();
            break;
        }
        for (const QChar c : text)
            InsertChar(c.unicode() < 256 ? static_cast<char>(c.unicode()) : '\0');
        break;
    }
    }
    if (moved) {
        FollowCaret(*this, extend);
        viewport()->update();
    }
    PostCaretMessage();
    event->accept();
}

void CTarvelleView::keyReleaseEvent(QKeyEvent* event) {
    m_bShift = IsShift(event->modifiers()) && event->key() != Qt::Key_Shift ? 1 : 0;
    QAbstractScrollArea::keyReleaseEvent(event);
}

namespace {

// Whether a window point lies in the residues' area (document pixels).
bool InTextArea(const QRect& text, QPoint windowPoint, int scrollX, long long scrollY) {
    const long long x = windowPoint.x() + static_cast<long long>(scrollX);
    const long long y = windowPoint.y() + scrollY;
    return x >= text.left() && x <= text.right() && y >= text.top() && y <= text.bottom();
}

} // namespace

void CTarvelleView::mousePressEvent(QMouseEvent* event) {
    m_bShift = IsShift(event->modifiers()) ? 1 : 0;
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const long long scrollY = static_cast<long long>(FirstVisibleLine()) * m_layout.CharHeight();
    if (InTextArea(m_rcText, event->position().toPoint(), horizontalScrollBar()->value(), scrollY)) {
        CaretFromPoint(event->position().toPoint());
        FollowCaret(*this, false);
        PostCaretMessage();
        viewport()->update();
    }
    event->accept();
}

void CTarvelleView::mouseMoveEvent(QMouseEvent* event) {
    m_bShift = IsShift(event->modifiers()) ? 1 : 0;
    if (!event->buttons().testFlag(Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Dragging against the window's edge pulls the text along one line at a time.
    const std::uint64_t first = FirstVisibleLine();
    const std::uint64_t line = CaretLine();
    if (line >= first + VisibleLineCount() - 1)
        ScrollLines(1);
    else if (line <= first)
        ScrollLines(-1);
    const long long scrollY = static_cast<long long>(FirstVisibleLine()) * m_layout.CharHeight();
    if (InTextArea(m_rcText, event->position().toPoint(), horizontalScrollBar()->value(), scrollY))
        CaretFromPoint(event->position().toPoint());
    Select(*this, m_nSelStart, CaretIndex());
    PostCaretMessage();
    viewport()->update();
    event->accept();
}

void CTarvelleView::mouseReleaseEvent(QMouseEvent* event) {
    m_bShift = IsShift(event->modifiers()) ? 1 : 0;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CTarvelleView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    m_strSelectionPane = QStringLiteral(" "); // the next drawing writes pane 1 again
    RecalcLayout();
    PostCaretMessage();
    SetSelectionPane(SelectionLow() == SelectionHigh() ? QStringLiteral("Selection: 0")
                                                       : SelectionPaneText(SelectionLow(), SelectionHigh()));
    SetInfoPanes();
    viewport()->update();
}

void CTarvelleView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    HideEditCaret();
    viewport()->update();
}
