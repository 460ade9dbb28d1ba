// THIS FILE BELONGS TO THE INPUT DEVELOPER ("edit"): keys, mouse, focus, selection, clipboard, undo and redo,
// and the find dialogs' messages of CTarvelleView. The definitions below are placeholders so the view links;
// replace them freely. Declarations live in the block marked "Input, selection, clipboard and undo" of
// TarvelleView.h (add your own there). The view's own file provides: RecalcLayout, MoveCaretTo/Left/Right/Up/
// Down, CaretFromPoint, CaretIndex, EnsureCaretVisible, ScrollLines, PostCaretMessage, OnCaretMessage (pane 2),
// SetInfoPanes (panes 3 and 4), ShowEditCaret/HideEditCaret; the selection pane is written while drawing.
#include "TarvelleView.h"

#include "CommandTarget.h"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

void CTarvelleView::RegisterInputCommands() {}
void CTarvelleView::InsertChar(char) {}
void CTarvelleView::DeleteAtCaret() {}
std::string CTarvelleView::GetSelectedText() const {
    return {};
}
void CTarvelleView::OnEditUndo() {}
void CTarvelleView::OnEditRedo() {}
void CTarvelleView::OnEditCut() {}
void CTarvelleView::OnEditCopy() {}
void CTarvelleView::OnEditPaste() {}
void CTarvelleView::OnEditSelectAll() {}
void CTarvelleView::OnUpdateEditUndo(fw::CmdUI&) {}
void CTarvelleView::OnUpdateEditRedo(fw::CmdUI&) {}
void CTarvelleView::OnUpdateEditCut(fw::CmdUI&) {}
void CTarvelleView::OnUpdateEditCopy(fw::CmdUI&) {}
void CTarvelleView::OnUpdateEditPaste(fw::CmdUI&) {}
void CTarvelleView::OnUpdateEditSelectAll(fw::CmdUI&) {}
void CTarvelleView::OnEditFind() {}
void CTarvelleView::OnUpdateEditFind(fw::CmdUI&) {}
void CTarvelleView::OnAnalyzeFindOrfs() {}
void CTarvelleView::OnAnalyzeFindPattern() {}
void CTarvelleView::OnFindText(int) {}
void CTarvelleView::OnFindOrf(int) {}
void CTarvelleView::OnFindPattern(int) {}

void CTarvelleView::keyPressEvent(QKeyEvent* event) {
    QAbstractScrollArea::keyPressEvent(event);
}
void CTarvelleView::keyReleaseEvent(QKeyEvent* event) {
    QAbstractScrollArea::keyReleaseEvent(event);
}
void CTarvelleView::mousePressEvent(QMouseEvent* event) {
    QAbstractScrollArea::mousePressEvent(event);
}
void CTarvelleView::mouseMoveEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseMoveEvent(event);
}
void CTarvelleView::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseReleaseEvent(event);
}
void CTarvelleView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    RecalcLayout();
    PostCaretMessage();
    SetInfoPanes();
}
void CTarvelleView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    HideEditCaret();
    viewport()->update();
}
