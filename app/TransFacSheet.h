// Analyze > Transcription Factors: the sheet "Transcription Factors" over the factor database (opened
// read-only for the time the sheet lives) with Kingdom, Species, Factors, Display format and Options.
#pragma once

#include "PropertySheet.h"
#include "SqliteDb.h"
#include "TransFacOptionsPage.h"
#include "TransFacPage.h"
#include "TransfacFormatPage.h"

#include <memory>

class CTransFacPropertySheet : public fw::PropertySheet {
    Q_OBJECT
public:
    // OK of the Factors page appends the chosen binding sequences to sites.
    CTransFacPropertySheet(SiteList* sites, QWidget* parent = nullptr);
    ~CTransFacPropertySheet() override;

    // After a selection change on this page, the pages after it refresh when next shown.
    void MarkPagesAfter(const fw::PropertyPage* page);
    // Shows "No table found.".
    static void ReportQueryFailure(QWidget* parent);

    CSqliteDB m_db;
    std::unique_ptr<CTransFacPropertyPage> m_pKingdom;
    std::unique_ptr<CTransFacPropertyPage> m_pSpecies;
    std::unique_ptr<CFactorSequencePropertyPage> m_pFactors;
    CTransfacFormatPropertyPage m_Format;
    CTransFacOptionsPropertyPage m_Options;
};
