// The sequence editor view: the residues in numbered groups of ten, a caret, the selection in the highlight
// colours, four status panes, and printing. The widget handles events; SequenceLayout places the residues and
// its PaintLines paints them, for the window (the band of lines in sight) and for each printed page alike.
//
// Files: TarvelleView.cpp (construction, layout, caret geometry, scrolling, drawing, status panes),
// TarvelleViewPrint.cpp (printing), TarvelleViewInput.cpp (keys, mouse, focus, selection, clipboard, undo, the
// find messages and the edits the commands ask for: the block marked below). The Convert and Analyze commands
// are not the view's: SequenceCommands.h says where they are; the view hands them its selection.
#pragma once

#include "Caret.h"
#include "Printout.h"
#include "RecognitionSite.h"
#include "SequenceAlphabets.h"
#include "SequenceCommands.h"
#include "SequenceLayout.h"
#include "SiteHits.h"
#include "UndoHistory.h"
#include "View.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CTarvelleDoc;
struct SequenceEdit;
struct SequenceEditResult;
class CFindDialog;
class CFindORFDialog;
class CFindPatternDialog;
class QPrinter;

namespace fw {
class CmdUI;
}

// The selection pane's text for residue indexes [lo, hi): 1-based, "Selection: 93 - 98; Length: 6" for
// indexes 92 to 97; empty when nothing is selected.
QString SelectionPaneText(std::uint64_t lo, std::uint64_t hi);

class CTarvelleView : public QAbstractScrollArea, public fw::View, public fw::Printable {
    Q_OBJECT
public:
    CTarvelleView();
    ~CTarvelleView() override; // clears status panes 1 to 4

    QWidget* GetWidget() override { return this; }
    CTarvelleDoc* GetDocument() const;
    void OnInitialUpdate() override;
    // A change of the document by anything but this view's own edit: the layout runs again, the type and
    // topology panes follow, and the window repaints; a change of the letters empties the redo stack.
    void OnUpdate(fw::View* sender, long hint) override;
    void OnActivateView(bool active) override;

    // ---- Layout -------------------------------------------------------------------------------------------
    // Number width, cell, margin, scroll sizes, slot columns and line count from the document and the
    // settings (groups per line read anew each time); the caret keeps its line and slot, limited to the text.
    void RecalcLayout();
    // Layouts run since the view was made: one per edit.
    std::uint64_t GetLayoutCount() const { return m_nLayoutCount; }
    void MeasureCharCell();
    void SetMarginRect();
    void UpdateScrollSizes();
    // The editor font from Font/Editor and Font/EditorFace, at the size its font page shows.
    void CreateEditorFont();
    const QFont& EditorFont() const { return m_font; }
    const SequenceLayout& GetLayout() const { return m_layout; }
    std::uint64_t ResiduesPerLine() const { return m_layout.ResiduesPerLine(); }

    // ---- Caret (geometry; the caret is anchored to a document line and slot) ------------------------------
    void ShowEditCaret();
    void HideEditCaret();
    // Residue index of the caret's slot: L x line + slot.
    std::uint64_t CaretIndex() const;
    std::uint64_t CaretLine() const;
    // Puts the caret on p's line and slot; ignored when p is past the end. No scrolling, no repaint.
    void MoveCaretTo(std::uint64_t p);
    // One residue or one line; false when the caret could not move (start, end, first or last line).
    // Up and Down keep the slot, limited to the end of the sequence on the last line. No scrolling.
    bool MoveCaretLeft();
    bool MoveCaretRight();
    bool MoveCaretUp();
    bool MoveCaretDown();
    // The caret on the slot nearest a point of the window (viewport coordinates): line limited to the last
    // one, slot to the end of the sequence on the last line.
    void CaretFromPoint(QPoint windowPoint);
    // Brings the caret's line into the window; see the .cpp. Returns whether the caret was above the window.
    bool EnsureCaretVisible(bool scroll);
    // Caret rectangle in viewport coordinates.
    QRect CaretRect() const;

