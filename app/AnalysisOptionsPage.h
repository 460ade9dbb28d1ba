// "Analysis options", the restriction sheet's third page: which enzymes, which classes, and how the
// graphic map labels its sites (EnzymeOptions).
#pragma once

#include "OptionsControls.h"

#include <array>

class QCheckBox;
class QRadioButton;

class CAnalysisOptionsPropertyPage : public COptionsPage {
    Q_OBJECT
public:
    CAnalysisOptionsPropertyPage();

    bool OnInitDialog() override;
    void OnOK() override;

    // Disables the last checked class box so it cannot be unchecked; else enables all nine boxes.
    void UpdateFilterButtons();
    void OnWholeSet();
    void OnFivePrimeOverhang() { OnClassBox(0); }
    void OnThreePrimeOverhang() { OnClassBox(1); }
    void OnBluntEnded() { OnClassBox(2); }
    void OnFourBpSites() { OnClassBox(3); }
    void OnSixBpSites() { OnClassBox(4); }
    void OnEightBpSites() { OnClassBox(5); }
    void OnPalindromicSites() { OnClassBox(6); }
    void OnCleavesOutsideSite() { OnClassBox(7); }

    int m_nEnzymeSet = 0; // 0 all, 1 selected only, -1 none
    int m_bWholeSet = 0;
    // 5' overhang, 3' overhang, blunt, 4bp, 6bp, 8bp, palindromic, cleaves outside
    std::array<int, 8> m_bClass{};
    int m_nMapDisplay = 0; // 0 unique, 1 unique and selected, 2 selected, -1 none

protected:
    bool DoDataExchange(bool saveAndValidate) override;

private:
    void OnClassBox(int index);

    std::vector<QRadioButton*> m_enzymeSet;
    std::vector<QRadioButton*> m_mapDisplay;
    QCheckBox* m_wholeSet;
    std::array<QCheckBox*, 8> m_classBoxes{};
};
