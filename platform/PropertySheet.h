// Modal tabbed options dialogs: a sheet of pages with OK and Cancel (no Apply). A page takes its controls
// into its fields when it is left and may refuse to be left; OK runs every shown page's OnOK in page order.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QDialogButtonBox;
class QStackedWidget;
class QTabBar;

namespace fw {

class PropertySheet;

class PropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPage(const QString& caption);
    ~PropertyPage() override;

    const QString& Caption() const { return m_caption; }

    // First show: the controls show the fields. Return value as the framework's (true: default focus).
    virtual bool OnInitDialog();
    // Every show, after OnInitDialog on the first.
    virtual bool OnSetActive() { return true; }
    // Leaving the page (another tab or OK): the controls go into the fields; false keeps the page in front.
    virtual bool OnKillActive();
    // OK of the sheet, for a page shown at least once.
    virtual void OnOK() {}

    // Copies the controls into the fields (true) or the fields into the controls (false); false when a
    // value is refused.
    bool UpdateData(bool saveAndValidate = true);

    // The control of a dialog id; null when there is none.
    QWidget* GetDlgItem(int id) const;
    bool WasShown() const { return m_bShown; }
    PropertySheet* GetParentSheet() const { return m_pSheet; }

protected:
    virtual bool DoDataExchange(bool saveAndValidate) {
        (void)saveAndValidate;
        return true;
    }
    void SetDlgItem(int id, QWidget* control);

private:
    friend class PropertySheet;
    QString m_caption;
    std::map<int, QWidget*> m_items;
    PropertySheet* m_pSheet = nullptr;
    bool m_bShown = false;
};

class PropertySheet : public QDialog {
    Q_OBJECT
public:
    // Parent: the active window when none is given.
    explicit PropertySheet(const QString& caption, QWidget* parent = nullptr);
    ~PropertySheet() override;

    // Pages are not owned; they must outlive the sheet's run.
    void AddPage(PropertyPage* page);
    int GetPageCount() const { return int(m_pages.size()); }
    PropertyPage* GetPage(int index) const;
    PropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_nActive; }
    // Leaves the active page (which may refuse) and shows another; false when it stays.
    bool SetActivePage(int index);

    // Runs the sheet; IDOK (1) after OK, IDCANCEL (2) otherwise.
    int DoModal();

    // What the buttons do: OK leaves the active page, then runs OnOK of every shown page and closes; false
    // when the active page refused. Cancel closes and writes nothing.
    bool PressOK();
    void PressCancel();

    // Tests work the open sheet (its first page shown) in place of a user; a sheet the responder neither
    // confirms nor cancels ends as cancelled.
    static void SetResponder(std::function<void(PropertySheet&)> responder);

protected:
    void reject() override { PressCancel(); }

private:
    friend class PropertyPage;
    void ForgetPage(PropertyPage* page);
    void Prepare();
    void ShowPage(int index);

    std::vector<PropertyPage*> m_pages;
    QTabBar* m_tabs;
    QStackedWidget* m_stack;
    QDialogButtonBox* m_buttons;
    int m_nActive = -1;
    int m_nResult = 0;
};

} // namespace fw
