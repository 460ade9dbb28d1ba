/*
 * Keeps a view tied to its document and frame: unregisters itself when destroyed, finds the
 * nearest enclosing ChildFrame among its widget's parents, and repaints on update.
 */
#include "View.h"

#include "ChildFrame.h"
#include "Document.h"

#include <QWidget>

namespace fw {

View::~View() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

ChildFrame* View::GetParentFrame() {
    for (QWidget* w = GetWidget(); w; w = w->parentWidget()) {
        if (auto* frame = dynamic_cast<ChildFrame*>(w))
            return frame;
    }
    return nullptr;
}

void View::OnUpdate(View*, long) {
    if (QWidget* w = GetWidget())
        w->update();
}

} // namespace fw
