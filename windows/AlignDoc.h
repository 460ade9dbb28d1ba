// The document of an alignment window: one alignment engine, run once on a worker thread of the document's
// own, then the aligned rows with end gaps as blanks, the names of the chosen sequences and a colour mark per
// row and column. It opens no file, never asks to be saved, and saves its view's RTF or text rendering.
#pragma once

#include "AlignEngine.h"
#include "AlignMarks.h"
#include "AlignProgress.h"
#include "Document.h"

#include <QString>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QObject;

// The protein matrix family of an option index: 0 "blosum", 1 "pam", 2 "gonnet", 3 "id", else empty.
std::string ProteinMatrixName(int index);

class CAlignDoc : public fw::Document {
public:
    CAlignDoc();
    ~CAlignDoc() override; // waits for a running worker

    // The user's alignment options (read now) into the engine.
    void ApplyAlignOptions();
    // Starts the worker on the filled engine (input, type and progress set); the thresholds are read now.
    void StartWorker();
    static int AlignThreadProc(CAlignDoc* doc);
    // On the worker: runs the engine, blanks end gaps, marks; writes the done value on every path.
    void RunAlignment();
    // True from StartWorker until the worker has finished (acquire: a false answer shows the finished rows).
    bool IsWorkerRunning() const { return m_workerRunning.load(std::memory_order_acquire); }
    // True when the finished run produced no alignment.
    bool RunFailed() const { return m_runFailed; }

    // The output row at index (the conservation line last), or null past the rows.
    const std::string* GetAlignedSequence(int index) const;

    void SetModifiedFlag(bool modified = true) override;
    void DeleteContents() override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    bool OnSaveDocument(const QString& path) override;
    bool DoSave(const QString& path, bool replace = true) override;
    // File > Save: an existing file is written without asking.
    bool DoFileSave();

    char m_type = 0;
    int m_alignLength = 0;
    int m_rowCount = 0;
    std::vector<QString> m_sequenceNames;
    AlignMarkRows m_marks;
    std::thread m_worker;
    CAlignEngine m_engine;
    std::shared_ptr<AlignProgress> m_progress;

private:
    void JoinWorker();

    std::atomic<bool> m_workerRunning{false};
    bool m_runFailed = false;
    int m_identicalThreshold = 100;
    int m_conservedThreshold = 100;
    // Repaint requests of the worker are queued to this object on the UI thread; gone with the document, a
    // late request does nothing.
    std::unique_ptr<QObject> m_repaintContext;
};
