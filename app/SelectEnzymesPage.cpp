#include "SelectEnzymesPage.h"

#include "AddEnzymeDlg.h"
#include "CodonOptionPage.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "Paths.h"
#include "RestrictEnzymesSheet.h"
#include "SiteSheetIds.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

constexpr int kIdRole = Qt::UserRole;
constexpr int kPlaceholderId = -1;

QString Widen(const std::string& text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

int CompareBytes(const std::string& a, const std::string& b) {
    return a.compare(b) < 0 ? -1 : a == b ? 0 : 1; // std::string compares as unsigned char
}

void SplitPath(const QString& path, QString& folder, QString& file) {
    folder = fw::LastSeparator(path) < 0 ? QString() : fw::FolderOfPath(path);
    file = fw::FileNameOfPath(path);
}

const QString kWriteFailed = QStringLiteral("Enzyme file could not be updated.  Is it open in another application?");

} // namespace

CSelectEnzymesPropertyPage::CSelectEnzymesPropertyPage(CRestrictEnzymesPropertySheet* sheet)
    : COptionsPage(QStringLiteral("Select enzymes")), m_pSheet(sheet) {
    SplitPath(SettingText(settings::kEnzymeFile), m_strEnzymeFolder, m_strEnzymeFileName);
    m_ctlFiles = new QComboBox;
    m_ctlEnzymes = new QTreeWidget;
    m_ctlEnzymes->setColumnCount(4);
    m_ctlEnzymes->setHeaderLabels({"Name", "Site", "Upper", "Lower"});
    m_ctlEnzymes->setRootIsDecorated(false);
    m_ctlEnzymes->setSelectionMode(QAbstractItemView::MultiSelection);
    m_ctlEnzymes->setAllColumnsShowFocus(true);
    m_ctlEnzymes->setUniformRowHeights(true);
    m_ctlEnzymes->header()->setSectionsClickable(true);
    Register(IDC_ENZYME_FILES, m_ctlFiles);
    Register(IDC_ENZYME_LIST, m_ctlEnzymes);
    QAbstractButton* browse = MakeButton(IDC_ENZYME_BROWSE, QStringLiteral("Browse"));
    QAbstractButton* add = MakeButton(IDC_ENZYME_ADD, QStringLiteral("Add"));
    QAbstractButton* remove = MakeButton(IDC_ENZYME_REMOVE, QStringLiteral("Remove"));
    QAbstractButton* saveAs = MakeButton(IDC_ENZYME_SAVE_AS, QStringLiteral("Save as..."));

    auto* layout = new QVBoxLayout(this);
    auto* files = new QGroupBox(QStringLiteral("Enzyme Files:"));
    auto* fileRow = new QHBoxLayout(files);
    fileRow->addWidget(m_ctlFiles, 1);
    fileRow->addWidget(browse);
    layout->addWidget(files);
    auto* enzymes = new QGroupBox(QStringLiteral("Restriction Enzymes:"));
    auto* column = new QVBoxLayout(enzymes);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(saveAs);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addWidget(m_ctlEnzymes, 1);
    layout->addWidget(enzymes, 1);

    connect(browse, &QAbstractButton::clicked, this, [this] { OnBrowse(); });
    connect(add, &QAbstractButton::clicked, this, [this] { OnAdd(); });
    connect(remove, &QAbstractButton::clicked, this, [this] { OnRemove(); });
    connect(saveAs, &QAbstractButton::clicked, this, [this] { OnSaveAs(); });
    connect(m_ctlFiles, &QComboBox::activated, this, [this] { OnFileSelChange(); });
    connect(m_ctlEnzymes->header(), &QHeaderView::sectionClicked, this, [this](int c) { OnColumnClick(c); });
    connect(m_ctlEnzymes, &QTreeWidget::itemSelectionChanged, this, [this] { OnItemChanged(); });
}

CSelectEnzymesPropertyPage::~CSelectEnzymesPropertyPage() = default;

QString CSelectEnzymesPropertyPage::CurrentPath() const {
    return m_strEnzymeFolder + QLatin1Char('/') + m_strEnzymeFileName;
}

bool CSelectEnzymesPropertyPage::OnInitDialog() {
    COptionsPage::OnInitDialog();
    // The Site column takes what the others leave, never less than 50 pixels.
    const int width = std::max(m_ctlEnzymes->viewport()->width(), 320);
    m_ctlEnzymes->setColumnWidth(0, 70);
    m_ctlEnzymes->setColumnWidth(1, std::max(50, width - 70 - 50 - 50));
    m_ctlEnzymes->setColumnWidth(2, 50);
    m_ctlEnzymes->setColumnWidth(3, 50);
    m_ctlEnzymes->headerItem()->setTextAlignment(2, Qt::AlignRight);
    m_ctlEnzymes->headerItem()->setTextAlignment(3, Qt::AlignRight);
    FillFileList();
    return true;
}

