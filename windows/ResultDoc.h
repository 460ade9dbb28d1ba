// The document of the result windows (restriction and factor maps, listings, translations): a copy of the analysed
// text and what the result view needs to lay it out. Filled once by SetResults (OpenResultWindow does it), never
// read from a file and never modified; Save As writes the window as an enhanced metafile, RTF or plain text.
#pragma once

#include "CodonTable.h"
#include "Document.h"
#include "GraphicMap.h"
#include "SettingsRecords.h"
#include "SiteHits.h"
#include "TextMapModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Display flags.
inline constexpr std::uint16_t kShowSequenceList = 0x02;
inline constexpr std::uint16_t kShowGraphicMap = 0x04;
inline constexpr std::uint16_t kShowTables = 0x08;
inline constexpr std::uint16_t kShowAllFormats = 0x10;
inline constexpr std::uint16_t kShowTranslation = 0x20;
inline constexpr std::uint16_t kShowText = kShowSequenceList | kShowTables | kShowTranslation;
// What "all formats" shows: the sequence list, the graphic map and the tables.
inline constexpr std::uint16_t kShowEveryFormat = kShowAllFormats | kShowSequenceList | kShowGraphicMap | kShowTables;

// Map option words: the all-sites bit and the kMapLabel bits that choose the graphic map's labels.
inline constexpr std::int32_t kMapAllSites = 0x1000;
inline constexpr std::int32_t kMapUniqueSites = kMapAllSites | kMapLabelUnique;
inline constexpr std::int32_t kMapUniqueAndSelectedSites = kMapAllSites | kMapLabelUniqueAndSelected;
inline constexpr std::int32_t kMapSelectedSites = kMapAllSites | kMapLabelSelected;
// The word of the windows without sites (listings and translations).
inline constexpr std::int32_t kMapNoSites = kMapLabelUnique;

// What a result window shows. The text is copied by SetResults; positions count from 1.
struct ResultContent {
    std::string_view text{};
    std::int32_t start = 1;
    std::uint16_t displayFlags = kShowSequenceList;
    std::int32_t mapOptions = kMapNoSites;
    std::shared_ptr<const SiteHitSet> hits{}; // shared with the view of the scan
    char type = 'D';
    char topology = 'L';
    const CodonTable* codonTable = nullptr; // copied: the window may outlive the sequence window
    std::int32_t frames = 1;
};

class ResultRenderer;

class CResultDoc : public fw::Document {
public:
    CResultDoc();
    ~CResultDoc() override;

    // Copies the text (and the codon table: the window keeps its own), orders the hits by site count and
    // updates the views. Called once, before the creator sets the title. O(length of the text).
    void SetResults(const ResultContent& content);
    // A new text map for the view's layout (translation for 0x20, site map for 2), owned here.
    TextMapModel* BuildMapModels(std::int32_t charWidth, std::int32_t lineHeight, std::int32_t charsPerLine,
                                 std::int32_t linesPerPage, std::vector<std::int32_t>& pageBreaks);
    int FirstSingleCutter() const;

    void SetModifiedFlag(bool modified = true) override;
    void DeleteContents() override;
    bool OnOpenDocument(const QString& path) override;
    // The metafile alone for a window showing only the map, the metafile, RTF and text for a map with text,
    // else RTF and text; a saved window is no sequence file for the recent list.
    fw::SaveRequest GetSaveRequest(bool replace) const override;
    // Metafile for ".emf" (any case) or a window showing only the map, RTF for ".rtf", else plain text.
    bool OnSaveDocument(const QString& path) override;

    // The window's layout and rendering: the view paints and prints through it, a save writes through it.
    ResultRenderer& Renderer() { return *m_pRenderer; }

    char GetTopology() const { return m_chTopology; }
    char GetType() const { return m_chType; }
    std::int32_t GetStart() const { return m_nStart; }
    std::int32_t GetLength() const { return m_nLength; }
    const std::string& GetSequence() const { return m_strSequence; }
    const CodonTable* GetCodonTable() const { return m_pCodonTable.get(); }
    const std::vector<int>& GetHitOrder() const { return m_hitOrder; }
    const std::shared_ptr<const SiteHitSet>& GetHitSet() const { return m_pHitSet; }
    std::int32_t GetMapOptions() const { return m_nMapOptions; }
    std::uint16_t GetDisplayFlags() const { return m_wDisplayFlags; }
    std::int32_t GetFrames() const { return m_nFrames; }
    const PrintFormat& GetPrintFormat() const { return m_printFormat; }
    bool IsFilled() const { return m_bFilled; }

private:
    char m_chTopology = 0;
    char m_chType = 0;
    std::int32_t m_nStart = 0;
    std::int32_t m_nLength = 0;
    std::string m_strSequence;
    std::unique_ptr<CodonTable> m_pCodonTable;
    std::vector<int> m_hitOrder;
    std::unique_ptr<TextMapModel> m_pTextMap;
    std::shared_ptr<const SiteHitSet> m_pHitSet;
    std::int32_t m_nMapOptions = 0;
    std::uint16_t m_wDisplayFlags = 0;
    std::int32_t m_nFrames = 1;
    // The print format read when the window is filled; the model refers to it while it builds.
    PrintFormat m_printFormat;
    // Set by SetResults: a window painted before it is filled lays nothing out yet.
    bool m_bFilled = false;

private:
    std::unique_ptr<ResultRenderer> m_pRenderer;
};
