/*
 * Builds the restriction sheet's enzyme page. The constructor turns the enzyme options' flags into
 * two radio indexes and eight class fields, then lays out three groups of radios and check boxes.
 * Each click on a class box or on The whole set runs a handler that takes the radio states into
 * their fields, updates the class fields, re-enables the boxes from them and shows every field
 * again with UpdateData(false). OnOK turns the fields back into the options' flags.
 */
#include "AnalysisOptionsPage.h"

#include "AppState.h"
#include "OptionsIds.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Entry i belongs to class i: the same index is used by m_bClass, m_classBoxes and the handlers
// that call OnClassBox.
struct ClassBox {
    int id;
    const char* text;
};
// In the order of the record's bytes 3 to 10.
constexpr ClassBox kClassBoxes[8] = {
    {IDC_ENZYMES_5_OVERHANG, "5' overhang"},
    {IDC_ENZYMES_3_OVERHANG, "3' overhang"},
    {IDC_ENZYMES_BLUNT, "Blunt ended"},
    {IDC_ENZYMES_4BP, "4bp sites"},
    {IDC_ENZYMES_6BP, "6bp sites"},
    {IDC_ENZYMES_8BP, "8bp sites"},
    {IDC_ENZYMES_PALINDROMIC, "Palindromic sites"},
    {IDC_ENZYMES_CLEAVES_OUTSIDE, "Cleaves outside site"},
};

// Adds a titled group box to the page's layout and returns the group's inner layout for its
// controls.
QVBoxLayout* Group(QVBoxLayout* page, const QString& title) {
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout(group);
    page->addWidget(group);
    return layout;
}

} // namespace

CAnalysisOptionsPropertyPage::CAnalysisOptionsPropertyPage() : COptionsPage("Analysis options") {
    const EnzymeOptions& options = AppState().GetEnzymeOptions();
    // If both flags are set, All enzymes wins; if neither is set, -1 checks no radio. The map
    // display below follows the same rule, in the order unique, unique and selected, selected.
    m_nEnzymeSet = options.allEnzymes ? 0 : options.selectedOnly ? 1 : -1;
    m_bWholeSet = options.wholeSet;
    const std::uint8_t classes[8] = {options.overhang5, options.overhang3, options.bluntEnded,  options.sites4bp,
                                     options.sites6bp,  options.sites8bp,  options.palindromic, options.cleavesOutside};
    // Values are copied as stored, so a 2 stays 2 and counts as checked; OnOK writes it back as 1.
    for (int i = 0; i < 8; ++i)
        m_bClass[std::size_t(i)] = classes[i];
    m_nMapDisplay = options.showUnique ? 0 : options.showUniqueAndSelected ? 1 : options.showSelected ? 2 : -1;

    auto* layout = new QVBoxLayout(this);
    QVBoxLayout* use = Group(layout, QStringLiteral("Use the following enzymes"));
    m_enzymeSet = MakeRadioGroup({{IDC_ENZYMES_ALL, QStringLiteral("All enzymes")},
                                  {IDC_ENZYMES_SELECTED, QStringLiteral("Selected enzymes only")}});
    for (QRadioButton* button : m_enzymeSet)
        use->addWidget(button);
    QVBoxLayout* only = Group(layout, QStringLiteral("Use only the following from the set selected above"));
    m_wholeSet = MakeCheck(IDC_ENZYMES_WHOLE_SET, QStringLiteral("The whole set"));
    only->addWidget(m_wholeSet);
    // The platform's check boxes toggle before the handler; these boxes show their fields only.
    connect(m_wholeSet, &QCheckBox::clicked, this, [this] { OnWholeSet(); });
    for (int i = 0; i < 8; ++i) {
        QCheckBox* box = MakeCheck(kClassBoxes[i].id, QString::fromLatin1(kClassBoxes[i].text));
        m_classBoxes[std::size_t(i)] = box;
        only->addWidget(box);
        // i is captured by value, so each box flips its own field.
        connect(box, &QCheckBox::clicked, this, [this, i] { OnClassBox(i); });
    }
    QVBoxLayout* map = Group(layout, QStringLiteral("Graphic map display options"));
    m_mapDisplay =
        MakeRadioGroup({{IDC_MAP_SHOW_UNIQUE, QStringLiteral("Show only unique enzymes")},
                        {IDC_MAP_SHOW_UNIQUE_AND_SELECTED, QStringLiteral("Show both unique and selected enzymes")},
                        {IDC_MAP_SHOW_SELECTED, QStringLiteral("Show only selected enzymes")}});
    for (QRadioButton* button : m_mapDisplay)
        map->addWidget(button);
    layout->addStretch(1);
}

