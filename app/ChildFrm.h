// The frame of every document window: opens visible and maximised, and after each title change brings the
// main window's title and tab bar in step.
#pragma once

#include "ChildFrame.h"

#include <QString>

class CChildFrame : public fw::ChildFrame {
    Q_OBJECT
public:
    CChildFrame();

    void PreCreateWindow(CreateStruct& cs) override;
    void OnUpdateFrameTitle() override;

    // Options: modal sheets over the active view, whatever kind of window is active.
    void OnOptionsEditor();
    void OnOptionsAnalysis();
    void OnOptionsResultDisplay();
    void OnOptionsAlignment();

    // The status text the alignment worker writes and its progress dialog shows; empty when the frame is
    // made. The text itself lives with the run's shared progress, which outlives the frame.
    QString* m_strStatus = nullptr;

protected:
    void moveEvent(QMoveEvent* event) override;
};
