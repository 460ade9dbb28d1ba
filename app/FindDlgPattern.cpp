/*
 * Builds the Find Pattern dialog and keeps its pattern and its gap, mismatch and strand choices in
 * public members that the active sequence view reads. Typing saves the text and sends the view
 * IDC_PATTERN_TEXT. UpdatePatternControls filters the pattern to the type's alphabet and refills
 * the three number lists, and UpdateData(false) writes the result back under the m_bUpdating guard
 * so the edit does not report its own change. The buttons also take the lists' selections, and
 * SearchPattern hands the saved choices to SearchPatternVariants.
 */
#include "FindDlgPattern.h"

#include "FailureBoundary.h"
#include "PatternSearch.h"
#include "ResourceIds.h"
#include "TarvelleView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// An editable list offering 0 to count - 1: typing accepts whole numbers from 0 to 99999 without
// adding items, and the list starts disabled with nothing selected.
QComboBox* NumberList(int count) {
    auto* list = new QComboBox;
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setValidator(new QIntValidator(0, 99999, list));
    for (int i = 0; i < count; ++i)
        list->addItem(QString::number(i));
    list->setCurrentIndex(-1);
    list->setEnabled(false);
    return list;
}

// Refills a list with "0" to "last" (nothing when last is negative) and selects the item the rule gives.
void Refill(QComboBox* list, int last, int selection) {
    // Signals stay blocked while the list is rebuilt, so clearing and reselecting report no
    // changes.
    const QSignalBlocker block(list);
    list->clear();
    for (int i = 0; i <= last; ++i)
        list->addItem(QString::number(i));
    list->setCurrentIndex(selection);
}

// The number of the list's selected item, or -1 when none is selected. A number typed into the edit field
// counts only when the list offers it.
int SelectedNumber(const QComboBox* list) {
    int index = list->currentIndex();
    if (list->isEditable()) {
        // With items 0 to 3, a typed "2" selects index 2, a typed "7" gives -1, and an empty field
        // keeps the current index.
        const int typed = list->findText(list->currentText());
        if (typed >= 0)
            index = typed;
        else if (!list->currentText().isEmpty())
            index = -1;
    }
    return index < 0 ? -1 : list->itemText(index).toInt();
}

} // namespace

CFindPatternDialog::CFindPatternDialog()
    : CFindToolDialog(QStringLiteral("Find Pattern")), m_edit(new QLineEdit),
      m_btnComplement(new QCheckBox(QStringLiteral("Include complementary strand"))), m_cbGaps(NumberList(2)),
      m_cbGapSize(NumberList(3)), m_cbMismatches(NumberList(3)), m_gapLabel(new QLabel), m_gapSizeLabel(new QLabel),
      m_mismatchLabel(new QLabel) {
    auto* patternBox = new QGroupBox(QStringLiteral("Pattern"));
    auto* patternLayout = new QVBoxLayout(patternBox);
    patternLayout->addWidget(m_edit);

    auto* gapsBox = new QGroupBox(QStringLiteral("Gaps"));
    auto* gapsLayout = new QHBoxLayout(gapsBox);
    gapsLayout->addWidget(new QLabel(QStringLiteral("Allow")));
    gapsLayout->addWidget(m_cbGaps);
    gapsLayout->addWidget(m_gapLabel);
    gapsLayout->addWidget(new QLabel(QStringLiteral("of")));
    gapsLayout->addWidget(m_cbGapSize);
    gapsLayout->addWidget(m_gapSizeLabel, 1);

    auto* mismatchBox = new QGroupBox(QStringLiteral("Mismatch"));
    auto* mismatchLayout = new QHBoxLayout(mismatchBox);
    mismatchLayout->addWidget(new QLabel(QStringLiteral("Allow")));
    mismatchLayout->addWidget(m_cbMismatches);
    mismatchLayout->addWidget(m_mismatchLabel, 1);

    // A new pattern refills the lists of gaps and mismatches, one entry a letter: it passes the boundary that
    // reports running out.
    connect(m_edit, &QLineEdit::textChanged, this,
            fw::Guarded(QStringLiteral("Find Pattern"), [this] { OnPatternChanged(); }));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddFindButtons(buttons, QStringLiteral("Find next"), IDC_PATTERN_FIND, IDC_PATTERN_NEXT);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(patternBox);
    layout->addWidget(gapsBox);
    layout->addWidget(mismatchBox);
    layout->addWidget(m_btnComplement);
    layout->addLayout(buttons);

    SetDlgItem(IDC_PATTERN_TEXT, m_edit);
    SetDlgItem(IDC_PATTERN_GAPS, m_cbGaps);
    SetDlgItem(IDC_PATTERN_GAP_SIZE, m_cbGapSize);
    SetDlgItem(IDC_PATTERN_MISMATCHES, m_cbMismatches);
    SetDlgItem(IDC_PATTERN_GAP_LABEL, m_gapLabel);
    SetDlgItem(IDC_PATTERN_GAP_SIZE_LABEL, m_gapSizeLabel);
    SetDlgItem(IDC_PATTERN_MISMATCH_LABEL, m_mismatchLabel);
    SetDlgItem(IDC_PATTERN_COMPLEMENT, m_btnComplement);
    UpdateData(false);
}