    // ---- Scrolling ----------------------------------------------------------------------------------------
    std::uint64_t FirstVisibleLine() const;
    // Lines that fit wholly in the window, at least 1.
    std::uint64_t VisibleLineCount() const;
    // Scrolls by whole lines (negative: up) within the range; false when nothing moved. Posts the caret
    // message like any scroll.
    bool ScrollLines(long long lines);
    // Puts that line first in the window (as far as the range allows).
    void ScrollToLine(std::uint64_t line);

    // ---- Status panes -------------------------------------------------------------------------------------
    // Queues the caret message (pane 2 is written when the event loop runs it).
    void PostCaretMessage();
    // Pane 2: "Ln: %d  Pos: %d", the line of the lower selection end + 1 and the caret's index + 1.
    void OnCaretMessage();
    // Panes 3 and 4: the type name and "Linear"/"Circular".
    void SetInfoPanes();
    // Makes the next drawing write pane 1 even when its text is unchanged (on gaining the focus).
    void InvalidateSelectionPane() { m_strSelectionPane = QStringLiteral(" "); }

    // ---- Drawing ------------------------------------------------------------------------------------------
    // Appends the first length residues in groups (group gap after every group, residue gap after every
    // residue) to out.
    void FormatSequenceText(std::string& out, std::string_view sequence, std::uint64_t length) const;
    // The selected residues lo..hi cut into display lines, the first starting at lo's slot.
    std::vector<std::string> SplitIntoLines(std::uint64_t lo, std::uint64_t hi) const;
    std::uint64_t SelectionLow() const { return std::min(m_nSelStart, m_nSelEnd); }
    std::uint64_t SelectionHigh() const { return std::max(m_nSelStart, m_nSelEnd); }

    // ---- Printing -----------------------------------------------------------------------------------------
    // File > Print: the print dialog, then the job.
    void OnFilePrint();
    // Prints the sequence on this printer (a PDF file in tests); false when it cannot be painted.
    bool Print(QPrinter& printer);
    void OnBeginPrinting(fw::DC& dc, fw::PrintInfo& info) override;
    void OnPrint(fw::DC& dc, fw::PrintInfo& info) override;
    void OnEndPrinting(fw::DC& dc, fw::PrintInfo& info) override;
    void PrintHeader(fw::DC& dc, fw::PrintInfo& info);
    void PrintFooter(fw::DC& dc, fw::PrintInfo& info);
    std::uint64_t GetPrintLines() const { return m_nPrintLines; }
    std::uint64_t GetPrintColumns() const { return m_nPrintColumns; }

    // ---- Input, selection, clipboard and undo -------------------------------------------------------------
    // Defined in TarvelleViewInput.cpp.
    // Selection: residue indices from 0; anchor and moving end, not ordered; equal when nothing is selected.
    std::uint64_t m_nSelStart = 0;
    std::uint64_t m_nSelEnd = 0;
    int m_bInsert = 1;                    // 0 in overwrite mode
    int m_bShift = 0;                     // 1 while Shift is held
    std::unique_ptr<UndoHistory> m_pUndo; // made in the constructor with the depth of Options/UndoLevels
    SequenceAlphabets m_alphabets;
    std::vector<int> m_hitPositions;
    std::vector<int> m_hitLengths;
    std::vector<int> m_pHitOrder;
    int m_nCurrentHit = 0;
    // The frames of the last ORF search (start, end; whole-sequence positions) and the one shown; -1 when
    // Find Next must search anew.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_orfRanges;
    int m_nCurrentOrf = -1;
    // The modeless find dialogs, owned by the main window, made on first use.
    QPointer<CFindDialog> m_findDialog;
    QPointer<CFindORFDialog> m_orfDialog;
    QPointer<CFindPatternDialog> m_patternDialog;

    // Declares the commands below with their update rules; called by the constructor.
    void RegisterInputCommands();
    // The view's one way of changing its document. A new edit (not an undo or redo) empties the redo stack
    // and makes the next pattern Find next search anew. The caller then runs AfterEdit once.
    SequenceEditResult EditDocument(SequenceEdit edit, bool fromHistory = false);
    // The one step after an edit of this view: the layout, the caret at caret and the selection from anchor
    // to end (each limited to the text), the caret brought into sight when reveal (scrolling), the status
    // panes and the repaint.
    void AfterEdit(std::uint64_t caret, std::uint64_t anchor, std::uint64_t end, bool reveal);
    bool m_bInEdit = false; // while the view's own edit runs, its document's update is not a second layout

