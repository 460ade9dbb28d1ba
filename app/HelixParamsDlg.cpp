/*
 * Builds the physicochemical properties dialog. The constructor computes every value text once
 * from the sequence and its type, then lays out three titled groups of rows and an OK button. Each
 * value is a mouse-selectable label made by AddValue, which records it under its control id.
 * GetDlgItem can then hand back any value label for as long as the dialog lives; nothing is
 * recomputed afterwards.
 */
#include "HelixParamsDlg.h"

#include "ResourceIds.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The engine writes UTF-8 (degree sign, Greek mu).
QString FromEngine(const std::string& text) {
    // The explicit length makes the conversion read the whole string rather than stopping at a
    // zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CHelixParamsDialog::CHelixParamsDialog(std::string_view text, char type, QWidget* parent)
    : QDialog(parent), m_type(type), m_pProperties(std::make_unique<DnaProperties>(text, type)) {
    // The object name carries the dialog's resource id as decimal text, the same scheme AddValue
    // uses for each value label.
    setObjectName(QString::number(IDD_HELIX_PARAMS));
    setWindowTitle(QStringLiteral("Tarvelle"));
    const DnaPropertiesTexts texts = ComputeDnaPropertiesTexts(*m_pProperties);

    auto* composition = new QGroupBox(QStringLiteral("Chemical Composition"), this);
    auto* compositionRows = new QFormLayout(composition);
    // addRow moves the label into the group box, which itself stays inside the dialog, so the
    // pointer kept in m_items stays valid as long as the dialog does.
    auto addRow = [this](QFormLayout* rows, const QString& label, int id, const std::string& value) {
        QLabel* control = AddValue(id);
        control->setText(FromEngine(value));
        rows->addRow(label, control);
    };
    addRow(compositionRows, QStringLiteral("G:"), IDC_HELIX_COUNT_G, texts.countG);
    addRow(compositionRows, QStringLiteral("A:"), IDC_HELIX_COUNT_A, texts.countA);
    // The T/U caption is a registered value too: its text comes from the computed texts rather
    // than a fixed string, so GetDlgItem can reach it like the counts.
    QLabel* labelTU = AddValue(IDC_HELIX_LABEL_TU);
    labelTU->setText(FromEngine(texts.labelTU));
    QLabel* countTU = AddValue(IDC_HELIX_COUNT_TU);
    countTU->setText(FromEngine(texts.countTU));
    compositionRows->addRow(labelTU, countTU);
    addRow(compositionRows, QStringLiteral("C:"), IDC_HELIX_COUNT_C, texts.countC);
    addRow(compositionRows, QStringLiteral("G+C%:"), IDC_HELIX_GC_PERCENT, texts.gcPercent);
    QLabel* labelATU = AddValue(IDC_HELIX_LABEL_ATU);
    labelATU->setText(FromEngine(texts.labelATU));
    QLabel* atuPercent = AddValue(IDC_HELIX_ATU_PERCENT);
    atuPercent->setText(FromEngine(texts.atuPercent));
    compositionRows->addRow(labelATU, atuPercent);

    auto* physical = new QGroupBox(QStringLiteral("Physical Properties"), this);
    auto* physicalRows = new QFormLayout(physical);
    addRow(physicalRows, QStringLiteral("Length:"), IDC_HELIX_LENGTH, texts.length);
    addRow(physicalRows, QStringLiteral("Melting temperature:"), IDC_HELIX_MELTING, texts.meltingTemperature);
    addRow(physicalRows, QStringLiteral("Annealing temperature:"), IDC_HELIX_ANNEALING, texts.annealingTemperature);
    addRow(physicalRows, QStringLiteral("Molecular weight (single stranded):"), IDC_HELIX_WEIGHT_SINGLE,
           texts.singleStrandWeight);
    addRow(physicalRows, QStringLiteral("Molecular weight (double stranded):"), IDC_HELIX_WEIGHT_DOUBLE,
           texts.doubleStrandWeight);

    auto* absorbance = new QGroupBox(QStringLiteral("Absorbance (260nm)"), this);
    auto* absorbanceRows = new QFormLayout(absorbance);
    addRow(absorbanceRows, QStringLiteral("Double stranded:"), IDC_HELIX_DOUBLE_MOLAR,
           texts.doubleStrandMolarAbsorbance);
    // An empty caption puts the mass absorbance on its own row under the molar one, so both read
    // as belonging to the double-stranded heading.
    addRow(absorbanceRows, QString(), IDC_HELIX_DOUBLE_MASS, texts.doubleStrandMassAbsorbance);
    addRow(absorbanceRows, QStringLiteral("Single stranded:"), IDC_HELIX_SINGLE_MOLAR,
           texts.singleStrandMolarAbsorbance);
    addRow(absorbanceRows, QString(), IDC_HELIX_SINGLE_MASS, texts.singleStrandMassAbsorbance);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(composition);
    layout->addWidget(physical);
    layout->addWidget(absorbance);
    layout->addWidget(buttons);
}

CHelixParamsDialog::~CHelixParamsDialog() = default;

// Labels start parented to the dialog, so they are owned before any layout places them; a repeated
// id overwrites the map entry with the newer label.
QLabel* CHelixParamsDialog::AddValue(int id) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::number(id));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_items[id] = label;
    return label;
}

// Ids never passed to AddValue give null.
QLabel* CHelixParamsDialog::GetDlgItem(int id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}
