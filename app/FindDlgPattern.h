// Analyze > Find Pattern...: the modeless dialog that finds an IUPAC pattern with gaps, mismatches and,
// for DNA, the complementary strand in the active sequence window.
#pragma once

#include "FindDlgTool.h"
#include "SequenceAlphabets.h"

#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CFindPatternDialog : public CFindToolDialog {
    Q_OBJECT
public:
    CFindPatternDialog();

    // Copies the controls into the members (true) or the members into the controls (false).
    void UpdateData(bool saveAndValidate = true);
    // Checks the pattern for the type and refills the gap and mismatch choices from its length: letters the
    // type does not allow are taken out, the lists offer 0 to n - 1 gaps, gaps of 0 to n letters (0 for a
    // one-letter pattern) and 0 to n mismatches, and the complementary strand is offered for DNA only.
    void UpdatePatternControls(char type);
    // Every occurrence of every gap variant of the pattern (and, when asked, of its reverse complement at
    // positions not found already), unsorted, with each hit's length. False, with both lists empty, when
    // the gap choices give more variants than can be searched.
    bool SearchPattern(std::string_view sequence, char type, char topology, std::vector<int>& positions,
                       std::vector<int>& lengths) const;

    int m_nGaps = 0;
    int m_nGapSize = 0;
    int m_nMismatches = 0;
    int m_bComplement = 0;
    QString m_strPattern;
    QString m_strGapLabel = QStringLiteral("gaps");
    QString m_strGapSizeLabel = QStringLiteral("nucleotides maximum gap size");
    QString m_strMismatchLabel = QStringLiteral("mismatches");

private:
    void OnPatternChanged();
    void OnButton(int control) override;
    // The lists' selected items into the three numbers; a list without a selected item keeps its number.
    void TakeListChoices();

    SequenceAlphabets m_alphabets;
    QLineEdit* m_edit;
    QCheckBox* m_btnComplement;
    QComboBox* m_cbGaps;
    QComboBox* m_cbGapSize;
    QComboBox* m_cbMismatches;
    QLabel* m_gapLabel;
    QLabel* m_gapSizeLabel;
    QLabel* m_mismatchLabel;
    bool m_bUpdating = false;
};
