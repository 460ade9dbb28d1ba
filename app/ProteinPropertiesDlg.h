// Analyze > Properties > Physicochemical for proteins: composition, length, weight, isoelectric point,
// absorption at 280 nm, E 0.1% and the charge at pH 7.4, computed once when the dialog is made.
#pragma once

#include "ProteinProperties.h"

#include <QDialog>

#include <map>
#include <memory>
#include <string>
#include <string_view>

class QLabel;

class CProteinPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit CProteinPropertiesDialog(std::string_view text, QWidget* parent = nullptr);
    ~CProteinPropertiesDialog() override;

    // The static text of a control id (the six values and the forty residue texts); null for any other id.
    QLabel* GetDlgItem(int id) const;

    // Count and percentage controls of each residue, in the calculator's alphabet order.
    struct ResidueControls {
        const char* name;
        int countId;
        int percentId;
    };
    static const ResidueControls kResidueControls[kResidueTypeCount];

private:
    QLabel* AddValue(int id, const std::string& text);

    std::unique_ptr<ProteinProperties> m_pProperties;
    std::map<int, QLabel*> m_items;
};
