#include "AlignDoc.h"

#include "AlignView.h"
#include "AppState.h"
#include "AtomicFile.h"
#include "CommandIds.h"
#include "FileDialog.h"
#include "MessageBox.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <exception>

namespace {
constexpr const char* kSaveFailedMessage = "Failed to save document.";
}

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

CAlignDoc::CAlignDoc() : m_repaintContext(std::make_unique<QObject>()) {
    OnCommand(fw::ID_FILE_SAVE, [this] { DoFileSave(); });
}

CAlignDoc::~CAlignDoc() {
    JoinWorker();
}

void CAlignDoc::JoinWorker() {
    if (m_worker.joinable())
        m_worker.join();
}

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

void CAlignDoc::StartWorker() {
    JoinWorker();
    const AlignOptions& options = AppState().GetAlignOptions();
    m_identicalThreshold = options.identicalThreshold;
    m_conservedThreshold = options.conservedThreshold;
    m_engine.AttachProgress(m_progress);
    m_workerRunning.store(true, std::memory_order_release);
    m_worker = std::thread(&CAlignDoc::AlignThreadProc, this);
}

int CAlignDoc::AlignThreadProc(CAlignDoc* doc) {
    doc->RunAlignment();
    doc->m_workerRunning.store(false, std::memory_order_release);
    // Only once finished: a view repaints the rows only when it sees the worker done.
    QObject* context = doc->m_repaintContext.get();
    QMetaObject::invokeMethod(
        context, [doc] { doc->UpdateAllViews(nullptr); }, Qt::QueuedConnection);
    return 0;
}

void CAlignDoc::RunAlignment() {
    try {
        m_runFailed = !m_engine.Run();
        if (m_runFailed) {
            m_engine.m_input.clear();
            m_engine.m_output.clear();
            m_rowCount = 0;
            m_alignLength = 0;
            m_marks.clear();
        } else {
            BlankEndGaps(m_engine.m_output);
            m_rowCount = static_cast<int>(m_engine.m_output.size());
            m_alignLength = m_rowCount > 0 ? static_cast<int>(m_engine.m_output.front().size()) : 0;
            if (m_progress) {
                const bool nucleotide = m_type == 'D' || m_type == 'G' || m_type == 'R';
                m_progress->statusText.Set(nucleotide ? "Identifying nucleotide similarities"
                                                      : "Identifying amino acid similarities");
            }
            m_marks = ComputeMarks(m_engine.m_output, m_type, m_identicalThreshold, m_conservedThreshold,
                                   m_progress ? &m_progress->counter : nullptr);
        }
    } catch (const std::exception& error) {
        // Out of memory while aligning or marking: a failed run, never an ended program.
        m_runFailed = true;
        m_engine.m_output.clear();
        m_engine.m_outputIndex.clear();
        m_marks.clear();
        m_rowCount = 0;
        m_alignLength = 0;
        if (m_progress)
            m_progress->statusText.Set(error.what());
    }
    if (m_progress)
        m_progress->counter.store(AlignProgress::kDone);
}

const std::string* CAlignDoc::GetAlignedSequence(int index) const {
    if (index < 0 || index >= m_rowCount || index >= static_cast<int>(m_engine.m_output.size()))
        return nullptr;
    return &m_engine.m_output[index];
}

void CAlignDoc::SetModifiedFlag(bool) {
    fw::Document::SetModifiedFlag(false);
    const QString& title = GetTitle();
    if (title.endsWith(QLatin1String(" *")))
        SetTitle(title.chopped(2));
}

void CAlignDoc::DeleteContents() {
    m_type = 0;
    JoinWorker();
}

bool CAlignDoc::OnNewDocument() {
    return fw::Document::OnNewDocument();
}

bool CAlignDoc::OnOpenDocument(const QString&) {
    return false;
}

bool CAlignDoc::OnSaveDocument(const QString& path) {
    CAlignView* view = nullptr;
    for (fw::View* candidate : GetViews())
        if ((view = dynamic_cast<CAlignView*>(candidate)))
            break;
    if (!view)
        return false;
    const int dot = path.lastIndexOf('.');
    const bool rtf = dot >= 0 && path.mid(dot + 1).compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
    const std::string bytes = rtf ? view->GetAlignmentRtf() : view->GetAlignmentText();
    const bool written = WriteFileAtomically(QFile::encodeName(path).toStdString(), bytes);
    SetModifiedFlag(false);
    if (!written)
        fw::MessageBox::Show(QString::fromLatin1(kSaveFailedMessage));
    return written;
}

bool CAlignDoc::DoSave(const QString&, bool replace) {
    fw::FileDialogRequest request;
    request.open = false;
    request.filters = {QStringLiteral("Rich Text Format (RTF) (*.rtf)"), QStringLiteral("Text file (*.txt)")};
    request.selectedFilter = 0;
    request.defaultSuffix = QStringLiteral("rtf");
    request.mustExist = true;
    request.confirmOverwrite = true;
    QString name = GetTitle();
    if (!fw::FileDialog::Run(request, name))
        return false;
    if (!OnSaveDocument(name))
        return false;
    if (replace)
        SetPathName(name, false); // an alignment is no sequence file for the recent list
    return true;
}

bool CAlignDoc::DoFileSave() {
    const QString& path = GetPathName();
    if (!path.isEmpty() && QFileInfo::exists(path))
        return OnSaveDocument(path);
    return DoSave(path);
}
