/*
 * Lets the user pick the window sizes of the three protein profiles from one shared list of odd
 * sizes. The constructor turns the stored numbers into texts, DoDataExchange moves the texts to
 * and from the lists, and OnOK stores each one back unless its list has no choice.
 */
#include "ProfilesPage.h"

#include "OptionsIds.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

// The items are in text order, so "11" to "15" come before "3"; a stored window that no item
// begins with, such as 4, leaves its list with no choice.
const QStringList kWindowSizes = {"11", "13", "15", "3", "5", "7", "9"};

// A list left with no choice keeps the stored window: 0 would enable the profile commands for every
// protein and wrap their first x value.
void StoreWindow(const QString& text, const NumberSetting& row) {
    // The result of SetSettingNumber is not checked: a value outside the row's bounds leaves the
    // stored window as it was.
    if (!text.isEmpty())
        SetSettingNumber(row, ReadDecimalInt(text));
}

} // namespace

CProfilesPropertyPage::CProfilesPropertyPage() : COptionsPage("Profiles") {
    m_strHydrophobicity = FormatInt(SettingNumber(settings::kHydrophobicityWindow));
    m_strHydrophilicity = FormatInt(SettingNumber(settings::kHydrophilicityWindow));
    m_strAntigenicity = FormatInt(SettingNumber(settings::kAntigenicityWindow));
    m_hydrophobicity = MakeList(IDC_PROFILE_HYDROPHOBICITY, kWindowSizes);
    m_hydrophilicity = MakeList(IDC_PROFILE_HYDROPHILICITY, kWindowSizes);
    m_antigenicity = MakeList(IDC_PROFILE_ANTIGENICITY, kWindowSizes);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Window Size:"));
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Hydrophobicity"), m_hydrophobicity);
    form->addRow(QStringLiteral("Hydrophilicity"), m_hydrophilicity);
    form->addRow(QStringLiteral("Antigenicity"), m_antigenicity);
    layout->addWidget(group);
    layout->addStretch(1);
}

// Only texts pass through here; they become numbers in OnOK.
bool CProfilesPropertyPage::DoDataExchange(bool save) {
    if (save) {
        m_strHydrophobicity = GetListText(m_hydrophobicity);
        m_strHydrophilicity = GetListText(m_hydrophilicity);
        m_strAntigenicity = GetListText(m_antigenicity);
    } else {
        SetListText(m_hydrophobicity, m_strHydrophobicity);
        SetListText(m_hydrophilicity, m_strHydrophilicity);
        SetListText(m_antigenicity, m_strAntigenicity);
    }
    return true;
}

void CProfilesPropertyPage::OnOK() {
    StoreWindow(m_strHydrophobicity, settings::kHydrophobicityWindow);
    StoreWindow(m_strHydrophilicity, settings::kHydrophilicityWindow);
    StoreWindow(m_strAntigenicity, settings::kAntigenicityWindow);
}