void CSelectEnzymesPropertyPage::FillFileList() {
    const QSignalBlocker block(m_ctlFiles);
    m_ctlFiles->clear();
    m_ctlFiles->addItems(ListPlainFiles(m_strEnzymeFolder));
    SetListText(m_ctlFiles, m_strEnzymeFileName);
    LoadEnzymeFile();
}

int CSelectEnzymesPropertyPage::LoadEnzymeFile() {
    auto list = std::make_unique<SiteList>();
    list->path = CurrentPath().toStdString();
    list->Load();
    m_pSiteList = std::move(list);
    m_ids.resize(m_pSiteList->sites.size());
    std::iota(m_ids.begin(), m_ids.end(), m_nNextId);
    m_nNextId += int(m_ids.size());
    if (!QFileInfo(CurrentPath()).isFile()) {
        ShowPlaceholder();
        fw::MessageBox::Show(QStringLiteral("File not found: ") + CurrentPath(), fw::MessageButtons::Ok,
                             fw::MessageIcon::Warning, this);
        return 0;
    }
    if (m_pSiteList->sites.empty()) {
        ShowPlaceholder();
        return 0;
    }
    SortEntries(1);
    ShowRows();
    m_bAscending[0] = true;
    m_nSortColumn = 0;
    m_nMarkedColumn = 0;
    m_ctlEnzymes->header()->setSortIndicatorShown(true);
    m_ctlEnzymes->header()->setSortIndicator(0, Qt::AscendingOrder);
    return int(m_pSiteList->sites.size());
}

void CSelectEnzymesPropertyPage::ShowPlaceholder() {
    const QSignalBlocker block(m_ctlEnzymes);
    m_ctlEnzymes->clear();
    auto* row = new QTreeWidgetItem({QString(), QStringLiteral("[No enzymes]"), QString(), QString()});
    row->setData(0, kIdRole, kPlaceholderId);
    m_ctlEnzymes->addTopLevelItem(row);
}

void CSelectEnzymesPropertyPage::ShowRows() {
    // Each entry in turn went on top: the rows show the list's order reversed. One batch, not one insertion
    // at the top per entry.
    const QSignalBlocker block(m_ctlEnzymes);
    m_ctlEnzymes->clear();
    if (m_pSiteList->sites.empty()) {
        ShowPlaceholder();
        return;
    }
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(m_pSiteList->sites.size()));
    for (int i = int(m_pSiteList->sites.size()) - 1; i >= 0; --i) {
        const RecognitionSite& entry = m_pSiteList->sites[std::size_t(i)];
        auto* row = new QTreeWidgetItem(
            {Widen(entry.name), Widen(m_pSiteList->SiteWithCut(i)), Widen(entry.upperCut), Widen(entry.lowerCut)});
        row->setData(0, kIdRole, m_ids[std::size_t(i)]);
        row->setTextAlignment(2, Qt::AlignRight);
        row->setTextAlignment(3, Qt::AlignRight);
        rows << row;
    }
    m_ctlEnzymes->addTopLevelItems(rows);
    for (QTreeWidgetItem* row : rows)
        if (m_pSiteList->sites[std::size_t(IndexOfRow(m_ctlEnzymes->indexOfTopLevelItem(row)))].selected)
            row->setSelected(true);
}

int CSelectEnzymesPropertyPage::IndexOfRow(int row) const {
    const QTreeWidgetItem* item = m_ctlEnzymes->topLevelItem(row);
    if (!item)
        return -1;
    const int id = item->data(0, kIdRole).toInt();
    if (id == kPlaceholderId)
        return -1;
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : int(it - m_ids.begin());
}

void CSelectEnzymesPropertyPage::SortEntries(int mode) {
    // As SiteList::SortByColumn, with each entry's id moving along.
    std::vector<std::size_t> order(m_ids.size());
    std::iota(order.begin(), order.end(), 0);
    const auto& sites = m_pSiteList->sites;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const bool bySite = mode >= 2;
        const int c = bySite ? CompareBytes(sites[a].site, sites[b].site) : CompareBytes(sites[a].name, sites[b].name);
        return mode % 2 == 0 ? c < 0 : c > 0;
    });
    std::vector<RecognitionSite> sorted;
    std::vector<int> ids;
    for (std::size_t i : order) {
        sorted.push_back(sites[i]);
        ids.push_back(m_ids[i]);
    }
    m_pSiteList->sites = std::move(sorted);
    m_ids = std::move(ids);
}

