/*
 * Builds the "Output" options page: two radio buttons for where a converted sequence goes. The
 * constructor reads the stored setting, DoDataExchange moves the choice between
 * m_nConversionOutput and the radio group, and OnOK writes it back.
 */
#include "ConversionOutputPage.h"

#include "AppState.h"
#include "OptionsIds.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CConversionOutputPropertyPage::CConversionOutputPropertyPage()
    : COptionsPage("Output"), m_nConversionOutput(int(SettingNumber(settings::kConversionOutput))) {
    // The button order gives the stored numbers: the first button is 0 (replace) and the second is
    // 1 (new window).
    m_choice = MakeRadioGroup({{IDC_OUTPUT_REPLACE, QStringLiteral("Replaces the current sequence")},
                               {IDC_OUTPUT_NEW_WINDOW, QStringLiteral("Is shown in a new window")}});
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("The converted sequence:"));
    auto* column = new QVBoxLayout(group);
    for (QRadioButton* button : m_choice)
        column->addWidget(button);
    layout->addWidget(group);
    layout->addStretch(1);
}

bool CConversionOutputPropertyPage::DoDataExchange(bool save) {
    if (save)
        m_nConversionOutput = GetRadio(m_choice);
    else
        SetRadio(m_choice, m_nConversionOutput);
    return true;
}

void CConversionOutputPropertyPage::OnOK() {
    // The number is written unchecked, including -1 when no button was selected.
    SetSettingNumber(settings::kConversionOutput, m_nConversionOutput);
}
