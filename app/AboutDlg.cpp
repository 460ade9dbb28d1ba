/*
 * Builds a fixed About box: an optional 64-pixel picture beside the bold name, version and credit
 * lines, with an OK button that accepts and closes. When a parent is given, the box centres itself
 * over it.
 */
#include "AboutDlg.h"

#include "ResourceIds.h"
#include "Resources.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Tarvelle"));
    auto* picture = new QLabel(this);
    // With no resource source the picture label stays empty.
    if (const fw::ResourceSource* res = fw::GetResourceSource())
        picture->setPixmap(res->Icon(IDB_ABOUT).pixmap(64, 64));
    auto* name = new QLabel(QStringLiteral("Tarvelle"), this);
    QFont big = name->font();
    big.setBold(true);
    // The name is bold at 1.4 times the inherited point size.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    name->setFont(big);
    auto* version = new QLabel(QStringLiteral("Version 3.09"), this);
    version->setObjectName(QStringLiteral("version")); // control 2005
    auto* credit = new QLabel(QStringLiteral("A sequence workbench for the laboratory bench."), this);
    credit->setObjectName(QStringLiteral("credit")); // control 2003
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(version);
    texts->addWidget(credit);
    auto* row = new QHBoxLayout;
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // Moves the dialog so its rectangle's centre meets the centre of the parent's geometry.
    if (parent)
        move(parent->geometry().center() - rect().center());
}
