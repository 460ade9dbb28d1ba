// The editor's Analyze commands that work on the selection or the whole sequence: the property dialogs and
// the listing.
#include "TarvelleView.h"

#include "AppState.h"
#include "HelixParamsDlg.h"
#include "MessageBox.h"
#include "ProteinPropertiesDlg.h"
#include "ResourceIds.h"
#include "Resources.h"
#include "ResultDoc.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"

#include <QGuiApplication>

void CTarvelleView::RegisterAnalyzeCommands() {
    // The enabling rules are the document's.
    OnCommand(ID_ANALYZE_PHYSICOCHEMICAL, [this] { OnAnalyzePhysicochemical(); });
    OnCommand(ID_ANALYZE_LIST, [this] { OnAnalyzeList(); });
}

namespace {

// Display flag and map option word of a listing.
constexpr std::uint16_t kListFlags = 2;
constexpr std::int32_t kListMapOptions = 0x4000;

// Holds the wait cursor from construction to the end of the scope, so it is restored on every
// return path of the listing.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// A new result window filled with the text; null when none could be made.
CResultDoc* OpenFilledResult(const std::string& text, std::uint64_t start, std::uint16_t flags, std::int32_t mapOptions,
                             std::shared_ptr<const SiteHitSet> hits, char type, char topology) {
    // Null when the application made no result window; nothing is filled then, and the caller sets
    // no title.
    CResultDoc* result = theApp.OpenResultDocument();
    if (!result)
        return nullptr;
    // The start and the text's length are narrowed to 32 bits for the result document.
    result->SetResults(text, static_cast<std::int32_t>(start), static_cast<std::int32_t>(text.size()), flags,
                       mapOptions, std::move(hits), type, topology, nullptr, 1);
    return result;
}

} // namespace

QString CTarvelleView::ResultBaseName() const {
    const CTarvelleDoc* doc = GetDocument();
    // Without a document the base name is empty, so titles carry only their fixed part.
    return doc ? BaseTitle(doc->GetTitle()) : QString();
}

void CTarvelleView::OnAnalyzeList() {
    CTarvelleDoc* doc = GetDocument();
    if (!doc || doc->m_strSequence.empty())
        return;
    const std::uint64_t length = doc->m_strSequence.size();
    // Both ends are limited to the length, so a selection left past the end of a shorter sequence
    // still gives a valid substring: length 50, selection 45 to 60 lists indexes 45 to 49.
    const std::uint64_t lo = std::min<std::uint64_t>(SelectionLow(), length);
    const std::uint64_t hi = std::min<std::uint64_t>(SelectionHigh(), length);
    // A part of a circular sequence is shown as linear: its ends do not join in the molecule.
    const bool whole = lo == hi || (lo == 0 && hi == length);
    const QString title = NextCountedTitle(AppState().m_nListCount, "Sequence List - " + ResultBaseName());
    WaitCursor wait;
    // Whole: the entire sequence from position 1 with the document's own topology. Otherwise the
    // slice from lo, numbered from lo + 1: lo 9, hi 20 lists 11 residues as positions 10 to 20.
    CResultDoc* result = whole ? OpenFilledResult(doc->m_strSequence, 1, kListFlags, kListMapOptions, nullptr,
                                                  doc->m_chType, doc->m_chTopology)
                               : OpenFilledResult(doc->m_strSequence.substr(lo, hi - lo), lo + 1, kListFlags,
                                                  kListMapOptions, nullptr, doc->m_chType, 'L');
    // The title goes on only once the window exists; a failed open shows nothing.
    if (result)
        result->SetTitle(title);
}

void CTarvelleView::ShowSiteResults(const std::string& text, std::uint64_t start, char topology,
                                    std::uint16_t displayFlags, std::int32_t mapOptions, const QString& suffix,
                                    const QString& graphicTitle, const QString& textTitle) {
    const CTarvelleDoc* doc = GetDocument();
    if (!doc)
        return;
    const QString base = ResultBaseName();
    const char type = doc->m_chType;
    // The graphic map gets a window of its own with only the map flag; every other flag shares one
    // text window. Each title fills the base name into its placeholder, then adds the suffix.
    if (displayFlags & kShowGraphicMap) {
        if (CResultDoc* map = OpenFilledResult(text, start, kShowGraphicMap, mapOptions, m_pHitSet, type, topology))
            map->SetTitle(graphicTitle.arg(base) + suffix);
    }
    // Zero when only the map was asked for, and then no text window opens.
    const auto rest = static_cast<std::uint16_t>(displayFlags & ~kShowGraphicMap);
    if (rest != 0) {
        if (CResultDoc* list = OpenFilledResult(text, start, rest, mapOptions, m_pHitSet, type, topology))
            list->SetTitle(textTitle.arg(base) + suffix);
    }
}

void CTarvelleView::OnAnalyzePhysicochemical() {
    CTarvelleDoc* doc = GetDocument();
    if (!doc)
        return;
    // With nothing selected the whole sequence is analysed.
    std::string text = GetSelectedText();
    if (text.empty())
        text = doc->m_strSequence;
    const char type = doc->m_chType;
    // DNA and RNA need at least 3 residues for the helix dialog; a protein opens its dialog only
    // when non-empty; any other type does nothing.
    if (type == 'D' || type == 'R') {
        if (text.size() < 3) {
            fw::MessageBox::Show(fw::LoadString(IDS_CALCULATION_REQUIRES_3BP));
            return;
        }
        CHelixParamsDialog dialog(text, type, this);
        dialog.exec();
    } else if (type == 'P' && !text.empty()) {
        CProteinPropertiesDialog dialog(text, this);
        dialog.exec();
    }
}
