// The colour button's palette: a popup of swatches with "Automatic" and "More Colors..." (the desktop's
// colour dialog). It tells its button the colour under the pointer, then exactly one of chosen or
// cancelled (with the colour to restore), and deletes itself. Escape or a click outside cancels.
#pragma once

#include "SettingsRecords.h"

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class CColorButton;
class QAbstractButton;

class CColorPalettePopup : public QWidget {
    Q_OBJECT
public:
    // At the screen point (the button's bottom-left) with the colour the button shows now.
    CColorPalettePopup(const QPoint& corner, ColorRef color, CColorButton* owner, const QString& defaultText,
                       const QString& customText);

    void Open();
    // The palette's colours, in grid order.
    static const std::vector<ColorRef>& Colors();
    // The swatch of a grid index, the "Automatic" and "More Colors..." buttons (for tests).
    QAbstractButton* Swatch(int index) const { return m_swatches.at(std::size_t(index)); }
    QAbstractButton* AutomaticButton() const { return m_automatic; }
    QAbstractButton* CustomButton() const { return m_custom; }

    // Tests answer the desktop's colour dialog: true with the colour chosen.
    static void SetCustomColorResponder(std::function<bool(QColor&)> responder);

    void Choose(ColorRef color);
    void Cancel();
    void Hover(ColorRef color);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void End();
    void OnCustom();

    CColorButton* m_owner;
    ColorRef m_crInitial;
    std::vector<QAbstractButton*> m_swatches;
    QAbstractButton* m_automatic;
    QAbstractButton* m_custom;
    bool m_bEnded = false;
    bool m_bInCustom = false;
};
