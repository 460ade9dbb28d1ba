/*
 * Holds four display-format choices for transcription-factor results in m_bFormat, loaded from and
 * saved to the application's TransFacFormat record. Each click toggles an entry there, then
 * UpdateFormatButtons recomputes the enabled states and copies m_bFormat back into the boxes.
 */
#include "TransfacFormatPage.h"

#include "AppState.h"
#include "SiteSheetIds.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

CTransfacFormatPropertyPage::CTransfacFormatPropertyPage() : COptionsPage("Display format") {
    const TransFacFormat& format = AppState().m_transFacFormat;
    m_bFormat = {format.allFormats, format.sequenceList, format.graphicMap, format.table};

    // Wired by meaning: the page shows graphic map before sequence list.
    m_boxes[0] = MakeCheck(IDC_FORMAT_ALL, QStringLiteral("All formats"));
    m_boxes[2] = MakeCheck(IDC_FORMAT_GRAPHIC_MAP, QStringLiteral("Graphic map"));
    m_boxes[1] = MakeCheck(IDC_FORMAT_SEQUENCE_LIST, QStringLiteral("Sequence list"));
    m_boxes[3] = MakeCheck(IDC_FORMAT_TABLE, QStringLiteral("Table"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Display result in following format"));
    auto* column = new QVBoxLayout(group);
    // Slots keep m_bFormat's order, so DoDataExchange pairs box i with entry i; only the layout
    // order differs.
    for (int shown : {0, 2, 1, 3})
        column->addWidget(m_boxes[std::size_t(shown)]);
    layout->addWidget(group);
    layout->addStretch(1);
    connect(m_boxes[0], &QCheckBox::clicked, this, [this] { OnAllFormats(); });
    connect(m_boxes[1], &QCheckBox::clicked, this, [this] { OnSequenceList(); });
    connect(m_boxes[2], &QCheckBox::clicked, this, [this] { OnGraphicMap(); });
    connect(m_boxes[3], &QCheckBox::clicked, this, [this] { OnTable(); });
}

bool CTransfacFormatPropertyPage::DoDataExchange(bool save) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (save)
            m_bFormat[i] = m_boxes[i]->isChecked();
        else
            m_boxes[i]->setChecked(m_bFormat[i] != 0);
    }
    return true;
}

bool CTransfacFormatPropertyPage::OnInitDialog() {
    COptionsPage::OnInitDialog();
    UpdateFormatButtons();
    return true;
}

void CTransfacFormatPropertyPage::UpdateFormatButtons() {
    int checked = 0;
    for (int state : m_bFormat)
        checked += state != 0;
    // With only table set, {0,0,0,1}, checked is 1 and only the table box is disabled; All formats
    // counts toward checked too.
    for (std::size_t i = 0; i < 4; ++i)
        m_boxes[i]->setEnabled(!(checked == 1 && m_bFormat[i]));
    // Shows the handlers' result in the boxes, whatever state the click itself left.
    UpdateData(false);
}

void CTransfacFormatPropertyPage::OnAllFormats() {
    m_bFormat[0] = !m_bFormat[0];
    // Clearing All formats leaves the other three unchanged; setting it sets all four.
    if (m_bFormat[0])
        m_bFormat.fill(1);
    UpdateFormatButtons();
}

void CTransfacFormatPropertyPage::OnFormat(int index) {
    int& state = m_bFormat[std::size_t(index)];
    state = !state;
    // From {1,1,1,1}, clearing table gives {0,1,1,0}: All formats cannot stay set once any format
    // is off.
    if (!state)
        m_bFormat[0] = 0;
    UpdateFormatButtons();
}

void CTransfacFormatPropertyPage::OnOK() {
    TransFacFormat& format = AppState().m_transFacFormat;
    format.allFormats = m_bFormat[0] ? 1 : 0;
    format.sequenceList = m_bFormat[1] ? 1 : 0;
    format.graphicMap = m_bFormat[2] ? 1 : 0;
    format.table = m_bFormat[3] ? 1 : 0;
}
