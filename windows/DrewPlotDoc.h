// The document of the plot windows (profile and nucleosome plots): y values against consecutive x values,
// with two axis titles. Never read from a file and never modified; Save As writes the picture as an
// enhanced metafile or the values as text.
#pragma once

#include "Document.h"
#include "NucleosomePositioning.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

class CDrewPlotDoc : public fw::Document {
public:
    CDrewPlotDoc();
    ~CDrewPlotDoc() override; // waits for a running worker

    // Waits for a running worker, then empties the plot; the job is kept.
    void DeleteContents() override;
    // A plot is never modified: the flag stays clear and the title loses any " *".
    void SetModifiedFlag(bool modified = true) override;
    // Save As: a metafile (.emf) or the values as text; false on cancel or failure.
    bool DoSave(const QString& path, bool replace = true) override;
    bool OnSaveDocument(const QString& path) override;
    bool OnOpenDocument(const QString& path) override;

    // Starts NucleosomeThreadProc on a thread of its own for m_pJob (set by the caller first). The running
    // flag is set before the thread starts; false when no job is set or a worker runs already.
    bool StartNucleosomeWorker();
    // Runs the job and fills the plot; the counter ends at 100 whatever happens.
    void NucleosomeThreadProc();
    bool IsWorkerRunning() const { return m_bWorkerRunning.load(std::memory_order_acquire); }
    // Waits for the worker's thread, if any.
    void JoinWorker();

    // The values as text: six significant digits in the C locale, one a line, each ended by CR LF.
    static std::string ValuesText(std::span<const float> values);
    // Whether a save path names a metafile (its extension, in any case, is "emf").
    static bool IsMetafilePath(const QString& path);
    // The number of values to draw.
    int PointCount() const;

    int m_nPointCount = -1;
    FloatValues m_values;
    std::unique_ptr<NucleosomePositioning> m_pJob;
    std::unique_ptr<std::thread> m_pWorker;
    std::int64_t m_nFirstX = 0;
    QString m_strXTitle;
    QString m_strYTitle;
    std::atomic<int> m_nProgress{0};

private:
    std::atomic<bool> m_bWorkerRunning{false};
    // The repaint the worker queues runs in this object's thread, and not at all once it is gone.
    std::unique_ptr<QObject> m_pNotifier;
};
