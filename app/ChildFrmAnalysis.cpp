// The child frame's commands that open a window of another kind from the active sequence (the profiles) and
// its web link; the document's update rules enable the profiles.
#include "AppState.h"
#include "ChildFrm.h"
#include "DocTemplate.h"
#include "DrewPlotDoc.h"
#include "MessageBox.h"
#include "PropertyProfile.h"
#include "ResourceIds.h"
#include "ResultDoc.h"
#include "Shell.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"
#include "TarvelleView.h"

#include <QApplication>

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
    CAppState& state = AppState();
    fw::DocTemplate* resultTemplate = state.m_pResultTemplate;
    auto* result = resultTemplate ? dynamic_cast<CResultDoc*>(resultTemplate->OpenDocumentFile(QString())) : nullptr;
    if (!result)
        return;
    const QString bare = QStringLiteral("Translation - ") + BaseTitle(doc->GetTitle());
    const QString title = NextCountedTitle(state.m_nTranslationCount, bare);
    const bool selection = view->m_nSelStart != view->m_nSelEnd;
    const std::string text = selection ? view->GetSelectedText() : doc->GetSequence();
    const auto start = static_cast<std::int32_t>(selection ? view->SelectionLow() + 1 : 1);
    // The window copies the codon table: it may outlive the sequence window.
    result->SetResults(text, start, static_cast<std::int32_t>(text.size()), 0x20, 0x4000, nullptr, 'D', 'L',
                       &doc->GetCodonTable(), frames);
    result->UpdateAllViews(nullptr);
    result->SetTitle(title);
}

void CChildFrame::ProfileCommand(Profile profile) {
    auto* view = dynamic_cast<CTarvelleView*>(GetActiveView());
    CTarvelleDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc)
        return;
    const ProfileKind& kind = KindOf(profile);
    CAppState& state = AppState();
    const unsigned window = state.*kind.window;
    const QString bare = QString::fromLatin1(kind.titleFormat) + BaseTitle(doc->GetTitle());
    const bool selection = view->m_nSelStart != view->m_nSelEnd;
    const std::int64_t start = selection ? static_cast<std::int64_t>(view->SelectionLow()) : 0;
    const std::int64_t firstX = ProfileFirstX(start, window);
    std::string text = selection ? view->GetSelectedText() : doc->GetSequence();
    const QString title = selection ? QStringLiteral("%1 [%2]").arg(bare).arg(firstX) : bare;
    if (text.size() < window) {
        fw::MessageBox::Show(
            QStringLiteral("The selection is shorter than the profile window (%1 residues).").arg(window));
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    fw::DocTemplate* plotTemplate = state.m_pPlotTemplate;
    auto* plot = plotTemplate ? dynamic_cast<CDrewPlotDoc*>(plotTemplate->OpenDocumentFile(QString())) : nullptr;
    if (plot) {
        plot->m_strXTitle = QStringLiteral("Residue Number");
        plot->m_strYTitle = QString::fromLatin1(kind.yTitle);
        plot->SetTitle(title);
        plot->m_nFirstX = firstX;
        PropertyProfile computation;
        computation.sequence = std::move(text);
        computation.window = window;
        (computation.*kind.init)();
        (computation.*kind.compute)(plot->m_values);
        plot->UpdateAllViews(nullptr);
    }
    QApplication::restoreOverrideCursor();
}
