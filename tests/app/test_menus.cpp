// The menu bars, the accelerator table and the command prompts as the user meets them, and which items are
// enabled in a DNA, a protein and an empty window. The expected menus and rules are copied by hand from the
// program's menu design, not from the resource tables.
#include "test_editing_fixture.h"

#include "Clipboard.h"
#include "Commands.h"
#include "DocManager.h"
#include "DocTemplate.h"
#include "Icons.h"
#include "ResourceIds.h"
#include "StatusBar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <set>

using namespace edittest;

namespace {

// One line per item: the menu path, then the item's text and id; "-" for a separator.
using MenuLines = std::vector<std::string>;

// Flattens one popup depth first into MenuLines, so nested popups keep their place among their
// siblings. A separator gives the path plus "-". A submenu recurses with its text and ">" added to
// the path. A plain item gives the path, its text and the command id kept in the action's data, as
// in "&File>&New>&DNA\tCtrl+D 32775". An action whose data holds no integer reads as id 0.
void Walk(const QMenu* menu, const std::string& path, MenuLines& lines) {
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            lines.push_back(path + "-");
        } else if (action->menu()) {
            Walk(action->menu(), path + action->text().toStdString() + ">", lines);
        } else {
            lines.push_back(path + action->text().toStdString() + " " + std::to_string(action->data().toInt()));
        }
    }
}

// Walks the top-level actions of the main window's menu bar in order, taking each one as a popup,
// so the result keeps the bar's order and the tests below compare order as well as content.
MenuLines MenuBarLines() {
    MenuLines lines;
    for (const QAction* top : theApp.GetMainWnd()->menuBar()->actions())
        Walk(top->menu(), top->text().toStdString() + ">", lines);
    return lines;
}

// In each expected line the tab separates the item text from its key, and the last number is the
// command id that Walk reads from the action's data.
const MenuLines kNewPopup = {
    "&File>&New>&DNA\tCtrl+D 32775",
    "&File>&New>&RNA\tCtrl+R 32776",
    "&File>&New>Pro&tein\tCtrl+T 32777",
    "&File>&New>De&generate DNA\tCtrl+G 32778",
};
// The File items after the New popup in a document window. The main frame's own File menu has no
// Close, Save, Save As or Print.
const MenuLines kDocumentFile = {
    "&File>&Open...\tCtrl+O 57601",
    "&File>&Close 57602",
    "&File>&Save\tCtrl+S 57603",
    "&File>Save &As... 57604",
    "&File>-",
    "&File>&Print...\tCtrl+P 57607",
    "&File>-",
    "&File>Recent File 57616",
    "&File>-",
    "&File>E&xit 57665",
};
// Options appears in every menu bar, including the main frame's one with no document open.
const MenuLines kOptions = {
    "&Options>&Editor... 32809",         "&Options>&Analysis... 32810",
    "&Options>&Result Display... 32811", "&Options>Transcription &Factors... 32812",
    "&Options>A&lignment... 32813",
};
const MenuLines kView = {"&View>&Toolbar 59392", "&View>&Status Bar 59393"};
// Window exists only in menu bars that have a document window; MainFrameMenuBar leaves it out.
const MenuLines kWindow = {"&Window>&Cascade 57650", "&Window>&Tile 57651", "&Window>&Arrange Icons 57649",
                           "&Window>Close All 32814"};
// Help ends every menu bar.
const MenuLines kHelp = {"&Help>&Contents... 32818", "&Help>&Entrez 32815", "&Help>BLAST 32816", "&Help>-",
                         "&Help>&About Tarvelle... 57664"};
