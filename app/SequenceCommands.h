// The sequence window's Convert and Analyze commands, in four groups, each in a file of its own that registers
// its commands on the editor view: ConvertCommands.cpp (type conversions, reverse translation, reverse
// complement, shuffling), AnalyzeCommands.cpp (property dialogs, listing), SiteCommands.cpp (restriction
// mapping, transcription factors), NucleosomeCommand.cpp (nucleosome positions). The translation, profile
// and alignment commands are the child frame's; the document rules when each command is enabled.
//
// A command's body is a function of the document and the view's selection. The view hands over its selection
// and nothing else; an edit in place comes back to the view, which makes it through its own edit path with
// its undo history, and the hits of a scan are kept in a record the view owns.
#pragma once

#include "RecognitionSite.h"
#include "SiteHits.h"
#include "TarvelleDoc.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CTarvelleView;
class QString;
class QWidget;

namespace fw {
class Document;
}

// The view's selection as a command sees it: anchor and moving end, residue indexes from 0, not ordered; there
// is a selection when they differ. Before the view has drawn its text nothing counts as selected text.
struct SequenceSelection {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    bool drawn = false;

    bool Any() const { return start != end; }
    std::uint64_t Low() const { return std::min(start, end); }
    std::uint64_t High() const { return std::max(start, end); }
    // The selected residues of sequence, both ends limited to it; empty when nothing is selected or drawn.
    std::string Text(const std::string& sequence) const {
        if (!drawn)
            return {};
        const std::uint64_t lo = std::min<std::uint64_t>(Low(), sequence.size());
        const std::uint64_t hi = std::min<std::uint64_t>(High(), sequence.size());
        return sequence.substr(lo, hi - lo);
    }
    // The same residues seen in place, without a copy; valid while the sequence is unchanged.
    std::string_view View(const std::string& sequence) const {
        if (!drawn)
            return {};
        const std::uint64_t lo = std::min<std::uint64_t>(Low(), sequence.size());
        const std::uint64_t hi = std::min<std::uint64_t>(High(), sequence.size());
        return std::string_view(sequence).substr(lo, hi - lo);
    }
    // The length of Text(sequence) for a sequence of that size, without the copy.
    std::uint64_t TextLength(std::uint64_t size) const {
        return drawn ? std::min(High(), size) - std::min(Low(), size) : 0;
    }
};

// What one run of a command works on.
struct SequenceCommand {
    CTarvelleDoc& doc;
    SequenceSelection selection;
    QWidget* parent = nullptr; // of the command's dialogs and message boxes
};

// A change in place that a command asks of the view.
struct CommandEdit {
    enum class Undo {
        Clear,   // a type conversion: the old records are for letters of another type
        Replace, // a reverse complement or shuffle: one replace record, the selection kept when there is one
    };
    SequenceEdit edit;
    Undo undo = Undo::Clear;
    bool selection = false; // Replace: the edit replaced the selection (else the whole text)
};

// The hit set and factor list of the view's last scan; null before the first. A new scan replaces them; the
// result windows of a scan share its hit set and keep it after the view has let go of it.
struct SiteScanRecord {
    std::unique_ptr<SiteList> factorSites;
    std::shared_ptr<SiteHitSet> hitSet;
};

// Registrars, called by the view's constructor.
void RegisterConvertCommands(CTarvelleView& view);
void RegisterAnalyzeCommands(CTarvelleView& view);
void RegisterSiteCommands(CTarvelleView& view, SiteScanRecord& record);
void RegisterNucleosomeCommand(CTarvelleView& view);

// The bodies.
// Type conversion to 'R', 'D' or 'P', or reverse translation ('G'): a selection into a new window, else the
// whole text in place.
std::optional<CommandEdit> ConvertSequence(const SequenceCommand& command, char target);
// Reverse-Complement (complement) or Randomize: the whole text in place, undoably; a selection into a new
// window or in place by Window/ConversionOutput.
std::optional<CommandEdit> ReorderSequence(const SequenceCommand& command, bool complement);
void AnalyzePhysicochemical(const SequenceCommand& command);
void AnalyzeList(const SequenceCommand& command);
void AnalyzeRestrictionMapping(const SequenceCommand& command, SiteScanRecord& record);
void AnalyzeTranscriptionFactors(const SequenceCommand& command, SiteScanRecord& record);
// The scores of the sequence or its selection in a new plot window, computed by the plot's worker while a
// modal progress dialog watches the counter.
void AnalyzeNucleosomePositions(const SequenceCommand& command);

