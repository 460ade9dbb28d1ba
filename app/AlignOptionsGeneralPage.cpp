/*
 * Builds the General page of the alignment options. The constructor turns the delay, gap opening
 * and gap extension options into text fields, the last with two decimals, then lays out two lists,
 * an edit and the Default button. DoDataExchange moves that text to and from the controls, and
 * OnOK reads it back into numbers in the application's alignment options.
 */
#include "AlignOptionsGeneralPage.h"

#include "AppState.h"
#include "OptionsIds.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CAlignOptionsGeneralPropertyPage::CAlignOptionsGeneralPropertyPage() : CAlignOptionsPropertyPage("General") {
    const AlignOptions& options = AppState().GetAlignOptions();
    m_strDelayDivergent = FormatInt(options.delayDivergent);
    m_strGapOpening = FormatInt(options.gapOpening);
    m_strGapExtension = FormatFixed(options.gapExtension, 2);

    m_delay = MakeList(IDC_ALIGN_DELAY_DIVERGENT, NumberItems(0, 100, 10));
    m_opening = MakeList(IDC_ALIGN_GAP_OPENING, NumberItems(0, 100, 10));
    // Gap extension is a free edit rather than a list, so any typed text reaches OnOK and is read
    // there by ReadDecimalFloat.
    m_extension = MakeEdit(IDC_ALIGN_GAP_EXTENSION);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Delay divergent sequences (0-100)"), m_delay);
    form->addRow(QStringLiteral("Gap opening penalty (0-100)"), m_opening);
    form->addRow(QStringLiteral("Gap extension penalty (0-10)"), m_extension);
    layout->addLayout(form);
    AddDefaultButton(layout, IDC_ALIGN_DEFAULT_GENERAL);
}

bool CAlignOptionsGeneralPropertyPage::DoDataExchange(bool save) {
    if (save) {
        m_strDelayDivergent = GetListText(m_delay);
        m_strGapOpening = GetListText(m_opening);
        m_strGapExtension = m_extension->text();
    } else {
        SetListText(m_delay, m_strDelayDivergent);
        SetListText(m_opening, m_strGapOpening);
        m_extension->setText(m_strGapExtension);
    }
    return true;
}

void CAlignOptionsGeneralPropertyPage::OnOK() {
    AlignOptions& options = AppState().GetAlignOptions();
    options.delayDivergent = ReadDecimalInt(m_strDelayDivergent);
    options.gapOpening = ReadDecimalInt(m_strGapOpening);
    options.gapExtension = ReadDecimalFloat(m_strGapExtension);
}
