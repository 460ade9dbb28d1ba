// Analyze > Restriction Mapping and Analyze > Transcription Factors: the sheet, the checks, and one scan into
// a new hit set held by the view.
#include "TarvelleView.h"

#include "AppState.h"
#include "MessageBox.h"
#include "ResourceIds.h"
#include "RestrictEnzymesSheet.h"
#include "SiteScan.h"
#include "TarvelleDoc.h"
#include "TransFacSheet.h"

#include <QGuiApplication>

namespace {

struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

void CTarvelleView::RegisterSiteCommands() {
    // The document rules when these are enabled (non-empty DNA).
    OnCommand(ID_ANALYZE_RESTRICTION_MAPPING, [this] { OnAnalyzeRestrictionMapping(); });
    OnCommand(ID_ANALYZE_TRANSCRIPTION_FACTORS, [this] { OnAnalyzeTranscriptionFactors(); });
}

namespace {

// The text to scan and its topology: the selection is scanned as linear, since its ends do not join in the
// molecule; a selection of the whole sequence counts as the whole sequence.
struct ScanText {
    std::string text;
    char topology;
    std::uint64_t start; // 1-based position of the text's first letter in the sequence
};

ScanText TextToScan(const CTarvelleView& view, const CTarvelleDoc& doc) {
    const std::uint64_t low = std::min(view.m_nSelStart, view.m_nSelEnd);
    const std::uint64_t high = std::max(view.m_nSelStart, view.m_nSelEnd);
    const std::string& whole = doc.GetSequence();
    if (low == high || (low == 0 && high >= whole.size()))
        return {whole, doc.GetTopology(), 1};
    return {view.GetSelectedText(), 'L', low + 1};
}

// Display flags of the result windows: 0x1E for all formats, else the chosen ones added.
std::uint16_t DisplayFlags() {
    const TransFacFormat& format = AppState().m_transFacFormat;
    if (format.allFormats)
        return 0x1E;
    return static_cast<std::uint16_t>((format.sequenceList ? 2 : 0) | (format.graphicMap ? 4 : 0) |
                                      (format.table ? 8 : 0));
}

// Map option words of the graphic-map display choices: unique only, unique and selected, selected only, none.
std::int32_t MapOptionWord(int choice) {
    switch (choice) {
    case 0:
        return 0x5000;
    case 1:
        return 0x9000;
    case 2:
        return 0x11000;
    default:
        return 0x1000;
    }
}

int EnzymeDisplayChoice(const EnzymeOptions& options) {
    return options.showUnique ? 0 : options.showUniqueAndSelected ? 1 : options.showSelected ? 2 : -1;
}

} // namespace

void CTarvelleView::OnAnalyzeRestrictionMapping() {
    CTarvelleDoc* doc = GetDocument();
    if (!doc)
        return;
    CRestrictEnzymesPropertySheet sheet(this);
    if (sheet.DoModal() != fw::IDOK)
        return;
    std::unique_ptr<SiteList> list = std::move(sheet.m_pSiteList);
    if (!list || list->sites.empty()) {
        fw::MessageBox::Show(QStringLiteral("You did not select any enzymes."));
        return;
    }
    if (AppState().GetEnzymeOptions().selectedOnly) {
        std::erase_if(list->sites, [](const RecognitionSite& entry) { return !entry.selected; });
        if (list->sites.empty()) {
            fw::MessageBox::Show(
                QStringLiteral("You chose to use only the selected enzymes,\nbut did not select any enzymes."));
            return;
        }
    }
    list->SortByColumn(0);
    const std::uint16_t flags = DisplayFlags();
    const std::int32_t mapOptions = MapOptionWord(EnzymeDisplayChoice(AppState().GetEnzymeOptions()));
    WaitCursor wait;
    const QString suffix = NextCountedTitle(AppState().m_nRestrictionCount, QString());
    m_pHitSet = std::make_shared<SiteHitSet>();
    const ScanText scan = TextToScan(*this, *doc);
    ScanRestrictionSites(scan.text, doc->GetType(), scan.topology, *list, *m_pHitSet, GetEnzymeFilterMask());
    ShowSiteResults(scan.text, scan.start, scan.topology, flags, mapOptions, suffix, QStringLiteral("Graphic Map - %1"),
                    QStringLiteral("Restriction Map - %1"));
}

void CTarvelleView::OnAnalyzeTranscriptionFactors() {
    CTarvelleDoc* doc = GetDocument();
    if (!doc)
        return;
    m_pFactorSites = std::make_unique<SiteList>();
    {
        CTransFacPropertySheet sheet(m_pFactorSites.get(), this);
        if (sheet.DoModal() != fw::IDOK)
            return;
    }
    if (m_pFactorSites->sites.empty())
        return;
    m_pFactorSites->SortByColumn(0);
    const std::uint16_t flags = DisplayFlags();
    const std::int32_t mapOptions = MapOptionWord(AppState().m_nTransFacDisplay);
    WaitCursor wait;
    const QString suffix = NextCountedTitle(AppState().m_nTransFacCount, QString());
    m_pHitSet = std::make_shared<SiteHitSet>();
    const ScanText scan = TextToScan(*this, *doc);
    ScanFactorSites(scan.text, doc->GetType(), scan.topology, *m_pFactorSites, *m_pHitSet);
    ShowSiteResults(scan.text, scan.start, scan.topology, flags, mapOptions, suffix,
                    QStringLiteral("TransFac Graphic Map - %1"), QStringLiteral("TransFac Analysis - %1"));
}
