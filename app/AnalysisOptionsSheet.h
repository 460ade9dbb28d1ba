// Options > Analysis: the sheet "Analysis Options" with Codon Tables, Output and Profiles.
#pragma once

#include "CodonOptionPage.h"
#include "ConversionOutputPage.h"
#include "ProfilesPage.h"
#include "PropertySheet.h"

class CAnalysisOptionsPropertySheet : public fw::PropertySheet {
    Q_OBJECT
public:
    explicit CAnalysisOptionsPropertySheet(QWidget* parent = nullptr);
    ~CAnalysisOptionsPropertySheet() override;

    CCodonOptionPropertyPage m_CodonTables;
    CConversionOutputPropertyPage m_Output;
    CProfilesPropertyPage m_Profiles;
};