void CFindPatternDialog::UpdateData(bool saveAndValidate) {
    if (saveAndValidate) {
        m_strPattern = m_edit->text();
        m_bComplement = m_btnComplement->isChecked() ? 1 : 0;
        return;
    }
    // The flag is restored afterwards rather than cleared, so a nested call leaves an outer update
    // still guarded; while it is set, OnPatternChanged ignores the textChanged that setText emits.
    const bool wasUpdating = m_bUpdating;
    m_bUpdating = true;
    if (m_edit->text() != m_strPattern) {
        // Keep the caret where the user was typing, less the letters taken out before it.
        const QString old = m_edit->text();
        int cursor = m_edit->cursorPosition();
        int removedBefore = 0;
        // Walks the old text up to the caret against the new one, counting letters that do not
        // match the next kept letter; for old "AXCG", new "ACG" and the caret at 2, X counts as
        // removed and the caret goes to 1.
        for (int i = 0, j = 0; i < cursor && i < old.size(); ++i) {
            if (j < m_strPattern.size() && old[i] == m_strPattern[j])
                ++j;
            else
                ++removedBefore;
        }
        m_edit->setText(m_strPattern);
        // Clamped because the caret may lie beyond the end of a shorter new text.
        m_edit->setCursorPosition(std::clamp(cursor - removedBefore, 0, static_cast<int>(m_strPattern.size())));
    }
    m_btnComplement->setChecked(m_bComplement != 0);
    m_gapLabel->setText(m_strGapLabel);
    m_gapSizeLabel->setText(m_strGapSizeLabel);
    m_mismatchLabel->setText(m_strMismatchLabel);
    m_bUpdating = wasUpdating;
}

