// Analyze > Find ORFs...: the modeless dialog that finds open reading frames in the active sequence window.
#pragma once

#include "FindDlgTool.h"

class QRadioButton;

class CFindORFDialog : public CFindToolDialog {
    Q_OBJECT
public:
    CFindORFDialog();

    void UpdateData(bool saveAndValidate = true);

    int m_nScope = 0; // 0 Global, 1 From Cursor

private:
    void OnButton(int control) override;

    QRadioButton* m_global;
    QRadioButton* m_fromCursor;
};
