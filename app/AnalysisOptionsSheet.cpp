/*
 * Builds the Analysis Options sheet from its three member pages, added in the order Codon Tables,
 * Output, Profiles.
 */
#include "AnalysisOptionsSheet.h"

CAnalysisOptionsPropertySheet::CAnalysisOptionsPropertySheet(QWidget* parent)
    : fw::PropertySheet(QStringLiteral("Analysis Options"), parent) {
    AddPage(&m_CodonTables);
    AddPage(&m_Output);
    AddPage(&m_Profiles);
}

CAnalysisOptionsPropertySheet::~CAnalysisOptionsPropertySheet() = default;
