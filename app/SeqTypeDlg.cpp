/*
 * Asks which type a sequence is, with a warning icon, a label and a four-item list. It also turns
 * a list index into a type letter. exec preselects m_nTypeIndex and writes the choice back only
 * when the dialog is accepted; TypeOfIndex then gives the letter for it.
 */
#include "SeqTypeDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CSequenceTypeDialog::CSequenceTypeDialog(QWidget* parent) : QDialog(parent), m_pList(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Ambiguous Sequence Type"));
    setObjectName(QStringLiteral("SequenceTypeDialog"));

    auto* icon = new QLabel(this);
    // The icon takes the style's message-box icon size, so it matches a standard warning box.
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
    auto* text = new QLabel(QStringLiteral("Assign sequence as "), this);
    // The order is the order of TypeOfIndex; the list is not sorted.
    m_pList->setObjectName(QStringLiteral("TypeList"));
    m_pList->addItems(
        {QStringLiteral("Degenerate DNA"), QStringLiteral("DNA"), QStringLiteral("RNA"), QStringLiteral("Protein")});
    text->setBuddy(m_pList);

    // OK is the only button; a dialog closed another way returns Rejected and leaves m_nTypeIndex
    // unchanged.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text);
    row->addWidget(m_pList, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

int CSequenceTypeDialog::exec() {
    // An index outside the list, such as -1 or 4, falls back to 1, DNA.
    m_pList->setCurrentIndex(m_nTypeIndex >= 0 && m_nTypeIndex < m_pList->count() ? m_nTypeIndex : 1);
    // Centred on the owner, as a dialog with a parent is placed.
    const int result = QDialog::exec();
    if (result == QDialog::Accepted)
        m_nTypeIndex = m_pList->currentIndex();
    return result;
}

char CSequenceTypeDialog::TypeOfIndex(int index) {
    switch (index) {
    case 0:
        return 'G';
    case 2:
        return 'R';
    case 3:
        return 'P';
    // Index 1, DNA, ends here as well.
    default:
        return 'D';
    }
}
