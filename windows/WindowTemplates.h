// The result, plot and alignment windows: their document templates, registered by the windows themselves so
// the application only asks for them, and one opener per kind of window. An opener makes the window from its
// template, fills it from a request of named fields and gives it its title; the title rule (the sequence's
// name without its extension, the kind's window counter) lives here only.
#pragma once

#include "DrewPlotDoc.h"
#include "ResultDoc.h"
#include "WindowTitle.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {
class Application;
class ChildFrame;
} // namespace fw
class CAlignDoc;
struct AlignProgress;

// Adds the plot, result and alignment templates (in that order, after the sequence template) to the
// application and keeps them in AppState()'s m_pPlotTemplate, m_pResultTemplate and m_pAlignTemplate.
// Each window is framed by what makeFrame returns.
void RegisterWindowTemplates(fw::Application& app, const std::function<fw::ChildFrame*()>& makeFrame);

// A result window. With a graphic-map title and the graphic-map flag among the display flags, the graphic
// map opens in a window of its own under that title, the other flags in the second window; both take the
// same number.
struct ResultRequest {
    WindowTitle title{};
    QString graphicMapKind{};
    ResultContent content{};
};
// The last window opened; null when none was made (a request with no display flags opens none but still
// takes its number).
CResultDoc* OpenResultWindow(const ResultRequest& request);

// A plot window with its axes; fill computes its values straight into the document's list.
struct PlotRequest {
    WindowTitle title{};
    QString xTitle{};
    QString yTitle{};
    std::int64_t firstX = 0;
    std::function<void(FloatValues&)> fill{};
};
CDrewPlotDoc* OpenPlotWindow(const PlotRequest& request);

// An alignment window over the chosen sequences of one type, with the user's alignment options read now; its
// worker is not started yet.
struct AlignRequest {
    WindowTitle title{};
    std::vector<std::string> texts{};
    std::vector<QString> names{};
    char type = 0;
    std::shared_ptr<AlignProgress> progress{};
};
CAlignDoc* OpenAlignWindow(AlignRequest request);
