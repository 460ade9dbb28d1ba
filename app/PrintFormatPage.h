// Result Display Options > "Format": strands, layout (continuous or blocks) and numbering of result maps.
#pragma once

#include "OptionsControls.h"

class QComboBox;

class CPrintFormatPropertyPage : public COptionsPage {
    Q_OBJECT
public:
    CPrintFormatPropertyPage();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnLayoutChanged();

    int m_nStrands = 0;   // 0 Watson only, 1 Watson and Crick, -1 none
    int m_nLayout = 0;    // 0 continuous, 1 blocks, -1 none
    int m_nNumbering = 0; // 0 above, 1 below, 2 right, -1 none
    QString m_strBlockSize;
    QString m_strBlockGap;

protected:
    bool DoDataExchange(bool saveAndValidate) override;

private:
    void EnableSizeLists();

    std::vector<QRadioButton*> m_strands;
    std::vector<QRadioButton*> m_layout;
    std::vector<QRadioButton*> m_numbering;
    QComboBox* m_blockSize;
    QComboBox* m_blockGap;
};
