/*
 * Builds the factor sheet's filter pages and its Factors page and keeps them in step. A filter
 * page lists the non-empty values of its database column, with the species page limited to the
 * kingdoms selected on the kingdom page. The Factors page lists the factors of the selected
 * species and the binding sequences of the selected factors, or of all of them. On OK every listed
 * binding sequence, named by its factor, is appended to the caller's site list.
 */
#include "TransFacPage.h"

#include "FactorQueries.h"
#include "FailureBoundary.h"
#include "RecognitionSite.h"
#include "SiteSheetIds.h"
#include "TransFacSheet.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Case-insensitive order for the lists; with stable_sort, texts that differ only in case keep
// their query order.
bool CaseInsensitiveLess(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// A list where each click toggles a line.
QListWidget* ToggleList() {
    auto* list = new QListWidget;
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    return list;
}

} // namespace

// The texts come by value so they can be sorted in place. The signal blocker keeps clear() and
// addItems() from firing itemSelectionChanged, so a refill does not run the selection handlers.
// Pausing updates avoids a repaint for each item.
void FillSortedList(QListWidget* list, QStringList texts) {
    std::stable_sort(texts.begin(), texts.end(), CaseInsensitiveLess);
    const QSignalBlocker block(list);
    list->setUpdatesEnabled(false);
    list->clear();
    list->addItems(texts);
    list->setUpdatesEnabled(true);
}

CTransFacPropertyPage::CTransFacPropertyPage(CTransFacPropertySheet* sheet, const char* column)
    : COptionsPage(QString::fromLatin1(column)), m_strColumn(column), m_list(ToggleList()), m_pSheet(sheet) {
    Register(IDC_FACTOR_FILTER, m_list);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            fw::Guarded(QString::fromLatin1(m_strColumn), [this] { OnSelChange(); }));
}

bool CTransFacPropertyPage::OnSetActive() {
    if (m_bRefresh && Requery())
        m_bRefresh = 0;
    return true;
}

QStringList CTransFacPropertyPage::GetSelectedItems() const {
    QStringList items;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            items << m_list->item(i)->text();
    return items;
}

bool CTransFacPropertyPage::Requery() {
    // Species follow the kingdoms chosen; kingdoms have no condition.
    const bool species = m_strColumn == factordb::kSpecies;
    const QStringList filter = species ? m_pSheet->m_pKingdom->GetSelectedItems() : QStringList();
    QStringList rows;
    bool ok = true;
    try {
        // Both filter pages pass kKingdom as the filter column; the kingdom page gives it an empty
        // filter.
        factordb::QueryColumn(m_pSheet->m_db, m_strColumn.constData(), factordb::kKingdom, filter, rows);
    } catch (const CSqliteException&) {
        ok = false;
    }
    // The list is refilled even when the query threw, with whatever rows holds, after empty values
    // are dropped.
    rows.removeAll(QString());
    FillSortedList(m_list, rows);
    // The refill cleared the selection: the pages after this one are out of date.
    m_pSheet->MarkPagesAfter(this);
    if (!ok)
        CTransFacPropertySheet::ReportQueryFailure(this);
    return ok;
}

// Only user selection changes reach here, since refills block the list's signals.
void CTransFacPropertyPage::OnSelChange() {
    m_pSheet->MarkPagesAfter(this);
}

