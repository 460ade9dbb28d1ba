/*
 * Builds the "Directories" options page: an edit for the sequence folder plus a Browse button. The
 * constructor reads the stored folder, DoDataExchange moves it between m_strSequenceDir and the
 * edit, Browse replaces it with a picked folder, and OnOK stores it.
 */
#include "DirectoriesPage.h"

#include "AppState.h"
#include "FailureBoundary.h"
#include "FileDialog.h"
#include "OptionsIds.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CEditorDirectoryOptionsPropertyPage::CEditorDirectoryOptionsPropertyPage()
    : COptionsPage("Directories"), m_strSequenceDir(SettingText(settings::kSequenceDir)) {
    m_edit = MakeEdit(IDC_SEQUENCE_DIR);
    QAbstractButton* browse = MakeButton(IDC_SEQUENCE_DIR_BROWSE, QStringLiteral("Browse"));
    // The folder dialog reads the folders it shows.
    connect(browse, &QAbstractButton::clicked, this, fw::Guarded(QStringLiteral("Browse"), [this] { OnBrowse(); }));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Sequence Directory"));
    auto* row = new QHBoxLayout(group);
    row->addWidget(m_edit, 1);
    row->addWidget(browse);
    layout->addWidget(group);
    layout->addStretch(1);
}

bool CEditorDirectoryOptionsPropertyPage::DoDataExchange(bool save) {
    if (save)
        m_strSequenceDir = m_edit->text();
    else
        m_edit->setText(m_strSequenceDir);
    return true;
}

void CEditorDirectoryOptionsPropertyPage::OnBrowse() {
    QString folder = m_strSequenceDir;
    // The dialog starts at the current folder, and a cancel or an empty choice changes nothing.
    if (!fw::FileDialog::PickFolder(QString(), folder, this) || folder.isEmpty())
        return;
    m_strSequenceDir = folder;
    // The edit is set directly, so the edit and m_strSequenceDir agree before any exchange.
    m_edit->setText(folder);
}

void CEditorDirectoryOptionsPropertyPage::OnOK() {
    // The text is stored as typed, with no check that the folder exists, and an empty text is
    // stored too.
    SetSettingText(settings::kSequenceDir, m_strSequenceDir);
}
