/*
 * Runs one alignment per document and keeps its result for the window. ApplyAlignOptions and
 * SetInput fill m_engine, then StartWorker moves the engine into a shared AlignRun and starts the
 * worker. The worker aligns, blanks end gaps and computes marks, then queues TakeOverRun to the UI
 * thread. TakeOverRun, also reached through JoinWorker, moves the engine and marks back, sets the
 * row figures and repaints the views. While a run is out, m_run is set and m_engine is a fresh
 * engine; letting go clears the run's owner so that the queued takeover does nothing.
 */
#include "AlignDoc.h"

#include "AppState.h"
#include "AtomicFile.h"
#include "CommandIds.h"
#include "FailureBoundary.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <exception>

std::string ProteinMatrixName(int index) {
    switch (index) {
    case 0:
        return "blosum";
    case 1:
        return "pam";
    case 2:
        return "gonnet";
    case 3:
        return "id";
    default:
        return {};
    }
}

CAlignDoc::CAlignDoc() {
    OnCommand(fw::ID_FILE_SAVE, [this] { DoFileSave(); });
}

// Does not wait for the worker: the run keeps going on its own AlignRun, and its cleared owner
// keeps the result away from the destroyed document.
CAlignDoc::~CAlignDoc() {
    LetGoOfRun();
}

// Gap opening is widened to float and feeds the DNA and protein settings alike, as does gap
// extension; the DNA matrix is "iub" for option 0 and "simple" for any other value.
void CAlignDoc::ApplyAlignOptions() {
    const AlignOptions& options = AppState().GetAlignOptions();
    m_engine.m_dnaGapOpen = static_cast<float>(options.gapOpening);
    m_engine.m_proteinGapOpen = static_cast<float>(options.gapOpening);
    m_engine.m_dnaGapExtend = options.gapExtension;
    m_engine.m_proteinGapExtend = options.gapExtension;
    m_engine.m_divergenceCutoff = options.delayDivergent;
    m_engine.m_transitionWeight = options.dnaTransitionWeight;
    // The switches are the engine's off-flags as they are: a set switch turns that penalty off.
    m_engine.m_noResidueSpecificPenalties = options.residueSpecificPenalty != 0;
    m_engine.m_noHydrophilicPenalties = options.hydrophilicPenalty != 0;
    m_engine.m_hydrophilicResidues = AppState().m_strHydrophilicResidues.toLatin1().toStdString();
    m_engine.m_gapSeparation = options.gapSeparationDistance;
    m_engine.m_endGapSeparation = options.endGapSeparation != 0;
    m_engine.m_dnaMatrix = options.dnaMatrix == 0 ? "iub" : "simple";
    m_engine.m_proteinMatrix = ProteinMatrixName(options.proteinMatrix);
}

// The count is read before texts is moved from; types 'D', 'G' and 'R' count as nucleotide, and
// any other, 0 included, as protein.
void CAlignDoc::SetInput(std::vector<std::string> texts, std::vector<QString> names, char type,
                         std::shared_ptr<AlignProgress> progress) {
    m_type = type;
    m_progress = std::move(progress);
    m_engine.m_inputCount = static_cast<int>(texts.size());
    m_engine.m_input = std::move(texts);
    m_engine.m_isNucleotide = type == 'D' || type == 'G' || type == 'R';
    m_sequenceNames = std::move(names);
}