// The factor list toggles lines while the sequence list only shows them. The Select All button is
// checkable and not an auto default, so Enter does not press it.
CFactorSequencePropertyPage::CFactorSequencePropertyPage(CTransFacPropertySheet* sheet, SiteList* sites)
    : COptionsPage(QStringLiteral("Factors")), m_factors(ToggleList()), m_sequences(new QListWidget),
      m_selectAll(new QPushButton(QStringLiteral("Select All"))), m_pSites(sites), m_pSheet(sheet) {
    m_sequences->setSelectionMode(QAbstractItemView::NoSelection);
    m_selectAll->setCheckable(true);
    m_selectAll->setAutoDefault(false);
    Register(IDC_FACTOR_LIST, m_factors);
    Register(IDC_FACTOR_SEQUENCES, m_sequences);
    Register(IDC_FACTOR_SELECT_ALL, m_selectAll);
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Factors")));
    left->addWidget(m_factors, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Binding Sequences")));
    right->addWidget(m_sequences, 1);
    lists->addLayout(left, 1);
    lists->addLayout(right, 1);
    layout->addLayout(lists, 1);
    layout->addWidget(m_selectAll, 0, Qt::AlignLeft);
    // The lists query the database: each passes the boundary that reports running out.
    connect(m_factors, &QListWidget::itemSelectionChanged, this,
            fw::Guarded(QStringLiteral("Transcription Factors"), [this] { OnFactorSelChange(); }));
    connect(m_selectAll, &QPushButton::clicked, this,
            fw::Guarded(QStringLiteral("Select All"), [this] { OnSelectAll(); }));
}

bool CFactorSequencePropertyPage::OnSetActive() {
    if (m_bRefresh) {
        // The binding sequences follow whatever the factor list now holds, also after a failed factor query:
        // an empty list is no condition, and the lines of the last refresh would belong to other factors.
        const bool factorsRead = QueryFactors();
        const bool sequencesRead = UpdateBindingSequences();
        if (factorsRead && sequencesRead)
            m_bRefresh = 0;
    }
    return true;
}

bool CFactorSequencePropertyPage::QueryFactors() {
    QStringList rows;
    bool ok = true;
    try {
        factordb::QueryColumn(m_pSheet->m_db, factordb::kFactor, factordb::kSpecies,
                              m_pSheet->m_pSpecies->GetSelectedItems(), rows);
    } catch (const CSqliteException&) {
        ok = false;
    }
    rows.removeAll(QString());
    FillSortedList(m_factors, rows);
    if (!ok)
        CTransFacPropertySheet::ReportQueryFailure(this);
    return ok;
}

// With factors A, B and C listed and none selected, all three are returned; with only B selected,
// just B.
QStringList CFactorSequencePropertyPage::CollectSelection() const {
    QStringList selected, all;
    for (int i = 0; i < m_factors->count(); ++i) {
        all << m_factors->item(i)->text();
        if (m_factors->item(i)->isSelected())
            selected << m_factors->item(i)->text();
    }
    return selected.isEmpty() ? all : selected;
}

// Each row pairs a factor with a binding sequence. Rows without a sequence are dropped, and the
// rest are sorted by sequence ignoring case, with rows of equal sequence kept in query order. The
// list is cleared and refilled even after a failed query.
bool CFactorSequencePropertyPage::UpdateBindingSequences() {
    const fw::WaitCursor wait;
    std::vector<std::pair<QString, QString>> rows;
    bool ok = true;
    try {
        factordb::QueryBindingSequences(m_pSheet->m_db, CollectSelection(), rows);
    } catch (const CSqliteException&) {
        ok = false;
    }
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& row) { return row.second.isEmpty(); }),
               rows.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return CaseInsensitiveLess(a.second, b.second); });
    m_sequences->setUpdatesEnabled(false);
    m_sequences->clear();
    for (const auto& [factor, sequence] : rows) {
        auto* item = new QListWidgetItem(sequence);
        item->setData(Qt::UserRole, factor);
        m_sequences->addItem(item);
    }
    m_sequences->setUpdatesEnabled(true);
    if (!ok)
        CTransFacPropertySheet::ReportQueryFailure(this);
    return ok;
}

void CFactorSequencePropertyPage::OnSelectAll() {
    // m_bSelectAll, toggled on each click, decides the button's check state rather than the click
    // itself.
    m_bSelectAll = !m_bSelectAll;
    m_selectAll->setChecked(m_bSelectAll != 0);
    {
        // Signals are blocked so that selecting each line does not run OnFactorSelChange and query
        // once per line; the single update below follows instead.
        const QSignalBlocker block(m_factors);
        for (int i = 0; i < m_factors->count(); ++i)
            m_factors->item(i)->setSelected(m_bSelectAll != 0);
    }
    UpdateBindingSequences();
}

void CFactorSequencePropertyPage::OnFactorSelChange() {
    UpdateBindingSequences();
}

void CFactorSequencePropertyPage::OnOK() {
    if (!m_pSites)
        return;
    // Every line of the sequence list is appended, since that list allows no selection; sites
    // already in the list are kept.
    for (int i = 0; i < m_sequences->count(); ++i) {
        const QListWidgetItem* line = m_sequences->item(i);
        RecognitionSite site;
        // 8-bit texts: a character outside Latin-1 becomes '?'.
        site.name = line->data(Qt::UserRole).toString().toLatin1().toStdString();
        site.site = line->text().toLatin1().toStdString();
        m_pSites->sites.push_back(std::move(site));
    }
}
