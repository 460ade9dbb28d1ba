// The view of the plot windows; it shows an empty page until the window's content is built.
#pragma once

#include "View.h"

#include <QPainter>
#include <QWidget>

class CDrewPlotView : public QWidget, public fw::View {
public:
    CDrewPlotView() { setAutoFillBackground(false); }

    QWidget* GetWidget() override { return this; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};
