// Options > Alignment: the sheet "Alignment Options" with General, DNA, Protein and Color.
#pragma once

#include "AlignOptionsColorPage.h"
#include "AlignOptionsDNAPage.h"
#include "AlignOptionsGeneralPage.h"
#include "AlignOptionsProteinPage.h"
#include "PropertySheet.h"

class CAlignOptionsPropertySheet : public fw::PropertySheet {
    Q_OBJECT
public:
    explicit CAlignOptionsPropertySheet(QWidget* parent = nullptr);
    ~CAlignOptionsPropertySheet() override;

    CAlignOptionsGeneralPropertyPage m_General;
    CAlignOptionsDNAPropertyPage m_DNA;
    CAlignOptionsProteinPropertyPage m_Protein;
    CAlignOptionsColorPropertyPage m_Color;
};
