// The view of the result windows; it shows an empty page until the window's content is built.
#pragma once

#include "View.h"

#include <QPainter>
#include <QWidget>

class CResultView : public QWidget, public fw::View {
public:
    CResultView() { setAutoFillBackground(false); }

    QWidget* GetWidget() override { return this; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};
