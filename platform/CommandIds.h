// Command ids of the framework's standard commands; the program's own commands live in resources/ResourceIds.h.
#pragma once

namespace fw {

// CommandRouter loads each command's prompt by the same id. The status text comes before a newline
// and the tooltip after it.
enum StandardCommand : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    // The recent-file commands use the consecutive range FILE1 to FILE4. Application registers
    // them as FILE1 + i, so the values 57617 and 57618 between them must stay unused by other
    // commands.
    ID_FILE_MRU_FILE1 = 57616,
    ID_FILE_MRU_FILE4 = 57619,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_FIND = 57636,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_REPEAT = 57638,
    ID_EDIT_REPLACE = 57639,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// String-table ids the framework itself loads.
enum StandardString : int {
    // These string ids share the integer space with the command ids above, and none of their
    // values coincides with a command id.
    AFX_IDS_APP_TITLE = 57344,
    AFX_IDS_IDLEMESSAGE = 57345,
    AFX_IDS_OPENFILE = 61440,
    AFX_IDS_SAVEFILE = 61441,
    AFX_IDS_ALLFILTER = 61442,
    AFX_IDS_SAVEFILECOPY = 61444,
    AFX_IDP_FAILED_TO_CREATE_DOC = 61700,
    AFX_IDP_FAILED_TO_SAVE_DOC = 61705,
    AFX_IDP_ASK_TO_SAVE = 61708,
};

} // namespace fw
