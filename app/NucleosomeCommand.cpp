// Analyze > Nucleosome Positions: scored on the plot document's worker thread; the progress dialog's poll runs
// on the user-interface thread and ends with the plot window it watches.
#include "SequenceCommands.h"

#include "AppState.h"
#include "ChildFrame.h"
#include "DrewPlotDoc.h"
#include "MemoryMessages.h"
#include "MessageBox.h"
#include "ProgressDialog.h"
#include "ResourceIds.h"
#include "TarvelleView.h"
#include "WindowTemplates.h"

#include <QPointer>

#include <atomic>
#include <chrono>
#include <memory>
#include <utility>

namespace {

constexpr std::chrono::milliseconds kNucleosomePollPeriod{250};
constexpr std::size_t kShortestText = 125;

// The poll: the percentage while the counter is below 100, then "Done !!" and 100; a plot window that has
// gone ends the dialog at once, while its run ends out of sight.
fw::ProgressState NucleosomeProgressCallback(const QPointer<QWidget>& frame,
                                             const std::shared_ptr<const std::atomic<int>>& progress,
                                             const QString& text) {
    if (!frame || !progress)
        return {text, 100, true};
    const int counter = progress->load();
    if (counter < 100)
        return {text, counter, false};
    return {QStringLiteral("Done !!"), 100, true};
}

} // namespace

void RegisterNucleosomeCommand(CTarvelleView& view) {
    // The document rules when it is enabled.
    view.OnCommand(ID_ANALYZE_NUCLEOSOME_POSITIONS, [&view] {
        if (const std::optional<SequenceCommand> command = view.Command())
            AnalyzeNucleosomePositions(*command);
    });
}

void AnalyzeNucleosomePositions(const SequenceCommand& command) {
    const bool selection = command.selection.Any();
    const std::string& sequence = command.doc.GetSequence();
    const std::uint64_t length = selection ? command.selection.TextLength(sequence.size()) : sequence.size();
    if (length < kShortestText) {
        fw::MessageBox::Show(QStringLiteral("Length of sequence or\nselection must be larger\nthan 124bp."));
        return;
    }
    const std::uint64_t need = NucleosomeRunNeed(length);
    if (!RoomForResult(need))
        return;
    // A copy that finds no memory has made nothing yet: the command's boundary reports it.
    std::string text = selection ? command.selection.Text(sequence) : sequence;
    const int start = selection ? static_cast<int>(command.selection.Low()) : 0;
    CDrewPlotDoc* plot = OpenPlotWindow({.title = {.kind = QStringLiteral("Nucleosome Positions - "),
                                                   .sequenceTitle = command.doc.GetTitle(),
                                                   .counter = &AppState().m_nNucleosomeCount},
                                         .xTitle = QStringLiteral("Dyad Position"),
                                         .yTitle = QStringLiteral("Probability")});
    if (!plot)
        return;
    const QString first = QStringLiteral("Calculating..");
    plot->JoinWorker();
    plot->SetNucleosomeJob(std::move(text), start);

    QPointer<QWidget> frame;
    if (!plot->GetViews().empty())
        frame = plot->GetViews().front()->GetParentFrame();
    try {
        plot->StartNucleosomeWorker();
    } catch (...) {
        // A worker that cannot start leaves no empty window behind; the command's boundary reports it.
        plot->OnCloseDocument();
        throw;
    }
    // The counter is the run's own: it outlives the window when the window is closed during the run.
    const std::shared_ptr<const std::atomic<int>> progress = plot->RunProgress();
    fw::ProgressDialog waiting(command.parent ? command.parent->window() : nullptr, first, kNucleosomePollPeriod,
                               [frame, progress, first] { return NucleosomeProgressCallback(frame, progress, first); });
    waiting.Run();
    // A run that could not get its memory scores nothing; its window goes, the others stay as they were.
    if (!frame)
        return;
    plot->JoinWorker();
    if (plot->GetValues().empty()) {
        plot->OnCloseDocument();
        ReportOutOfMemory(need);
    }
}
