// Alignment Options > "Color": thresholds and colours of identical and conserved residues.
#pragma once

#include "AlignOptionsPage.h"
#include "SettingsRecords.h"

class CColorButton;
class QComboBox;

// Keeps public fields apart from its controls, as the other alignment pages do, so OnDefault can
// show the fields again through UpdateData(false).
class CAlignOptionsColorPropertyPage : public CAlignOptionsPropertyPage {
    Q_OBJECT
public:
    CAlignOptionsColorPropertyPage();

    void OnOK() override;

    // The four colours default to 0 unless the constructor sets them.
    ColorRef m_crConservedForeground = 0;
    ColorRef m_crConservedBackground = 0;
    ColorRef m_crIdenticalForeground = 0;
    ColorRef m_crIdenticalBackground = 0;
    CColorButton* m_btnConservedForeground;
    CColorButton* m_btnConservedBackground;
    CColorButton* m_btnIdenticalForeground;
    CColorButton* m_btnIdenticalBackground;
    QString m_strConservedThreshold;
    QString m_strIdenticalThreshold;

protected:
    bool DoDataExchange(bool saveAndValidate) override;

private:
    QComboBox* m_identical;
    QComboBox* m_conserved;
};
