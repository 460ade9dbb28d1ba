// The sequence editor view. For now it shows the residues in plain lines; the editor proper replaces it.
#pragma once

#include "View.h"

#include <QAbstractScrollArea>

class CTarvelleDoc;

class CTarvelleView : public QAbstractScrollArea, public fw::View {
    Q_OBJECT
public:
    CTarvelleView();

    QWidget* GetWidget() override { return this; }
    CTarvelleDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender, long hint) override;
    void OnActivateView(bool active) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void UpdateScrollRange();
    void FillStatusPanes();
    int LineHeight() const;
    static constexpr int kResiduesPerLine = 80;
};
