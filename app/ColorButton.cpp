/*
 * Implements the colour button: it paints a bevel holding a colour box, an etched divider and a
 * down arrow, and a click opens a CColorPalettePopup below it. The popup calls back OnSelChange
 * while the pointer moves over colours, then either OnSelEndOK or OnSelEndCancel. Each of these
 * updates m_crColor and m_bPopupActive and emits colorMessage codes tagged with m_nID. While
 * m_bPopupActive is set, the button is drawn sunken and focused. DDX_ColorButton moves the colour
 * between a field and the button.
 */
#include "ColorButton.h"

#include "ColorPalettePopup.h"
#include "OptionsIds.h"
#include "StoredColor.h"

#include <QApplication>
#include <QPainter>
#include <QPolygon>
#include <QStyleOptionButton>

namespace {
// The edge of a sunken or raised frame, in pixels.
constexpr int kEdge = 2;
} // namespace

CColorButton::CColorButton(int id, QWidget* parent)
    : QPushButton(parent), m_crDefaultColor(QApplication::palette().color(QPalette::Dark)), m_nID(id) {
    // Without auto-default, a dialog does not make this button its Enter target while it has
    // focus.
    setAutoDefault(false);
    setMinimumSize(60, 22);
    connect(this, &QPushButton::clicked, this, &CColorButton::OnClicked);
}

void CColorButton::SetColor(ColorRef color) {
    m_crColor = color;
    update();
}

void CColorButton::OnClicked() {
    m_bPopupActive = true;
    // The popup is a top-level window, so the button's bottom-left corner is mapped to screen
    // coordinates.
    const QPoint corner = mapToGlobal(QPoint(0, height()));
    m_popup = new CColorPalettePopup(corner, m_crColor, this, m_strDefaultText, m_strCustomText);
    // The popup deletes itself when it ends, and clearing m_popup then makes Popup() return null.
    connect(m_popup, &QObject::destroyed, this, [this] { m_popup = nullptr; });
    update();
    // DROPDOWN is sent before the popup opens, so the parent hears of it before any hover message.
    emit colorMessage(WM_COLOR_DROPDOWN, m_crColor, m_nID);
    m_popup->Open();
}

void CColorButton::OnSelEndOK(ColorRef color) {
    const ColorRef old = m_crColor;
    m_crColor = color;
    m_bPopupActive = false;
    update();
    emit colorMessage(WM_COLOR_CLOSEUP, color, m_nID);
    // The order is CLOSEUP, then SELENDOK, then SELCHANGE, and SELCHANGE is sent only if the
    // chosen colour differs from the one held before. Choosing the colour already shown sends only
    // the first two.
    emit colorMessage(WM_COLOR_SELENDOK, color, m_nID);
    if (color != old)
        emit colorMessage(WM_COLOR_SELCHANGE, color, m_nID);
}

void CColorButton::OnSelEndCancel(ColorRef color) {
    m_bPopupActive = false;
    // The popup passes back the colour it opened with, so cancelling replaces any colour a hover
    // shows.
    m_crColor = color;
    update();
    emit colorMessage(WM_COLOR_CLOSEUP, color, m_nID);
    emit colorMessage(WM_COLOR_SELENDCANCEL, color, m_nID);
}

void CColorButton::OnSelChange(ColorRef color) {
    // m_bTrackSelection starts false, so hovering only reports the colour and the box keeps
    // showing the old one.
    if (m_bTrackSelection) {
        m_crColor = color;
        update();
    }
    emit colorMessage(WM_COLOR_SELCHANGE, color, m_nID);
}

void CColorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawItem(painter);
}

void CColorButton::DrawItem(QPainter& painter) {
    // The button looks pressed while the mouse holds it down or while its popup is open.
    const bool pushed = isDown() || m_bPopupActive;
    const bool enabled = isEnabled();

    QStyleOptionButton option;
    option.initFrom(this);
    option.state =
        (enabled ? QStyle::State_Enabled : QStyle::State_None) | (pushed ? QStyle::State_Sunken : QStyle::State_Raised);
    if (hasFocus() || m_bPopupActive)
        option.state |= QStyle::State_HasFocus;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    QRect rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // Pressed contents shift one pixel right and down, matching the sunken bevel.
    if (pushed)
        rect.translate(1, 1);
    if (hasFocus() || m_bPopupActive) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    // With kEdge at 2, the contents lose two pixels on each side.
    rect.adjust(kEdge, kEdge, -kEdge, -kEdge);

    // The down-pointing triangle at the right.
    const int r = rect.right() - kEdge / 2;
    const int m = (rect.top() + rect.bottom()) / 2;
    const QColor arrow = enabled ? QColor(Qt::black) : palette().color(QPalette::Disabled, QPalette::WindowText);
    painter.setPen(arrow);
    painter.setBrush(arrow);
    // With r = right - 1, the points (r-4, m-1), (r, m-1) and (r-2, m+1) make an arrow five pixels
    // wide and three high, centred on the middle row m.
    painter.drawPolygon(QPolygon({QPoint(r - 4, m - 1), QPoint(r, m - 1), QPoint(r - 2, m + 1)}));

    // The etched edge between the colour and the triangle.
    rect.setRight(r - 4 - kEdge / 2);
    // The colour area now ends at r - 5. A dark line one pixel in from that end and a light line
    // on it draw the etched divider.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(rect.right() - 1, rect.top(), rect.right() - 1, rect.bottom());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());

    QRect area = rect;
    // The colour box stops kEdge*2+1 = 5 pixels short of the divider.
    area.setRight(rect.right() - (kEdge * 2 + 1));
    // A disabled button shows no colour box, only its frame, its arrow and its divider.
    if (!enabled)
        return;
    painter.setPen(Qt::black);
    painter.setBrush(StoredColorToQColor(m_crColor, m_crDefaultColor));
    // Shrinking by one pixel keeps the black outline inside area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

// Save reads the button's colour into value, and show sets the button from value and repaints.
void DDX_ColorButton(bool saveAndValidate, CColorButton* button, ColorRef& value) {
    if (saveAndValidate)
        value = button->GetColor();
    else
        button->SetColor(value);
}
