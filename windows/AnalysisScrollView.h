// What the plot, result and alignment views share as scrolling windows: a wheel sum of one notch (120)
// steps a page before the usual wheel scroll, and the context menu is Copy and Save As. (These windows hold
// no sequence: the main frame blanks status panes 1 to 4 whenever one of them is activated.)
#pragma once

#include <QAbstractScrollArea>

class CAnalysisScrollView : public QAbstractScrollArea {
public:
    int m_nWheelDelta = 0; // the wheel's sum since the last page step

protected:
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
