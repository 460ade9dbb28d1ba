// "Select enzymes", the restriction sheet's first page: the enzyme file of the enzyme folder, its enzymes in
// four columns (several may be highlighted), Add, Remove and Save as. Each row stands for its own entry
// through the entry's index; a sort orders indexes, never the entries, which are large to move. The rows
// are a model drawn by a table view, so that showing, sorting and highlighting cost the same per row
// however long the file.
// Add and Remove edit what the file holds when they are pressed, under a lock other copies share, and the
// page then shows the file as written. OK hands the list to the sheet.
#pragma once

#include "OptionsControls.h"
#include "RecognitionSite.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CRestrictEnzymesPropertySheet;
class EnzymeRowModel;
class QComboBox;
class QItemSelection;
class QTableView;

class CSelectEnzymesPropertyPage : public COptionsPage {
    Q_OBJECT
public:
    explicit CSelectEnzymesPropertyPage(CRestrictEnzymesPropertySheet* sheet = nullptr);
    ~CSelectEnzymesPropertyPage() override;

    bool OnInitDialog() override;
    void OnOK() override;

    void FillFileList();
    // Reads folder/file into a new list and rebuilds the rows; the number of entries read.
    int LoadEnzymeFile();
    // Writes every entry, or the highlighted ones, in list order, in place of what the file holds; false
    // (with the message) on failure.
    bool WriteEnzymeFile(const QString& path, bool highlightedOnly);
    void OnBrowse();
    void OnFileSelChange();
    void OnAdd();
    void OnRemove();
    void OnSaveAs();
    void OnColumnClick(int column);
    // The rows that became highlighted and those that stopped being highlighted.
    void OnItemChanged(const QItemSelection& selected, const QItemSelection& deselected);

    QString CurrentPath() const;

    QString m_strEnzymeFolder;
    QString m_strEnzymeFileName;
    QComboBox* m_ctlFiles;
    QTableView* m_ctlEnzymes;
    int m_nSortColumn = 0;
    std::array<bool, 2> m_bAscending{false, false};

private:
    int m_nMarkedColumn = 0; // the column whose order the rows are in, which the header marks
    int m_nListMode = 1;     // the SiteList::SortByColumn mode the site list was last sorted by

    // Makes the list the page's, sorted by name descending from its order (its entries' when none is given),
    // and shows it; the number of entries.
    int ShowList(std::unique_ptr<SiteList> list, std::vector<std::size_t>* order = nullptr);
    // Rows for every entry, the list's order reversed, highlighted as marked; the placeholder row when none.
    void ShowRows();
    void ShowPlaceholder();
    // The view's highlight set from the entries' marks.
    void HighlightMarked();
    // Sorts the site list's order by a SortByColumn mode, as SortByColumn sorts the list.
    void SortEntries(int mode);
    // Applies an edit to what the current file holds now and shows the file as written; false (with the
    // message, the page unchanged) when it cannot be written.
    bool EditCurrentFile(const std::function<void(std::vector<RecognitionSite>&, std::vector<std::size_t>&)>& change);

    CRestrictEnzymesPropertySheet* m_pSheet;
    std::unique_ptr<SiteList> m_pSiteList;
    // The site list's order: the index of the entry at each place. The entries stay where they were read
    // (rows and marks find them there) and take this order when the list goes to the sheet.
    std::vector<std::size_t> m_listOrder;
    EnzymeRowModel* m_pRows;
    bool m_bShowing = false; // the view's highlight is being set from the marks
};