// The full Edit menu exists only in sequence windows; plot and result windows get just Copy, as
// ResultMenuBar builds.
const MenuLines kEdit = {
    "&Edit>&Undo\tCtrl+Z 57643",
    "&Edit>&Redo\tCtrl+Y 57644",
    "&Edit>-",
    "&Edit>C&hange Case>&Uppercase 32773",
    "&Edit>C&hange Case>&Lowercase 32774",
    "&Edit>-",
    "&Edit>Cu&t\tCtrl+X 57635",
    "&Edit>&Copy\tCtrl+C 57634",
    "&Edit>&Paste\tCtrl+V 57637",
    "&Edit>Select A&ll\tCtrl+A 57642",
    "&Edit>-",
    "&Edit>&Find...\tCtrl+F 57636",
};
// Convert and Analyze appear only in the sequence window's bar.
const MenuLines kConvert = {
    "&Convert>&Circularize 32779",
    "&Convert>&Linearize 32780",
    "&Convert>-",
    "&Convert>&Reverse-Complement 32781",
    "&Convert>-",
    "&Convert>D&NA -> RNA 32828",
    "&Convert>RN&A -> DNA 32825",
    "&Convert>DNA -> &protein 32826",
    "&Convert>RNA -> pr&otein 32827",
    "&Convert>Reverse &Translate 32787",
};
const MenuLines kAnalyze = {
    "&Analyze>&Translate>&1 phase 32789",
    "&Analyze>&Translate>&3 phase 32790",
    "&Analyze>&Translate>&6 phase 32791",
    "&Analyze>-",
    "&Analyze>&Find ORFs... 32792",
    "&Analyze>Find &Pattern... 32793",
    "&Analyze>-",
    "&Analyze>&List 32794",
    "&Analyze>P&roperties>&Physicochemical 32796",
    "&Analyze>P&roperties>Hydroph&obicity 32797",
    "&Analyze>P&roperties>Hydroph&ilicity 32798",
    "&Analyze>P&roperties>&Antigenicity 32799",
    "&Analyze>R&estriction Mapping... 32800",
    "&Analyze>Tran&scription Factors... 32801",
    "&Analyze>&Nucleosome Positions 32802",
    "&Analyze>&Align... 32803",
    "&Analyze>Randomi&ze 32804",
};

// Concatenates the parts in the order given. The tests compare whole vectors, so the parts must be
// listed in the menu bar's left-to-right order.
MenuLines Join(std::initializer_list<const MenuLines*> parts) {
    MenuLines all;
    for (const MenuLines* part : parts)
        all.insert(all.end(), part->begin(), part->end());
    return all;
}

// The bar of a sequence window. MenuStates also takes from it the ids whose enabled state it
// checks.
MenuLines SequenceMenuBar() {
    return Join({&kNewPopup, &kDocumentFile, &kEdit, &kConvert, &kAnalyze, &kOptions, &kView, &kWindow, &kHelp});
}

// Plot and result windows share this bar: New and File, Copy alone for Edit, then Options, View,
// Window and Help.
MenuLines ResultMenuBar() {
    const MenuLines edit = {"&Edit>&Copy\tCtrl+C 57634"};
    return Join({&kNewPopup, &kDocumentFile, &edit, &kOptions, &kView, &kWindow, &kHelp});
}

// With no document open the bar has only New, a short File menu (Open, the recent file, Exit),
// Options, View and Help.
MenuLines MainFrameMenuBar() {
    const MenuLines file = {"&File>&Open...\tCtrl+O 57601", "&File>-", "&File>Recent File 57616", "&File>-",
                            "&File>E&xit 57665"};
    return Join({&kNewPopup, &file, &kOptions, &kView, &kHelp});
}

class Menus : public EditorTest {
protected:
    // The status tip is what the status bar shows when the item is highlighted. It must equal the
    // part of the command's string before the line break.
    static QString Prompt(int id) { return Router().Action(id)->statusTip(); }
    static QString Tooltip(int id) { return Router().Action(id)->toolTip(); }
};

// Loading a sequence makes a sequence window active, so the bar must be the full one.
TEST_F(Menus, SequenceWindowsShowTheFullMenuBar) {
    Load("ACGT");
    EXPECT_EQ(MenuBarLines(), SequenceMenuBar());
}

