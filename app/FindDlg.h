// Edit > Find...: the modeless dialog that finds a text in the active sequence window.
#pragma once

#include "FindDlgTool.h"

#include <string_view>
#include <utility>

class QLineEdit;
class QRadioButton;

class CFindDialog : public CFindToolDialog {
    Q_OBJECT
public:
    CFindDialog();

    // Copies the controls into the members (true) or the members into the controls (false).
    void UpdateData(bool saveAndValidate = true);

    // The first literal occurrence of m_strFind (upper-cased) that starts after the start index (-1 searches
    // from the start), across the origin when the topology is 'C'. Returns (position, pattern length); a
    // position that is negative or not less than the text's length means there is none.
    std::pair<int, int> SearchSequence(std::string_view text, char type, char topology, int start) const;

    int m_nScope = 0; // 0 Global, 1 From Cursor
    QString m_strFind;

private:
    void OnButton(int control) override;

    QLineEdit* m_edit;
    QRadioButton* m_global;
    QRadioButton* m_fromCursor;
};
