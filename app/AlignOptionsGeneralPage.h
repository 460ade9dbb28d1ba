// Alignment Options > "General": delay divergent sequences, gap opening and gap extension.
#pragma once

#include "AlignOptionsPage.h"

class QComboBox;
class QLineEdit;

class CAlignOptionsGeneralPropertyPage : public CAlignOptionsPropertyPage {
    Q_OBJECT
public:
    CAlignOptionsGeneralPropertyPage();

    void OnOK() override;

    QString m_strDelayDivergent;
    QString m_strGapOpening;
    QString m_strGapExtension;

protected:
    bool DoDataExchange(bool saveAndValidate) override;

private:
    QComboBox* m_delay;
    QComboBox* m_opening;
    QLineEdit* m_extension;
};
