/*
 * Builds the sheet from four pages, added in this order: a font page made with printer flag 0,
 * then Linelength, Directories and Undo.
 */
#include "EditorOptionsSheet.h"

CEditorOptionsPropertySheet::CEditorOptionsPropertySheet(QWidget* parent)
    : fw::PropertySheet(QStringLiteral("Editor Options"), parent), m_pFontPage(std::make_unique<CFontPage>(0)) {
    AddPage(m_pFontPage.get());
    AddPage(&m_Linelength);
    AddPage(&m_Directories);
    AddPage(&m_Undo);
}

CEditorOptionsPropertySheet::~CEditorOptionsPropertySheet() = default;
