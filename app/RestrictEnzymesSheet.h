// Analyze > Restriction Mapping: the sheet "Restriction Enzymes" with Select enzymes, Display format and
// Analysis options. It owns the enzyme list the first page hands it on OK.
#pragma once

#include "AnalysisOptionsPage.h"
#include "PropertySheet.h"
#include "RecognitionSite.h"
#include "SelectEnzymesPage.h"
#include "TransfacFormatPage.h"

#include <memory>

class CRestrictEnzymesPropertySheet : public fw::PropertySheet {
    Q_OBJECT
public:
    explicit CRestrictEnzymesPropertySheet(QWidget* parent = nullptr);
    ~CRestrictEnzymesPropertySheet() override;

    CSelectEnzymesPropertyPage m_SelectEnzymes{this};
    CTransfacFormatPropertyPage m_Format;
    CAnalysisOptionsPropertyPage m_Options;
    std::unique_ptr<SiteList> m_pSiteList;
};
