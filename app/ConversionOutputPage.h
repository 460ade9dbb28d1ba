// Analysis Options > "Output": whether a converted selection replaces itself or opens a new window.
#pragma once

#include "OptionsControls.h"

class CConversionOutputPropertyPage : public COptionsPage {
    Q_OBJECT
public:
    CConversionOutputPropertyPage();

    void OnOK() override;

    int m_nConversionOutput = 0; // 0 replaces, 1 new window, -1 none

protected:
    bool DoDataExchange(bool saveAndValidate) override;

private:
    std::vector<QRadioButton*> m_choice;
};
