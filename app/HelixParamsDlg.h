// Analyze > Properties > Physicochemical for DNA and RNA: composition, length, melting and annealing
// temperatures, weights and absorbance at 260 nm, computed once when the dialog is made.
#pragma once

#include "DnaProperties.h"

#include <QDialog>

#include <map>
#include <memory>
#include <string_view>

class QLabel;

class CHelixParamsDialog : public QDialog {
    Q_OBJECT
public:
    // type is 'D' or 'R'.
    CHelixParamsDialog(std::string_view text, char type, QWidget* parent = nullptr);
    ~CHelixParamsDialog() override;

    // The static text of a control id (2001 ... 2197); null for any other id.
    QLabel* GetDlgItem(int id) const;

private:
    QLabel* AddValue(int id);

    char m_type;
    std::unique_ptr<DnaProperties> m_pProperties;
    std::map<int, QLabel*> m_items;
};
