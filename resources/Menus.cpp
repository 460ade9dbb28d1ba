// The menu bars: 128 while no document window is open, 131 for sequence windows, 136 for plot windows and
// 137 for result and alignment windows.
#include "Menus.h"

#include "Commands.h"
#include "ResourceIds.h"

using namespace fw;

namespace {

// A command's item: its text comes from the command table.
MenuItem Item(int id) {
    // An id the command table lacks still yields an item with that id, only with an empty text;
    // the empty child list makes it a plain command rather than a popup.
    const CommandEntry* command = FindCommand(id);
    return MenuItem{command ? CommandMenuText(*command) : QString(), id, {}};
}
// Empty text, id 0 and no children: Popup differs from this by its text and children, Item by its
// id.
MenuItem Separator() {
    return MenuItem{};
}
// Popups carry id 0 and their children; the title is read as Latin-1, so only Latin-1 titles come
// out right.
MenuItem Popup(const char* text, std::vector<MenuItem> items) {
    return MenuItem{QString::fromLatin1(text), 0, std::move(items)};
}

// Shared by both File menus, so the main frame and every document window offer the same four
// new-document commands.
MenuItem NewPopup() {
    return Popup("&New", {Item(ID_FILE_NEW_DNA), Item(ID_FILE_NEW_RNA), Item(ID_FILE_NEW_PROTEIN),
                          Item(ID_FILE_NEW_DEGENERATE_DNA)});
}

// Used by both the sequence and the result menus, so every document window gets the same File
// menu.
MenuItem DocumentFileMenu() {
    return Popup("&File", {NewPopup(), Item(ID_FILE_OPEN), Item(ID_FILE_CLOSE), Item(ID_FILE_SAVE),
                           Item(ID_FILE_SAVE_AS), Separator(), Item(ID_FILE_PRINT), Separator(),
                           Item(ID_FILE_MRU_FILE1), Separator(), Item(ID_APP_EXIT)});
}

MenuItem OptionsMenu() {
    return Popup("&Options", {Item(ID_OPTIONS_EDITOR), Item(ID_OPTIONS_ANALYSIS), Item(ID_OPTIONS_RESULT_DISPLAY),
                              Item(ID_OPTIONS_TRANSCRIPTION_FACTORS), Item(ID_OPTIONS_ALIGNMENT)});
}

MenuItem ViewMenu() {
    return Popup("&View", {Item(ID_VIEW_TOOLBAR), Item(ID_VIEW_STATUS_BAR)});
}

// Only the document menus include it; the main frame menu, shown while no document is open, has
// none.
MenuItem WindowMenu() {
    return Popup("&Window", {Item(ID_WINDOW_CASCADE), Item(ID_WINDOW_TILE_HORZ), Item(ID_WINDOW_ARRANGE),
                             Item(ID_WINDOW_CLOSE_ALL)});
}

MenuItem HelpMenu() {
    return Popup("&Help",
                 {Item(ID_HELP_CONTENTS), Item(ID_HELP_ENTREZ), Item(ID_HELP_BLAST), Separator(), Item(ID_APP_ABOUT)});
}

// Used while no document window is open, so it has no Edit or Window menu and no document commands
// such as Close, Save or Print.
std::vector<MenuItem> MainFrameMenu() {
    return {Popup("&File", {NewPopup(), Item(ID_FILE_OPEN), Separator(), Item(ID_FILE_MRU_FILE1), Separator(),
                            Item(ID_APP_EXIT)}),
            OptionsMenu(), ViewMenu(), HelpMenu()};
}

// The only menu with Convert and Analyze; popups nest here, as Change Case inside Edit and
// Translate and Properties inside Analyze.
std::vector<MenuItem> SequenceMenu() {
    return {
        DocumentFileMenu(),
        Popup("&Edit", {Item(ID_EDIT_UNDO), Item(ID_EDIT_REDO), Separator(),
                        Popup("C&hange Case", {Item(ID_EDIT_UPPERCASE), Item(ID_EDIT_LOWERCASE)}), Separator(),
                        Item(ID_EDIT_CUT), Item(ID_EDIT_COPY), Item(ID_EDIT_PASTE), Item(ID_EDIT_SELECT_ALL),
                        Separator(), Item(ID_EDIT_FIND)}),
        Popup("&Convert", {Item(ID_CONVERT_CIRCULARIZE), Item(ID_CONVERT_LINEARIZE), Separator(),
                           Item(ID_CONVERT_REVERSE_COMPLEMENT), Separator(), Item(ID_CONVERT_DNA_TO_RNA),
                           Item(ID_CONVERT_RNA_TO_DNA), Item(ID_CONVERT_DNA_TO_PROTEIN),
                           Item(ID_CONVERT_RNA_TO_PROTEIN), Item(ID_CONVERT_REVERSE_TRANSLATE)}),
        Popup("&Analyze", {Popup("&Translate", {Item(ID_ANALYZE_TRANSLATE_1PHASE), Item(ID_ANALYZE_TRANSLATE_3PHASE),
                                                Item(ID_ANALYZE_TRANSLATE_6PHASE)}),
                           Separator(), Item(ID_ANALYZE_FIND_ORFS), Item(ID_ANALYZE_FIND_PATTERN), Separator(),
                           Item(ID_ANALYZE_LIST),
                           Popup("P&roperties", {Item(ID_ANALYZE_PHYSICOCHEMICAL), Item(ID_ANALYZE_HYDROPHOBICITY),
                                                 Item(ID_ANALYZE_HYDROPHILICITY), Item(ID_ANALYZE_ANTIGENICITY)}),
                           Item(ID_ANALYZE_RESTRICTION_MAPPING), Item(ID_ANALYZE_TRANSCRIPTION_FACTORS),
                           Item(ID_ANALYZE_NUCLEOSOME_POSITIONS), Item(ID_ANALYZE_ALIGN), Item(ID_ANALYZE_RANDOMIZE)}),
        OptionsMenu(),
        ViewMenu(),
        WindowMenu(),
        HelpMenu(),
    };
}

// Plot, result and alignment windows: Edit holds Copy alone; no Convert and no Analyze.
std::vector<MenuItem> ResultMenu() {
    return {DocumentFileMenu(), Popup("&Edit", {Item(ID_EDIT_COPY)}), OptionsMenu(), ViewMenu(), WindowMenu(),
            HelpMenu()};
}

// The context menu of the plot, result and alignment views: its first popup is shown at the pointer.
std::vector<MenuItem> ContextMenu() {
    return {Popup("Context", {Item(ID_EDIT_COPY), Item(ID_FILE_SAVE_AS)})};
}

} // namespace

