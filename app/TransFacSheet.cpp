/*
 * Opens the factor database named by the kTransFacFile setting and builds the sheet's five pages,
 * three of them owned by the sheet and chained through MarkPagesAfter. A change on the kingdom
 * page marks species and factors, one on species marks factors, and one on any other page marks
 * nothing.
 */
#include "TransFacSheet.h"

#include "AppState.h"
#include "FactorQueries.h"
#include "MessageBox.h"

CTransFacPropertySheet::CTransFacPropertySheet(SiteList* sites, QWidget* parent)
    : fw::PropertySheet(QStringLiteral("Transcription Factors"), parent) {
    const QString path = SettingText(settings::kTransFacFile);
    try {
        m_db.Open(path);
        // A busy database is waited on for up to 60000 ms before a query fails.
        m_db.SetBusyTimeout(60000);
    } catch (const CSqliteException&) {
        // Shown all the same: each page then reports its failed query.
        fw::MessageBox::Show(QStringLiteral("Cannot open database : %1").arg(path), fw::MessageButtons::Ok,
                             fw::MessageIcon::Warning, parent);
    }
    m_pKingdom = std::make_unique<CTransFacPropertyPage>(this, factordb::kKingdom);
    m_pSpecies = std::make_unique<CTransFacPropertyPage>(this, factordb::kSpecies);
    m_pFactors = std::make_unique<CFactorSequencePropertyPage>(this, sites);
    AddPage(m_pKingdom.get());
    AddPage(m_pSpecies.get());
    AddPage(m_pFactors.get());
    AddPage(&m_Format);
    AddPage(&m_Options);
}

CTransFacPropertySheet::~CTransFacPropertySheet() {
    m_db.Close();
}

void CTransFacPropertySheet::MarkPagesAfter(const fw::PropertyPage* page) {
    if (page == m_pKingdom.get())
        m_pSpecies->m_bRefresh = 1;
    if (page == m_pKingdom.get() || page == m_pSpecies.get())
        m_pFactors->m_bRefresh = 1;
}

// Static, so each page can report the failure with itself as parent.
void CTransFacPropertySheet::ReportQueryFailure(QWidget* parent) {
    fw::MessageBox::Show(QStringLiteral("No table found."), fw::MessageButtons::Ok, fw::MessageIcon::Warning, parent);
}
