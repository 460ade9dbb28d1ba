/*
 * Implements tabbed option sheets: pages are QWidgets held in a stack under a tab bar. The sheet
 * tracks the active index and calls a page's OnInitDialog on its first show and OnSetActive on
 * every show. Switching tabs or pressing OK first calls the active page's OnKillActive, which can
 * keep that page in front. Page and sheet point at each other, and whichever is destroyed first
 * unlinks itself from the other. A file-wide responder, when set, drives DoModal in place of the
 * user.
 */
#include "PropertySheet.h"

#include "FailureBoundary.h"
#include "MessageBox.h"

#include <algorithm>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace fw {

namespace {
// When set, DoModal shows the sheet and calls this instead of running the dialog's own loop.
std::function<void(PropertySheet&)> g_responder;
}

PropertyPage::PropertyPage(const QString& caption) : m_caption(caption) {}

PropertyPage::~PropertyPage() {
    // Pages are often members of their sheet and go before it.
    if (m_pSheet)
        m_pSheet->ForgetPage(this);
}

bool PropertyPage::OnInitDialog() {
    UpdateData(false);
    return true;
}

bool PropertyPage::OnKillActive() {
    return UpdateData(true);
}

bool PropertyPage::UpdateData(bool saveAndValidate) {
    return DoDataExchange(saveAndValidate);
}

QWidget* PropertyPage::GetDlgItem(int id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

void PropertyPage::SetDlgItem(int id, QWidget* control) {
    m_items[id] = control;
}

// A given parent is replaced by its top-level window; with no parent, the active window is used,
// and that may be null.
PropertySheet::PropertySheet(const QString& caption, QWidget* parent)
    : QDialog(parent ? parent->window() : QApplication::activeWindow()), m_tabs(new QTabBar),
      m_stack(new QStackedWidget), m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)) {
    setWindowTitle(caption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_buttons);
    m_tabs->setExpanding(false);
    // OK writes what the pages hold and may load files: it passes the boundary that reports running out.
    connect(m_buttons, &QDialogButtonBox::accepted, this,
            [this] { RunGuarded(QStringLiteral("OK in %1").arg(windowTitle()), [this] { PressOK(); }); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, [this] { PressCancel(); });
    // A tab click asks SetActivePage; on a refusal, the tab snaps back with signals blocked so
    // this handler is not entered again. Before any page has been shown, clicks are ignored.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index == m_nActive || m_nActive < 0)
            return;
        if (!SetActivePage(index)) {
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(m_nActive);
        }
    });
}

PropertySheet::~PropertySheet() {
    // The pages belong to their owners: take them out before the stack deletes its children.
    for (PropertyPage* page : m_pages) {
        // Detaching here keeps the stack from deleting pages that belong to their owners.
        m_stack->removeWidget(page);
        page->setParent(nullptr);
        page->m_pSheet = nullptr;
    }
}

void PropertySheet::ForgetPage(PropertyPage* page) {
    // Removes every entry for the page, so a page added twice is dropped entirely.
    m_pages.erase(std::remove(m_pages.begin(), m_pages.end(), page), m_pages.end());
}

void PropertySheet::AddPage(PropertyPage* page) {
    page->m_pSheet = this;
    m_pages.push_back(page);
    // Blocked so that adding a tab, which can make it current, emits no currentChanged.
    const QSignalBlocker block(m_tabs);
    m_tabs->addTab(page->Caption());
    m_stack->addWidget(page);
}

PropertyPage* PropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[std::size_t(index)] : nullptr;
}

PropertyPage* PropertySheet::GetActivePage() const {
    return GetPage(m_nActive);
}

bool PropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount())
        return false;
    if (index == m_nActive)
        return true;
    // On a refusal, the active index and the shown page stay unchanged.
    if (PropertyPage* current = GetActivePage(); current && !current->OnKillActive())
        return false;
    ShowPage(index);
    return true;
}

void PropertySheet::ShowPage(int index) {
    m_nActive = index;
    {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    PropertyPage* page = m_pages[std::size_t(index)];
    m_stack->setCurrentWidget(page);
    // m_bShown is never reset, so OnInitDialog runs once in a page's lifetime, even when the sheet
    // is run again.
    if (!page->m_bShown) {
        page->m_bShown = true;
        page->OnInitDialog();
    }
    page->OnSetActive();
}

void PropertySheet::Prepare() {
    // The result starts as cancel, so every exit except PressOK reports IDCANCEL.
    m_nResult = IDCANCEL;
    // Only a sheet that has not yet shown a page opens on the first page; a later run keeps the
    // page that was active.
    if (!m_pages.empty() && m_nActive < 0)
        ShowPage(0);
}

int PropertySheet::DoModal() {
    Prepare();
    if (g_responder) {
        show();
        g_responder(*this);
        // A sheet the responder left open ends as cancelled.
        if (isVisible())
            PressCancel();
        return m_nResult;
    }
    exec();
    return m_nResult;
}

bool PropertySheet::PressOK() {
    if (PropertyPage* current = GetActivePage(); current && !current->OnKillActive())
        return false;
    // Only pages shown at least once get OnOK; the controls of the other pages were never filled
    // from their fields.
    for (PropertyPage* page : m_pages)
        if (page->m_bShown)
            page->OnOK();
    m_nResult = IDOK;
    // done ends the exec loop; hide also hides the sheet on the responder path, which showed it
    // without exec.
    done(QDialog::Accepted);
    hide();
    return true;
}

void PropertySheet::PressCancel() {
    m_nResult = IDCANCEL;
    done(QDialog::Rejected);
    hide();
}

void PropertySheet::SetResponder(std::function<void(PropertySheet&)> responder) {
    g_responder = std::move(responder);
}

} // namespace fw
