// What the four alignment options pages share: a "Default" button that shows the page's fields again,
// which hold what the page was made with or what was taken when it was last left.
#pragma once

#include "OptionsControls.h"

class QBoxLayout;

class CAlignOptionsPropertyPage : public COptionsPage {
    Q_OBJECT
public:
    using COptionsPage::COptionsPage;

    void OnDefault() { UpdateData(false); }

protected:
    // Adds the "Default" button of this page under its id at the bottom of the layout.
    void AddDefaultButton(QBoxLayout* layout, int id);
};
