/*
 * Builds the palette popup: an Automatic button, an eight-column grid of swatches from Colors(),
 * and a button that opens the desktop's colour dialog. An event filter turns the pointer entering
 * a button into Hover, which reports to the owner. A click ends through Choose; Escape, or being
 * hidden from outside, ends through Cancel. m_bEnded lets only the first of Choose or Cancel reach
 * the owner, and End then disposes of the popup. During the custom dialog, m_bInCustom keeps the
 * deliberate hide from counting as a cancel.
 */
#include "ColorPalettePopup.h"

#include "ColorButton.h"
#include "StoredColor.h"

#include <QColorDialog>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Empty unless tests set it; while empty, OnCustom opens QColorDialog.
std::function<bool(QColor&)> g_customResponder;

// Forty colours in eight columns make five rows, and index 13 lands at row 1, column 5.
constexpr int kColumns = 8;

QIcon SwatchIcon(const QColor& color) {
    QPixmap pixmap(14, 14);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

const std::vector<ColorRef>& CColorPalettePopup::Colors() {
    // Five rows of eight, darkest to lightest, as colour pickers usually offer them.
    static const std::vector<ColorRef> colors = {
        Rgb(0, 0, 0),       Rgb(153, 51, 0),    Rgb(51, 51, 0),     Rgb(0, 51, 0),      Rgb(0, 51, 102),
        Rgb(0, 0, 128),     Rgb(51, 51, 153),   Rgb(51, 51, 51),    Rgb(128, 0, 0),     Rgb(255, 102, 0),
        Rgb(128, 128, 0),   Rgb(0, 128, 0),     Rgb(0, 128, 128),   Rgb(0, 0, 255),     Rgb(102, 102, 153),
        Rgb(128, 128, 128), Rgb(255, 0, 0),     Rgb(255, 153, 0),   Rgb(153, 204, 0),   Rgb(51, 153, 102),
        Rgb(51, 204, 204),  Rgb(51, 102, 255),  Rgb(128, 0, 128),   Rgb(153, 153, 153), Rgb(255, 0, 255),
        Rgb(255, 204, 0),   Rgb(255, 255, 0),   Rgb(0, 255, 0),     Rgb(0, 255, 255),   Rgb(0, 204, 255),
        Rgb(153, 51, 102),  Rgb(192, 192, 192), Rgb(255, 153, 204), Rgb(255, 204, 153), Rgb(255, 255, 153),
        Rgb(204, 255, 204), Rgb(204, 255, 255), Rgb(153, 204, 255), Rgb(204, 153, 255), Rgb(255, 255, 255),
    };
    return colors;
}

CColorPalettePopup::CColorPalettePopup(const QPoint& corner, ColorRef color, CColorButton* owner,
                                       const QString& defaultText, const QString& customText)
    : QWidget(owner, Qt::Popup), m_owner(owner), m_crInitial(color) {
    // With this attribute, close() deletes the popup.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_automatic = new QPushButton(defaultText);
    // The filter lets the popup see the pointer entering this button, which becomes a hover.
    m_automatic->installEventFilter(this);
    connect(m_automatic, &QPushButton::clicked, this, [this] { Choose(kAutomaticColor); });
    layout->addWidget(m_automatic);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const auto& colors = Colors();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        auto* swatch = new QToolButton;
        const ColorRef c = colors[i];
        swatch->setIcon(SwatchIcon(StoredColorToQColor(c, Qt::black)));
        swatch->setAutoRaise(true);
        swatch->setCheckable(true);
        // Only the swatch equal to the current colour starts checked. An automatic or custom
        // colour leaves none checked.
        swatch->setChecked(c == color);
        // The colour is stored on the swatch so eventFilter can read it back on hover. The
        // Automatic button has no such property and is tested first.
        swatch->setProperty("color", QVariant::fromValue(uint(c)));
        swatch->installEventFilter(this);
        connect(swatch, &QToolButton::clicked, this, [this, c] { Choose(c); });
        grid->addWidget(swatch, int(i) / kColumns, int(i) % kColumns);
        m_swatches.push_back(swatch);
    }
    layout->addLayout(grid);

    m_custom = new QPushButton(customText);
    connect(m_custom, &QPushButton::clicked, this, &CColorPalettePopup::OnCustom);
    layout->addWidget(m_custom);
    // The size is settled before the move, so the popup's top-left lands exactly on the corner.
    adjustSize();
    move(corner);
}

void CColorPalettePopup::Open() {
    show();
    // Focus is needed for Escape to reach keyPressEvent.
    setFocus();
}

void CColorPalettePopup::SetCustomColorResponder(std::function<bool(QColor&)> responder) {
    g_customResponder = std::move(responder);
}

bool CColorPalettePopup::eventFilter(QObject* watched, QEvent* event) {
    // Only Enter events before the end are used. The event always goes on to the base filter and
    // is never consumed.
    if (event->type() == QEvent::Enter && !m_bEnded) {
        if (watched == m_automatic)
            Hover(kAutomaticColor);
        else if (QVariant v = watched->property("color"); v.isValid())
            Hover(ColorRef(v.toUInt()));
    }
    return QWidget::eventFilter(watched, event);
}

void CColorPalettePopup::Hover(ColorRef color) {
    if (!m_bEnded && m_owner)
        m_owner->OnSelChange(color);
}

void CColorPalettePopup::Choose(ColorRef color) {
    if (m_bEnded)
        return;
    // The flag is set before the owner is told, because End's close() leads into hideEvent, which
    // must not cancel as well.
    m_bEnded = true;
    if (m_owner)
        m_owner->OnSelEndOK(color);
    End();
}

void CColorPalettePopup::Cancel() {
    if (m_bEnded)
        return;
    m_bEnded = true;
    // Cancel reports the colour the popup opened with, so the owner undoes any hover change.
    if (m_owner)
        m_owner->OnSelEndCancel(m_crInitial);
    End();
}

void CColorPalettePopup::End() {
    // A visible popup is closed and deleted through WA_DeleteOnClose. One already hidden, after an
    // outside click or the custom dialog, is deleted later instead.
    if (isVisible())
        close();
    else
        deleteLater();
}

void CColorPalettePopup::OnCustom() {
    QColor chosen = StoredColorToQColor(m_crInitial, Qt::white);
    bool ok;
    // The desktop's dialog is modal; the popup must not take its focus change for a click outside.
    QPointer<CColorPalettePopup> self(this);
    // The flag is set before hide(), so hideEvent sees it and does not cancel.
    m_bInCustom = true;
    hide();
    if (g_customResponder) {
        // The responder may change chosen and reports whether to accept it.
        ok = g_customResponder(chosen);
    } else {
        const QColor c = QColorDialog::getColor(chosen, m_owner ? m_owner->window() : nullptr);
        // A cancelled dialog returns an invalid colour, which ends in Cancel.
        ok = c.isValid();
        chosen = c;
    }
    if (!self)
        return;
    m_bInCustom = false;
    if (ok)
        Choose(QColorToStored(chosen));
    else
        Cancel();
}

void CColorPalettePopup::keyPressEvent(QKeyEvent* event) {
    // Escape cancels, and every other key goes to QWidget.
    if (event->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CColorPalettePopup::hideEvent(QHideEvent* event) {
    // The base handler runs first. The cancel then follows only when nothing else has ended the
    // popup.
    QWidget::hideEvent(event);
    // A popup hides itself on a click outside: that is a cancel. The custom dialog hides it on purpose.
    if (!m_bEnded && !m_bInCustom)
        Cancel();
}
