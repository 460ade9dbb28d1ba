// The menu bars: 128 while no document window is open, 131 for sequence windows, 136 for plot windows and
// 137 for result and alignment windows.
#include "Menus.h"

#include "ResourceIds.h"

using namespace fw;

namespace {

MenuItem Item(const char* text, int id) {
    return MenuItem{QString::fromLatin1(text), id, {}};
}
MenuItem Separator() {
    return MenuItem{};
}
MenuItem Popup(const char* text, std::vector<MenuItem> items) {
    return MenuItem{QString::fromLatin1(text), 0, std::move(items)};
}

MenuItem NewPopup() {
    return Popup("&New", {Item("&DNA\tCtrl+D", ID_FILE_NEW_DNA), Item("&RNA\tCtrl+R", ID_FILE_NEW_RNA),
                          Item("Pro&tein\tCtrl+T", ID_FILE_NEW_PROTEIN),
                          Item("De&generate DNA\tCtrl+G", ID_FILE_NEW_DEGENERATE_DNA)});
}

MenuItem DocumentFileMenu() {
    return Popup("&File", {NewPopup(), Item("&Open...\tCtrl+O", ID_FILE_OPEN), Item("&Close", ID_FILE_CLOSE),
                           Item("&Save\tCtrl+S", ID_FILE_SAVE), Item("Save &As...", ID_FILE_SAVE_AS), Separator(),
                           Item("&Print...\tCtrl+P", ID_FILE_PRINT), Separator(),
                           Item("Recent File", ID_FILE_MRU_FILE1), Separator(), Item("E&xit", ID_APP_EXIT)});
}

MenuItem OptionsMenu() {
    return Popup("&Options", {Item("&Editor...", ID_OPTIONS_EDITOR), Item("&Analysis...", ID_OPTIONS_ANALYSIS),
                              Item("&Result Display...", ID_OPTIONS_RESULT_DISPLAY),
                              Item("Transcription &Factors...", ID_OPTIONS_TRANSCRIPTION_FACTORS),
                              Item("A&lignment...", ID_OPTIONS_ALIGNMENT)});
}

MenuItem ViewMenu() {
    return Popup("&View", {Item("&Toolbar", ID_VIEW_TOOLBAR), Item("&Status Bar", ID_VIEW_STATUS_BAR)});
}

MenuItem WindowMenu() {
    return Popup("&Window", {Item("&Cascade", ID_WINDOW_CASCADE), Item("&Tile", ID_WINDOW_TILE_HORZ),
                             Item("&Arrange Icons", ID_WINDOW_ARRANGE), Item("Close All", ID_WINDOW_CLOSE_ALL)});
}

MenuItem HelpMenu() {
    return Popup("&Help", {Item("&Contents...", ID_HELP_CONTENTS), Item("&Entrez", ID_HELP_ENTREZ),
                           Item("BLAST", ID_HELP_BLAST), Separator(), Item("&About Tarvelle...", ID_APP_ABOUT)});
}

std::vector<MenuItem> MainFrameMenu() {
    return {Popup("&File", {NewPopup(), Item("&Open...\tCtrl+O", ID_FILE_OPEN), Separator(),
                            Item("Recent File", ID_FILE_MRU_FILE1), Separator(), Item("E&xit", ID_APP_EXIT)}),
            OptionsMenu(), ViewMenu(), HelpMenu()};
}

std::vector<MenuItem> SequenceMenu() {
    return {
        DocumentFileMenu(),
        Popup("&Edit",
              {Item("&Undo\tCtrl+Z", ID_EDIT_UNDO), Item("&Redo\tCtrl+Y", ID_EDIT_REDO), Separator(),
               Popup("C&hange Case", {Item("&Uppercase", ID_EDIT_UPPERCASE), Item("&Lowercase", ID_EDIT_LOWERCASE)}),
               Separator(), Item("Cu&t\tCtrl+X", ID_EDIT_CUT), Item("&Copy\tCtrl+C", ID_EDIT_COPY),
               Item("&Paste\tCtrl+V", ID_EDIT_PASTE), Item("Select A&ll\tCtrl+A", ID_EDIT_SELECT_ALL), Separator(),
               Item("&Find...\tCtrl+F", ID_EDIT_FIND)}),
        Popup("&Convert",
              {Item("&Circularize", ID_CONVERT_CIRCULARIZE), Item("&Linearize", ID_CONVERT_LINEARIZE), Separator(),
               Item("&Reverse-Complement", ID_CONVERT_REVERSE_COMPLEMENT), Separator(),
               Item("D&NA -> RNA", ID_CONVERT_DNA_TO_RNA), Item("RN&A -> DNA", ID_CONVERT_RNA_TO_DNA),
               Item("DNA -> &protein", ID_CONVERT_DNA_TO_PROTEIN), Item("RNA -> pr&otein", ID_CONVERT_RNA_TO_PROTEIN),
               Item("Reverse &Translate", ID_CONVERT_REVERSE_TRANSLATE)}),
        Popup("&Analyze",
              {Popup("&Translate",
                     {Item("&1 phase", ID_ANALYZE_TRANSLATE_1PHASE), Item("&3 phase", ID_ANALYZE_TRANSLATE_3PHASE),
                      Item("&6 phase", ID_ANALYZE_TRANSLATE_6PHASE)}),
               Separator(), Item("&Find ORFs...", ID_ANALYZE_FIND_ORFS),
               Item("Find &Pattern...", ID_ANALYZE_FIND_PATTERN), Separator(), Item("&List", ID_ANALYZE_LIST),
               Popup("P&roperties", {Item("&Physicochemical", ID_ANALYZE_PHYSICOCHEMICAL),
                                     Item("Hydroph&obicity", ID_ANALYZE_HYDROPHOBICITY),
                                     Item("Hydroph&ilicity", ID_ANALYZE_HYDROPHILICITY),
                                     Item("&Antigenicity", ID_ANALYZE_ANTIGENICITY)}),
               Item("R&estriction Mapping...", ID_ANALYZE_RESTRICTION_MAPPING),
               Item("Tran&scription Factors...", ID_ANALYZE_TRANSCRIPTION_FACTORS),
               Item("&Nucleosome Positions", ID_ANALYZE_NUCLEOSOME_POSITIONS), Item("&Align...", ID_ANALYZE_ALIGN),
               Item("Randomi&ze", ID_ANALYZE_RANDOMIZE)}),
        OptionsMenu(),
        ViewMenu(),
        WindowMenu(),
        HelpMenu(),
    };
}

// Plot, result and alignment windows: Edit holds Copy alone; no Convert and no Analyze.
std::vector<MenuItem> ResultMenu() {
    return {DocumentFileMenu(), Popup("&Edit", {Item("&Copy\tCtrl+C", ID_EDIT_COPY)}),
            OptionsMenu(),      ViewMenu(),
            WindowMenu(),       HelpMenu()};
}

// The context menu of the plot, result and alignment views: its first popup is shown at the pointer.
std::vector<MenuItem> ContextMenu() {
    return {Popup("Context", {Item("&Copy\tCtrl+C", ID_EDIT_COPY), Item("Save &As...", ID_FILE_SAVE_AS)})};
}

} // namespace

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

