/*
 * Adds the sheet's three member pages in order: enzyme selection, display format, analysis
 * options.
 */
#include "RestrictEnzymesSheet.h"

CRestrictEnzymesPropertySheet::CRestrictEnzymesPropertySheet(QWidget* parent)
    : fw::PropertySheet(QStringLiteral("Restriction Enzymes"), parent) {
    AddPage(&m_SelectEnzymes);
    AddPage(&m_Format);
    AddPage(&m_Options);
}

CRestrictEnzymesPropertySheet::~CRestrictEnzymesPropertySheet() = default;
