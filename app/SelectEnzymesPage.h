// "Select enzymes", the restriction sheet's first page: the enzyme file of the enzyme folder, its enzymes in
// four columns (several may be highlighted), Add, Remove and Save as. Each row stands for its own entry
// through an id that moves with the entry when the list is sorted. OK hands the list to the sheet.
#pragma once

#include "OptionsControls.h"
#include "RecognitionSite.h"

#include <array>
#include <memory>
#include <vector>

class CRestrictEnzymesPropertySheet;
class QComboBox;
class QTreeWidget;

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
    // Writes every entry, or the highlighted ones, in list order; false (with the message) on failure.
    // rewrite keeps the file's comment lines (Add and Remove); otherwise the file holds the entries only.
    bool WriteEnzymeFile(const QString& path, bool highlightedOnly, bool rewrite);
    void OnBrowse();
    void OnFileSelChange();
    void OnAdd();
    void OnRemove();
    void OnSaveAs();
    void OnColumnClick(int column);
    void OnItemChanged();

    QString CurrentPath() const;
    const SiteList* GetSiteList() const { return m_pSiteList.get(); }

    QString m_strEnzymeFolder;
    QString m_strEnzymeFileName;
    QComboBox* m_ctlFiles;
    QTreeWidget* m_ctlEnzymes;
    int m_nSortColumn = 0;
    std::array<bool, 2> m_bAscending{false, false};

private:
    int m_nMarkedColumn = 0; // the column whose order the rows are in, which the header marks

    // Rows for every entry, in one batch: the placeholder row when there is none.
    void ShowRows();
    void ShowPlaceholder();
    int IndexOfRow(int row) const;
    void SortEntries(int mode);

    CRestrictEnzymesPropertySheet* m_pSheet;
    std::unique_ptr<SiteList> m_pSiteList;
    std::vector<int> m_ids; // one per entry of the site list
    int m_nNextId = 0;
};
