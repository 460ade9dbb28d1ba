// Analyze > Nucleosome Positions: scored on the plot document's worker thread; the progress dialog's poll runs
// on the user-interface thread and ends with the plot window it watches.
#include "AppState.h"
#include "ChildFrame.h"
#include "DocTemplate.h"
#include "DrewPlotDoc.h"
#include "MessageBox.h"
#include "NucleosomePositioning.h"
#include "ProgressDialog.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"
#include "TarvelleView.h"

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

void CTarvelleView::OnAnalyzeNucleosomePositions() {
    CTarvelleDoc* doc = GetDocument();
    if (!doc)
        return;
    const bool selection = m_nSelStart != m_nSelEnd;
    std::string text = selection ? GetSelectedText() : doc->GetSequence();
    if (text.size() < kShortestText) {
        fw::MessageBox::Show(QStringLiteral("Length of sequence or\nselection must be larger\nthan 124bp."));
        return;
    }
    const int start = selection ? static_cast<int>(SelectionLow()) : 0;
    RunNucleosomeAnalysis(doc->GetTitle(), std::move(text), start);
}

void CTarvelleView::RunNucleosomeAnalysis(const QString& title, std::string text, int start) {
    CAppState& state = AppState();
    fw::DocTemplate* plotTemplate = state.m_pPlotTemplate;
    auto* plot = plotTemplate ? dynamic_cast<CDrewPlotDoc*>(plotTemplate->OpenDocumentFile(QString())) : nullptr;
    m_pPlotDoc = plot;
    if (!plot)
        return;
    plot->m_strXTitle = QStringLiteral("Dyad Position");
    plot->m_strYTitle = QStringLiteral("Probability");
    plot->SetTitle(
        NextCountedTitle(state.m_nNucleosomeCount, QStringLiteral("Nucleosome Positions - ") + BaseTitle(title)));
    plot->m_nProgress.store(0);
    m_strProgressText = QStringLiteral("Calculating..");
    plot->JoinWorker();
    plot->m_pJob = std::make_unique<NucleosomePositioning>(std::move(text), &plot->m_values, &plot->m_nProgress, start);

    QPointer<QWidget> frame;
    if (!plot->GetViews().empty())
        frame = plot->GetViews().front()->GetParentFrame();
    plot->StartNucleosomeWorker();
    // The counter is the run's own: it outlives the window when the window is closed during the run.
    const std::shared_ptr<const std::atomic<int>> progress = plot->RunProgress();
    const QString first = m_strProgressText;
    fw::ProgressDialog waiting(window(), first, kNucleosomePollPeriod,
                               [frame, progress, first] { return NucleosomeProgressCallback(frame, progress, first); });
    waiting.Run();
}
