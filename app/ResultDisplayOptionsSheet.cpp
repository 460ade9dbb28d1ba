/*
 * Adds the format page first, then the printer font page, though the header declares the font page
 * first.
 */
#include "ResultDisplayOptionsSheet.h"

CResultDisplayOptionsPropertySheet::CResultDisplayOptionsPropertySheet(QWidget* parent)
    : fw::PropertySheet(QStringLiteral("Result Display Options"), parent) {
    AddPage(&m_Format);
    AddPage(&m_FontPage);
}

CResultDisplayOptionsPropertySheet::~CResultDisplayOptionsPropertySheet() = default;
