// Analysis Options > "Codon Tables": the folder and the file of the codon table new documents read.
#pragma once

#include "OptionsControls.h"

class QLineEdit;

class CCodonOptionPropertyPage : public COptionsPage {
    Q_OBJECT
public:
    CCodonOptionPropertyPage();

    bool OnInitDialog() override;
    void OnOK() override;

    // Lists the folder edit's folder and chooses the first file beginning with the file name.
    void FillCodonTableList();
    void OnBrowse();

    QString m_strCodonFolder;
    QString m_strCodonFileName;
    CEditList* m_ctlFile;
    QLineEdit* m_ctlFolder;

protected:
    bool DoDataExchange(bool saveAndValidate) override;
};

// The names of the regular, readable files of a folder that do not begin with '.', sorted ignoring case.
QStringList ListPlainFiles(const QString& folder);
