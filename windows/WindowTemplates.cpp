#include "WindowTemplates.h"

#include "AlignDoc.h"
#include "AlignView.h"
#include "AppState.h"
#include "Application.h"
#include "DocTemplate.h"
#include "DrewPlotView.h"
#include "ResourceIds.h"
#include "Resources.h"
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

// A new, visible, empty window of the template's kind; null if it made none.
template <class Doc> Doc* OpenWindow(fw::DocTemplate* docTemplate) {
    return docTemplate ? dynamic_cast<Doc*>(docTemplate->OpenDocumentFile(QString())) : nullptr;
}

} // namespace

void RegisterWindowTemplates(fw::Application& app, const std::function<fw::ChildFrame*()>& makeFrame) {
    CAppState& state = AppState();
    state.m_pPlotTemplate = app.AddDocTemplate(MakeTemplate<CDrewPlotDoc, CDrewPlotView>(IDR_PLOTTYPE, makeFrame));
    state.m_pResultTemplate = app.AddDocTemplate(MakeTemplate<CResultDoc, CResultView>(IDR_RESULTTYPE, makeFrame));
    state.m_pAlignTemplate = app.AddDocTemplate(MakeTemplate<CAlignDoc, CAlignView>(IDR_RESULTTYPE, makeFrame));
}

CResultDoc* OpenResultWindow(const ResultRequest& request) {
    const QString number = NextWindowNumber(request.title);
    fw::DocTemplate* results = AppState().m_pResultTemplate;
    ResultContent content = request.content;
    CResultDoc* last = nullptr;
    auto open = [&](const QString& kind, std::uint16_t flags) {
        content.displayFlags = flags;
        if (CResultDoc* doc = OpenWindow<CResultDoc>(results)) {
            doc->SetResults(content);
            doc->SetTitle(MakeWindowTitle(kind, request.title, number));
            last = doc;
        }
    };
    const std::uint16_t flags = request.content.displayFlags;
    if (request.graphicMapKind.isEmpty()) {
        open(request.title.kind, flags);
        return last;
    }
    if (flags & kShowGraphicMap)
        open(request.graphicMapKind, kShowGraphicMap);
    if (const auto rest = static_cast<std::uint16_t>(flags & ~kShowGraphicMap))
        open(request.title.kind, rest);
    return last;
}

CDrewPlotDoc* OpenPlotWindow(const PlotRequest& request) {
    const QString title = MakeWindowTitle(request.title);
    CDrewPlotDoc* doc = OpenWindow<CDrewPlotDoc>(AppState().m_pPlotTemplate);
    if (!doc)
        return nullptr;
    doc->SetAxes(request.xTitle, request.yTitle, request.firstX);
    doc->SetTitle(title);
    if (request.fill) {
        FloatValues values;
        request.fill(values);
        doc->SetValues(std::move(values));
        doc->UpdateAllViews(nullptr);
    }
    return doc;
}

CAlignDoc* OpenAlignWindow(AlignRequest request) {
    CAlignDoc* doc = OpenWindow<CAlignDoc>(AppState().m_pAlignTemplate);
    if (!doc)
        return nullptr;
    doc->SetTitle(MakeWindowTitle(request.title));
    doc->ApplyAlignOptions();
    doc->SetInput(std::move(request.texts), std::move(request.names), request.type, std::move(request.progress));
    return doc;
}
