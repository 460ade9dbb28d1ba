/*
 * Keeps the factor sheet's graphic-map display choice: the constructor reads it from the
 * kTransFacDisplay setting and builds three radio buttons, DoDataExchange moves the value between
 * the buttons and m_nDisplay, and OnOK writes it back to the setting.
 */
#include "TransFacOptionsPage.h"

#include "SiteSheetIds.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CTransFacOptionsPropertyPage::CTransFacOptionsPropertyPage()
    : COptionsPage("Options"), m_nDisplay(int(SettingNumber(settings::kTransFacDisplay))) {
    m_choice = MakeRadioGroup({{IDC_FACTOR_SHOW_UNIQUE, QStringLiteral("Show only unique factors")},
                               {IDC_FACTOR_SHOW_BOTH, QStringLiteral("Show both unique and selected factors")},
                               {IDC_FACTOR_SHOW_SELECTED, QStringLiteral("Show only selected factors")}});
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Graphic map display options"));
    auto* column = new QVBoxLayout(group);
    for (QRadioButton* button : m_choice)
        column->addWidget(button);
    layout->addWidget(group);
    layout->addStretch(1);
}

bool CTransFacOptionsPropertyPage::DoDataExchange(bool save) {
    if (save)
        m_nDisplay = GetRadio(m_choice);
    else
        SetRadio(m_choice, m_nDisplay);
    return true;
}

// Writes m_nDisplay as the last exchange left it, not the buttons themselves.
void CTransFacOptionsPropertyPage::OnOK() {
    SetSettingNumber(settings::kTransFacDisplay, m_nDisplay);
}
