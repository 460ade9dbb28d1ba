// Editor Options > "Undo": the undo depth of editor windows made afterwards.
#pragma once

#include "OptionsControls.h"

class QComboBox;

class CUndoPropertyPage : public COptionsPage {
    Q_OBJECT
public:
    CUndoPropertyPage();

    void OnOK() override;

    QString m_strUndoLevels;

protected:
    bool DoDataExchange(bool saveAndValidate) override;

private:
    QComboBox* m_list;
};
