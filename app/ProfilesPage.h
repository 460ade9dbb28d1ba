// Analysis Options > "Profiles": the window sizes of the three property profiles.
#pragma once

#include "OptionsControls.h"

class QComboBox;

class CProfilesPropertyPage : public COptionsPage {
    Q_OBJECT
public:
    CProfilesPropertyPage();

    void OnOK() override;

    QString m_strHydrophobicity;
    QString m_strHydrophilicity;
    QString m_strAntigenicity;

protected:
    bool DoDataExchange(bool saveAndValidate) override;

private:
    QComboBox* m_hydrophobicity;
    QComboBox* m_hydrophilicity;
    QComboBox* m_antigenicity;
};
