// The document of the plot windows (profile and nucleosome plots): y values against consecutive x values,
// with two axis titles. Never read from a file and never modified; Save As writes the picture as an
// enhanced metafile or the values as text.
#pragma once

#include "Document.h"
#include "NucleosomePositioning.h"
#include "PlotRenderer.h"
#include "WorkerThread.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CDrewPlotDoc;

// What one nucleosome run reads and writes, shared by the plot document and its worker. A window closed
// during the run lets go of it; the worker then ends on it out of sight and its scores are dropped.
struct NucleosomeRun {
    std::unique_ptr<NucleosomePositioning> job; // writes its scores and percentage below
    FloatValues values;
    std::atomic<int> progress{0};
    bool ok = false;
    // The document that takes the scores over, or null once it has let go; UI thread only.
    CDrewPlotDoc* owner = nullptr;
};

class CDrewPlotDoc : public fw::Document {
public:
    CDrewPlotDoc();
    ~CDrewPlotDoc() override; // lets go of a running worker

    // Lets go of a running worker (the scorer cannot be interrupted, closing does not wait for it), then
    // empties the plot; a job that is not running is kept.
    void DeleteContents() override;
    // A plot is never modified: the flag stays clear and the title loses any " *".
    void SetModifiedFlag(bool modified = true) override;
    // Save and Save As both ask: a metafile (.emf) or the values as text; a plot is no sequence file for the
    // recent list.
    fw::SaveRequest GetSaveRequest(bool replace) const override;
    bool OnSaveDocument(const QString& path) override;
    bool OnOpenDocument(const QString& path) override;

    // The axis titles and the x value of the first point; the views are not updated.
    void SetAxes(const QString& xTitle, const QString& yTitle, std::int64_t firstX);
    // The values to plot, all of them; the views are not updated.
    void SetValues(FloatValues values);
    // The nucleosome job over the text (its first letter at index start of the sequence), for the next
    // StartNucleosomeWorker; the counter starts again from 0.
    void SetNucleosomeJob(std::string text, int start);

    // Starts NucleosomeThreadProc on a thread of its own for the job set before, which moves
    // into the run with its scores and counter until the UI thread takes them over; false when no job is set
    // or a worker runs already. Throws what WorkerThread::Start throws when no thread can be made, the job
    // kept and the document as it was.
    bool StartNucleosomeWorker();
    // On the worker: runs the job; the counter ends at 100 whatever happens.
    static void NucleosomeThreadProc(NucleosomeRun& run);
    // True from the start of a run until its scores have been taken over (UI thread).
    bool IsWorkerRunning() const { return m_pRun != nullptr; }
    // The running job's percentage, shared with the worker; null when none runs.
    std::shared_ptr<const std::atomic<int>> RunProgress() const;
    // Waits for a running worker and takes its scores over (the plot then shows them). The scores of an
    // ended run are taken over on the UI thread by themselves.
    void JoinWorker();

    // The values as text: six significant digits in the C locale, one a line, each ended by CR LF.
    static std::string ValuesText(std::span<const float> values);
    // Whether a save path names a metafile (its extension, in any case, is "emf").
    static bool IsMetafilePath(const QString& path);
    // The number of values to draw.
    int PointCount() const;
    // The window's layout and rendering: the view paints and prints through it, a save writes through it.
    PlotRenderer& Renderer() { return m_renderer; }

    const FloatValues& GetValues() const { return m_values; }
    std::int64_t GetFirstX() const { return m_nFirstX; }
    const QString& GetXTitle() const { return m_strXTitle; }
    const QString& GetYTitle() const { return m_strYTitle; }
    // The points to draw as set: -1 for all values, else the count of the last nucleosome run.
    int GetPointCountSetting() const { return m_nPointCount; }
    // The percentage of the last run taken over.
    int GetProgress() const { return m_nProgress.load(); }

private:
    int m_nPointCount = -1;
    FloatValues m_values;
    std::unique_ptr<NucleosomePositioning> m_pJob;
    std::unique_ptr<fw::WorkerThread> m_pWorker; // null when no run is going
    std::int64_t m_nFirstX = 0;
    QString m_strXTitle;
    QString m_strYTitle;
    std::atomic<int> m_nProgress{0}; // of the last run taken over; a running job counts in its run

    // UI thread: the ended run's scores, job and counter into the document; the views repaint.
    void TakeOverRun();
    void LetGoOfRun();

    std::shared_ptr<NucleosomeRun> m_pRun;
    PlotRenderer m_renderer{*this};
};
