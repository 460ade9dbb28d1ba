/*
 * Builds the Alignment Options sheet from its four member pages, added in the order General, DNA,
 * Protein, Color.
 */
#include "AlignOptionsSheet.h"

CAlignOptionsPropertySheet::CAlignOptionsPropertySheet(QWidget* parent)
    : fw::PropertySheet(QStringLiteral("Alignment Options"), parent) {
    AddPage(&m_General);
    AddPage(&m_DNA);
    AddPage(&m_Protein);
    AddPage(&m_Color);
}

CAlignOptionsPropertySheet::~CAlignOptionsPropertySheet() = default;
