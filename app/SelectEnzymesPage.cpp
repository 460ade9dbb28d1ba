#include "SelectEnzymesPage.h"

#include "AddEnzymeDlg.h"
#include "CodonOptionPage.h"
#include "FailureBoundary.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "Paths.h"
#include "RestrictEnzymesSheet.h"
#include "SiteFileEdit.h"
#include "SiteSheetIds.h"
#include "WaitCursor.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

QString Widen(const std::string& text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// While another copy holds the file's lock the status line says so, and then again what is being done.
SiteFileLockWait ShowLockWait(fw::WaitCursor& wait, const QString& path) {
    return [&wait, path](bool waiting) {
        wait.SetStatus(waiting ? fw::WaitCursor::WaitingFor(path) : fw::WaitCursor::Saving(path));
    };
}

void SplitPath(const QString& path, QString& folder, QString& file) {
    folder = fw::LastSeparator(path) < 0 ? QString() : fw::FolderOfPath(path);
    file = fw::FileNameOfPath(path);
}

// The rows compare their texts ignoring case, as Qt compares Latin-1 text so, letter by letter.
const SiteByteRanks& CaselessRanks() {
    static const SiteByteRanks ranks = RanksOfByteComparison([](unsigned char a, unsigned char b) {
        const char x = char(a), y = char(b);
        return QLatin1StringView(&x, 1).compare(QLatin1StringView(&y, 1), Qt::CaseInsensitive);
    });
    return ranks;
}

const QString kWriteFailed = QStringLiteral("Enzyme file could not be updated.  Is it open in another application?");

// A report list: Home and End go to the first and the last row, as in any list, not along the row's cells.
class EnzymeListView : public QTableView {
protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if ((action == MoveHome || action == MoveEnd) && model() && model()->rowCount() > 0) {
            const int column = currentIndex().isValid() ? currentIndex().column() : 0;
            return model()->index(action == MoveHome ? 0 : model()->rowCount() - 1, column);
        }
        return QTableView::moveCursor(action, modifiers);
    }
};

} // namespace

