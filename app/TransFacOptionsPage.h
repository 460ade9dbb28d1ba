// "Options" of the factor sheet: how the factor graphic map labels its sites (Options/TransFac).
#pragma once

#include "OptionsControls.h"

class CTransFacOptionsPropertyPage : public COptionsPage {
    Q_OBJECT
public:
    CTransFacOptionsPropertyPage();

    void OnOK() override;

    int m_nDisplay = 0; // 0 unique only, 1 unique and selected, 2 selected only, -1 none

protected:
    bool DoDataExchange(bool saveAndValidate) override;

private:
    std::vector<QRadioButton*> m_choice;
};
