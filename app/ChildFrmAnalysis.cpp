// The child frame's commands that open a window of another kind from the active sequence (the profiles) and
// its web link; the document's update rules enable the profiles.
#include "AppState.h"
#include "ChildFrm.h"
#include "DrewPlotDoc.h"
#include "MessageBox.h"
#include "PropertyProfile.h"
#include "ResourceIds.h"
#include "ResultDoc.h"
#include "Shell.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"
#include "TarvelleView.h"
#include "WaitCursor.h"
#include "WindowTemplates.h"

#include <new>
#include <string_view>

namespace {

struct ProfileKind {
    const char* titleFormat;
    const char* yTitle;
    unsigned CAppState::*window;
    int (PropertyProfile::*init)();
    bool (PropertyProfile::*compute)(FloatValues&);
};

const ProfileKind& KindOf(CChildFrame::Profile profile) {
    static const ProfileKind kinds[] = {
        {"Hydrophobicity Profile - ", "Hydrophobicity", &CAppState::m_nHydrophobicityWindow,
         &PropertyProfile::InitHydrophobicity, &PropertyProfile::ComputeHydrophobicity},
        {"Hydrophilicity Profile - ", "Hydrophilicity", &CAppState::m_nHydrophilicityWindow,
         &PropertyProfile::InitHydrophilicity, &PropertyProfile::ComputeHydrophilicity},
        {"Antigenicity Profile - ", "Antigenicity", &CAppState::m_nAntigenicityWindow,
         &PropertyProfile::InitAntigenicity, &PropertyProfile::ComputeAntigenicity},
    };
    return kinds[static_cast<int>(profile)];
}

} // namespace

void CChildFrame::RegisterAnalysisCommands() {
    // The sequence document's rules enable these; in other windows they stay enabled and do nothing.
    OnCommand(ID_ANALYZE_HYDROPHOBICITY, [this] { OnAnalyzeHydrophobicity(); });
    OnCommand(ID_ANALYZE_HYDROPHILICITY, [this] { OnAnalyzeHydrophilicity(); });
    OnCommand(ID_ANALYZE_ANTIGENICITY, [this] { OnAnalyzeAntigenicity(); });
    OnCommand(ID_ANALYZE_TRANSLATE_1PHASE, [this] { TranslateSequence(1); });
    OnCommand(ID_ANALYZE_TRANSLATE_3PHASE, [this] { TranslateSequence(3); });
    OnCommand(ID_ANALYZE_TRANSLATE_6PHASE, [this] { TranslateSequence(6); });
    OnCommand(ID_OPTIONS_TRANSCRIPTION_FACTORS, [this] { OnOptionsTranscriptionFactors(); });
}

void CChildFrame::OnOptionsTranscriptionFactors() {
    fw::Shell::Open(QString::fromLatin1(kDatabaseEditorUrl));
}

void CChildFrame::TranslateSequence(int frames) {
    auto* view = dynamic_cast<CTarvelleView*>(GetActiveView());
    CTarvelleDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc)
        return;
    const SequenceSelection selection = view->GetSelection();
    // The window copies what it shows: the whole sequence is handed over uncopied. A selection's copy that finds
    // no memory has made nothing yet, and the command's boundary reports it.
    std::string part;
    if (selection.Any())
        part = selection.Text(doc->GetSequence());
    const std::string_view text = selection.Any() ? std::string_view(part) : std::string_view(doc->GetSequence());
    OpenResultWindow({.title = {.kind = QStringLiteral("Translation - "),
                                .sequenceTitle = doc->GetTitle(),
                                .counter = &AppState().m_nTranslationCount},
                      .content = {.text = text,
                                  .start = static_cast<std::int32_t>(selection.Any() ? selection.Low() + 1 : 1),
                                  .displayFlags = kShowTranslation,
                                  .mapOptions = kMapNoSites,
                                  .type = 'D',
                                  .topology = 'L',
                                  .codonTable = &doc->GetCodonTable(),
                                  .frames = frames}});
}

void CChildFrame::ProfileCommand(Profile profile) {
    auto* view = dynamic_cast<CTarvelleView*>(GetActiveView());
    CTarvelleDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc)
        return;
    const ProfileKind& kind = KindOf(profile);
    const unsigned window = AppState().*kind.window;
    const SequenceSelection selection = view->GetSelection();
    const std::int64_t start = selection.Any() ? static_cast<std::int64_t>(selection.Low()) : 0;
    const std::int64_t firstX = ProfileFirstX(start, window);
    const std::string& sequence = doc->GetSequence();
    const std::uint64_t length = selection.Any() ? selection.TextLength(sequence.size()) : sequence.size();
    if (length < window) {
        fw::MessageBox::Show(
            QStringLiteral("The selection is shorter than the profile window (%1 residues).").arg(window));
        return;
    }

    const fw::WaitCursor wait;
    OpenPlotWindow({.title = {.kind = QString::fromLatin1(kind.titleFormat),
                              .sequenceTitle = doc->GetTitle(),
                              .mark = selection.Any() ? std::optional<std::int64_t>(firstX) : std::nullopt},
                    .xTitle = QStringLiteral("Residue Number"),
                    .yTitle = QString::fromLatin1(kind.yTitle),
                    .firstX = firstX,
                    .fill =
                        [&](FloatValues& values) {
                            // Copied here, where a copy that finds no memory closes the window.
                            PropertyProfile computation;
                            computation.sequence = selection.Any() ? selection.Text(sequence) : sequence;
                            computation.window = window;
                            (computation.*kind.init)();
                            // The text holds a whole window, so only memory can fail the values; the opener
                            // reports it and closes the window.
                            if (!(computation.*kind.compute)(values))
                                throw std::bad_alloc();
                        },
                    .points = length - window + 1});
}
