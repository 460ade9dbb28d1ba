/*
 * Builds the program's single command table from C entries and offers it three ways. CommandTable
 * returns the whole vector in its listed order. FindCommand looks an id up through a hash index.
 * CommandMenuText forms the label a menu shows. The table is made on first use and kept for the
 * life of the program, and the index stores pointers into that same vector, so neither may be
 * rebuilt or resized.
 */
#include "Commands.h"

#include "ResourceIds.h"

#include <QKeySequence>

#include <unordered_map>

using namespace fw;

namespace {

using P = CommandPicture;

// Each helper joins one modifier to a key at compile time; for example, Ctrl(Qt::Key_Z) is Ctrl+Z.
constexpr QKeyCombination Ctrl(Qt::Key key) {
    return Qt::CTRL | key;
}
constexpr QKeyCombination Shift(Qt::Key key) {
    return Qt::SHIFT | key;
}
constexpr QKeyCombination Alt(Qt::Key key) {
    return Qt::ALT | key;
}
// A bare key with no modifier, as F6, F3 and Escape use below.
constexpr QKeyCombination Key(Qt::Key key) {
    return QKeyCombination(key);
}

// Keys, prompt and picture may be left out.
CommandEntry C(int id, const char* text, std::vector<QKeyCombination> keys = {}, const char* prompt = "",
               CommandPicture picture = CommandPicture::None) {
    // Fields are filled in declaration order: id, text, keys, prompt, picture. A left-out prompt
    // stays the empty literal, which the header reads as no prompt.
    return CommandEntry{id, text, std::move(keys), prompt, picture};
}

// The order listed here is the order CommandTable returns, and within each key list the first key
// is the one the menu item shows.
std::vector<CommandEntry> MakeTable() {
    // Entries with empty text, such as ID_FILE_NEW and the pane keys, appear in no menu but still
    // carry keys; Ctrl+N reaches ID_FILE_NEW only through them.
    return {
        // File
        C(ID_FILE_NEW, "", {Ctrl(Qt::Key_N)}, "Create a new sequence file\nNew", P::New),
        C(ID_FILE_OPEN, "&Open...", {Ctrl(Qt::Key_O)}, "Open a sequence file\nOpen", P::Open),
        C(ID_FILE_SAVE, "&Save", {Ctrl(Qt::Key_S)}, "Save the current sequence\nSave", P::Save),
        C(ID_FILE_PRINT, "&Print...", {Ctrl(Qt::Key_P)}, "Print the active document\nPrint", P::Print),
        C(ID_FILE_CLOSE, "&Close", {}, "Close the active document\nClose"),
        C(ID_FILE_SAVE_AS, "Save &As...", {}, "Save the current sequence with a new name\nSave As"),
        C(ID_FILE_MRU_FILE1, "Recent File", {}),
        C(ID_APP_EXIT, "E&xit", {}, "Quit Tarvelle; prompts to save documents\nExit", P::Exit),
        // The keys the File > New items show.
        C(ID_FILE_NEW_DNA, "&DNA", {Ctrl(Qt::Key_D)}),
        C(ID_FILE_NEW_RNA, "&RNA", {Ctrl(Qt::Key_R)}),
        C(ID_FILE_NEW_PROTEIN, "Pro&tein", {Ctrl(Qt::Key_T)}),
        C(ID_FILE_NEW_DEGENERATE_DNA, "De&generate DNA", {Ctrl(Qt::Key_G)}),
        // Edit
        C(ID_EDIT_UNDO, "&Undo", {Ctrl(Qt::Key_Z), Alt(Qt::Key_Backspace)}, "Undo the last action\nUndo", P::Undo),
        C(ID_EDIT_REDO, "&Redo", {Ctrl(Qt::Key_Y)}, "Redo the previously undone action\nRedo", P::Redo),
        C(ID_EDIT_CUT, "Cu&t", {Ctrl(Qt::Key_X), Shift(Qt::Key_Delete)},
          "Cut the selection and put it on the Clipboard\nCut", P::Cut),
        C(ID_EDIT_COPY, "&Copy", {Ctrl(Qt::Key_C), Ctrl(Qt::Key_Insert)},
          "Copy the selection and put it on the Clipboard\nCopy", P::Copy),
        C(ID_EDIT_PASTE, "&Paste", {Ctrl(Qt::Key_V), Shift(Qt::Key_Insert)}, "Insert Clipboard contents\nPaste",
          P::Paste),
        C(ID_EDIT_SELECT_ALL, "Select A&ll", {Ctrl(Qt::Key_A)}, "Select the entire document\nSelect All"),
        C(ID_EDIT_FIND, "&Find...", {Ctrl(Qt::Key_F)}, "Find a sequence\nFind", P::Find),
        C(ID_EDIT_UPPERCASE, "&Uppercase"),
        C(ID_EDIT_LOWERCASE, "&Lowercase"),
        // Window panes
        C(ID_NEXT_PANE, "", {Key(Qt::Key_F6)}),
        C(ID_PREV_PANE, "", {Shift(Qt::Key_F6)}),
        // Bound to commands nobody handles: these keys do nothing, in the editor too.
        C(ID_EDIT_REPEAT, "", {Key(Qt::Key_F3)}),
        C(ID_EDIT_REPLACE, "", {Ctrl(Qt::Key_H)}),
        C(ID_OLE_EDIT_PROPERTIES, "", {Alt(Qt::Key_Return), Alt(Qt::Key_Enter)}),
        C(ID_CANCEL_EDIT_CNTR, "", {Key(Qt::Key_Escape)}),
        // Convert
        C(ID_CONVERT_CIRCULARIZE, "&Circularize", {}, "Convert the linear molecole to circular molecole"),
        C(ID_CONVERT_LINEARIZE, "&Linearize", {}, "Convert the circular molecole to linear molecole"),
        C(ID_CONVERT_REVERSE_COMPLEMENT, "&Reverse-Complement", {},
          "Change the current sequence to reverse complement"),
        C(ID_CONVERT_DNA_TO_RNA, "D&NA -> RNA", {}, "Convert the DNA sequence to a RNA sequence"),
        C(ID_CONVERT_RNA_TO_DNA, "RN&A -> DNA", {}, "Convert the RNA sequence to a DNA sequence"),
        C(ID_CONVERT_DNA_TO_PROTEIN, "DNA -> &protein", {}, "Translate the DNA sequence to an amino acid sequence"),
        C(ID_CONVERT_RNA_TO_PROTEIN, "RNA -> pr&otein", {}, "Translate the RNA sequence to an amino acid sequence"),
        C(ID_CONVERT_REVERSE_TRANSLATE, "Reverse &Translate", {},
          "Reverse translate the amino acid sequence to a degenerate DNA sequence"),
        // Analyze
        C(ID_ANALYZE_TRANSLATE_1PHASE, "&1 phase", {}, "Translate single frame to protein sequence"),
        C(ID_ANALYZE_TRANSLATE_3PHASE, "&3 phase", {},
          "Translate each of three overlapping frames into a protein sequence"),
        C(ID_ANALYZE_TRANSLATE_6PHASE, "&6 phase", {},
          "Translate each of three overlapping frames into a protein sequence in both directions"),
        C(ID_ANALYZE_FIND_ORFS, "&Find ORFs...", {}, "Find an open reading frame", P::Orfs),
        C(ID_ANALYZE_FIND_PATTERN, "Find &Pattern...", {},
          "Search for the occurrence of a sequence pattern\nFind Pattern", P::Pattern),
        C(ID_ANALYZE_LIST, "&List", {}, "List the sequence in a result window"),
        C(ID_ANALYZE_PHYSICOCHEMICAL, "&Physicochemical"),
        C(ID_ANALYZE_HYDROPHOBICITY, "Hydroph&obicity", {},
          "Display the hydrophobicity profile of the current protein sequence"),
        C(ID_ANALYZE_HYDROPHILICITY, "Hydroph&ilicity", {},
          "Display the hydrophilicity profile of the current protein sequence"),
        C(ID_ANALYZE_ANTIGENICITY, "&Antigenicity", {},
          "Display the antigenicity profile of the current protein sequence"),
        C(ID_ANALYZE_RESTRICTION_MAPPING, "R&estriction Mapping...", {},
          "Restriction enzyme of analysis of sequence\nRestriction Mapping", P::RestrictionMap),
        C(ID_ANALYZE_TRANSCRIPTION_FACTORS, "Tran&scription Factors...", {},
          "Analyze the sequence for transcription factor binding sites"),
        C(ID_ANALYZE_NUCLEOSOME_POSITIONS, "&Nucleosome Positions", {},
          "Predict rotational orientation of nucleosome\nNucleosome Positions", P::Nucleosomes),
        C(ID_ANALYZE_ALIGN, "&Align...", {}, "Align sequences\nAlign", P::Alignment),
        C(ID_ANALYZE_RANDOMIZE, "Randomi&ze"),
        // Options
        C(ID_OPTIONS_EDITOR, "&Editor...", {}, "Set the editor options"),
        C(ID_OPTIONS_ANALYSIS, "&Analysis...", {}, "Set general analysis parameters"),
        C(ID_OPTIONS_RESULT_DISPLAY, "&Result Display...", {}, "Select the analysis display options"),
        C(ID_OPTIONS_TRANSCRIPTION_FACTORS, "Transcription &Factors...", {},
          "Download sqlite editor for updating the provided Transcription factors database"),
        C(ID_OPTIONS_ALIGNMENT, "A&lignment...", {}, "Set the sequence alignment options"),
        // View
        C(ID_VIEW_TOOLBAR, "&Toolbar", {}, "Show or hide the toolbar\nToggle ToolBar"),
        C(ID_VIEW_STATUS_BAR, "&Status Bar", {}, "Show or hide the status bar\nToggle Status Bar"),
        // Window
        C(ID_WINDOW_CASCADE, "&Cascade", {}, "Arrange windows so they overlap\nCascade Windows"),
        C(ID_WINDOW_TILE_HORZ, "&Tile", {}, "Arrange windows as non-overlapping tiles\nTile Windows"),
        C(ID_WINDOW_ARRANGE, "&Arrange Icons", {}, "Arrange icons at the bottom of the window\nArrange Icons"),
        C(ID_WINDOW_CLOSE_ALL, "Close All"),
        // Help
        C(ID_HELP_CONTENTS, "&Contents...", {}, "Contents of the Tarvelle help file\nContents", P::HelpContents),
        C(ID_HELP_ENTREZ, "&Entrez"),
        C(ID_HELP_BLAST, "BLAST"),
        C(ID_APP_ABOUT, "&About Tarvelle...", {}, "Display program information, version number and copyright\nAbout",
          P::About),
    };
}

} // namespace

