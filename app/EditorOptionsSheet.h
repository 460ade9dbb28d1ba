// Options > Editor: the sheet "Editor Options" with the editor font, Linelength, Directories and Undo.
#pragma once

#include "DirectoriesPage.h"
#include "FontPage.h"
#include "LinelengthPage.h"
#include "PropertySheet.h"
#include "UndoPage.h"

#include <memory>

class CEditorOptionsPropertySheet : public fw::PropertySheet {
    Q_OBJECT
public:
    explicit CEditorOptionsPropertySheet(QWidget* parent = nullptr);
    ~CEditorOptionsPropertySheet() override;

    CEditorLinelengthOptionsPropertyPage m_Linelength;
    CEditorDirectoryOptionsPropertyPage m_Directories;
    std::unique_ptr<CFontPage> m_pFontPage;
    CUndoPropertyPage m_Undo;
};
