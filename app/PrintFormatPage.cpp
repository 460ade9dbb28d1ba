/*
 * Shows and stores the print format of result maps. The constructor turns the stored flags into
 * radio indices and the block sizes into texts, DoDataExchange moves those members to and from the
 * controls, and OnOK writes them back into the application's PrintFormat. Each group of flags
 * becomes one index, the first flag set. On OK each flag is set only when its own index is chosen,
 * so an index of -1 clears the whole group. The block lists are enabled only while the layout is
 * not continuous, checked at start and after each click on a layout button.
 */
#include "PrintFormatPage.h"

#include "AppState.h"
#include "OptionsIds.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The index of the first nonzero choice, -1 when all are zero; {0, 1, 1} gives 1, so of several
// set flags only the first counts.
int FirstSet(std::initializer_list<std::int32_t> choices) {
    int index = 0;
    for (std::int32_t choice : choices) {
        if (choice)
            return index;
        ++index;
    }
    return -1;
}

// Puts the buttons into a titled box on the page and returns the box's column, so the caller can
// add more below the buttons.
QVBoxLayout* Group(QVBoxLayout* page, const QString& title, const std::vector<QRadioButton*>& buttons) {
    auto* group = new QGroupBox(title);
    auto* column = new QVBoxLayout(group);
    for (QRadioButton* button : buttons)
        column->addWidget(button);
    page->addWidget(group);
    return column;
}

} // namespace

CPrintFormatPropertyPage::CPrintFormatPropertyPage() : COptionsPage("Format") {
    const PrintFormat& format = AppState().GetPrintFormat();
    m_nStrands = FirstSet({format.watsonOnly, format.watsonAndCrick});
    m_nLayout = FirstSet({format.continuous, format.blocks});
    m_nNumbering = FirstSet({format.numberAbove, format.numberBelow, format.numberRight});
    // Texts for the drop-down lists; a stored size that no item begins with, such as 15, leaves
    // its list with no choice.
    m_strBlockSize = FormatInt(format.blockSize);
    m_strBlockGap = FormatInt(format.blockGap);

    m_strands = MakeRadioGroup({{IDC_FORMAT_WATSON, QStringLiteral("Watson strand only")},
                                {IDC_FORMAT_WATSON_CRICK, QStringLiteral("Watson and Crick strands")}});
    m_layout = MakeRadioGroup({{IDC_FORMAT_CONTINUOUS, QStringLiteral("Continuous sequence")},
                               {IDC_FORMAT_BLOCKS, QStringLiteral("As sequence blocks")}});
    m_numbering =
        MakeRadioGroup({{IDC_FORMAT_NUMBER_ABOVE, QStringLiteral("Show number above the sequence")},
                        {IDC_FORMAT_NUMBER_BELOW, QStringLiteral("Show number below the sequence")},
                        {IDC_FORMAT_NUMBER_RIGHT, QStringLiteral("Show number to the right of the sequence")}});
    m_blockSize = MakeList(IDC_FORMAT_BLOCK_SIZE, {"5", "10", "20", "25", "50"});
    m_blockGap = MakeList(IDC_FORMAT_BLOCK_GAP, {"1", "2", "3", "4", "5"});
    // Only the layout buttons report clicks, since the block lists depend on that group alone.
    for (QRadioButton* button : m_layout)
        connect(button, &QRadioButton::clicked, this, [this] { OnLayoutChanged(); });

    auto* layout = new QVBoxLayout(this);
    Group(layout, QStringLiteral("Strand To Show"), m_strands);
    QVBoxLayout* display = Group(layout, QStringLiteral("Sequence Display Format"), m_layout);
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(m_blockSize);
    sizes->addWidget(new QLabel(QStringLiteral("bp blocks with")));
    sizes->addWidget(m_blockGap);
    sizes->addWidget(new QLabel(QStringLiteral("bp gaps")));
    sizes->addStretch(1);
    // The block size row goes into the layout box, under its buttons, beside the choice it depends
    // on.
    display->addLayout(sizes);
    Group(layout, QStringLiteral("Sequence Numbering"), m_numbering);
    layout->addStretch(1);
}

bool CPrintFormatPropertyPage::DoDataExchange(bool save) {
    if (save) {
        m_nStrands = GetRadio(m_strands);
        m_nLayout = GetRadio(m_layout);
        m_nNumbering = GetRadio(m_numbering);
        m_strBlockSize = GetListText(m_blockSize);
        m_strBlockGap = GetListText(m_blockGap);
    } else {
        SetRadio(m_strands, m_nStrands);
        SetRadio(m_layout, m_nLayout);
        SetRadio(m_numbering, m_nNumbering);
        SetListText(m_blockSize, m_strBlockSize);
        SetListText(m_blockGap, m_strBlockGap);
    }
    return true;
}

void CPrintFormatPropertyPage::EnableSizeLists() {
    // Only continuous (0) disables the lists; blocks and no choice (-1) both leave them enabled.
    m_blockSize->setEnabled(m_nLayout != 0);
    m_blockGap->setEnabled(m_nLayout != 0);
}

bool CPrintFormatPropertyPage::OnInitDialog() {
    COptionsPage::OnInitDialog();
    // EnableSizeLists goes by m_nLayout, not by the buttons, so the lists follow the member's
    // layout.
    EnableSizeLists();
    return true;
}

void CPrintFormatPropertyPage::OnLayoutChanged() {
    // The click has changed the buttons but not m_nLayout; reading the controls back first gives
    // EnableSizeLists the new choice.
    UpdateData(true);
    EnableSizeLists();
}

void CPrintFormatPropertyPage::OnOK() {
    // A reference into the application state, so each assignment below changes the stored format
    // at once.
    PrintFormat& format = AppState().GetPrintFormat();
    // With m_nStrands 1, watsonOnly becomes false and watsonAndCrick true; -1 leaves both false.
    format.watsonOnly = m_nStrands == 0;
    format.watsonAndCrick = m_nStrands == 1;
    format.continuous = m_nLayout == 0;
    format.blocks = m_nLayout == 1;
    // A block-size list left with no choice keeps the stored size: the text map divides by it.
    if (!m_strBlockSize.isEmpty())
        format.blockSize = std::uint16_t(ReadDecimalInt(m_strBlockSize));
    // Unlike the size, the gap is stored even from an empty text, which ReadDecimalInt reads as 0.
    format.blockGap = std::uint16_t(ReadDecimalInt(m_strBlockGap));
    format.numberAbove = m_nNumbering == 0;
    format.numberBelow = m_nNumbering == 1;
    format.numberRight = m_nNumbering == 2;
}