    // The selection as the commands see it, and a command's run over the document; none without a document.
    SequenceSelection GetSelection() const;
    std::optional<SequenceCommand> Command();
    // Makes the edit a command asked for through the edit path, with its undo record, then AfterEdit.
    void ApplyCommandEdit(std::optional<CommandEdit> change);
    // The hit set and factor list of the last scan; null before the first.
    const SiteHitSet* GetHitSet() const { return m_scan.hitSet.get(); }
    const SiteList* GetFactorSites() const { return m_scan.factorSites.get(); }
    void InsertChar(char ch);
    void DeleteAtCaret();
    // The selected residues; empty when nothing is selected or nothing has been drawn.
    std::string GetSelectedText() const;
    void OnEditUndo();
    void OnEditRedo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditSelectAll();
    void OnUpdateEditUndo(fw::CmdUI& ui);
    void OnUpdateEditRedo(fw::CmdUI& ui);
    void OnUpdateEditCut(fw::CmdUI& ui);
    void OnUpdateEditCopy(fw::CmdUI& ui);
    void OnUpdateEditPaste(fw::CmdUI& ui);
    void OnUpdateEditSelectAll(fw::CmdUI& ui);
    // Find dialogs: the commands that show them and the messages their buttons send (control id).
    void OnEditFind();
    void OnUpdateEditFind(fw::CmdUI& ui);
    void OnAnalyzeFindOrfs();
    void OnAnalyzeFindPattern();
    void OnFindText(int controlId);
    void OnFindOrf(int controlId);
    void OnFindPattern(int controlId);
    // The same messages with the dialog that sent them, whose choices the search reads (a dialog may speak to
    // the active view of another window than its own).
    void OnFindTextMessage(CFindDialog& dialog, int controlId);
    void OnFindOrfMessage(CFindORFDialog& dialog, int controlId);
    void OnFindPatternMessage(CFindPatternDialog& dialog, int controlId);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void HandleKey(QKeyEvent* event);
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // ---- end of the input block ---------------------------------------------------------------------------

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Ctrl+wheel changes the editor font height between 12 and 20; without Ctrl the view scrolls.
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Pane 1 after a drawing: the selection, or empty when nothing is selected or drawn.
    void UpdateSelectionPane();
    void SetSelectionPane(const QString& text);
    void SetCaretSlot(std::uint64_t line, int slot);
    SequenceColors Colors() const;

    QString m_strSelectionPane; // last text put into pane 1
    SiteScanRecord m_scan;      // of the site commands

    std::uint64_t m_nDrawnLength = 0; // sequence length at the last drawing; 0: nothing drawn yet
    std::uint64_t m_nLayoutCount = 0;
    SequenceLayout m_layout;        // columns of the slots, number width, cell, line count
    int m_nCaretColumn = 0;         // slot of the caret
    std::uint64_t m_nCaretLine = 0; // line of the caret
    QPoint m_ptCaret;               // caret in pixels of the whole document (not of the window)
    QFont m_font;
    fw::Caret m_caret;
    QRect m_rcText;   // the residues, in pixels of the whole document
    QRect m_rcMargin; // the line-number margin
    const std::string* m_pSequence = nullptr;

    // The printed page's layout: whole groups to a line in the print font, no line numbers.
    SequenceLayout m_printLayout;
    std::uint64_t m_nPrintLines = 1;   // lines per page
    std::uint64_t m_nPrintColumns = 1; // characters per line
    int m_nPrintPages = 1;
    std::int16_t m_rcPrintRight = 11520;   // right of the text rectangle, twips
    std::int16_t m_rcPrintBottom = -15120; // its bottom, twips, y growing upwards
    QFont m_printFont;

    QColor m_crMargin, m_crNumbers, m_crBack, m_crText, m_crHighlight, m_crHighlightText;
};
