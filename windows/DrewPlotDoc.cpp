/*
 * The plot document holds float values with axis titles and runs nucleosome positioning on a
 * worker thread. StartNucleosomeWorker moves the prepared job into a shared run that only the
 * thread writes. When the thread ends it posts TakeOverRun to the UI thread, which joins the
 * worker and moves values, progress and the job back into the document. Clearing or destroying the
 * document detaches the run by nulling its owner, so a late completion finds no document. Saving
 * writes either a metafile through the renderer or the values as text, one per line.
 */
#include "DrewPlotDoc.h"

#include "AtomicFile.h"
#include "FailureBoundary.h"
#include "ParallelTeam.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

#include <algorithm>
#include <charconv>

namespace {

const QString kDefaultXTitle = QStringLiteral("X-axis");
const QString kDefaultYTitle = QStringLiteral("Y-axis");
constexpr int kMaxFileName = 260;

} // namespace

CDrewPlotDoc::CDrewPlotDoc() : m_strXTitle(kDefaultXTitle), m_strYTitle(kDefaultYTitle) {}

CDrewPlotDoc::~CDrewPlotDoc() {
    // Detaches rather than joins, so closing does not wait for the computation.
    LetGoOfRun();
}

void CDrewPlotDoc::JoinWorker() {
    // Waits for the thread and takes its result at once instead of through the queued callback.
    if (m_pRun)
        TakeOverRun();
}

void CDrewPlotDoc::LetGoOfRun() {
    if (m_pRun) {
        // The queued callback checks owner, so clearing it first means a completion posted later
        // reaches no document. The thread keeps the run alive through its own shared pointer.
        m_pRun->owner = nullptr;
        m_pRun.reset();
    }
    m_pWorker.reset(); // releases the thread
}

void CDrewPlotDoc::DeleteContents() {
    LetGoOfRun();
    m_strXTitle = kDefaultXTitle;
    m_strYTitle = kDefaultYTitle;
    // -1 means every value counts as a point.
    m_nPointCount = -1;
    // Swapping with an empty vector also frees the capacity.
    FloatValues().swap(m_values);
}

void CDrewPlotDoc::SetModifiedFlag(bool) {
    // The argument is ignored: the plot never shows as modified, and any " *" is stripped from the
    // title.
    fw::Document::SetModifiedFlag(false);
    QString title = GetTitle();
    if (title.contains(QStringLiteral(" *"))) {
        title.remove(QStringLiteral(" *"));
        SetTitle(title);
    }
}

bool CDrewPlotDoc::OnOpenDocument(const QString&) {
    // Plots cannot be opened from files.
    return false;
}

int CDrewPlotDoc::PointCount() const {
    const int all = static_cast<int>(std::min<std::size_t>(m_values.size(), INT_MAX));
    // With 10 values, a count of 7 gives 7, -1 gives 10, and 12 gives 10.
    return m_nPointCount < 0 ? all : std::min(m_nPointCount, all);
}

void CDrewPlotDoc::SetAxes(const QString& xTitle, const QString& yTitle, std::int64_t firstX) {
    m_strXTitle = xTitle;
    m_strYTitle = yTitle;
    m_nFirstX = firstX;
}

void CDrewPlotDoc::SetValues(FloatValues values) {
    m_values = std::move(values);
}

void CDrewPlotDoc::SetNucleosomeJob(std::string text, int start) {
    m_nProgress.store(0);
    // Until a run starts, the job writes straight into the document's values and progress.
    m_pJob = std::make_unique<NucleosomePositioning>(std::move(text), &m_values, &m_nProgress, start);
}

bool CDrewPlotDoc::StartNucleosomeWorker() {
    // False when no job is set or a run is in progress. TakeOverRun hands the job back, so it can
    // be started again.
    if (!m_pJob || IsWorkerRunning())
        return false;
    auto run = std::make_shared<NucleosomeRun>();
    run->job = std::move(m_pJob);
    // The job writes into the run, never into the document, which may be closed before the job ends.
    run->job->scores = &run->values;
    run->job->progress = &run->progress;
    run->owner = this;
    auto worker = std::make_unique<fw::WorkerThread>();
    try {
        // The thread captures the run by shared pointer, so the run outlives the document when the
        // document closes first.
        worker->Start([run] {
            NucleosomeThreadProc(*run);
            // The scores reach the document on the UI thread, and only while the window is open.
            if (QCoreApplication* app = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(
                    app,
                    [run] {
                        // Outside any command: the plot's scores pass the boundary that reports running out.
                        if (CDrewPlotDoc* owner = run->owner)
                            fw::RunGuarded(QStringLiteral("showing the nucleosome positions"),
                                           [owner] { owner->TakeOverRun(); });
                    },
                    Qt::QueuedConnection);
            }
        });
    } catch (...) {
        // No thread for the run: the job comes back and the document is as it was.
        m_pJob = std::move(run->job);
        // Points the job back at the document's storage before rethrowing.
        m_pJob->scores = &m_values;
        m_pJob->progress = &m_nProgress;
        throw;
    }
    // Stored only after the thread has started.
    m_pRun = run;
    m_pWorker = std::move(worker);
    return true;
}

