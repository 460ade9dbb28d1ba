// "Display format", in both site sheets: which result windows and tables a scan opens (TransFacFormat).
#pragma once

#include "OptionsControls.h"

#include <array>

class QCheckBox;

class CTransfacFormatPropertyPage : public COptionsPage {
    Q_OBJECT
public:
    CTransfacFormatPropertyPage();

    bool OnInitDialog() override;
    void OnOK() override;

    // Disables the last checked box so that one format stays chosen; else enables all four.
    void UpdateFormatButtons();
    void OnAllFormats();
    void OnSequenceList() { OnFormat(1); }
    void OnGraphicMap() { OnFormat(2); }
    void OnTable() { OnFormat(3); }

    // In the record's order: all formats, sequence list, graphic map, table.
    std::array<int, 4> m_bFormat{};

protected:
    bool DoDataExchange(bool saveAndValidate) override;

private:
    void OnFormat(int index);

    std::array<QCheckBox*, 4> m_boxes{};
};
