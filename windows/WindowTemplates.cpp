#include "WindowTemplates.h"

#include "AlignDoc.h"
#include "AlignView.h"
#include "AppState.h"
#include "Application.h"
#include "DocTemplate.h"
#include "DrewPlotView.h"
#include "MemoryMessages.h"
#include "ResourceIds.h"
#include "Resources.h"
#include "ResultView.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

// Bytes per letter a window holds once filled and laid out, its copy of the text included: the growth of the
// process's peak resident size over opening and painting it, measured with bench/bench_window_memory on 2 Mb
// and 6 Mb of random DNA (protein for the profile) with the default enzymes, the larger figure of the two
// rounded up by about a fifth. Every one of them grows linearly with the length (MB here are 2^20 bytes).
constexpr double kMBPerMegabase = 1048576.0 / 1e6;
constexpr double kSiteListBytesPerLetter = 68 * kMBPerMegabase;    // measured 56.2 MB per Mb
constexpr double kTablesBytesPerLetter = 63 * kMBPerMegabase;      // measured 52.1
constexpr double kGraphicMapBytesPerLetter = 4.5 * kMBPerMegabase; // measured 3.4
constexpr double kListingBytesPerLetter = 12 * kMBPerMegabase;     // measured 9.4
constexpr double kTranslationBytesPerLetter = 13 * kMBPerMegabase; // one frame: measured 10.7
constexpr double kSixFramesBytesPerLetter = 28 * kMBPerMegabase;   // six frames: measured 22.7
constexpr double kPlotBytesPerPoint = 8 * kMBPerMegabase;          // a profile: measured 6.4 per M residues
constexpr double kNucleosomeBytesPerLetter = 8 * kMBPerMegabase;   // measured 6.4
constexpr double kScanBytesPerLetter = 48 * kMBPerMegabase;        // the hit set (measured 38.1) and the copy scanned
// What any window costs whatever its length: its frame, fonts and the bitmap of the band in sight.
constexpr std::uint64_t kWindowBytes = 8u << 20;
// A copy: the piece the renderings are written through, and the clipboard's own records.
constexpr std::uint64_t kCopyBytes = 2u << 20;
// A drawn element of a metafile (a label's text with its position, a tick, a run of plot points), and a PNG
// pixel: the bitmap it is drawn in and the encoder's output beside it. With bench/bench_result_window's Copy of a
// 10 Mb map (measured +309 MB, estimated 320 MB) and of a plot of 1 M points (+548 MB, estimated 578 MB).
constexpr std::uint64_t kMetafileBytesPerItem = 256;
constexpr std::uint64_t kPngBytesPerPixel = 5;

std::uint64_t Bytes(double perLetter, std::uint64_t length) {
    return static_cast<std::uint64_t>(perLetter * static_cast<double>(length));
}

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

std::uint64_t ResultWindowNeed(std::uint64_t length, std::uint16_t flags, bool withSites, std::int32_t frames) {
    if (!flags)
        return 0;
    std::uint64_t need = kWindowBytes;
    if (flags & kShowTranslation) { // the translation alone is laid out; each frame adds a row a line
        const double perFrame = (kSixFramesBytesPerLetter - kTranslationBytesPerLetter) / 5.0;
        return need + Bytes(kTranslationBytesPerLetter + perFrame * (std::clamp(frames, 1, 6) - 1), length);
    }
    if (flags & kShowSequenceList)
        need += Bytes(withSites ? kSiteListBytesPerLetter : kListingBytesPerLetter, length);
    if (flags & kShowTables)
        need += Bytes(kTablesBytesPerLetter, length);
    if (flags & kShowGraphicMap)
        need += Bytes(kGraphicMapBytesPerLetter, length);
    return need;
}

std::uint64_t ResultWindowsNeed(std::uint64_t length, std::uint16_t flags, bool withSites, std::int32_t frames,
                                bool separateMap) {
    if (!separateMap || !(flags & kShowGraphicMap))
        return ResultWindowNeed(length, flags, withSites, frames);
    return ResultWindowNeed(length, kShowGraphicMap, withSites) +
           ResultWindowNeed(length, static_cast<std::uint16_t>(flags & ~kShowGraphicMap), withSites);
}

std::uint64_t ResultRequestNeed(const ResultRequest& request) {
    const ResultContent& content = request.content;
    return ResultWindowsNeed(content.text.size(), content.displayFlags, content.hits != nullptr, content.frames,
                             !request.graphicMapKind.isEmpty());
}

std::uint64_t PlotWindowNeed(std::uint64_t points) {
    return kWindowBytes + Bytes(kPlotBytesPerPoint, points);
}

std::uint64_t NucleosomeRunNeed(std::uint64_t length) {
    return kWindowBytes + Bytes(kNucleosomeBytesPerLetter, length);
}

std::uint64_t SiteScanNeed(std::uint64_t length) {
    return Bytes(kScanBytesPerLetter, length);
}

std::uint64_t TextCopyNeed(std::uint64_t rtfBytes, std::uint64_t textBytes) {
    return kCopyBytes + rtfBytes + textBytes;
}

std::uint64_t PictureCopyNeed(std::uint64_t items, std::uint64_t pixels) {
    return kCopyBytes + items * kMetafileBytesPerItem + pixels * kPngBytesPerPixel;
}

CResultDoc* OpenResultWindow(const ResultRequest& request) {
    if (!RoomForResult(ResultRequestNeed(request)))
        return nullptr;
    const QString number = NextWindowNumber(request.title);
    fw::DocTemplate* results = AppState().m_pResultTemplate;
    ResultContent content = request.content;
    CResultDoc* last = nullptr;
    bool failed = false;
    // Laid out now, not at the first paint, so that a layout that runs out of memory closes its own window
    // and nothing else.
    auto open = [&](const QString& kind, std::uint16_t flags) {
        if (failed)
            return;
        content.displayFlags = flags;
        CResultDoc* doc = nullptr;
        try {
            doc = OpenWindow<CResultDoc>(results);
            if (!doc)
                return;
            doc->SetResults(content);
            doc->SetTitle(MakeWindowTitle(kind, request.title, number));
            if (CResultView* view = CResultView::Of(doc))
                view->LayOut();
            else
                doc->Renderer().LayOut();
            last = doc;
        } catch (const std::bad_alloc&) {
            failed = true;
        } catch (const std::length_error&) {
            failed = true;
        }
        if (failed) {
            if (doc)
                doc->OnCloseDocument();
            ReportOutOfMemory(ResultWindowNeed(content.text.size(), flags, content.hits != nullptr, content.frames));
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
    const std::uint64_t need = PlotWindowNeed(request.points);
    if (request.points && !RoomForResult(need))
        return nullptr;
    const QString title = MakeWindowTitle(request.title);
    CDrewPlotDoc* doc = nullptr;
    try {
        doc = OpenWindow<CDrewPlotDoc>(AppState().m_pPlotTemplate);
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
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    if (doc)
        doc->OnCloseDocument();
    ReportOutOfMemory(need);
    return nullptr;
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
