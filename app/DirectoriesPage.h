// Editor Options > "Directories": the folder the sequence file dialogs open in.
#pragma once

#include "OptionsControls.h"

class QLineEdit;

class CEditorDirectoryOptionsPropertyPage : public COptionsPage {
    Q_OBJECT
public:
    CEditorDirectoryOptionsPropertyPage();

    void OnOK() override;
    // The folder picker on the field (not on what the edit holds now).
    void OnBrowse();

    QString m_strSequenceDir;

protected:
    bool DoDataExchange(bool saveAndValidate) override;

private:
    QLineEdit* m_edit;
};
