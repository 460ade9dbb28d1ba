// The result, plot and alignment windows: their document templates, registered by the windows themselves so
// the application only asks for them, and one opener per kind of window. An opener makes the window from its
// template, fills it from a request of named fields and gives it its title; the title rule (the sequence's
// name without its extension, the kind's window counter) lives here only.
#pragma once

#include "DrewPlotDoc.h"
#include "ResultDoc.h"
#include "WindowTitle.h"

#include <QString>

#include <cstdint>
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
// takes its number). Each window is laid out before this returns. When the windows would need more memory
// than the machine has available, says so and opens none (and takes no number); an allocation that fails
// anyway while one is filled or laid out is reported, and that window closed.
CResultDoc* OpenResultWindow(const ResultRequest& request);

// A plot window with its axes; fill computes its values straight into the document's list.
struct PlotRequest {
    WindowTitle title{};
    QString xTitle{};
    QString yTitle{};
    std::int64_t firstX = 0;
    std::function<void(FloatValues&)> fill{};
    std::uint64_t points = 0; // the values fill makes, for the memory check; 0 checks nothing
};
// Null, after saying so, when the values and the window would need more memory than is available or when an
// allocation fails while fill runs (the window is then closed).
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

// What a window takes once filled and laid out, from per-letter figures measured with
// bench/bench_window_memory, with a margin. A result window of length letters with the display flags (a site
// map when withSites), a plot of that many points, and one nucleosome run with its plot.
std::uint64_t ResultWindowNeed(std::uint64_t length, std::uint16_t flags, bool withSites, std::int32_t frames = 1);
// The windows of one request together, as OpenResultWindow opens them: with separateMap (a graphic-map title
// given), the graphic map in a window of its own. A command that checks before it has the request's text asks
// this with the length it will give.
std::uint64_t ResultWindowsNeed(std::uint64_t length, std::uint16_t flags, bool withSites, std::int32_t frames,
                                bool separateMap);
std::uint64_t ResultRequestNeed(const ResultRequest& request);
std::uint64_t PlotWindowNeed(std::uint64_t points);
std::uint64_t NucleosomeRunNeed(std::uint64_t length);
// The hit set of a restriction or factor scan of length letters.
std::uint64_t SiteScanNeed(std::uint64_t length);
// What Edit > Copy of a window takes: its RTF and text, each made once in the buffer the clipboard keeps, with
// the piece being written; or a picture of about `items` drawn elements as a metafile, with a PNG of `pixels`.
std::uint64_t TextCopyNeed(std::uint64_t rtfBytes, std::uint64_t textBytes);
std::uint64_t PictureCopyNeed(std::uint64_t items, std::uint64_t pixels);
