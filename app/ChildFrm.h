// The frame of every document window: opens visible and maximised, and after each title change brings the
// main window's title and tab bar in step.
#pragma once

#include "ChildFrame.h"

#include <QString>

#include <memory>

namespace fw {
class CmdUI;
struct ProgressState;
} // namespace fw
struct AlignProgress;

class CChildFrame : public fw::ChildFrame {
    Q_OBJECT
public:
    CChildFrame();

    void PreCreateWindow(CreateStruct& cs) override;
    void OnUpdateFrameTitle() override;

    // Analyze > Align...: the sequence choice, a new alignment window and its worker, watched by a modal
    // progress dialog until the run has ended.
    void OnAnalyzeAlign();
    // Enabled while at least two sequence documents are open, over all templates.
    static void OnUpdateAnalyzeAlign(fw::CmdUI& ui);
    // The progress dialog's poll: the stage text and percentage while the counter is at most 100; above it,
    // 100 once and the end of the run. The run's shared progress object (held by the command, the engine and
    // this poll) outlives whichever of them ends first.
    static fw::ProgressState AlignProgressCallback(const std::shared_ptr<AlignProgress>& progress);

    // Options: modal sheets over the active view, whatever kind of window is active.
    void OnOptionsEditor();
    void OnOptionsAnalysis();
    void OnOptionsResultDisplay();
    void OnOptionsAlignment();

    // Analyze > Properties: a plot window with the sliding-window profile of the active sequence or its
    // selection; nothing unless the active view is a sequence editor.
    enum class Profile { Hydrophobicity, Hydrophilicity, Antigenicity };
    void ProfileCommand(Profile profile);
    void OnAnalyzeHydrophobicity() { ProfileCommand(Profile::Hydrophobicity); }
    void OnAnalyzeHydrophilicity() { ProfileCommand(Profile::Hydrophilicity); }
    void OnAnalyzeAntigenicity() { ProfileCommand(Profile::Antigenicity); }
    // Analyze > Translate: a result window with the translation of the active sequence or its selection in
    // 1, 3 or 6 frames; nothing unless the active view is a sequence editor.
    void TranslateSequence(int frames);
    // Options > Transcription Factors...: the download page of a database editor, through the desktop.
    void OnOptionsTranscriptionFactors();

private:
    void RegisterAnalysisCommands();

protected:
    void moveEvent(QMoveEvent* event) override;
};