void CFindPatternDialog::UpdatePatternControls(char type) {
    // Only the letters the type does not allow go, wherever they were typed.
    std::string pattern = m_strPattern.toLatin1().toStdString();
    if (!m_alphabets.IsValidText(type, pattern)) {
        FilterToAlphabet(pattern, m_alphabets.PatternSet(type));
        m_strPattern = QString::fromLatin1(pattern.data(), static_cast<qsizetype>(pattern.size()));
    }
    const int n = static_cast<int>(pattern.size());
    if (n != 0) {
        m_cbGaps->setEnabled(true);
        m_cbGapSize->setEnabled(true);
        m_cbMismatches->setEnabled(true);
    }
    const bool nucleotides = type == 'D' || type == 'R';

    // Each list keeps its selection when the new length still offers it, else takes a default: for
    // a four-letter pattern the gap list offers 0 to 3 falling back to 3, the gap size list 0 to 4
    // falling back to 4, and the mismatch list 0 to 4 falling back to 0.
    int remembered = m_cbGaps->currentIndex();
    Refill(m_cbGaps, n - 1, remembered >= 0 && remembered <= n - 1 ? remembered : n - 1);
    // An empty pattern gives last = -1: the list is emptied, nothing is selected and m_nGaps keeps
    // its value.
    if (m_cbGaps->currentIndex() >= 0) {
        // The index is the number, as item i reads i.
        m_nGaps = m_cbGaps->currentIndex();
        m_strGapLabel = m_nGaps == 1 ? QStringLiteral("gap") : QStringLiteral("gaps");
    }

    // A one-letter pattern gets only a gap size of 0; an empty pattern also yields the single
    // entry 0.
    const int k = n == 1 ? 0 : n;
    remembered = m_cbGapSize->currentIndex();
    Refill(m_cbGapSize, k, remembered >= 0 && remembered <= k ? remembered : k);
    if (m_cbGapSize->currentIndex() >= 0) {
        m_nGapSize = m_cbGapSize->currentIndex();
        if (m_nGapSize == 1)
            m_strGapSizeLabel = nucleotides ? QStringLiteral("nucleotide maximum gap size")
                                            : QStringLiteral("amino acid maximum gap size");
        else
            m_strGapSizeLabel = nucleotides ? QStringLiteral("nucleotides maximum gap size")
                                            : QStringLiteral("amino acids maximum gap size");
    }

    remembered = m_cbMismatches->currentIndex();
    Refill(m_cbMismatches, n, remembered < 0 ? 0 : (remembered <= n ? remembered : n));
    if (m_cbMismatches->currentIndex() >= 0) {
        m_nMismatches = m_cbMismatches->currentIndex();
        m_strMismatchLabel = m_nMismatches == 1 ? QStringLiteral("mismatch") : QStringLiteral("mismatches");
    }

    // The complementary strand is DNA's alone; a choice made for another window does not carry over.
    m_btnComplement->setEnabled(type == 'D');
    if (type != 'D')
        m_bComplement = 0;
    // Writes the filtered pattern, the complement flag and the new labels back to the controls.
    UpdateData(false);
}

void CFindPatternDialog::TakeListChoices() {
    if (const int gaps = SelectedNumber(m_cbGaps); gaps >= 0)
        m_nGaps = gaps;
    if (const int size = SelectedNumber(m_cbGapSize); size >= 0)
        m_nGapSize = size;
    if (const int mismatches = SelectedNumber(m_cbMismatches); mismatches >= 0)
        m_nMismatches = mismatches;
}

bool CFindPatternDialog::SearchPattern(std::string_view sequence, char type, char topology, std::vector<int>& positions,
                                       std::vector<int>& lengths) const {
    // The choices come from the members as last saved, not from the controls.
    const PatternSearchChoices choices{m_nGaps, m_nGapSize, m_nMismatches, m_bComplement != 0};
    const QByteArray pattern = m_strPattern.toLatin1();
    return SearchPatternVariants(sequence, type, topology, std::string_view(pattern.constData(), pattern.size()),
                                 choices, positions, lengths);
}

void CFindPatternDialog::OnPatternChanged() {
    // Skipped while UpdateData(false) writes the pattern, so the view is not asked again about a
    // change it made itself.
    if (m_bUpdating)
        return;
    UpdateData(true);
    if (CTarvelleView* view = ActiveSequenceView())
        view->OnFindPatternMessage(*this, IDC_PATTERN_TEXT);
    RequestCommandUpdate();
}

void CFindPatternDialog::OnButton(int control) {
    UpdateData(true);
    // Unlike typing, a button press also takes the numbers chosen or typed in the three lists.
    TakeListChoices();
    if (CTarvelleView* view = ActiveSequenceView())
        view->OnFindPatternMessage(*this, control);
    RequestCommandUpdate();
}