// Builds a fresh tree on every call; the plot and result ids share ResultMenu, and an id not
// listed gives an empty menu.
std::vector<MenuItem> MenuResource(int id) {
    switch (id) {
    case IDR_MAINFRAME:
        return MainFrameMenu();
    case IDR_TARVELTYPE:
        return SequenceMenu();
    case IDR_PLOTTYPE:
    case IDR_RESULTTYPE:
        return ResultMenu();
    case IDR_CONTEXT_MENU:
        return ContextMenu();
    default:
        return {};
    }
}

// Only the main frame has a table. Each key a command lists becomes one entry, in command-table
// order, so a command with two keys gets two entries and one with none gets none; a key given to
// two commands is not checked here.
std::vector<Accelerator> AcceleratorResource(int id) {
    if (id != IDR_MAINFRAME)
        return {};
    std::vector<Accelerator> keys;
    for (const CommandEntry& command : CommandTable()) {
        for (const QKeyCombination key : command.keys)
            keys.push_back(Accelerator{QKeySequence(key), command.id});
    }
    return keys;
}

// Twenty entries: fifteen buttons and five gaps, each 0 splitting two groups. ID_FILE_NEW stands
// here though the New popup lists only its four specific commands; any id but the main frame's
// gives no toolbar.
std::vector<int> ToolbarResource(int id) {
    if (id != IDR_MAINFRAME)
        return {};
    return {ID_FILE_NEW,
            ID_FILE_OPEN,
            ID_FILE_SAVE,
            0,
            ID_EDIT_FIND,
            0,
            ID_EDIT_UNDO,
            ID_EDIT_REDO,
            0,
            ID_EDIT_CUT,
            ID_EDIT_COPY,
            ID_EDIT_PASTE,
            0,
            ID_ANALYZE_FIND_PATTERN,
            ID_ANALYZE_RESTRICTION_MAPPING,
            ID_ANALYZE_ALIGN,
            ID_ANALYZE_NUCLEOSOME_POSITIONS,
            0,
            ID_HELP_CONTENTS,
            ID_APP_EXIT};
}