void CSelectEnzymesPropertyPage::OnItemChanged() {
    if (!m_pSiteList)
        return;
    for (int row = 0; row < m_ctlEnzymes->topLevelItemCount(); ++row)
        if (const int index = IndexOfRow(row); index >= 0)
            m_pSiteList->SetSelected(index, m_ctlEnzymes->topLevelItem(row)->isSelected());
}

void CSelectEnzymesPropertyPage::OnColumnClick(int column) {
    m_nSortColumn = column;
    if (column != 0 && column != 1) {
        // The header moved its mark to the clicked column; the rows are still in the marked column's order.
        m_ctlEnzymes->header()->setSortIndicator(
            m_nMarkedColumn, m_bAscending[std::size_t(m_nMarkedColumn)] ? Qt::AscendingOrder : Qt::DescendingOrder);
        return;
    }
    bool& ascending = m_bAscending[std::size_t(column)];
    ascending = !ascending;
    // The rows compare their texts ignoring case; the list its bytes.
    QList<QTreeWidgetItem*> rows;
    {
        const QSignalBlocker block(m_ctlEnzymes);
        while (m_ctlEnzymes->topLevelItemCount() > 0)
            rows << m_ctlEnzymes->takeTopLevelItem(m_ctlEnzymes->topLevelItemCount() - 1);
        std::reverse(rows.begin(), rows.end());
        std::stable_sort(rows.begin(), rows.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
            const int c = QString::compare(a->text(column), b->text(column), Qt::CaseInsensitive);
            return ascending ? c < 0 : c > 0;
        });
        m_ctlEnzymes->addTopLevelItems(rows);
        for (QTreeWidgetItem* row : rows) {
            const int index = IndexOfRow(m_ctlEnzymes->indexOfTopLevelItem(row));
            row->setSelected(index >= 0 && m_pSiteList->sites[std::size_t(index)].selected);
        }
    }
    SortEntries(column == 0 ? (ascending ? 0 : 1) : (ascending ? 2 : 3));
    m_nMarkedColumn = column;
    m_ctlEnzymes->header()->setSortIndicatorShown(true);
    m_ctlEnzymes->header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

bool CSelectEnzymesPropertyPage::WriteEnzymeFile(const QString& path, bool highlightedOnly, bool rewrite) {
    std::vector<RecognitionSite> entries;
    for (const RecognitionSite& entry : m_pSiteList->sites)
        if (!highlightedOnly || entry.selected)
            entries.push_back(entry);
    const std::string name = path.toStdString();
    const bool written = rewrite ? RewriteSiteFile(name, entries) : WriteSiteFile(name, entries);
    if (!written)
        fw::MessageBox::Show(kWriteFailed, fw::MessageButtons::Ok, fw::MessageIcon::Error, this);
    return written;
}

void CSelectEnzymesPropertyPage::OnBrowse() {
    QString folder = m_strEnzymeFolder;
    if (!fw::FileDialog::PickFolder(QString(), folder, this) || folder.isEmpty())
        return;
    m_strEnzymeFolder = folder;
    FillFileList();
}

void CSelectEnzymesPropertyPage::OnFileSelChange() {
    m_strEnzymeFileName = GetListText(m_ctlFiles);
    LoadEnzymeFile();
}

void CSelectEnzymesPropertyPage::OnAdd() {
    std::array<std::string, 4> record;
    CAddEnzymeDialog dialog(&record, this);
    if (dialog.DoModal() != fw::IDOK)
        return;
    RecognitionSite entry;
    entry.name = record[0];
    entry.site = record[1];
    entry.upperCut = record[2];
    entry.lowerCut = record[3];
    entry.flags = std::to_string(ClassifySite(entry.site, entry.UpperCutValue(), entry.LowerCutValue()));
    m_pSiteList->sites.push_back(entry);
    m_ids.push_back(m_nNextId++);
    // The new enzyme goes on top until the file is read back.
    {
        const QSignalBlocker block(m_ctlEnzymes);
        if (m_ctlEnzymes->topLevelItemCount() == 1 && IndexOfRow(0) < 0)
            m_ctlEnzymes->clear();
        const int index = int(m_pSiteList->sites.size()) - 1;
        auto* row = new QTreeWidgetItem(
            {Widen(entry.name), Widen(m_pSiteList->SiteWithCut(index)), Widen(entry.upperCut), Widen(entry.lowerCut)});
        row->setData(0, kIdRole, m_ids.back());
        m_ctlEnzymes->insertTopLevelItem(0, row);
    }
    if (!QFileInfo(CurrentPath()).isFile())
        return; // no file: the enzyme stays for this sheet only
    if (WriteEnzymeFile(CurrentPath(), false, true)) {
        LoadEnzymeFile();
        return;
    }
    // The file keeps what it held, and so does the list: OK must not map with an enzyme the file lacks.
    const QSignalBlocker block(m_ctlEnzymes);
    for (int row = 0; row < m_ctlEnzymes->topLevelItemCount(); ++row)
        if (m_ctlEnzymes->topLevelItem(row)->data(0, kIdRole).toInt() == m_ids.back()) {
            delete m_ctlEnzymes->takeTopLevelItem(row);
            break;
        }
    m_pSiteList->sites.pop_back();
    m_ids.pop_back();
    if (m_ctlEnzymes->topLevelItemCount() == 0)
        ShowPlaceholder();
}

