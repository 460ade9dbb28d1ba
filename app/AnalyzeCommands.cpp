// The editor's Analyze commands that work on the selection or the whole sequence: the property dialogs and
// the listing.
#include "SequenceCommands.h"

#include "AppState.h"
#include "HelixParamsDlg.h"
#include "MessageBox.h"
#include "ProteinPropertiesDlg.h"
#include "ResourceIds.h"
#include "Resources.h"
#include "TarvelleView.h"
#include "WaitCursor.h"
#include "WindowTemplates.h"

void RegisterAnalyzeCommands(CTarvelleView& view) {
    // The enabling rules are the document's.
    view.OnCommand(ID_ANALYZE_PHYSICOCHEMICAL, [&view] {
        if (const std::optional<SequenceCommand> command = view.Command())
            AnalyzePhysicochemical(*command);
    });
    view.OnCommand(ID_ANALYZE_LIST, [&view] {
        if (const std::optional<SequenceCommand> command = view.Command())
            AnalyzeList(*command);
    });
}

void AnalyzeList(const SequenceCommand& command) {
    const CTarvelleDoc& doc = command.doc;
    const std::string& sequence = doc.GetSequence();
    if (sequence.empty())
        return;
    const std::uint64_t length = sequence.size();
    const std::uint64_t lo = std::min<std::uint64_t>(command.selection.Low(), length);
    const std::uint64_t hi = std::min<std::uint64_t>(command.selection.High(), length);
    // A part of a circular sequence is shown as linear: its ends do not join in the molecule.
    const bool whole = lo == hi || (lo == 0 && hi == length);
    const fw::WaitCursor wait;
    OpenResultWindow(
        {.title = {.kind = QStringLiteral("Sequence List - "),
                   .sequenceTitle = doc.GetTitle(),
                   .counter = &AppState().m_nListCount},
         .content = {.text = whole ? std::string_view(sequence) : std::string_view(sequence).substr(lo, hi - lo),
                     .start = static_cast<std::int32_t>(whole ? 1 : lo + 1),
                     .displayFlags = kShowSequenceList,
                     .mapOptions = kMapNoSites,
                     .type = doc.GetType(),
                     .topology = whole ? doc.GetTopology() : 'L'}});
}

void AnalyzePhysicochemical(const SequenceCommand& command) {
    const CTarvelleDoc& doc = command.doc;
    // The dialogs compute over the document's own letters (it cannot change while they are open): only the
    // calculator's working copy is made, under the command's boundary.
    const std::string_view selected = command.selection.View(doc.GetSequence());
    const std::string_view text = selected.empty() ? std::string_view(doc.GetSequence()) : selected;
    const char type = doc.GetType();
    if (type == 'D' || type == 'R') {
        if (text.size() < 3) {
            fw::MessageBox::Show(fw::LoadString(IDS_CALCULATION_REQUIRES_3BP));
            return;
        }
        CHelixParamsDialog dialog(text, type, command.parent);
        dialog.exec();
    } else if (type == 'P' && !text.empty()) {
        CProteinPropertiesDialog dialog(text, command.parent);
        dialog.exec();
    }
}
