/*
 * Builds the DNA page of the alignment options. The constructor copies the DNA matrix index and
 * the transition weight, as one-decimal text, from the application's alignment options into the
 * page's fields, then lays out two lists and the Default button. DoDataExchange moves the fields
 * to and from the lists, and OnOK writes them back into the same options, reading the weight text
 * as a number.
 */
#include "AlignOptionsDNAPage.h"

#include "AppState.h"
#include "OptionsIds.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

CAlignOptionsDNAPropertyPage::CAlignOptionsDNAPropertyPage() : CAlignOptionsPropertyPage("DNA") {
    const AlignOptions& options = AppState().GetAlignOptions();
    m_nDNAMatrix = options.dnaMatrix;
    m_strTransitionWeight = FormatFixed(options.dnaTransitionWeight, 1);

    QStringList weights;
    // Eleven items, 0.0 to 1.0 in steps of 0.1.
    for (int i = 0; i <= 10; ++i)
        weights << FormatFixed(i / 10.0, 1);
    m_matrix = MakeList(IDC_ALIGN_DNA_MATRIX, {"IUB", "SIMPLE"});
    m_weight = MakeList(IDC_ALIGN_TRANSITION_WEIGHT, weights);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("DNA weight matrix"), m_matrix);
    form->addRow(QStringLiteral("DNA transition weight (0-1)"), m_weight);
    layout->addLayout(form);
    AddDefaultButton(layout, IDC_ALIGN_DEFAULT_DNA);
}

bool CAlignOptionsDNAPropertyPage::DoDataExchange(bool save) {
    if (save) {
        m_nDNAMatrix = m_matrix->currentIndex();
        m_strTransitionWeight = GetListText(m_weight);
    } else {
        // An index outside the list, such as 2 or -1 with two items, shows no selection; saving
        // then reads -1, which OnOK stores as the matrix.
        m_matrix->setCurrentIndex(m_nDNAMatrix >= 0 && m_nDNAMatrix < m_matrix->count() ? m_nDNAMatrix : -1);
        SetListText(m_weight, m_strTransitionWeight);
    }
    return true;
}

void CAlignOptionsDNAPropertyPage::OnOK() {
    AlignOptions& options = AppState().GetAlignOptions();
    options.dnaMatrix = m_nDNAMatrix;
    options.dnaTransitionWeight = ReadDecimalFloat(m_strTransitionWeight);
}
