/*
 * Builds the Find dialog (a text field, the Global / From Cursor scope and the find buttons) and
 * turns its text into an exact search of a sequence. A button press first copies the controls into
 * m_strFind and m_nScope, then hands the dialog and the button's id to the active sequence view,
 * which can call SearchSequence.
 */
#include "FindDlg.h"

#include "ResourceIds.h"
#include "SequenceAlphabets.h"
#include "SequenceSearch.h"
#include "TarvelleView.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CFindDialog::CFindDialog()
    : CFindToolDialog(QStringLiteral("Tarvelle")), m_edit(new QLineEdit), m_global(new QRadioButton("Global")),
      m_fromCursor(new QRadioButton("From Cursor")) {
    auto* findBox = new QGroupBox(QStringLiteral("Find"));
    auto* findLayout = new QVBoxLayout(findBox);
    findLayout->addWidget(m_edit);

    QGroupBox* scopeBox =
        MakeScopeBox(QStringLiteral("Scope"), m_global, m_fromCursor, IDC_FIND_GLOBAL, IDC_FIND_FROM_CURSOR);

    auto* buttons = new QVBoxLayout;
    AddFindButtons(buttons, QStringLiteral("Find Next"), IDC_FIND_FIND, IDC_FIND_NEXT);
    buttons->addStretch(1);
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(findBox);
    boxes->addWidget(scopeBox);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(boxes, 1);
    layout->addLayout(buttons);

    SetDlgItem(IDC_FIND_TEXT, m_edit);
    // Loads the members into the controls, so a new dialog opens with an empty field and Global
    // checked.
    UpdateData(false);
}

void CFindDialog::UpdateData(bool saveAndValidate) {
    if (saveAndValidate) {
        m_strFind = m_edit->text();
        m_nScope = m_fromCursor->isChecked() ? 1 : 0;
    } else {
        m_edit->setText(m_strFind);
        (m_nScope == 1 ? m_fromCursor : m_global)->setChecked(true);
    }
}

std::pair<int, int> CFindDialog::SearchSequence(std::string_view text, char type, char topology, int start) const {
    SequenceSearch search(text, text.size(), type, topology);
    std::string find = m_strFind.toLatin1().toStdString();
    AsciiUpperInPlace(find);
    const int m = static_cast<int>(std::min<std::size_t>(find.size(), INT32_MAX / 2));
    const std::string pattern = search.PreparePattern(find, m);
    // An occurrence starting after the start index is one whose last letter lies at start + m or later.
    const int from = start + m;
    const int position =
        topology == 'C' ? search.NextExactCircular(pattern, from) : search.NextExactLinear(pattern, from);
    return {position, m};
}

void CFindDialog::OnButton(int control) {
    // Controls are copied first so the view reads the values shown now, not the ones saved at the
    // last press.
    UpdateData(true);
    if (CTarvelleView* view = ActiveSequenceView())
        view->OnFindTextMessage(*this, control);
    RequestCommandUpdate();
}