std::vector<Accelerator> AcceleratorResource(int id) {
    if (id != IDR_MAINFRAME)
        return {};
    auto key = [](QKeyCombination k, int command) { return Accelerator{QKeySequence(k), command}; };
    return {
        key(Qt::CTRL | Qt::Key_N, ID_FILE_NEW),
        key(Qt::CTRL | Qt::Key_O, ID_FILE_OPEN),
        key(Qt::CTRL | Qt::Key_S, ID_FILE_SAVE),
        key(Qt::CTRL | Qt::Key_P, ID_FILE_PRINT),
        key(Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO),
        key(Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO),
        key(Qt::CTRL | Qt::Key_Y, ID_EDIT_REDO),
        key(Qt::CTRL | Qt::Key_X, ID_EDIT_CUT),
        key(Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT),
        key(Qt::CTRL | Qt::Key_C, ID_EDIT_COPY),
        key(Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY),
        key(Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE),
        key(Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE),
        key(Qt::CTRL | Qt::Key_A, ID_EDIT_SELECT_ALL),
        key(Qt::CTRL | Qt::Key_F, ID_EDIT_FIND),
        key(QKeyCombination(Qt::Key_F6), ID_NEXT_PANE),
        key(Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE),
        // The keys the File > New items show.
        key(Qt::CTRL | Qt::Key_D, ID_FILE_NEW_DNA),
        key(Qt::CTRL | Qt::Key_R, ID_FILE_NEW_RNA),
        key(Qt::CTRL | Qt::Key_T, ID_FILE_NEW_PROTEIN),
        key(Qt::CTRL | Qt::Key_G, ID_FILE_NEW_DEGENERATE_DNA),
        // Bound to commands nobody handles: these keys do nothing, in the editor too.
        key(QKeyCombination(Qt::Key_F3), ID_EDIT_REPEAT),
        key(Qt::CTRL | Qt::Key_H, ID_EDIT_REPLACE),
        key(Qt::ALT | Qt::Key_Return, ID_OLE_EDIT_PROPERTIES),
        key(Qt::ALT | Qt::Key_Enter, ID_OLE_EDIT_PROPERTIES),
        key(QKeyCombination(Qt::Key_Escape), ID_CANCEL_EDIT_CNTR),
    };
}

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
