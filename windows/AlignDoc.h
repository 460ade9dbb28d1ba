// The document of an alignment window: one alignment engine, run once on a worker thread of the document's
// own, then the aligned rows with end gaps as blanks, the names of the chosen sequences and a colour mark per
// row and column. It opens no file, never asks to be saved, and saves its RTF or text rendering.
#pragma once

#include "AlignEngine.h"
#include "AlignMarks.h"
#include "AlignProgress.h"
#include "AlignRenderer.h"
#include "Document.h"
#include "WorkerThread.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class CAlignDoc;

// The protein matrix family of an option index: 0 "blosum", 1 "pam", 2 "gonnet", 3 "id", else empty.
std::string ProteinMatrixName(int index);

// What one run reads and writes, shared by the document and its worker. A window closed during the run
// lets go of it; the worker then ends on it out of sight and its result is dropped.
struct AlignRun {
    CAlignEngine engine;
    std::shared_ptr<AlignProgress> progress;
    char type = 0;
    int identicalThreshold = 100;
    int conservedThreshold = 100;
    // The result, complete once the worker has ended.
    AlignMarkRows marks;
    bool failed = false;
    // The document that takes the result over, or null once it has let go; UI thread only.
    CAlignDoc* owner = nullptr;
};

class CAlignDoc : public fw::Document {
public:
    CAlignDoc();
    ~CAlignDoc() override; // lets go of a running worker

    // The user's alignment options (read now) into the engine.
    void ApplyAlignOptions();
    // The chosen sequences of one type, their names and the run's shared progress into the engine.
    void SetInput(std::vector<std::string> texts, std::vector<QString> names, char type,
                  std::shared_ptr<AlignProgress> progress);
    // Starts the worker on the filled engine (input, type and progress set); the thresholds are read now.
    // The engine moves into the run until its result is taken over. Throws what WorkerThread::Start throws
    // when no thread can be made, the document left as it was.
    void StartWorker();
    static int AlignThreadProc(const std::shared_ptr<AlignRun>& run);
    // On the worker: runs the engine, blanks end gaps, marks; writes the done value on every path.
    static void RunAlignment(AlignRun& run);
    // Waits for a running worker and takes its result over (engine, rows and marks); the views repaint.
    // The result of an ended run is taken over on the UI thread by itself.
    void JoinWorker();
    // Takes rows aligned elsewhere (aligned rows, then the conservation line) as a finished run, on this
    // thread: end gaps, marks and the done state as after a run. For tests and benchmarks of the view.
    void SetAlignment(std::vector<std::string> output, std::vector<int> outputIndex);
    // True from StartWorker until the run's result has been taken over; rows and marks are read only then.
    bool IsWorkerRunning() const { return m_run != nullptr; }
    // True once a run's result has been taken over; before the worker starts there is nothing to show either.
    bool IsRunFinished() const { return m_runFinished; }
    // True when the finished run produced no alignment.
    bool RunFailed() const { return m_runFailed; }

    // The window's layout and rendering: the view paints and prints through it, a save writes through it.
    AlignRenderer& Renderer() { return m_renderer; }

    // The output row at index (the conservation line last), or null past the rows.
    const std::string* GetAlignedSequence(int index) const;

    void SetModifiedFlag(bool modified = true) override;
    void DeleteContents() override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    bool OnSaveDocument(const QString& path) override;
    // RTF or text; an alignment is no sequence file for the recent list.
    fw::SaveRequest GetSaveRequest(bool replace) const override;
    // File > Save: an existing file is written without asking.
    bool DoFileSave();

    char GetType() const { return m_type; }
    // Columns of the aligned rows, and the rows with the conservation line; 0 before a run has ended.
    int GetAlignLength() const { return m_alignLength; }
    int GetRowCount() const { return m_rowCount; }
    const std::vector<QString>& GetSequenceNames() const { return m_sequenceNames; }
    const AlignMarkRows& GetMarks() const { return m_marks; }
    // Input, parameters and, once a run is taken over, the output rows and their input indexes.
    const CAlignEngine& GetEngine() const { return m_engine; }
    const std::shared_ptr<AlignProgress>& GetProgress() const { return m_progress; }

private:
    char m_type = 0;
    int m_alignLength = 0;
    int m_rowCount = 0;
    std::vector<QString> m_sequenceNames;
    AlignMarkRows m_marks;
    fw::WorkerThread m_worker;
    CAlignEngine m_engine;
    std::shared_ptr<AlignProgress> m_progress;

    // The engine's result into end-gapped rows and marks; false clears them.
    static void FinishRun(AlignRun& run, bool aligned);
    // UI thread: the ended run of m_run into the document.
    void TakeOverRun();
    void TakeOver(AlignRun& run);
    // Closing: the run goes on without the document, which no longer waits for it.
    void LetGoOfRun();

    std::shared_ptr<AlignRun> m_run;
    bool m_runFinished = false;
    bool m_runFailed = false;
    AlignRenderer m_renderer{*this};
};
