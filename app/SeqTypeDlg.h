// Asks for the type of a sequence whose file does not tell it: "Degenerate DNA", "DNA", "RNA", "Protein".
#pragma once

#include <QDialog>

class QComboBox;

class CSequenceTypeDialog : public QDialog {
    Q_OBJECT
public:
    explicit CSequenceTypeDialog(QWidget* parent = nullptr);

    // Shows the dialog with m_nTypeIndex selected; on OK m_nTypeIndex takes the chosen item, otherwise it
    // keeps its value.
    int exec() override;

    // The type letter of a list index ('G', 'D', 'R', 'P'); 'D' for any other index.
    static char TypeOfIndex(int index);

    // Index of the selected item; starts at 1, "DNA".
    int m_nTypeIndex = 1;

private:
    QComboBox* m_pList;
};
