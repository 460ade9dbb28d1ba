// Editor Options > "Linelength": residue groups per editor line, taken into the setting whenever the page
// is left, so a value taken survives Cancel.
#pragma once

#include "OptionsControls.h"

class QLineEdit;

class CEditorLinelengthOptionsPropertyPage : public COptionsPage {
    Q_OBJECT
public:
    CEditorLinelengthOptionsPropertyPage();

protected:
    bool DoDataExchange(bool saveAndValidate) override;

private:
    QLineEdit* m_edit;
};
