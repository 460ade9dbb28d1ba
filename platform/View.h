// A view: a widget that shows a document. The widget class derives from a QWidget (or QAbstractScrollArea)
// and from this.
#pragma once

#include "CommandTarget.h"

class QWidget;

namespace fw {

class ChildFrame;
class Document;

class View : public CommandTarget {
public:
    View() = default;
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Document* GetDocument() const { return m_pDocument; }
    virtual QWidget* GetWidget() = 0;
    ChildFrame* GetParentFrame();

    // Called once, after the frame is made and before it shows.
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0); }
    // The document changed; the default repaints.
    virtual void OnUpdate(View* sender, long hint);
    // The view's frame became, or stopped being, the active one.
    virtual void OnActivateView(bool active) { (void)active; }

private:
    friend class Document;
    Document* m_pDocument = nullptr;
};

} // namespace fw
