// A push button that shows a colour and opens our colour palette below itself. It tells its parent what
// happens through colorMessage (the ColorButtonMessage codes), each with the colour and its own id.
#pragma once

#include "SettingsRecords.h"

#include <QColor>
#include <QPushButton>
#include <QString>

class CColorPalettePopup;

class CColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit CColorButton(int id, QWidget* parent = nullptr);

    ColorRef GetColor() const { return m_crColor; }
    // Sets the colour and repaints.
    void SetColor(ColorRef color);
    int GetDlgCtrlID() const { return m_nID; }
    bool IsPopupOpen() const { return m_bPopupActive; }
    // The open palette, or null.
    CColorPalettePopup* Popup() const { return m_popup; }

    // What the palette reports.
    void OnSelChange(ColorRef color);
    void OnSelEndOK(ColorRef color);
    void OnSelEndCancel(ColorRef color);

    // The drawing of the button, also used by paintEvent.
    void DrawItem(QPainter& painter);

signals:
    void colorMessage(int message, unsigned color, int id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnClicked();

    ColorRef m_crColor = 0xFF000000u;
    QColor m_crDefaultColor;
    QString m_strDefaultText = QStringLiteral("Automatic");
    QString m_strCustomText = QStringLiteral("More Colors...");
    bool m_bPopupActive = false;
    bool m_bTrackSelection = false;
    int m_nID;
    CColorPalettePopup* m_popup = nullptr;
};

// Exchanges a button's colour with a field: saving takes the button's, showing sets it.
void DDX_ColorButton(bool saveAndValidate, CColorButton* button, ColorRef& value);