// Opening a template with an empty path makes a new, empty document. processEvents lets the new
// window's activation swap the menu bar before it is read.
TEST_F(Menus, PlotAndResultWindowsEditOnlyByCopyAndHaveNoConvertOrAnalyze) {
    ASSERT_NE(theApp.m_pPlotTemplate, nullptr);
    ASSERT_NE(theApp.m_pPlotTemplate->OpenDocumentFile(QString()), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(MenuBarLines(), ResultMenuBar());
    ASSERT_NE(theApp.m_pResultTemplate->OpenDocumentFile(QString()), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(MenuBarLines(), ResultMenuBar());
}

// After the documents close and their events run, the bar goes back to the main frame's.
TEST_F(Menus, WithoutWindowsTheMainFrameMenuBarShows) {
    theApp.CloseAllDocuments(false);
    QApplication::processEvents();
    EXPECT_EQ(MenuBarLines(), MainFrameMenuBar());
}

// The context menu resource holds one popup with exactly two items, Copy and Save As, checked by
// text and id.
TEST_F(Menus, ContextMenuOfTheResultWindows) {
    const std::vector<fw::MenuItem> menu = fw::LoadMenu(IDR_CONTEXT_MENU);
    ASSERT_EQ(menu.size(), 1u);
    ASSERT_EQ(menu[0].items.size(), 2u);
    EXPECT_EQ(menu[0].items[0].text, "&Copy\tCtrl+C");
    EXPECT_EQ(menu[0].items[0].id, fw::ID_EDIT_COPY);
    EXPECT_EQ(menu[0].items[1].text, "Save &As...");
    EXPECT_EQ(menu[0].items[1].id, fw::ID_FILE_SAVE_AS);
}

// Several commands have two keys, such as Undo (Ctrl+Z and Alt+Backspace), Cut (Ctrl+X and
// Shift+Del), Copy (Ctrl+C and Ctrl+Ins) and Paste (Ctrl+V and Shift+Ins).
TEST_F(Menus, AcceleratorsReachTheirCommandsInEveryWindow) {
    const std::vector<std::pair<QKeySequence, int>> keys = {
        {QKeySequence("Ctrl+N"), fw::ID_FILE_NEW},
        {QKeySequence("Ctrl+O"), fw::ID_FILE_OPEN},
        {QKeySequence("Ctrl+S"), fw::ID_FILE_SAVE},
        {QKeySequence("Ctrl+P"), fw::ID_FILE_PRINT},
        {QKeySequence("Ctrl+Z"), fw::ID_EDIT_UNDO},
        {QKeySequence("Alt+Backspace"), fw::ID_EDIT_UNDO},
        {QKeySequence("Ctrl+Y"), fw::ID_EDIT_REDO},
        {QKeySequence("Ctrl+X"), fw::ID_EDIT_CUT},
        {QKeySequence("Shift+Del"), fw::ID_EDIT_CUT},
        {QKeySequence("Ctrl+C"), fw::ID_EDIT_COPY},
        {QKeySequence("Ctrl+Ins"), fw::ID_EDIT_COPY},
        {QKeySequence("Ctrl+V"), fw::ID_EDIT_PASTE},
        {QKeySequence("Shift+Ins"), fw::ID_EDIT_PASTE},
        {QKeySequence("Ctrl+A"), fw::ID_EDIT_SELECT_ALL},
        {QKeySequence("Ctrl+F"), fw::ID_EDIT_FIND},
        {QKeySequence("F6"), fw::ID_NEXT_PANE},
        {QKeySequence("Shift+F6"), fw::ID_PREV_PANE},
        {QKeySequence("Ctrl+D"), ID_FILE_NEW_DNA},
        {QKeySequence("Ctrl+R"), ID_FILE_NEW_RNA},
        {QKeySequence("Ctrl+T"), ID_FILE_NEW_PROTEIN},
        {QKeySequence("Ctrl+G"), ID_FILE_NEW_DEGENERATE_DNA},
        {QKeySequence("F3"), fw::ID_EDIT_REPEAT},
        {QKeySequence("Ctrl+H"), fw::ID_EDIT_REPLACE},
        {QKeySequence("Esc"), ID_CANCEL_EDIT_CNTR},
    };
    // contains() only asks that this key is among the action's shortcuts, so an action may carry
    // more keys than listed here.
    for (const auto& [key, id] : keys) {
        EXPECT_TRUE(Router().Action(id)->shortcuts().contains(key)) << key.toString().toStdString();
        // Shortcuts live on the main window, so they work in every child window.
        EXPECT_EQ(Router().Action(id)->shortcutContext(), Qt::WindowShortcut);
    }
    // The keys bound to commands nobody handles do nothing.
    for (int id : {int(fw::ID_EDIT_REPEAT), int(fw::ID_EDIT_REPLACE), int(ID_CANCEL_EDIT_CNTR),
                   int(ID_OLE_EDIT_PROPERTIES), int(fw::ID_NEXT_PANE)})
        EXPECT_FALSE(Enabled(id)) << id;

    // Typed through the main window: Ctrl+A selects everything, Ctrl+X cuts it, Ctrl+Z brings it back.
    Load("GATTACA");
    // The keys go to the view, not to the action; they reach the command only because the shortcut
    // is bound at the main window. GATTACA has 7 letters, so selecting all spans 7.
    QTest::keySequence(View(), QKeySequence("Ctrl+A"));
    EXPECT_EQ(SelHigh() - SelLow(), 7u);
    Settle();
    // Shift+Del is the second Cut key; it removes the whole selection, leaving the text empty.
    QTest::keySequence(View(), QKeySequence("Shift+Del"));
    EXPECT_EQ(Text(), "");
    Settle();
    // Alt+Backspace is the second Undo key and restores all 7 letters.
    QTest::keySequence(View(), QKeySequence("Alt+Backspace"));
    EXPECT_EQ(Text(), "GATTACA");
    // Esc and Ctrl+H go to commands with no handler, so the text must come through unchanged.
    QTest::keyClick(View(), Qt::Key_Escape);
    QTest::keySequence(View(), QKeySequence("Ctrl+H"));
    EXPECT_EQ(Text(), "GATTACA");
    // Ctrl+T must add exactly one document, a protein, and make it the active one that Doc()
    // returns.
    const std::size_t before = theApp.GetDocManager()->GetDocuments().size();
    QTest::keySequence(View(), QKeySequence("Ctrl+T"));
    ASSERT_EQ(theApp.GetDocManager()->GetDocuments().size(), before + 1);
    EXPECT_EQ(Doc()->GetType(), 'P');
}

// Each entry holds an id, the expected prompt and the expected tooltip. An empty tooltip means the
// string resource has no line break.
TEST_F(Menus, PromptsAndTooltipsOfTheCommands) {
    // Prompt before the line break, toolbar tooltip after it.
    const std::vector<std::tuple<int, const char*, const char*>> prompts = {
        {57600, "Create a new sequence file", "New"},
        {57601, "Open a sequence file", "Open"},
        {57602, "Close the active document", "Close"},
        {57603, "Save the current sequence", "Save"},
        {57604, "Save the current sequence with a new name", "Save As"},
        {57607, "Print the active document", "Print"},
        {57634, "Copy the selection and put it on the Clipboard", "Copy"},
        {57635, "Cut the selection and put it on the Clipboard", "Cut"},
        {57636, "Find a sequence", "Find"},
        {57637, "Insert Clipboard contents", "Paste"},
        {57642, "Select the entire document", "Select All"},
        {57643, "Undo the last action", "Undo"},
        {57644, "Redo the previously undone action", "Redo"},
        {57649, "Arrange icons at the bottom of the window", "Arrange Icons"},
        {57650, "Arrange windows so they overlap", "Cascade Windows"},
        {57651, "Arrange windows as non-overlapping tiles", "Tile Windows"},
        {57665, "Quit Tarvelle; prompts to save documents", "Exit"},
        {59392, "Show or hide the toolbar", "Toggle ToolBar"},
        {59393, "Show or hide the status bar", "Toggle Status Bar"},
        {32779, "Convert the linear molecole to circular molecole", ""},
        {32780, "Convert the circular molecole to linear molecole", ""},
        {32781, "Change the current sequence to reverse complement", ""},
        {32787, "Reverse translate the amino acid sequence to a degenerate DNA sequence", ""},
        {32789, "Translate single frame to protein sequence", ""},
        {32790, "Translate each of three overlapping frames into a protein sequence", ""},
        {32791, "Translate each of three overlapping frames into a protein sequence in both directions", ""},
        {32792, "Find an open reading frame", ""},
        {32793, "Search for the occurrence of a sequence pattern", "Find Pattern"},
        {32794, "List the sequence in a result window", ""},
        {32797, "Display the hydrophobicity profile of the current protein sequence", ""},
        {32798, "Display the hydrophilicity profile of the current protein sequence", ""},
        {32799, "Display the antigenicity profile of the current protein sequence", ""},
        {32800, "Restriction enzyme of analysis of sequence", "Restriction Mapping"},
        {32801, "Analyze the sequence for transcription factor binding sites", ""},
        {32802, "Predict rotational orientation of nucleosome", "Nucleosome Positions"},
        {32803, "Align sequences", "Align"},
        {32809, "Set the editor options", ""},
        {32810, "Set general analysis parameters", ""},
        {32811, "Select the analysis display options", ""},
        {32812, "Download sqlite editor for updating the provided Transcription factors database", ""},
        {32813, "Set the sequence alignment options", ""},
        {32818, "Contents of the Tarvelle help file", "Contents"},
        {32825, "Convert the RNA sequence to a DNA sequence", ""},
        {32826, "Translate the DNA sequence to an amino acid sequence", ""},
        {32827, "Translate the RNA sequence to an amino acid sequence", ""},
        {32828, "Convert the DNA sequence to a RNA sequence", ""},
    };
    // Builds the whole expected resource string: for 57601 it is "Open a sequence file\nOpen", and
    // for 32779, whose tooltip is empty, the prompt alone. The action's status tip must hold only
    // the prompt.
    for (const auto& [id, prompt, tip] : prompts) {
        const QString full = fw::LoadString(id);
        EXPECT_EQ(full, *tip ? QString("%1\n%2").arg(prompt, tip) : QString(prompt)) << id;
        EXPECT_EQ(Prompt(id), prompt) << id;
    }
    // About has a string, while the ids below have none: the case and New popup items,
    // Physicochemical, Randomize, Close All, Entrez and BLAST.
    EXPECT_FALSE(fw::LoadString(fw::ID_APP_ABOUT).isEmpty());
    for (int id : {32773, 32774, 32775, 32776, 32777, 32778, 32796, 32804, 32814, 32815, 32816})
        EXPECT_TRUE(fw::LoadString(id).isEmpty()) << id;
    // The framework's own strings.
    EXPECT_EQ(fw::LoadString(57344), "Tarvelle");
    EXPECT_EQ(fw::LoadString(57345), "Ready");
    EXPECT_EQ(fw::LoadString(61700), "Failed to create empty document.");
}

// Finds the Convert popup by its exact text, accelerator marker included, then highlights
// Circularize in the shown menu the way a pointer would.
TEST_F(Menus, HighlightingAnItemShowsItsPromptInTheStatusBar) {
    Load("ACGT");
    QMenu* convert = nullptr;
    for (QAction* top : Main().menuBar()->actions()) {
        if (top->text() == "&Convert")
            convert = top->menu();
    }
    ASSERT_NE(convert, nullptr);
    // The menu is popped up and its events processed before and after the highlight, so the item
    // is highlighted in a menu that is on screen.
    convert->popup(Main().geometry().center());
    QApplication::processEvents();
    convert->setActiveAction(Router().Action(ID_CONVERT_CIRCULARIZE));
    QApplication::processEvents();
    // Pane 0 of the status bar must then hold Circularize's prompt. The menu is hidden afterwards
    // so it does not stay open.
    EXPECT_EQ(theApp.m_pStatusBar->GetPaneText(0), "Convert the linear molecole to circular molecole");
    convert->hide();
}

// ---- Which items are enabled ----------------------------------------------------------------------------------

// Which items are enabled in the three windows below, worked out by hand from the menu design's rules: a
// linear DNA of 134 letters (longer than the 125 the nucleosome command needs), a protein of 15 letters
// (longer than the first-run profile window of 5) and an empty linear DNA; nothing selected, nothing to undo
// or redo, an empty clipboard. Commands missing here (Align, the child frame's rule) are only checked to be
// disabled while nobody handles them.
struct Expected {
    // One row per command; each bool gives the expected enabled state in one of the three windows
    // MenuStates opens.
    int id;
    bool dna;
    bool protein;
    bool empty;
};

// Empty-window column: Find, Find Pattern and Select All are off with no letters. Undo, Redo, Cut,
// Copy and Paste are off in all three windows, since nothing is selected, nothing can be undone or
// redone, and the clipboard is empty.
const Expected kExpected[] = {
    {ID_CONVERT_DNA_TO_RNA, true, false, true},
    {ID_CONVERT_DNA_TO_PROTEIN, true, false, true},
    {ID_CONVERT_RNA_TO_DNA, false, false, false},
    {ID_CONVERT_RNA_TO_PROTEIN, false, false, false},
    {ID_CONVERT_CIRCULARIZE, true, false, true}, // linear DNA only
    {ID_CONVERT_LINEARIZE, false, false, false}, // nothing here is circular
    {ID_CONVERT_REVERSE_TRANSLATE, false, true, false},
    {ID_CONVERT_REVERSE_COMPLEMENT, true, false, true}, // a protein has no complement
    {fw::ID_EDIT_FIND, true, true, false},
    {ID_ANALYZE_FIND_PATTERN, true, true, false},
    {ID_ANALYZE_TRANSLATE_1PHASE, true, false, false},
    {ID_ANALYZE_TRANSLATE_3PHASE, true, false, false},
    {ID_ANALYZE_TRANSLATE_6PHASE, true, false, false},
    {ID_ANALYZE_RESTRICTION_MAPPING, true, false, false},
    {ID_ANALYZE_TRANSCRIPTION_FACTORS, true, false, false},
    {ID_ANALYZE_FIND_ORFS, true, false, false},
    {ID_ANALYZE_PHYSICOCHEMICAL, true, true, false},
    {ID_ANALYZE_HYDROPHOBICITY, false, true, false},
    {ID_ANALYZE_HYDROPHILICITY, false, true, false},
    {ID_ANALYZE_ANTIGENICITY, false, true, false},
    {ID_ANALYZE_LIST, true, true, false},
    {ID_ANALYZE_NUCLEOSOME_POSITIONS, true, false, false},
    {ID_EDIT_UPPERCASE, true, true, true},
    {ID_EDIT_LOWERCASE, true, true, true},
    {ID_ANALYZE_RANDOMIZE, true, true, true},
    {fw::ID_EDIT_UNDO, false, false, false},
    {fw::ID_EDIT_REDO, false, false, false},
    {fw::ID_EDIT_CUT, false, false, false},
    {fw::ID_EDIT_COPY, false, false, false},
    {fw::ID_EDIT_PASTE, false, false, false},
    {fw::ID_EDIT_SELECT_ALL, true, true, false},
    {ID_WINDOW_CLOSE_ALL, false, false, false},   // nobody handles it
    {fw::ID_FILE_MRU_FILE1, false, false, false}, // no recent file yet
    {fw::ID_FILE_NEW, true, true, true},
    {ID_FILE_NEW_DNA, true, true, true},
    {ID_FILE_NEW_RNA, true, true, true},
    {ID_FILE_NEW_PROTEIN, true, true, true},
    {ID_FILE_NEW_DEGENERATE_DNA, true, true, true},
    {fw::ID_FILE_OPEN, true, true, true},
    {fw::ID_FILE_CLOSE, true, true, true},
    {fw::ID_FILE_SAVE, true, true, true},
    {fw::ID_FILE_SAVE_AS, true, true, true},
    {fw::ID_FILE_PRINT, true, true, true},
    {fw::ID_APP_EXIT, true, true, true},
    {fw::ID_VIEW_TOOLBAR, true, true, true},
    {fw::ID_VIEW_STATUS_BAR, true, true, true},
    {fw::ID_WINDOW_CASCADE, true, true, true},
    {fw::ID_WINDOW_TILE_HORZ, true, true, true},
    {fw::ID_WINDOW_ARRANGE, true, true, true},
    {ID_HELP_CONTENTS, true, true, true},
    {ID_HELP_ENTREZ, true, true, true},
    {ID_HELP_BLAST, true, true, true},
    {fw::ID_APP_ABOUT, true, true, true},
    {ID_OPTIONS_EDITOR, true, true, true}, // the child frame's sheets, whatever window is active
    {ID_OPTIONS_ANALYSIS, true, true, true},
    {ID_OPTIONS_RESULT_DISPLAY, true, true, true},
    {ID_OPTIONS_ALIGNMENT, true, true, true},
};

// column is a pointer to the member of Expected that applies to this window, so one table serves
// all three windows.
struct Window {
    const char* name;
    char type;
    std::string text;
    bool Expected::*column;
};

// Linear search of kExpected. For example, Circularize in the Protein window reads row.protein and
// gives false. An id missing from the table gives nullopt, and then only the handler check applies
// to it.
std::optional<bool> Rule(int id, const Window& w) {
    for (const Expected& row : kExpected) {
        if (row.id == id)
            return row.*w.column;
    }
    return std::nullopt;
}

class MenuStates : public Menus, public testing::WithParamInterface<Window> {};

TEST_P(MenuStates, ItemsFollowTheUpdateRules) {
    const Window& w = GetParam();
    // For a protein, a window is first made with the New Protein command; the text is then loaded
    // with its type.
    if (w.type == 'P') {
        ASSERT_TRUE(Router().Execute(ID_FILE_NEW_PROTEIN));
    }
    Load(w.text, w.type);
    // The protein column counts on profile windows shorter than its 15 letters.
    ASSERT_LT(theApp.m_nHydrophobicityWindow, 15u);
    ASSERT_LT(theApp.m_nHydrophilicityWindow, 15u);
    ASSERT_LT(theApp.m_nAntigenicityWindow, 15u);
    // Emptying the clipboard makes Paste's expected false hold whatever an earlier test left
    // there.
    fw::Clipboard::Clear();
    Settle();
    // Running every update rule now makes isEnabled reflect the loaded window rather than an
    // earlier state.
    Router().UpdateAll();
    // A command counts as handled when any target on the main window's route, or the application
    // at its end, has a handler for it.
    std::vector<fw::CommandTarget*> chain = Main().CommandChain();
    chain.push_back(&theApp);
    auto handled = [&](int id) {
        for (fw::CommandTarget* target : chain) {
            if (target->HasHandler(id))
                return true;
        }
        return false;
    };
    std::set<int> ids;
    for (const std::string& line : SequenceMenuBar()) {
        // The id follows the last blank, e.g. 57634 from "&Edit>&Copy\tCtrl+C 57634". Separator
        // lines end in '-' and are skipped; the set drops repeats.
        const std::size_t blank = line.rfind(' ');
        if (line.back() != '-')
            ids.insert(std::stoi(line.substr(blank + 1)));
    }
    // An unhandled item must be disabled whatever the table says. A handled item is compared with
    // its table entry, and a handled item missing from the table is not checked.
    ASSERT_EQ(ids.size(), 58u);
    for (int id : ids) {
        QAction* action = Router().Action(id);
        const std::optional<bool> rule = Rule(id, w);
        if (!handled(id)) {
            EXPECT_FALSE(action->isEnabled()) << id << " has no handler yet and must be disabled";
        } else if (rule) {
            EXPECT_EQ(action->isEnabled(), *rule) << id;
        }
    }
    // The editing, find and search commands are handled.
    for (int id : std::initializer_list<int>{fw::ID_EDIT_UNDO, fw::ID_EDIT_REDO, fw::ID_EDIT_CUT, fw::ID_EDIT_COPY,
                                             fw::ID_EDIT_PASTE, fw::ID_EDIT_SELECT_ALL, fw::ID_EDIT_FIND,
                                             int(ID_ANALYZE_FIND_ORFS), int(ID_ANALYZE_FIND_PATTERN)})
        EXPECT_TRUE(handled(id)) << id;
    // Close All has no handler, so its false in the table is reached through the unhandled branch.
    // Toolbar and status bar start shown, so their items are checked.
    EXPECT_FALSE(handled(ID_WINDOW_CLOSE_ALL));
    EXPECT_TRUE(Router().Action(fw::ID_VIEW_TOOLBAR)->isChecked());
    EXPECT_TRUE(Router().Action(fw::ID_VIEW_STATUS_BAR)->isChecked());
}

// The DNA is 130 A's plus GATC, 134 letters. The protein is 15 letters, and the empty window is a
// DNA with no text.
INSTANTIATE_TEST_SUITE_P(Windows, MenuStates,
                         testing::Values(Window{"Dna", 'D', std::string(130, 'A') + "GATC", &Expected::dna},
                                         Window{"Protein", 'P', "MKVLAAGIVGLLLAW", &Expected::protein},
                                         Window{"EmptyDna", 'D', "", &Expected::empty}),
                         [](const testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A command's rule lives in one class of the route only: a second rule further along would never run.
TEST_F(Menus, EveryCommandHasAtMostOneEnablingRuleAlongTheRoute) {
    // A loaded sequence puts a sequence window's targets on the route before the application is
    // added at its end.
    Load("ACGT");
    std::vector<fw::CommandTarget*> chain = Main().CommandChain();
    chain.push_back(&theApp);
    // Counts, for each declared command, the targets on the route that give it an update rule; a
    // null target counts as none.
    for (const CommandEntry& command : CommandTable()) {
        int rules = 0;
        for (fw::CommandTarget* target : chain)
            rules += target && target->HasUpdateRule(command.id) ? 1 : 0;
        EXPECT_LE(rules, 1) << command.id;
    }
}

// Each command is declared once, and every menu item, key and toolbar button is one of the table's.
TEST_F(Menus, MenusKeysAndToolbarAreMadeFromTheCommandTable) {
    // insert() returns false in second for an id already seen, which flags a duplicate
    // declaration.
    std::set<int> declared;
    for (const CommandEntry& command : CommandTable())
        EXPECT_TRUE(declared.insert(command.id).second) << command.id << " is declared twice";
    // std::function lets the lambda call itself for nested popups. An ASSERT inside it returns
    // only from that call of the lambda, not from the test.
    std::function<void(const std::vector<fw::MenuItem>&)> walk = [&](const std::vector<fw::MenuItem>& items) {
        for (const fw::MenuItem& item : items) {
            if (item.IsPopup()) {
                walk(item.items);
            } else if (!item.IsSeparator()) {
                ASSERT_NE(FindCommand(item.id), nullptr) << item.id;
                // Each item's text must match the menu text the command table builds for that id.
                EXPECT_EQ(item.text, CommandMenuText(*FindCommand(item.id)));
            }
        }
    };
    // Walks all five menu resources: the main frame, the sequence, plot and result types, and the
    // context menu.
    for (int menu :
         {int(IDR_MAINFRAME), int(IDR_TARVELTYPE), int(IDR_PLOTTYPE), int(IDR_RESULTTYPE), int(IDR_CONTEXT_MENU)})
        walk(fw::LoadMenu(menu));
    for (const fw::Accelerator& key : fw::LoadAccelerators(IDR_MAINFRAME))
        EXPECT_NE(FindCommand(key.id), nullptr) << key.id;
    // Every toolbar button has a picture, drawn when the desktop theme has none.
    for (int id : fw::LoadToolbar(IDR_MAINFRAME)) {
        // Toolbar entries of 0 name no command and are skipped; every other entry needs a table
        // command with a picture.
        if (id == 0)
            continue;
        ASSERT_NE(FindCommand(id), nullptr) << id;
        EXPECT_NE(FindCommand(id)->picture, CommandPicture::None) << id;
        const QIcon icon = CommandPictureIcon(FindCommand(id)->picture);
        // The icon is rendered at 24 by 24 and must come out at that size.
        const QImage image = icon.pixmap(24, 24).toImage();
        EXPECT_EQ(image.size(), QSize(24, 24)) << id;
    }
}

// The pictures no desktop theme names are drawn: each one is a real picture, not an empty square, and no two
// look alike.
TEST_F(Menus, DrawnPicturesAreDistinct) {
    std::vector<QImage> seen;
    for (CommandPicture picture : {CommandPicture::Pattern, CommandPicture::RestrictionMap, CommandPicture::Alignment,
                                   CommandPicture::Nucleosomes, CommandPicture::Orfs}) {
        // Conversion to ARGB32 gives each picture the same pixel format, so qAlpha reads real
        // transparency and the images compare as equal or not.
        const QImage image =
            CommandPictureIcon(picture).pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        // Counts pixels more than half opaque: more than 40 of the 576 are needed to count as a
        // drawn picture.
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        }
        EXPECT_GT(inked, 40) << int(picture);
        // Each picture is compared with every one drawn before it, so all five must differ
        // pairwise.
        for (const QImage& other : seen)
            EXPECT_NE(image, other) << int(picture);
        seen.push_back(image);
    }
    // The main frame's icon must come from the resource source, not be empty.
    EXPECT_FALSE(fw::GetResourceSource()->Icon(IDR_MAINFRAME).isNull());
}

} // namespace
