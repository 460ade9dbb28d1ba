/*
 * Adds the Default button that each alignment page shares, which shows the page's fields in its
 * controls again.
 */
#include "AlignOptionsPage.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QHBoxLayout>

void CAlignOptionsPropertyPage::AddDefaultButton(QBoxLayout* layout, int id) {
    QAbstractButton* button = MakeButton(id, QStringLiteral("Default"));
    connect(button, &QAbstractButton::clicked, this, [this] { OnDefault(); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button);
    // This stretch keeps the button at the bottom of the page; the row's own stretch pushes it to
    // the right.
    layout->addStretch(1);
    layout->addLayout(row);
}
