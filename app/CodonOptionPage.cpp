/*
 * Builds the "Codon Tables" options page: a folder edit with a Browse button, and an editable list
 * of that folder's files. The stored codon file path is split into m_strCodonFolder and
 * m_strCodonFileName, and DoDataExchange moves these two strings to and from the controls. Each
 * change to the folder text refills the list through FillCodonTableList, which reselects the
 * remembered file name. OnOK joins folder and name again and stores the path only when it names an
 * existing file.
 */
#include "CodonOptionPage.h"

#include "AppState.h"
#include "FailureBoundary.h"
#include "FileDialog.h"
#include "OptionsIds.h"
#include "Paths.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

QStringList ListPlainFiles(const QString& folder) {
    QStringList names;
    // An empty name returns no files, because QDir("") would otherwise list the process's current
    // directory.
    if (folder.isEmpty())
        return names;
    // Read-only files count: an installed program's tables are read-only. Dot-files are private.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Readable | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        if (entry.isFile() && !entry.fileName().startsWith(QLatin1Char('.')))
            names << entry.fileName();
    // Sorting ignores case, so {"b.cdn", "A.cdn", "C.cdn"} comes out as A.cdn, b.cdn, C.cdn rather
    // than with the upper-case names first.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    return names;
}

CCodonOptionPropertyPage::CCodonOptionPropertyPage() : COptionsPage("Codon Tables") {
    const QString path = SettingText(settings::kCodonFile);
    // A path with no separator leaves the folder empty, so the list starts empty instead of
    // listing some folder derived from a bare name.
    m_strCodonFolder = fw::LastSeparator(path) < 0 ? QString() : fw::FolderOfPath(path);
    m_strCodonFileName = fw::FileNameOfPath(path);

    m_ctlFolder = MakeEdit(IDC_CODON_FOLDER);
    m_ctlFile = new CEditList(true);
    Register(IDC_CODON_FILE, m_ctlFile);
    QAbstractButton* browse = MakeButton(IDC_CODON_BROWSE, QStringLiteral("Browse"));
    auto* layout = new QVBoxLayout(this);
    auto* folderGroup = new QGroupBox(QStringLiteral("Select codon directory:"));
    auto* folderRow = new QHBoxLayout(folderGroup);
    folderRow->addWidget(m_ctlFolder, 1);
    folderRow->addWidget(browse);
    layout->addWidget(folderGroup);
    auto* fileGroup = new QGroupBox(QStringLiteral("Select codon table file:"));
    auto* fileColumn = new QVBoxLayout(fileGroup);
    fileColumn->addWidget(m_ctlFile);
    layout->addWidget(fileGroup, 1);
    // Both read a folder and list its files: they pass the boundary that reports running out.
    connect(m_ctlFolder, &QLineEdit::textChanged, this,
            fw::Guarded(QStringLiteral("listing the codon tables"), [this] { FillCodonTableList(); }));
    // Browse ends by refilling the list itself, after it changes the folder.
    connect(browse, &QAbstractButton::clicked, this, fw::Guarded(QStringLiteral("Browse"), [this] { OnBrowse(); }));
}

// Save copies the two edits into the strings, and show writes the strings back. Neither direction
// rejects input, so the exchange always succeeds.
bool CCodonOptionPropertyPage::DoDataExchange(bool save) {
    if (save) {
        m_strCodonFolder = m_ctlFolder->text();
        m_strCodonFileName = m_ctlFile->Text();
    } else {
        m_ctlFolder->setText(m_strCodonFolder);
        m_ctlFile->SetText(m_strCodonFileName);
    }
    return true;
}

bool CCodonOptionPropertyPage::OnInitDialog() {
    COptionsPage::OnInitDialog();
    // The list is filled once when the page opens, so the remembered file is offered even if the
    // folder text never changes afterwards.
    FillCodonTableList();
    return true;
}

void CCodonOptionPropertyPage::FillCodonTableList() {
    // Repainting is held off while the list is cleared and refilled, and it is done once by the
    // update() at the end.
    m_ctlFile->setUpdatesEnabled(false);
    // Emptying the list empties its edit as well, as the platform's combo boxes do.
    m_ctlFile->Clear();
    m_ctlFile->SetText(QString());
    m_ctlFile->AddItems(ListPlainFiles(m_ctlFolder->text()));
    // The match uses the remembered name, not the edit (which was just emptied). After a folder
    // switch, the list therefore still looks for the same file name in the new folder.
    m_ctlFile->SelectPrefix(m_strCodonFileName);
    m_ctlFile->setUpdatesEnabled(true);
    m_ctlFile->update();
}

void CCodonOptionPropertyPage::OnBrowse() {
    QString folder = m_strCodonFolder;
    // The folder dialog starts from the current folder. A cancel, or an empty choice, leaves the
    // folder, the edits and the list untouched.
    if (!fw::FileDialog::PickFolder(QString(), folder, this) || folder.isEmpty())
        return;
    m_strCodonFolder = folder;
    // Pushes the new folder into the folder edit and restores the remembered file name in the file
    // edit.
    UpdateData(false);
    FillCodonTableList();
}

void CCodonOptionPropertyPage::OnOK() {
    // The folder and name are joined with '/', so folder "/opt/tables" and name "std" give
    // "/opt/tables/std".
    const QString path = m_strCodonFolder + QLatin1Char('/') + m_strCodonFileName;
    // A path that is not an existing file leaves the stored setting unchanged, so a typo never
    // replaces a working table.
    if (QFileInfo(path).isFile())
        SetSettingText(settings::kCodonFile, path);
}