bool CAnalysisOptionsPropertyPage::DoDataExchange(bool save) {
    if (save) {
        m_nEnzymeSet = GetRadio(m_enzymeSet);
        m_bWholeSet = m_wholeSet->isChecked();
        for (std::size_t i = 0; i < 8; ++i)
            m_bClass[i] = m_classBoxes[i]->isChecked();
        m_nMapDisplay = GetRadio(m_mapDisplay);
    } else {
        SetRadio(m_enzymeSet, m_nEnzymeSet);
        m_wholeSet->setChecked(m_bWholeSet != 0);
        for (std::size_t i = 0; i < 8; ++i)
            m_classBoxes[i]->setChecked(m_bClass[i] != 0);
        SetRadio(m_mapDisplay, m_nMapDisplay);
    }
    return true;
}

// Runs after the base setup, so the class boxes' enabling follows the loaded fields from the
// start.
bool CAnalysisOptionsPropertyPage::OnInitDialog() {
    COptionsPage::OnInitDialog();
    UpdateFilterButtons();
    return true;
}

// Counts from the fields, not the boxes: with only 4bp checked (index 3), checked is 1 and last is
// 3, so box 3 alone is disabled; with two or more checked, none is.
void CAnalysisOptionsPropertyPage::UpdateFilterButtons() {
    int checked = 0;
    int last = -1;
    for (int i = 0; i < 8; ++i)
        if (m_bClass[std::size_t(i)]) {
            ++checked;
            last = i;
        }
    m_wholeSet->setEnabled(true);
    for (int i = 0; i < 8; ++i)
        m_classBoxes[std::size_t(i)]->setEnabled(!(checked == 1 && i == last));
}

void CAnalysisOptionsPropertyPage::OnClassBox(int index) {
    // The other controls' states are the user's too: take them before the fields are shown again.
    m_nEnzymeSet = GetRadio(m_enzymeSet);
    m_nMapDisplay = GetRadio(m_mapDisplay);
    // The box has already toggled itself; flipping the field matches it, and the field then
    // decides every box when all are shown again.
    int& field = m_bClass[std::size_t(index)];
    field = !field;
    UpdateFilterButtons();
    // Unchecking any class also unchecks The whole set; checking the eighth class does not check
    // it.
    if (!field)
        m_bWholeSet = 0;
    UpdateData(false);
}

void CAnalysisOptionsPropertyPage::OnWholeSet() {
    m_nEnzymeSet = GetRadio(m_enzymeSet);
    m_nMapDisplay = GetRadio(m_mapDisplay);
    // Turning the whole set on checks all eight classes; turning it off leaves them as they are.
    m_bWholeSet = !m_bWholeSet;
    if (m_bWholeSet)
        m_bClass.fill(1);
    UpdateFilterButtons();
    UpdateData(false);
}

void CAnalysisOptionsPropertyPage::OnOK() {
    EnzymeOptions& options = AppState().GetEnzymeOptions();
    // An enzyme set of -1 clears both flags, and a map display of -1 clears all three, which the
    // constructor reads back as -1.
    options.allEnzymes = m_nEnzymeSet == 0;
    options.selectedOnly = m_nEnzymeSet == 1;
    options.wholeSet = m_bWholeSet ? 1 : 0;
    std::uint8_t* classes[8] = {&options.overhang5, &options.overhang3, &options.bluntEnded,  &options.sites4bp,
                                &options.sites6bp,  &options.sites8bp,  &options.palindromic, &options.cleavesOutside};
    for (std::size_t i = 0; i < 8; ++i)
        *classes[i] = m_bClass[i] ? 1 : 0;
    options.showUnique = m_nMapDisplay == 0;
    options.showUniqueAndSelected = m_nMapDisplay == 1;
    options.showSelected = m_nMapDisplay == 2;
}
