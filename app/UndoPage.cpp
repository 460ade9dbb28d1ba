/*
 * Edits the undo-level setting through a list of preset depths; the value travels as text in
 * m_strUndoLevels between the setting, the list and OnOK.
 */
#include "UndoPage.h"

#include "AppState.h"
#include "OptionsIds.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

CUndoPropertyPage::CUndoPropertyPage()
    : COptionsPage("Undo"), m_strUndoLevels(FormatInt(SettingNumber(settings::kUndoLevels))) {
    m_list = MakeList(IDC_UNDO_LEVELS, {"1", "5", "10", "15", "25", "50", "100"});
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Number of undo levels"));
    auto* column = new QVBoxLayout(group);
    column->addWidget(m_list);
    layout->addWidget(group);
    layout->addStretch(1);
}

bool CUndoPropertyPage::DoDataExchange(bool save) {
    if (save)
        m_strUndoLevels = GetListText(m_list);
    else
        SetListText(m_list, m_strUndoLevels);
    return true;
}

void CUndoPropertyPage::OnOK() {
    // The text becomes a number again only here; until OK the setting is untouched.
    SetSettingNumber(settings::kUndoLevels, ReadDecimalInt(m_strUndoLevels));
}
