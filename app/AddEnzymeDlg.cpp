/*
 * Collects a new enzyme's name, cleavage site and two cut positions. OnOK reads the four edits,
 * treats any empty field as Cancel, refuses values it will not accept, and copies the accepted
 * strings into the caller's record. DoModal either runs the dialog normally or, when a test
 * responder has been set through the file-wide g_responder, shows it and lets the responder work
 * it. m_nResult carries the outcome from OnOK or the Cancel handler back to DoModal.
 */
#include "AddEnzymeDlg.h"

#include "FailureBoundary.h"
#include "MessageBox.h"
#include "OptionsControls.h"
#include "SiteSheetIds.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <climits>

namespace {

// Shared by every instance and set through SetResponder; when set, DoModal hands the shown dialog
// to it instead of running exec.
std::function<void(CAddEnzymeDialog&)> g_responder;

// Wraps one widget in a titled box; the box is owned by whatever layout it is added to.
QGroupBox* Group(const QString& title, QWidget* content) {
    auto* group = new QGroupBox(title);
    auto* column = new QVBoxLayout(group);
    column->addWidget(content);
    return group;
}

} // namespace

CAddEnzymeDialog::CAddEnzymeDialog(std::array<std::string, 4>* record, QWidget* parent)
    : QDialog(parent), m_pRecord(record) {
    setWindowTitle(QStringLiteral("Add Enzyme"));
    auto* name = new QLineEdit;
    auto* site = new QLineEdit;
    auto* upper = new QLineEdit;
    auto* lower = new QLineEdit;
    // The site is upper-cased as it is typed.
    connect(site, &QLineEdit::textEdited, site, [site](const QString& text) {
        const int cursor = site->cursorPosition();
        site->setText(text.toUpper());
        site->setCursorPosition(cursor);
    });
    // Cut fields take only digits while typing; an empty text still passes and is handled in OnOK.
    for (QLineEdit* cut : {upper, lower})
        cut->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), cut));
    // Control ID to edit, so GetDlgItem and OnOK find fields by ID; GetDlgItem gives nullptr for
    // any other ID.
    m_edits = {
        {IDC_ENZYME_NAME, name}, {IDC_ENZYME_SITE, site}, {IDC_ENZYME_UPPER_CUT, upper}, {IDC_ENZYME_LOWER_CUT, lower}};
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Group(QStringLiteral("Enzyme Name:"), name));
    layout->addWidget(Group(QStringLiteral("Cleavage Sequence:"), site));
    auto* cuts = new QWidget;
    auto* form = new QFormLayout(cuts);
    form->addRow(QStringLiteral("Upper Strand:"), upper);
    form->addRow(QStringLiteral("Lower Strand:"), lower);
    layout->addWidget(Group(QStringLiteral("Cleavage Positions:"), cuts));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, fw::Guarded(QStringLiteral("Add Enzyme"), [this] { OnOK(); }));
    // Cancel records IDCANCEL before closing, so DoModal reports it.
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        m_nResult = fw::IDCANCEL;
        reject();
    });
}

QWidget* CAddEnzymeDialog::GetDlgItem(int id) const {
    auto it = m_edits.find(id);
    return it == m_edits.end() ? nullptr : it->second;
}

int CAddEnzymeDialog::DoModal() {
    // Reset on every call, so a responder that never presses OK, or any other close, yields
    // IDCANCEL.
    m_nResult = fw::IDCANCEL;
    if (g_responder) {
        show();
        g_responder(*this);
        hide();
        return m_nResult;
    }
    exec();
    return m_nResult;
}

bool CAddEnzymeDialog::OnOK() {
    m_strName = m_edits[IDC_ENZYME_NAME]->text();
    // Upper-cased again because text set by setText bypasses the as-typed upper-casing.
    m_strSite = m_edits[IDC_ENZYME_SITE]->text().toUpper();
    m_strUpperCut = m_edits[IDC_ENZYME_UPPER_CUT]->text();
    m_strLowerCut = m_edits[IDC_ENZYME_LOWER_CUT]->text();
    // Any empty field closes the dialog as cancelled and returns true, with no message and no
    // record written.
    if (m_strName.isEmpty() || m_strSite.isEmpty() || m_strUpperCut.isEmpty() || m_strLowerCut.isEmpty()) {
        m_nResult = fw::IDCANCEL;
        done(QDialog::Rejected);
        return true;
    }
    // What the file would read back as another enzyme, or drop.
    QString refusal;
    int field = IDC_ENZYME_NAME;
    if (m_strName.contains(QRegularExpression(QStringLiteral("[;#,\\t\\r\\n]")))) {
        refusal = QStringLiteral("The enzyme name may not hold ';', '#', ',' or a tab.");
    } else if (m_strSite.contains(QRegularExpression(QStringLiteral("[^GATCRYMKSWBDHVN]")))) {
        refusal = QStringLiteral("The cleavage sequence may hold only the letters GATCRYMKSWBDHVN.");
        field = IDC_ENZYME_SITE;
    } else {
        // Each cut must read as an unsigned decimal, be at most INT_MAX and hold only digits;
        // "2147483648" is refused. The first failing field is the one named and focused.
        for (int id : {IDC_ENZYME_UPPER_CUT, IDC_ENZYME_LOWER_CUT}) {
            std::uint64_t value = 0;
            if (!ReadDecimalUInt64(m_edits[id]->text(), value) || value > std::uint64_t(INT_MAX) ||
                m_edits[id]->text().contains(QRegularExpression(QStringLiteral("[^0-9]")))) {
                refusal = id == IDC_ENZYME_UPPER_CUT
                              ? QStringLiteral("The upper strand cut must be a number no greater than 2147483647.")
                              : QStringLiteral("The lower strand cut must be a number no greater than 2147483647.");
                field = id;
                break;
            }
        }
    }
    // A refusal shows its message, focuses the field and returns false, keeping the dialog open.
    if (!refusal.isEmpty()) {
        fw::MessageBox::Show(refusal, fw::MessageButtons::Ok, fw::MessageIcon::Warning, this);
        m_edits[field]->setFocus();
        return false;
    }
    // Written only on success and only when a record was given; characters outside Latin-1 do not
    // survive toLatin1.
    if (m_pRecord)
        *m_pRecord = {m_strName.toLatin1().toStdString(), m_strSite.toLatin1().toStdString(),
                      m_strUpperCut.toLatin1().toStdString(), m_strLowerCut.toLatin1().toStdString()};
    m_nResult = fw::IDOK;
    done(QDialog::Accepted);
    return true;
}

void CAddEnzymeDialog::SetResponder(std::function<void(CAddEnzymeDialog&)> responder) {
    g_responder = std::move(responder);
}
