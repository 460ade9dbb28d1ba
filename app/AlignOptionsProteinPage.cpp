/*
 * Builds the Protein page of the alignment options. The constructor reads the matrix index, three
 * gap switches and the gap separation distance from the application's alignment options, and the
 * hydrophilic residues from the text settings. It then lays out a list, two edits, a group of
 * three check boxes and the Default button. DoDataExchange moves the fields to and from the
 * controls, and OnOK writes them back to the same two stores.
 */
#include "AlignOptionsProteinPage.h"

#include "AppState.h"
#include "OptionsIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

CAlignOptionsProteinPropertyPage::CAlignOptionsProteinPropertyPage() : CAlignOptionsPropertyPage("Protein") {
    const AlignOptions& options = AppState().GetAlignOptions();
    m_nProteinMatrix = options.proteinMatrix;
    // Only a stored 1 counts as on: any other value, such as 2, leaves the field 0, so the box
    // starts unchecked and OnOK stores 0.
    m_bResidueSpecificPenalty = options.residueSpecificPenalty == 1;
    m_bHydrophilicPenalty = options.hydrophilicPenalty == 1;
    m_bEndGapSeparation = options.endGapSeparation == 1;
    m_strHydrophilicResidues = SettingText(settings::kHydrophilicResidues);
    m_strGapSeparationDistance = FormatInt(options.gapSeparationDistance);

    m_matrix = MakeList(IDC_ALIGN_PROTEIN_MATRIX, {"Blosum", "PAM", "Gonnet", "Identity"});
    m_residues = MakeEdit(IDC_ALIGN_HYDROPHILIC_RESIDUES);
    m_distance = MakeEdit(IDC_ALIGN_GAP_SEPARATION, true);
    m_endGap = MakeCheck(IDC_ALIGN_END_GAP_SEPARATION, QStringLiteral("End gap separation"));
    m_hydrophilic = MakeCheck(IDC_ALIGN_HYDROPHILIC_PENALTY, QStringLiteral("Hydrophilic penalty"));
    m_residueSpecific = MakeCheck(IDC_ALIGN_RESIDUE_SPECIFIC_PENALTY, QStringLiteral("Residue specific penalty"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Protein weight matrix"), m_matrix);
    form->addRow(QStringLiteral("Hydrophilic residues"), m_residues);
    form->addRow(QStringLiteral("Gap separation distance (0-100)"), m_distance);
    layout->addLayout(form);
    auto* group = new QGroupBox(QStringLiteral("Protein gap parameters"));
    auto* boxes = new QVBoxLayout(group);
    boxes->addWidget(m_endGap);
    boxes->addWidget(m_hydrophilic);
    boxes->addWidget(m_residueSpecific);
    layout->addWidget(group);
    AddDefaultButton(layout, IDC_ALIGN_DEFAULT_PROTEIN);
}

bool CAlignOptionsProteinPropertyPage::DoDataExchange(bool save) {
    if (save) {
        // currentIndex is -1 when nothing is selected, and OnOK stores that -1 as the matrix.
        m_nProteinMatrix = m_matrix->currentIndex();
        m_strHydrophilicResidues = m_residues->text();
        m_strGapSeparationDistance = m_distance->text();
        m_bEndGapSeparation = m_endGap->isChecked();
        m_bHydrophilicPenalty = m_hydrophilic->isChecked();
        m_bResidueSpecificPenalty = m_residueSpecific->isChecked();
    } else {
        // An index outside the four items shows no selection instead of being passed to the list.
        m_matrix->setCurrentIndex(m_nProteinMatrix >= 0 && m_nProteinMatrix < m_matrix->count() ? m_nProteinMatrix
                                                                                                : -1);
        m_residues->setText(m_strHydrophilicResidues);
        m_distance->setText(m_strGapSeparationDistance);
        // The fields hold 0 or 1 once set by the constructor or by the boxes, so comparing with 1
        // gives their truth.
        m_endGap->setChecked(m_bEndGapSeparation == 1);
        m_hydrophilic->setChecked(m_bHydrophilicPenalty == 1);
        m_residueSpecific->setChecked(m_bResidueSpecificPenalty == 1);
    }
    return true;
}

void CAlignOptionsProteinPropertyPage::OnOK() {
    AlignOptions& options = AppState().GetAlignOptions();
    options.proteinMatrix = m_nProteinMatrix;
    options.residueSpecificPenalty = m_bResidueSpecificPenalty ? 1 : 0;
    options.hydrophilicPenalty = m_bHydrophilicPenalty ? 1 : 0;
    options.endGapSeparation = m_bEndGapSeparation ? 1 : 0;
    // Through 8-bit text, as stored: a character without a Latin-1 form becomes '?'.
    SetSettingText(settings::kHydrophilicResidues, QString::fromLatin1(m_strHydrophilicResidues.toLatin1()));
    options.gapSeparationDistance = ReadDecimalInt(m_strGapSeparationDistance);
}
