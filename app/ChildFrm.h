// The frame of every document window: opens maximised and tells the main frame to bring the tab bar in step
// after each title change.
#pragma once

#include "ChildFrame.h"

class CChildFrame : public fw::ChildFrame {
    Q_OBJECT
public:
    CChildFrame() = default;

    void PreCreateWindow(CreateStruct& cs) override;
    void OnUpdateFrameTitle() override;
};
