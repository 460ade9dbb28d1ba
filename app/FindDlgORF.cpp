#include "FindDlgORF.h"

#include "ResourceIds.h"
#include "TarvelleView.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CFindORFDialog::CFindORFDialog()
    : CFindToolDialog(QStringLiteral("Find ORF")), m_global(new QRadioButton("Global")),
      m_fromCursor(new QRadioButton("From Cursor")) {
    auto* scopeBox = new QGroupBox(QStringLiteral("Scope:"));
    auto* scopeLayout = new QVBoxLayout(scopeBox);
    scopeLayout->addWidget(m_global);
    scopeLayout->addWidget(m_fromCursor);
    auto* scope = new QButtonGroup(this);
    scope->addButton(m_global, 0);
    scope->addButton(m_fromCursor, 1);

    auto* find = new QPushButton(QStringLiteral("Find"));
    auto* next = new QPushButton(QStringLiteral("Find Next"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    find->setDefault(true);
    connect(find, &QPushButton::clicked, this, [this] { OnButton(IDC_ORF_FIND); });
    connect(next, &QPushButton::clicked, this, [this] { OnButton(IDC_ORF_NEXT); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(find);
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(scopeBox, 1);
    layout->addLayout(buttons);

    SetDlgItem(IDC_ORF_GLOBAL, m_global);
    SetDlgItem(IDC_ORF_FROM_CURSOR, m_fromCursor);
    SetDlgItem(IDC_ORF_FIND, find);
    SetDlgItem(IDC_ORF_NEXT, next);
    SetDlgItem(IDCANCEL_FIND, cancel);
    UpdateData(false);
}

void CFindORFDialog::UpdateData(bool saveAndValidate) {
    if (saveAndValidate)
        m_nScope = m_fromCursor->isChecked() ? 1 : 0;
    else
        (m_nScope == 1 ? m_fromCursor : m_global)->setChecked(true);
}

void CFindORFDialog::OnButton(int control) {
    UpdateData(true);
    if (CTarvelleView* view = ActiveSequenceView())
        view->OnFindOrfMessage(*this, control);
    RequestCommandUpdate();
}