void CAlignDoc::StartWorker() {
    // A previous run is joined first, so its result is taken over before m_run is replaced.
    JoinWorker();
    auto run = std::make_shared<AlignRun>();
    const AlignOptions& options = AppState().GetAlignOptions();
    run->identicalThreshold = options.identicalThreshold;
    run->conservedThreshold = options.conservedThreshold;
    run->type = m_type;
    run->progress = m_progress;
    // The worker gets the engine and the document a fresh one, so the two threads never share an
    // engine; until takeover, GetEngine shows an empty engine.
    run->engine = std::move(m_engine);
    m_engine = CAlignEngine();
    run->engine.AttachProgress(m_progress);
    // owner is read and cleared only on the UI thread (the queued lambda, TakeOverRun and
    // LetGoOfRun); that is how a closed document is kept from receiving the result.
    run->owner = this;
    try {
        m_worker.Start([run] { AlignThreadProc(run); });
    } catch (...) {
        // No thread for the run: the engine comes back and the document is as it was.
        m_engine = std::move(run->engine);
        throw;
    }
    // m_run is set only once the thread has started, so IsWorkerRunning never reports a run that
    // has no thread.
    m_run = run;
    m_runFinished = false;
}

int CAlignDoc::AlignThreadProc(const std::shared_ptr<AlignRun>& run) {
    RunAlignment(*run);
    // The result reaches the document on the UI thread, and only while the window is open: the view
    // repaints the rows once it sees the run taken over.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // The lambda holds its own copy of the shared run, so the run outlives the document when
        // the window closes before the queued call executes.
        QMetaObject::invokeMethod(
            app,
            [run] {
                // Laying the rows out for the window grows with the alignment: outside any command, it passes
                // the boundary that reports running out.
                if (CAlignDoc* owner = run->owner)
                    fw::RunGuarded(QStringLiteral("showing the alignment"), [owner] { owner->TakeOverRun(); });
            },
            Qt::QueuedConnection);
    }
    return 0;
}

void CAlignDoc::RunAlignment(AlignRun& run) {
    try {
        // FinishRun sits inside the try as well, so a throw while marking also ends as a failed
        // run.
        FinishRun(run, run.engine.Run());
    } catch (const std::exception& error) {
        // Out of memory while aligning or marking: a failed run, never an ended program.
        FinishRun(run, false);
        // The error text replaces the status, and the done value below is stored on success and
        // failure alike, so the progress display always stops.
        if (run.progress)
            run.progress->statusText.Set(error.what());
    }
    if (run.progress)
        run.progress->counter.store(AlignProgress::kDone);
}

void CAlignDoc::FinishRun(AlignRun& run, bool aligned) {
    CAlignEngine& engine = run.engine;
    run.failed = !aligned;
    // A failed run clears rows, indexes, input and marks, so TakeOver sees zero rows.
    if (!aligned) {
        engine.m_input.clear();
        engine.m_output.clear();
        engine.m_outputIndex.clear();
        run.marks.clear();
        return;
    }
    // On success the end gaps become blanks before the marks are computed and the rows are shown.
    BlankEndGaps(engine.m_output);
    if (run.progress) {
        const bool nucleotide = run.type == 'D' || run.type == 'G' || run.type == 'R';
        run.progress->statusText.Set(nucleotide ? "Identifying nucleotide similarities"
                                                : "Identifying amino acid similarities");
    }
    // The counter is passed so that ComputeMarks can report its percentage column by column.
    run.marks = ComputeMarks(engine.m_output, run.type, run.identicalThreshold, run.conservedThreshold,
                             run.progress ? &run.progress->counter : nullptr);
}

void CAlignDoc::JoinWorker() {
    if (m_run)
        TakeOverRun();
}

void CAlignDoc::TakeOverRun() {
    // m_run is moved out and the owner cleared first, so whichever of JoinWorker or the queued
    // call comes second finds nothing to take over.
    const std::shared_ptr<AlignRun> run = std::move(m_run);
    run->owner = nullptr;
    // Waits for the thread before reading the run, because the worker writes it until it ends.
    m_worker.Join();
    TakeOver(*run);
}

void CAlignDoc::TakeOver(AlignRun& run) {
    m_engine = std::move(run.engine);
    m_marks = std::move(run.marks);
    m_runFailed = run.failed;
    // A failed run counts zero rows; otherwise the length is that of the first row, e.g. rows of
    // 120 columns give m_alignLength 120.
    m_rowCount = run.failed ? 0 : static_cast<int>(m_engine.m_output.size());
    m_alignLength = m_rowCount > 0 ? static_cast<int>(m_engine.m_output.front().size()) : 0;
    m_runFinished = true;
    UpdateAllViews(nullptr);
}

