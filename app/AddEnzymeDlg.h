// The "Add Enzyme" dialog of the enzyme page: name, site (upper-cased as typed) and the two cuts (digits).
// An empty field makes OK act as Cancel; a value that would not read back as this enzyme is refused with a
// message naming the field, and the dialog stays open.
#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <string>

class QLineEdit;

class CAddEnzymeDialog : public QDialog {
    Q_OBJECT
public:
    // record: name, site, upper cut, lower cut (8-bit), filled on OK.
    explicit CAddEnzymeDialog(std::array<std::string, 4>* record, QWidget* parent = nullptr);

    // IDOK (1) or IDCANCEL (2).
    int DoModal();
    // What the OK button does; false when the dialog stays open.
    bool OnOK();
    QWidget* GetDlgItem(int id) const;

    // Tests work the open dialog in place of a user; a dialog left open ends as cancelled.
    static void SetResponder(std::function<void(CAddEnzymeDialog&)> responder);

    QString m_strName;
    QString m_strSite;
    QString m_strUpperCut;
    QString m_strLowerCut;

private:
    std::array<std::string, 4>* m_pRecord;
    std::map<int, QLineEdit*> m_edits;
    int m_nResult = 2;
};
