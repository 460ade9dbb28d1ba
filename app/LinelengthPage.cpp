/*
 * Options page holding one digits-only edit for the groups-per-line setting: loading fills it from
 * the setting, saving checks it and writes it back.
 */
#include "LinelengthPage.h"

#include "MessageBox.h"
#include "OptionsIds.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

CEditorLinelengthOptionsPropertyPage::CEditorLinelengthOptionsPropertyPage() : COptionsPage("Linelength") {
    m_edit = MakeEdit(IDC_GROUPS_PER_LINE, true);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Groups per line"));
    auto* column = new QVBoxLayout(group);
    column->addWidget(m_edit);
    layout->addWidget(group);
    layout->addStretch(1);
}

// Save refuses empty text and zero, and refuses anything above the setting's upper bound. A
// refusal shows the reason, selects the text and returns false, so the page is not left. A digit
// run too long for 64 bits saturates in ReadDecimalUInt64, so it gets the too-large message.
bool CEditorLinelengthOptionsPropertyPage::DoDataExchange(bool save) {
    if (!save) {
        m_edit->setText(FormatInt(SettingNumber(settings::kGroupsPerLine)));
        return true;
    }
    std::uint64_t value = 0;
    QString refusal;
    if (!ReadDecimalUInt64(m_edit->text(), value) || value == 0)
        refusal = QStringLiteral("Enter a positive integer.");
    else if (value > std::uint64_t(settings::kGroupsPerLine.Upper()))
        // The settings loader allows no more at the next start.
        refusal = QStringLiteral("Enter a positive integer no greater than %1.").arg(settings::kGroupsPerLine.Upper());
    if (!refusal.isEmpty()) {
        fw::MessageBox::Show(refusal, fw::MessageButtons::Ok, fw::MessageIcon::None, this);
        m_edit->setFocus();
        m_edit->selectAll();
        return false;
    }
    SetSettingNumber(settings::kGroupsPerLine, (long long)value);
    return true;
}
