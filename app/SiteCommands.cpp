// Analyze > Restriction Mapping and Analyze > Transcription Factors: the sheet, the checks, and one scan into
// a new hit set held by the view's scan record, shown in one or two result windows.
#include "SequenceCommands.h"

#include "AppState.h"
#include "MemoryMessages.h"
#include "MessageBox.h"
#include "ResourceIds.h"
#include "RestrictEnzymesSheet.h"
#include "SiteScan.h"
#include "TarvelleDoc.h"
#include "TarvelleView.h"
#include "TransFacSheet.h"
#include "WaitCursor.h"
#include "WindowTemplates.h"

#include <functional>

void RegisterSiteCommands(CTarvelleView& view, SiteScanRecord& record) {
    // The document rules when these are enabled (non-empty DNA).
    view.OnCommand(ID_ANALYZE_RESTRICTION_MAPPING, [&view, &record] {
        if (const std::optional<SequenceCommand> command = view.Command())
            AnalyzeRestrictionMapping(*command, record);
    });
    view.OnCommand(ID_ANALYZE_TRANSCRIPTION_FACTORS, [&view, &record] {
        if (const std::optional<SequenceCommand> command = view.Command())
            AnalyzeTranscriptionFactors(*command, record);
    });
}

namespace {

// The text to scan and its topology: the selection is scanned as linear, since its ends do not join in the
// molecule; a selection of the whole sequence counts as the whole sequence.
struct ScanText {
    std::string text;
    char topology;
    std::uint64_t start; // 1-based position of the text's first letter in the sequence
};

// The length TextToScan gives, without the copy.
std::uint64_t ScanLength(const SequenceCommand& command) {
    const std::uint64_t size = command.doc.GetSequence().size();
    const std::uint64_t low = command.selection.Low();
    const std::uint64_t high = command.selection.High();
    if (low == high || (low == 0 && high >= size))
        return size;
    return command.selection.TextLength(size);
}

ScanText TextToScan(const SequenceCommand& command) {
    const std::uint64_t low = command.selection.Low();
    const std::uint64_t high = command.selection.High();
    const std::string& whole = command.doc.GetSequence();
    if (low == high || (low == 0 && high >= whole.size()))
        return {whole, command.doc.GetTopology(), 1};
    return {command.selection.Text(whole), 'L', low + 1};
}

// Display flags of the result windows: every format for "all formats", else the chosen ones.
std::uint16_t DisplayFlags() {
    const TransFacFormat& format = AppState().m_transFacFormat;
    if (format.allFormats)
        return kShowEveryFormat;
    return static_cast<std::uint16_t>((format.sequenceList ? kShowSequenceList : 0) |
                                      (format.graphicMap ? kShowGraphicMap : 0) | (format.table ? kShowTables : 0));
}

// Map option words of the graphic-map display choices: unique only, unique and selected, selected only, none.
std::int32_t MapOptionWord(int choice) {
    switch (choice) {
    case 0:
        return kMapUniqueSites;
    case 1:
        return kMapUniqueAndSelectedSites;
    case 2:
        return kMapSelectedSites;
    default:
        return kMapAllSites;
    }
}

// The windows of one scan: a graphic map when the flags hold it, a text window for the other flags, both
// numbered alike by the kind's counter.
void ShowSiteResults(const SequenceCommand& command, const ScanText& scan, std::uint16_t flags, std::int32_t mapOptions,
                     std::shared_ptr<const SiteHitSet> hits, int& counter, const QString& graphicKind,
                     const QString& textKind) {
    OpenResultWindow({.title = {.kind = textKind, .sequenceTitle = command.doc.GetTitle(), .counter = &counter},
                      .graphicMapKind = graphicKind,
                      .content = {.text = scan.text,
                                  .start = static_cast<std::int32_t>(scan.start),
                                  .displayFlags = flags,
                                  .mapOptions = mapOptions,
                                  .hits = std::move(hits),
                                  .type = command.doc.GetType(),
                                  .topology = scan.topology}});
}

// Checks the memory first (the scan and the windows the opener will make of it, known from the length alone),
// then scans into a new hit set and shows it; the view's record takes the set only once it is whole, so an
// allocation that fails in the scan leaves every window as it was (the command's boundary reports it).
void ScanAndShow(const SequenceCommand& command, SiteScanRecord& record, std::uint16_t flags, std::int32_t mapOptions,
                 const std::function<void(const ScanText&, SiteHitSet&)>& scanText, int& counter,
                 const QString& graphicKind, const QString& textKind) {
    const std::uint64_t length = ScanLength(command);
    if (!RoomForResult(SiteScanNeed(length) + ResultWindowsNeed(length, flags, true, 1, true)))
        return;
    const fw::WaitCursor wait;
    auto hits = std::make_shared<SiteHitSet>();
    const ScanText scan = TextToScan(command);
    scanText(scan, *hits);
    record.hitSet = hits;
    ShowSiteResults(command, scan, flags, mapOptions, std::move(hits), counter, graphicKind, textKind);
}

int EnzymeDisplayChoice(const EnzymeOptions& options) {
    return options.showUnique ? 0 : options.showUniqueAndSelected ? 1 : options.showSelected ? 2 : -1;
}

} // namespace

void AnalyzeRestrictionMapping(const SequenceCommand& command, SiteScanRecord& record) {
    CRestrictEnzymesPropertySheet sheet(command.parent);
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
    const char type = command.doc.GetType();
    ScanAndShow(
        command, record, flags, mapOptions,
        [&](const ScanText& scan, SiteHitSet& hits) {
            ScanRestrictionSites(scan.text, type, scan.topology, *list, hits, GetEnzymeFilterMask());
        },
        AppState().m_nRestrictionCount, QStringLiteral("Graphic Map - "), QStringLiteral("Restriction Map - "));
}

void AnalyzeTranscriptionFactors(const SequenceCommand& command, SiteScanRecord& record) {
    record.factorSites = std::make_unique<SiteList>();
    {
        CTransFacPropertySheet sheet(record.factorSites.get(), command.parent);
        if (sheet.DoModal() != fw::IDOK)
            return;
    }
    if (record.factorSites->sites.empty())
        return;
    record.factorSites->SortByColumn(0);
    const std::uint16_t flags = DisplayFlags();
    const std::int32_t mapOptions = MapOptionWord(AppState().m_nTransFacDisplay);
    const char type = command.doc.GetType();
    const SiteList& factors = *record.factorSites;
    ScanAndShow(
        command, record, flags, mapOptions,
        [&](const ScanText& scan, SiteHitSet& hits) { ScanFactorSites(scan.text, type, scan.topology, factors, hits); },
        AppState().m_nTransFacCount, QStringLiteral("TransFac Graphic Map - "), QStringLiteral("TransFac Analysis - "));
}
