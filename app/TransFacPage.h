// The factor sheet's filter pages ("Kingdom", "Species") and its "Factors" page with the binding sequences.
// A page refreshes its list when it is shown while marked; a change of selection marks the pages after it;
// a failed refresh leaves the page marked, so it tries again when next shown.
#pragma once

#include "OptionsControls.h"

#include <QString>

class CTransFacPropertySheet;
class QListWidget;
class QPushButton;
struct SiteList;

class CTransFacPropertyPage : public COptionsPage {
    Q_OBJECT
public:
    CTransFacPropertyPage(CTransFacPropertySheet* sheet, const char* column);

    bool OnSetActive() override;
    // The selected lines, in list order; empty when none is selected.
    QStringList GetSelectedItems() const;
    // Runs the page's query and refills the list; false when the query failed.
    bool Requery();
    void OnSelChange();

    int m_bRefresh = 1;
    QByteArray m_strColumn;
    QListWidget* m_list;

private:
    CTransFacPropertySheet* m_pSheet;
};

class CFactorSequencePropertyPage : public COptionsPage {
    Q_OBJECT
public:
    CFactorSequencePropertyPage(CTransFacPropertySheet* sheet, SiteList* sites);

    bool OnSetActive() override;
    void OnOK() override;

    bool QueryFactors();
    // The selected factors, or every listed factor when none is selected.
    QStringList CollectSelection() const;
    bool UpdateBindingSequences();
    void OnSelectAll();
    void OnFactorSelChange();

    int m_bRefresh = 1;
    int m_bSelectAll = 0;
    QListWidget* m_factors;
    // Each line holds its sequence and, as item data, the factor it was read with.
    QListWidget* m_sequences;
    QPushButton* m_selectAll;
    SiteList* m_pSites;

private:
    CTransFacPropertySheet* m_pSheet;
};

// Fills a list with texts sorted ignoring case, in one batch.
void FillSortedList(QListWidget* list, QStringList texts);