// A function-local static, built once on first call with thread-safe initialisation. The same
// vector comes back every time, so references and pointers into it stay valid.
const std::vector<CommandEntry>& CommandTable() {
    static const std::vector<CommandEntry> table = MakeTable();
    return table;
}

const CommandEntry* FindCommand(int id) {
    // Built on the first lookup from CommandTable. It stores addresses of the table's elements,
    // which stay valid because that vector is static and never changed.
    static const std::unordered_map<int, const CommandEntry*> index = [] {
        std::unordered_map<int, const CommandEntry*> map;
        for (const CommandEntry& command : CommandTable())
            map.emplace(command.id, &command);
        return map;
    }();
    const auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}

QString CommandMenuText(const CommandEntry& command) {
    // The text is stored as plain char literals and read as Latin-1; the & markers stay in for the
    // menu's mnemonics.
    QString text = QString::fromLatin1(command.text);
    // Only the first key is shown, in PortableText form, after a tab: Undo, with Ctrl+Z and
    // Alt+Backspace, reads "&Undo\tCtrl+Z". A command with no keys keeps its text alone, as in
    // "&Close".
    if (!command.keys.empty())
        text += QLatin1Char('\t') + QKeySequence(command.keys.front()).toString(QKeySequence::PortableText);
    return text;
}
