#include "WindowTemplates.h"

#include "AlignDoc.h"
#include "AlignView.h"
#include "AppState.h"
#include "Application.h"
#include "DocTemplate.h"
#include "DrewPlotDoc.h"
#include "DrewPlotView.h"
#include "ResourceIds.h"
#include "Resources.h"
#include "ResultDoc.h"
#include "ResultView.h"

namespace {

template <class Doc, class View>
std::unique_ptr<fw::DocTemplate> MakeTemplate(int resourceId, const std::function<fw::ChildFrame*()>& makeFrame) {
    fw::DocTemplate::Classes classes;
    classes.document = [] { return std::make_unique<Doc>(); };
    classes.frame = makeFrame;
    classes.view = [] { return new View; };
    return std::make_unique<fw::DocTemplate>(resourceId, fw::LoadString(resourceId), std::move(classes));
}

} // namespace

void RegisterWindowTemplates(fw::Application& app, const std::function<fw::ChildFrame*()>& makeFrame) {
    CAppState& state = AppState();
    state.m_pPlotTemplate = app.AddDocTemplate(MakeTemplate<CDrewPlotDoc, CDrewPlotView>(IDR_PLOTTYPE, makeFrame));
    state.m_pResultTemplate = app.AddDocTemplate(MakeTemplate<CResultDoc, CResultView>(IDR_RESULTTYPE, makeFrame));
    state.m_pAlignTemplate = app.AddDocTemplate(MakeTemplate<CAlignDoc, CAlignView>(IDR_RESULTTYPE, makeFrame));
}

CResultDoc* OpenResultWindow() {
    fw::DocTemplate* result = AppState().m_pResultTemplate;
    if (!result)
        return nullptr;
    return dynamic_cast<CResultDoc*>(result->OpenDocumentFile(QString()));
}
