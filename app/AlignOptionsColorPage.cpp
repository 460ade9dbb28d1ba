/*
 * Option page for alignment colouring: foreground and background colours, plus percent thresholds,
 * for identical and conserved columns. The constructor copies AppState's AlignOptions into member
 * fields, with thresholds as text, and builds the controls. DoDataExchange moves values between
 * those members and the controls in either direction. OnOK copies only the members back into the
 * options, so the controls must first be saved into them through DoDataExchange(true).
 */
#include "AlignOptionsColorPage.h"

#include "AppState.h"
#include "ColorButton.h"
#include "OptionsIds.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A two-column grid: the threshold sentence spans the first row, and below it come the labelled
// foreground and background buttons.
QGroupBox* ThresholdGroup(const QString& title, QComboBox* list, const QString& after, CColorButton* foreground,
                          CColorButton* background) {
    auto* group = new QGroupBox(title);
    auto* grid = new QGridLayout(group);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Indicate when at least")));
    row->addWidget(list);
    row->addWidget(new QLabel(after));
    row->addStretch(1);
    grid->addLayout(row, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Font foreground")), 1, 0);
    grid->addWidget(foreground, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Font background")), 2, 0);
    grid->addWidget(background, 2, 1);
    return group;
}

} // namespace

CAlignOptionsColorPropertyPage::CAlignOptionsColorPropertyPage() : CAlignOptionsPropertyPage("Color") {
    const AlignOptions& options = AppState().GetAlignOptions();
    m_crConservedForeground = options.conservedForeground;
    m_crConservedBackground = options.conservedBackground;
    m_crIdenticalForeground = options.identicalForeground;
    m_crIdenticalBackground = options.identicalBackground;
    m_strConservedThreshold = FormatInt(options.conservedThreshold);
    m_strIdenticalThreshold = FormatInt(options.identicalThreshold);

    m_btnConservedForeground = new CColorButton(IDC_ALIGN_CONSERVED_FOREGROUND);
    m_btnConservedBackground = new CColorButton(IDC_ALIGN_CONSERVED_BACKGROUND);
    m_btnIdenticalForeground = new CColorButton(IDC_ALIGN_IDENTICAL_FOREGROUND);
    m_btnIdenticalBackground = new CColorButton(IDC_ALIGN_IDENTICAL_BACKGROUND);
    for (CColorButton* button :
         {m_btnConservedForeground, m_btnConservedBackground, m_btnIdenticalForeground, m_btnIdenticalBackground})
        Register(button->GetDlgCtrlID(), button);
    m_identical = MakeList(IDC_ALIGN_IDENTICAL_THRESHOLD, NumberItems(10, 100, 10));
    m_conserved = MakeList(IDC_ALIGN_CONSERVED_THRESHOLD, NumberItems(10, 100, 10));

    auto* layout = new QVBoxLayout(this);
    // The Identical group is laid out above the Conserved one.
    layout->addWidget(ThresholdGroup(QStringLiteral("Identical"), m_identical, QStringLiteral("% is identical"),
                                     m_btnIdenticalForeground, m_btnIdenticalBackground));
    layout->addWidget(ThresholdGroup(QStringLiteral("Conserved"), m_conserved, QStringLiteral("% is conserved"),
                                     m_btnConservedForeground, m_btnConservedBackground));
    AddDefaultButton(layout, IDC_ALIGN_DEFAULT_COLOR);
}

// save true reads the controls into the members, false pushes the members into the controls. It
// returns true either way.
bool CAlignOptionsColorPropertyPage::DoDataExchange(bool save) {
    DDX_ColorButton(save, m_btnIdenticalForeground, m_crIdenticalForeground);
    DDX_ColorButton(save, m_btnIdenticalBackground, m_crIdenticalBackground);
    DDX_ColorButton(save, m_btnConservedForeground, m_crConservedForeground);
    DDX_ColorButton(save, m_btnConservedBackground, m_crConservedBackground);
    if (save) {
        m_strIdenticalThreshold = GetListText(m_identical);
        m_strConservedThreshold = GetListText(m_conserved);
    } else {
        SetListText(m_identical, m_strIdenticalThreshold);
        SetListText(m_conserved, m_strConservedThreshold);
    }
    return true;
}

void CAlignOptionsColorPropertyPage::OnOK() {
    AlignOptions& options = AppState().GetAlignOptions();
    options.conservedForeground = m_crConservedForeground;
    options.conservedBackground = m_crConservedBackground;
    options.identicalForeground = m_crIdenticalForeground;
    options.identicalBackground = m_crIdenticalBackground;
    // Threshold texts are parsed back to integers with ReadDecimalInt when stored.
    options.conservedThreshold = ReadDecimalInt(m_strConservedThreshold);
    options.identicalThreshold = ReadDecimalInt(m_strIdenticalThreshold);
}
