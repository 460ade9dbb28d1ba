/*
 * Builds the Find ORF dialog, which holds only the scope choice and the find buttons; a button
 * press saves the scope into m_nScope, then passes the dialog and the button's id to the active
 * sequence view.
 */
#include "FindDlgORF.h"

#include "ResourceIds.h"
#include "TarvelleView.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

CFindORFDialog::CFindORFDialog()
    : CFindToolDialog(QStringLiteral("Find ORF")), m_global(new QRadioButton("Global")),
      m_fromCursor(new QRadioButton("From Cursor")) {
    QGroupBox* scopeBox =
        MakeScopeBox(QStringLiteral("Scope:"), m_global, m_fromCursor, IDC_ORF_GLOBAL, IDC_ORF_FROM_CURSOR);

    auto* buttons = new QVBoxLayout;
    AddFindButtons(buttons, QStringLiteral("Find Next"), IDC_ORF_FIND, IDC_ORF_NEXT);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(scopeBox, 1);
    layout->addLayout(buttons);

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