void CSelectEnzymesPropertyPage::OnRemove() {
    std::vector<int> highlighted;
    for (int row = 0; row < m_ctlEnzymes->topLevelItemCount(); ++row)
        if (m_ctlEnzymes->topLevelItem(row)->isSelected() && IndexOfRow(row) >= 0)
            highlighted.push_back(row);
    if (highlighted.empty()) {
        fw::MessageBox::Show(QStringLiteral("No enzymes were selected"), fw::MessageButtons::Ok, fw::MessageIcon::Error,
                             this);
        return;
    }
    if (fw::MessageBox::Show(QStringLiteral("Are you sure?"), fw::MessageButtons::OkCancel, fw::MessageIcon::Question,
                             this) != fw::IDOK)
        return;
    // Kept until the file is rewritten, to be put back if it cannot be.
    const std::vector<RecognitionSite> keptSites = m_pSiteList->sites;
    const std::vector<int> keptIds = m_ids;
    std::vector<std::unique_ptr<QTreeWidgetItem>> removedRows;
    {
        const QSignalBlocker block(m_ctlEnzymes);
        for (auto it = highlighted.rbegin(); it != highlighted.rend(); ++it) {
            const int index = IndexOfRow(*it);
            m_pSiteList->sites.erase(m_pSiteList->sites.begin() + index);
            m_ids.erase(m_ids.begin() + index);
            removedRows.emplace_back(m_ctlEnzymes->takeTopLevelItem(*it));
        }
        if (m_ctlEnzymes->topLevelItemCount() == 0)
            ShowPlaceholder();
    }
    if (!QFileInfo(CurrentPath()).isFile())
        return;
    if (WriteEnzymeFile(CurrentPath(), false, true)) {
        LoadEnzymeFile();
        return;
    }
    // The file still holds the enzymes, and so does the list again: the rows go back where they were,
    // still highlighted.
    const QSignalBlocker block(m_ctlEnzymes);
    if (m_ctlEnzymes->topLevelItemCount() == 1 && IndexOfRow(0) < 0)
        m_ctlEnzymes->clear();
    m_pSiteList->sites = keptSites;
    m_ids = keptIds;
    for (std::size_t i = removedRows.size(); i-- > 0;) {
        const int row = highlighted[removedRows.size() - 1 - i];
        m_ctlEnzymes->insertTopLevelItem(row, removedRows[i].release());
        m_ctlEnzymes->topLevelItem(row)->setSelected(true);
    }
}

void CSelectEnzymesPropertyPage::OnSaveAs() {
    fw::FileDialogRequest request;
    request.open = false;
    request.filters = {QStringLiteral("Text file (*.txt)")};
    request.defaultSuffix = QStringLiteral("txt");
    request.mustExist = true;
    request.confirmOverwrite = false;
    QString path;
    if (!fw::FileDialog::Run(request, path, GetParentSheet()))
        return;
    bool highlighted = false;
    for (const RecognitionSite& entry : m_pSiteList->sites)
        highlighted = highlighted || entry.selected;
    if (!WriteEnzymeFile(path, highlighted, false))
        return;
    SplitPath(path, m_strEnzymeFolder, m_strEnzymeFileName);
    FillFileList();
}

void CSelectEnzymesPropertyPage::OnOK() {
    if (m_pSheet) {
        m_pSheet->m_pSiteList = std::move(m_pSiteList);
        m_ids.clear();
    }
    if (QFileInfo(CurrentPath()).isFile())
        SetSettingText(settings::kEnzymeFile, CurrentPath());
}
