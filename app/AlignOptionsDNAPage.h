// Alignment Options > "DNA": the DNA weight matrix and the transition weight.
#pragma once

#include "AlignOptionsPage.h"

class QComboBox;

class CAlignOptionsDNAPropertyPage : public CAlignOptionsPropertyPage {
    Q_OBJECT
public:
    CAlignOptionsDNAPropertyPage();

    void OnOK() override;

    int m_nDNAMatrix = 0;
    QString m_strTransitionWeight;

protected:
    bool DoDataExchange(bool saveAndValidate) override;

private:
    QComboBox* m_matrix;
    QComboBox* m_weight;
};
