// Options > Result Display: the sheet "Result Display Options" with Format and the printer font.
#pragma once

#include "FontPage.h"
#include "PrintFormatPage.h"
#include "PropertySheet.h"

class CResultDisplayOptionsPropertySheet : public fw::PropertySheet {
    Q_OBJECT
public:
    explicit CResultDisplayOptionsPropertySheet(QWidget* parent = nullptr);
    ~CResultDisplayOptionsPropertySheet() override;

    CFontPage m_FontPage{1};
    CPrintFormatPropertyPage m_Format;
};
