/*
 * Shows the computed physicochemical values of one protein as read-only, selectable labels. The
 * constructor builds the properties from the text and turns them into display texts once. It then
 * lays out a composition grid from the residue table and a form of the six overall values, and the
 * dialog closes on OK. AddValue makes each value label and records it under its control id, which
 * is how GetDlgItem finds it afterwards.
 */
#include "ProteinPropertiesDlg.h"

#include "ResourceIds.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

// Two control ids per residue type, count first, then percentage; the position in this table is
// also the index into the counts and percentages of the computed texts.
const CProteinPropertiesDialog::ResidueControls CProteinPropertiesDialog::kResidueControls[kResidueTypeCount] = {
    {"G Glycine", 2157, 2116},       {"A Alanine", 2152, 2111},    {"V Valine", 2169, 2128},
    {"L Leucine", 2161, 2120},       {"I Isoleucine", 2159, 2118}, {"P Proline", 2164, 2123},
    {"F Phenylalanine", 2156, 2115}, {"Y Tyrosine", 2171, 2130},   {"W Tryptophan", 2170, 2129},
    {"S Serine", 2167, 2126},        {"T Threonine", 2168, 2127},  {"D Aspartate", 2154, 2113},
    {"E Glutamate", 2155, 2114},     {"N Asparagine", 2163, 2122}, {"Q Glutamine", 2165, 2124},
    {"C Cysteine", 2153, 2112},      {"M Methionine", 2162, 2121}, {"H Histidine", 2158, 2117},
    {"K Lysine", 2160, 2119},        {"R Arginine", 2166, 2125},
};

CProteinPropertiesDialog::CProteinPropertiesDialog(std::string_view text, QWidget* parent)
    : QDialog(parent), m_pProperties(std::make_unique<ProteinProperties>(text)) {
    // The dialog and every value label carry their numeric id as object name, so they can also be
    // found by name.
    setObjectName(QString::number(IDD_PROTEIN_PROPERTIES));
    setWindowTitle(QStringLiteral("Tarvelle"));
    const ProteinPropertiesTexts texts = ComputeProteinPropertiesTexts(*m_pProperties);

    auto* composition = new QGroupBox(QStringLiteral("Amino acid composition"), this);
    auto* grid = new QGridLayout(composition);
    constexpr int kRowsPerColumn = 10;
    for (std::size_t i = 0; i < kResidueTypeCount; ++i) {
        // Ten residues fill each block of three cells (name, count, percentage); residue 13, N
        // Asparagine, lands in row 3, with its name in column 3, count in 4 and percentage in 5.
        const int row = static_cast<int>(i) % kRowsPerColumn;
        const int column = static_cast<int>(i) / kRowsPerColumn * 3;
        grid->addWidget(new QLabel(QString::fromLatin1(kResidueControls[i].name), composition), row, column);
        grid->addWidget(AddValue(kResidueControls[i].countId, texts.counts[i]), row, column + 1);
        grid->addWidget(AddValue(kResidueControls[i].percentId, texts.percentages[i]), row, column + 2);
    }

    auto* values = new QFormLayout;
    values->addRow(QStringLiteral("Length:"), AddValue(IDC_PROTEIN_LENGTH, texts.length));
    values->addRow(QStringLiteral("Molecular weight:"), AddValue(IDC_PROTEIN_WEIGHT, texts.molecularWeight));
    values->addRow(QStringLiteral("Isoelectric point:"), AddValue(IDC_PROTEIN_ISOELECTRIC, texts.isoelectricPoint));
    values->addRow(QStringLiteral("Absorption (280nm):"), AddValue(IDC_PROTEIN_ABSORPTION, texts.absorption));
    values->addRow(QStringLiteral("Charge at pH7.4: "), AddValue(IDC_PROTEIN_CHARGE, texts.charge));
    values->addRow(QStringLiteral("E 0.1% (280nm):"), AddValue(IDC_PROTEIN_MASS_EXTINCTION, texts.massExtinction));

    // Only an OK button, wired to accept; nothing is stored when the dialog closes.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(composition);
    layout->addLayout(values);
    layout->addWidget(buttons);
}

CProteinPropertiesDialog::~CProteinPropertiesDialog() = default;

QLabel* CProteinPropertiesDialog::AddValue(int id, const std::string& text) {
    auto* label = new QLabel(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), this);
    label->setObjectName(QString::number(id));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The dialog owns the label as its Qt parent; the map only finds it, and a second label with
    // the same id would replace the first in it.
    m_items[id] = label;
    return label;
}

QLabel* CProteinPropertiesDialog::GetDlgItem(int id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}