void CAlignDoc::LetGoOfRun() {
    if (m_run) {
        m_run->owner = nullptr;
        m_run.reset();
    }
    m_worker.Release();
}

// Goes through FinishRun and TakeOver like a worker run, but synchronously; an empty output counts
// as a failed run and also clears the input.
void CAlignDoc::SetAlignment(std::vector<std::string> output, std::vector<int> outputIndex) {
    JoinWorker();
    AlignRun run;
    const AlignOptions& options = AppState().GetAlignOptions();
    run.identicalThreshold = options.identicalThreshold;
    run.conservedThreshold = options.conservedThreshold;
    run.type = m_type;
    run.progress = m_progress;
    run.engine = std::move(m_engine);
    run.engine.m_output = std::move(output);
    run.engine.m_outputIndex = std::move(outputIndex);
    FinishRun(run, !run.engine.m_output.empty());
    TakeOver(run);
}

const std::string* CAlignDoc::GetAlignedSequence(int index) const {
    // m_rowCount is checked as well as the vector size, so a failed run returns null for every
    // index.
    if (index < 0 || index >= m_rowCount || index >= static_cast<int>(m_engine.m_output.size()))
        return nullptr;
    return &m_engine.m_output[index];
}

// Whatever is asked, the flag is cleared and a trailing " *" is dropped from the title, so the
// document is never reported as modified.
void CAlignDoc::SetModifiedFlag(bool) {
    fw::Document::SetModifiedFlag(false);
    const QString& title = GetTitle();
    if (title.endsWith(QLatin1String(" *")))
        SetTitle(title.chopped(2));
}

void CAlignDoc::DeleteContents() {
    m_type = 0;
    // The run cannot be stopped; closing the window does not wait for it.
    LetGoOfRun();
}

bool CAlignDoc::OnNewDocument() {
    return fw::Document::OnNewDocument();
}

// Returning false means an alignment window is never opened from a file.
bool CAlignDoc::OnOpenDocument(const QString&) {
    return false;
}

bool CAlignDoc::OnSaveDocument(const QString& path) {
    // The extension picks the format: "rtf" in any case gives RTF, any other or none gives text;
    // e.g. "out.RTF" is RTF, while "out.txt" and "out" are text.
    const int dot = path.lastIndexOf('.');
    const bool rtf = dot >= 0 && path.mid(dot + 1).compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
    // Written in pieces as it is made, like the result windows' saves; before the run has ended, an empty file.
    const bool written =
        WriteFileAtomicallyInPieces(QFile::encodeName(path).toStdString(), [this, rtf](const FilePieceWriter& write) {
            // With no layout yet, a single empty piece is written, so the file ends up empty.
            if (!m_renderer.Layout())
                return write({});
            return rtf ? m_renderer.WriteAlignmentRtf(write) : m_renderer.WriteAlignmentText(write);
        });
    // The flag is cleared even when writing failed.
    SetModifiedFlag(false);
    return written;
}

fw::SaveRequest CAlignDoc::GetSaveRequest(bool) const {
    fw::SaveRequest request;
    // The replace flag is not read: every save offers both formats, with RTF first and as the
    // default suffix.
    request.filters = {QStringLiteral("Rich Text Format (RTF) (*.rtf)"), QStringLiteral("Text file (*.txt)")};
    request.defaultSuffix = QStringLiteral("rtf");
    request.mustExist = true;
    request.proposedName = GetTitle();
    request.addToRecentFiles = false;
    return request;
}

bool CAlignDoc::DoFileSave() {
    const QString& path = GetPathName();
    // A set path that still exists on disk is saved over; otherwise an empty path goes to DoSave.
    return DoSave(!path.isEmpty() && QFileInfo::exists(path) ? path : QString());
}
