// What the plot, result and alignment views share as scrolling windows: a wheel sum of one notch (120)
// steps a page before the usual wheel scroll, the focus blanks status panes 1 to 4 (these windows hold no
// sequence), and the context menu is Copy and Save As.
#pragma once

#include <QAbstractScrollArea>

class CAnalysisScrollView : public QAbstractScrollArea {
public:
    int m_nWheelDelta = 0; // the wheel's sum since the last page step

protected:
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