// The rows of the enzyme list: each row holds the index of its entry in the site list; with no entry to
// show, the placeholder row alone. Texts are made only for the rows drawn.
class EnzymeRowModel : public QAbstractTableModel {
public:
    explicit EnzymeRowModel(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_bPlaceholder ? 1 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        if (role == Qt::TextAlignmentRole)
            return int((index.column() >= 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        const int entry = EntryOf(index.row());
        if (entry < 0)
            return index.column() == 1 ? QStringLiteral("[No enzymes]") : QString();
        const RecognitionSite& site = m_pList->sites[std::size_t(entry)];
        switch (index.column()) {
        case 0:
            return Widen(site.name);
        case 1:
            return Widen(FormatSiteWithCut(site));
        case 2:
            return Widen(site.upperCut);
        default:
            return Widen(site.lowerCut);
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section > 3)
            return {};
        if (role == Qt::DisplayRole)
            return QStringList({"Name", "Site", "Upper", "Lower"})[section];
        if (role == Qt::TextAlignmentRole)
            return int((section >= 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        return {};
    }

    // The entry a row stands for; -1 for the placeholder row or a row outside.
    int EntryOf(int row) const {
        return m_bPlaceholder || row < 0 || std::size_t(row) >= m_rows.size() ? -1 : int(m_rows[std::size_t(row)]);
    }
    const std::vector<std::size_t>& Rows() const { return m_rows; }
    // One row per index given, in that order; the placeholder row when none is.
    void Show(const SiteList* list, std::vector<std::size_t> rows) {
        beginResetModel();
        m_pList = list;
        m_rows = std::move(rows);
        m_bPlaceholder = m_rows.empty() || !list;
        if (m_bPlaceholder)
            m_rows.clear();
        endResetModel();
    }

private:
    const SiteList* m_pList = nullptr;
    std::vector<std::size_t> m_rows;
    bool m_bPlaceholder = true;
};

CSelectEnzymesPropertyPage::CSelectEnzymesPropertyPage(CRestrictEnzymesPropertySheet* sheet)
    : COptionsPage(QStringLiteral("Select enzymes")), m_pSheet(sheet) {
    SplitPath(SettingText(settings::kEnzymeFile), m_strEnzymeFolder, m_strEnzymeFileName);
    m_ctlFiles = new QComboBox;
    m_ctlEnzymes = new EnzymeListView;
    m_pRows = new EnzymeRowModel(m_ctlEnzymes);
    m_ctlEnzymes->setModel(m_pRows);
    // Several rows may be highlighted; keys move the highlight along with the focus.
    m_ctlEnzymes->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ctlEnzymes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_ctlEnzymes->setShowGrid(false);
    m_ctlEnzymes->setWordWrap(false);
    m_ctlEnzymes->setCornerButtonEnabled(false);
    m_ctlEnzymes->setTabKeyNavigation(false);
    QHeaderView* rows = m_ctlEnzymes->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(m_ctlEnzymes->fontMetrics().height() + 4);
    m_ctlEnzymes->horizontalHeader()->setSectionsClickable(true);
    m_ctlEnzymes->horizontalHeader()->setHighlightSections(false);
    // The columns are dragged into the order the user likes; sorting and highlights go by the column itself.
    m_ctlEnzymes->horizontalHeader()->setSectionsMovable(true);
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

    // The buttons read and rewrite enzyme files: each passes the boundary that reports running out.
    connect(browse, &QAbstractButton::clicked, this, fw::Guarded(QStringLiteral("Browse"), [this] { OnBrowse(); }));
    connect(add, &QAbstractButton::clicked, this, fw::Guarded(QStringLiteral("Add"), [this] { OnAdd(); }));
    connect(remove, &QAbstractButton::clicked, this, fw::Guarded(QStringLiteral("Remove"), [this] { OnRemove(); }));
    connect(saveAs, &QAbstractButton::clicked, this, fw::Guarded(QStringLiteral("Save as"), [this] { OnSaveAs(); }));
    connect(m_ctlFiles, &QComboBox::activated, this,
            fw::Guarded(QStringLiteral("reading the enzyme file"), [this] { OnFileSelChange(); }));
    // A click on a heading sorts every row of the list.
    connect(m_ctlEnzymes->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { fw::RunGuarded(QStringLiteral("sorting the enzymes"), [this, c] { OnColumnClick(c); }); });
    connect(m_ctlEnzymes->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& on, const QItemSelection& off) { OnItemChanged(on, off); });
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
    {
        const fw::WaitCursor wait(fw::WaitCursor::Reading(CurrentPath()));
        list->Load();
    }
    if (!QFileInfo(CurrentPath()).isFile()) {
        m_pSiteList = std::move(list);
        m_listOrder.clear();
        ShowPlaceholder();
        fw::MessageBox::Show(QStringLiteral("File not found: ") + CurrentPath(), fw::MessageButtons::Ok,
                             fw::MessageIcon::Warning, this);
        return 0;
    }
    return ShowList(std::move(list));
}

int CSelectEnzymesPropertyPage::ShowList(std::unique_ptr<SiteList> list, std::vector<std::size_t>* order) {
    m_pSiteList = std::move(list);
    if (order) {
        m_listOrder = std::move(*order);
    } else {
        m_listOrder.resize(m_pSiteList->sites.size());
        std::iota(m_listOrder.begin(), m_listOrder.end(), std::size_t{0});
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
    m_ctlEnzymes->horizontalHeader()->setSortIndicatorShown(true);
    m_ctlEnzymes->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    return int(m_pSiteList->sites.size());
}

void CSelectEnzymesPropertyPage::ShowPlaceholder() {
    m_pRows->Show(m_pSiteList.get(), {});
    HighlightMarked();
}

void CSelectEnzymesPropertyPage::ShowRows() {
    // Each entry in turn went on top: the rows show the list's order reversed.
    const std::size_t count = m_listOrder.size();
    std::vector<std::size_t> rows(count);
    for (std::size_t row = 0; row < count; ++row)
        rows[row] = m_listOrder[count - 1 - row];
    m_pRows->Show(m_pSiteList.get(), std::move(rows));
    HighlightMarked();
}

void CSelectEnzymesPropertyPage::HighlightMarked() {
    // One range per run of marked rows, set at once: row by row would cost the view a pass per row.
    QItemSelection selection;
    const std::vector<std::size_t>& rows = m_pRows->Rows();
    // The marks read along the entries first: the rows lead all over them.
    std::vector<char> marks(m_pSiteList->sites.size());
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i] = m_pSiteList->sites[i].selected;
    const auto marked = [&](std::size_t row) { return marks[rows[row]] != 0; };
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (!marked(row))
            continue;
        std::size_t last = row;
        while (last + 1 < rows.size() && marked(last + 1))
            ++last;
        selection.append(QItemSelectionRange(m_pRows->index(int(row), 0), m_pRows->index(int(last), 3)));
        row = last;
    }
    m_bShowing = true;
    m_ctlEnzymes->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_bShowing = false;
}

void CSelectEnzymesPropertyPage::SortEntries(int mode) {
    // As SiteList::SortByColumn, on the order alone: the entries stay where they are, and so do the rows'.
    if (mode < 0 || mode > 3)
        return;
    SortSiteOrder(m_pSiteList->sites, mode, m_listOrder);
    m_nListMode = mode;
}

void CSelectEnzymesPropertyPage::OnItemChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    if (m_bShowing || !m_pSiteList)
        return;
    for (const auto& [ranges, on] : {std::pair{&selected, true}, std::pair{&deselected, false}})
        for (const QItemSelectionRange& range : *ranges)
            for (int row = range.top(); row <= range.bottom(); ++row)
                m_pSiteList->SetSelected(m_pRows->EntryOf(row), on);
}

void CSelectEnzymesPropertyPage::OnColumnClick(int column) {
    QHeaderView* header = m_ctlEnzymes->horizontalHeader();
    m_nSortColumn = column;
    if (column != 0 && column != 1) {
        // The header moved its mark to the clicked column; the rows are still in the marked column's order.
        header->setSortIndicator(m_nMarkedColumn,
                                 m_bAscending[std::size_t(m_nMarkedColumn)] ? Qt::AscendingOrder : Qt::DescendingOrder);
        return;
    }
    bool& ascending = m_bAscending[std::size_t(column)];
    ascending = !ascending;
    if (m_pRows->EntryOf(0) >= 0) {
        // The rows compare their texts ignoring case; the list its bytes.
        std::vector<std::size_t> rows = m_pRows->Rows();
        SortSiteOrder(m_pSiteList->sites, column == 0 ? SiteSortKey::Name : SiteSortKey::SiteWithCut, CaselessRanks(),
                      ascending, rows);
        SortEntries(column == 0 ? (ascending ? 0 : 1) : (ascending ? 2 : 3));
        m_pRows->Show(m_pSiteList.get(), std::move(rows));
        HighlightMarked();
    } else {
        SortEntries(column == 0 ? (ascending ? 0 : 1) : (ascending ? 2 : 3));
    }
    m_nMarkedColumn = column;
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

bool CSelectEnzymesPropertyPage::WriteEnzymeFile(const QString& path, bool highlightedOnly) {
    std::vector<RecognitionSite> entries;
    for (const std::size_t index : m_listOrder)
        if (const RecognitionSite& entry = m_pSiteList->sites[index]; !highlightedOnly || entry.selected)
            entries.push_back(entry);
    bool written = false;
    {
        fw::WaitCursor wait(fw::WaitCursor::Saving(path));
        written = ReplaceSiteFile(path.toStdString(), entries, ShowLockWait(wait, path));
    }
    if (!written)
        fw::MessageBox::Show(kWriteFailed, fw::MessageButtons::Ok, fw::MessageIcon::Error, this);
    return written;
}

bool CSelectEnzymesPropertyPage::EditCurrentFile(
    const std::function<void(std::vector<RecognitionSite>&, std::vector<std::size_t>&)>& change) {
    // Another copy of the program may have changed the file since this page read it: the edit goes on what
    // the file holds now, in this list's order, and the page then shows the file as written (what reading
    // it back would give, without reading it again). The entries are never moved into that order: the
    // file is written along it, and the page keeps it.
    const int mode = m_nListMode;
    auto list = std::make_unique<SiteList>();
    list->path = CurrentPath().toStdString();
    std::vector<std::size_t> order;
    bool written = false;
    {
        const QString path = CurrentPath();
        fw::WaitCursor wait(fw::WaitCursor::Saving(path));
        written = EditSiteFileInOrder(
            list->path,
            [&](std::vector<RecognitionSite>& sites, std::vector<std::size_t>& fileOrder) {
                SortSiteOrder(sites, mode, fileOrder);
                change(sites, fileOrder);
            },
            &list->sites, &order, ShowLockWait(wait, path));
    }
    if (!written) {
        fw::MessageBox::Show(kWriteFailed, fw::MessageButtons::Ok, fw::MessageIcon::Error, this);
        return false;
    }
    for (RecognitionSite& entry : list->sites)
        entry.selected = false;
    ShowList(std::move(list), &order);
    return true;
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
    if (QFileInfo(CurrentPath()).isFile()) {
        // Shown once the file has it, in its sorted place; a file that cannot take it leaves the page as it was.
        EditCurrentFile([&](std::vector<RecognitionSite>& sites, std::vector<std::size_t>& order) {
            sites.push_back(entry);
            order.push_back(sites.size() - 1);
        });
        return;
    }
    // No file: the enzyme stays for this sheet only, on top.
    m_pSiteList->sites.push_back(entry);
    m_listOrder.push_back(m_pSiteList->sites.size() - 1);
    std::vector<std::size_t> rows = m_pRows->Rows();
    rows.insert(rows.begin(), m_pSiteList->sites.size() - 1);
    m_pRows->Show(m_pSiteList.get(), std::move(rows));
    HighlightMarked();
}

void CSelectEnzymesPropertyPage::OnRemove() {
    // The marks follow the highlight row for row.
    std::vector<RecognitionSite>& sites = m_pSiteList->sites;
    if (std::none_of(sites.begin(), sites.end(), [](const RecognitionSite& entry) { return entry.selected; })) {
        fw::MessageBox::Show(QStringLiteral("No enzymes were selected"), fw::MessageButtons::Ok, fw::MessageIcon::Error,
                             this);
        return;
    }
    if (fw::MessageBox::Show(QStringLiteral("Are you sure?"), fw::MessageButtons::OkCancel, fw::MessageIcon::Question,
                             this) != fw::IDOK)
        return;
    if (QFileInfo(CurrentPath()).isFile()) {
        // Each highlighted enzyme is taken once from what the file holds now; one another copy removed already
        // is simply gone. Of equal entries the first in the order the file is written in go.
        EditCurrentFile([&](std::vector<RecognitionSite>& now, std::vector<std::size_t>& order) {
            RemoveSiteEntries(now, FindMarkedEntries(sites, now, order), {&order});
        });
        return;
    }
    // No file: the enzymes go from this sheet's list only.
    std::vector<char> marked(sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i)
        marked[i] = sites[i].selected;
    std::vector<std::size_t> rows = m_pRows->Rows();
    RemoveSiteEntries(sites, marked, {&m_listOrder, &rows});
    m_pRows->Show(m_pSiteList.get(), std::move(rows));
    HighlightMarked();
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
    if (!WriteEnzymeFile(path, highlighted))
        return;
    SplitPath(path, m_strEnzymeFolder, m_strEnzymeFileName);
    FillFileList();
}

void CSelectEnzymesPropertyPage::OnOK() {
    if (m_pSheet) {
        // The sheet gets the list in its order.
        if (m_pSiteList) {
            ApplySiteOrder(m_pSiteList->sites, m_listOrder);
            m_listOrder.clear();
        }
        m_pSheet->m_pSiteList = std::move(m_pSiteList);
        m_pRows->Show(nullptr, {}); // the rows must not outlive the list they show
    }
    if (QFileInfo(CurrentPath()).isFile())
        SetSettingText(settings::kEnzymeFile, CurrentPath());
}
