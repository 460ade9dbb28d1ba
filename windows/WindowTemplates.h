// The result, plot and alignment windows' document templates, registered by the windows themselves so
// the application only asks for them and stores the templates in the shared state.
#pragma once

#include <functional>

namespace fw {
class Application;
class ChildFrame;
} // namespace fw

// Adds the plot, result and alignment templates (in that order, after the sequence template) to the
// application and keeps them in AppState()'s m_pPlotTemplate, m_pResultTemplate and m_pAlignTemplate.
// Each window is framed by what makeFrame returns.
void RegisterWindowTemplates(fw::Application& app, const std::function<fw::ChildFrame*()>& makeFrame);
// A new, visible, empty result window from the result template; null if it made none.
class CResultDoc;
CResultDoc* OpenResultWindow();
