// Alignment Options > "Protein": the protein weight matrix, hydrophilic residues, gap separation and the
// three gap switches.
#pragma once

#include "AlignOptionsPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class CAlignOptionsProteinPropertyPage : public CAlignOptionsPropertyPage {
    Q_OBJECT
public:
    CAlignOptionsProteinPropertyPage();

    void OnOK() override;

    int m_bResidueSpecificPenalty = 0;
    int m_bHydrophilicPenalty = 0;
    int m_bEndGapSeparation = 0;
    int m_nProteinMatrix = 0;
    QString m_strHydrophilicResidues;
    QString m_strGapSeparationDistance;

protected:
    bool DoDataExchange(bool saveAndValidate) override;

private:
    QComboBox* m_matrix;
    QLineEdit* m_residues;
    QLineEdit* m_distance;
    QCheckBox* m_endGap;
    QCheckBox* m_hydrophilic;
    QCheckBox* m_residueSpecific;
};