void CDrewPlotDoc::NucleosomeThreadProc(NucleosomeRun& run) {
    bool ok = false;
    try {
        ok = run.job->Compute();
    } catch (...) {
        // Out of memory: the plot stays empty and the run still ends.
        run.values.clear();
        ok = false;
    }
    run.ok = ok;
    // Forced to 100 so watchers see the end even when the computation failed early.
    if (run.progress.load() < 100)
        run.progress.store(100);
}

std::shared_ptr<const std::atomic<int>> CDrewPlotDoc::RunProgress() const {
    // An aliasing pointer: it shares ownership of the whole run but points at its counter, so the
    // counter stays valid after the document lets go.
    return m_pRun ? std::shared_ptr<const std::atomic<int>>(m_pRun, &m_pRun->progress) : nullptr;
}

void CDrewPlotDoc::TakeOverRun() {
    // m_pRun is emptied first; the local copy keeps the run alive through the join.
    const std::shared_ptr<NucleosomeRun> run = std::move(m_pRun);
    run->owner = nullptr;
    // The join comes before any read of the run's values, so the thread's writes are complete.
    m_pWorker->Join();
    m_pWorker.reset();
    m_values = std::move(run->values);
    m_nProgress.store(run->progress.load());
    m_pJob = std::move(run->job);
    m_pJob->scores = &m_values;
    m_pJob->progress = &m_nProgress;
    // Point count and first X change only on success; a failed run leaves the values empty and
    // both as they were.
    if (run->ok) {
        m_nPointCount = static_cast<int>(std::min<std::uint64_t>(NucleosomeScoreCount(m_pJob->length), INT_MAX));
        m_nFirstX = NucleosomeFirstDyad(m_pJob->start);
    }
    UpdateAllViews(nullptr);
}

namespace {

void AppendValues(std::string& text, const float* values, std::size_t count) {
    // General format with 6 significant digits and CRLF: 0.1234567 becomes "0.123457\r\n". The
    // reserve is only an estimate.
    text.reserve(count * 12);
    char buffer[40];
    for (std::size_t i = 0; i < count; ++i) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(values[i]),
                                          std::chars_format::general, 6);
        text.append(buffer, result.ptr);
        text.append("\r\n");
    }
}

} // namespace

std::string CDrewPlotDoc::ValuesText(std::span<const float> values) {
    // Long plots are formatted in a few pieces at once on the thread team; the pieces join in order.
    constexpr std::size_t kPiece = 1 << 20;
    // One piece per 2^20 values, from 1 to 4. 3,500,000 values make 3 pieces of 1,166,667, the
    // last one 1,166,666. Under 2^20 values, or none, there is one piece.
    const std::size_t pieces = std::clamp<std::size_t>(values.size() / kPiece, 1, 4);
    std::vector<std::string> parts(pieces);
    const std::size_t each = (values.size() + pieces - 1) / pieces;
    auto format = [&](std::size_t k) {
        // Clamped so a trailing piece may be short or empty.
        const std::size_t from = std::min(values.size(), k * each);
        AppendValues(parts[k], values.data() + from, std::min(values.size(), from + each) - from);
    };
    // Each task writes only its own part, and the parts are joined only after all of them finish.
    ParallelFor(static_cast<std::int64_t>(pieces), [&](std::int64_t k) { format(static_cast<std::size_t>(k)); });
    std::string text = std::move(parts[0]);
    std::size_t size = text.size();
    for (std::size_t k = 1; k < pieces; ++k)
        size += parts[k].size();
    text.reserve(size);
    for (std::size_t k = 1; k < pieces; ++k)
        text += parts[k];
    return text;
}

bool CDrewPlotDoc::IsMetafilePath(const QString& path) {
    const qsizetype dot = path.lastIndexOf('.');
    // The text after the last dot, compared without case. A path with no dot is compared whole.
    const QString extension = dot < 0 ? path : path.mid(dot + 1);
    return extension.compare(QLatin1String("emf"), Qt::CaseInsensitive) == 0;
}

bool CDrewPlotDoc::OnSaveDocument(const QString& path) {
    std::string bytes;
    if (IsMetafilePath(path)) {
        // A window lays the plot out for its width first; written as it is drawn, a long plot's metafile is
        // never whole in memory.
        UpdateAllViews(nullptr, kPlotHintLayOutForSave);
        const bool ok = m_renderer.SaveMetafile(QFile::encodeName(path).toStdString());
        SetModifiedFlag(false);
        return ok;
    } else {
        // Text saves are refused while the worker runs; metafile saves are not.
        if (IsWorkerRunning())
            return false; // the values are still being written
        bytes = ValuesText(m_values);
    }
    const bool ok = WriteFileAtomically(QFile::encodeName(path).toStdString(), bytes);
    // Cleared even when the write failed.
    SetModifiedFlag(false);
    return ok;
}

fw::SaveRequest CDrewPlotDoc::GetSaveRequest(bool) const {
    fw::SaveRequest request;
    request.filters = {QStringLiteral("Enhanced Metafile (*.emf)"), QStringLiteral("Text file (*.txt)")};
    request.defaultSuffix = QStringLiteral("emf");
    // Always asks for a file, offers metafile first, and proposes the title cut to 260 characters.
    request.proposedName = GetTitle().left(kMaxFileName);
    request.alwaysAsk = true;
    request.addToRecentFiles = false;
    return request;
}
