// The program's own resource and command ids; the framework's standard ones are in platform/CommandIds.h.
#pragma once

#include "CommandIds.h"

// Resources: menu bars, templates' document strings, toolbar, icons, dialogs.
enum ResourceId : int {
    IDR_MAINFRAME = 128,  // main frame: menu bar, accelerators, toolbar, icon
    IDR_TARVELTYPE = 131, // sequence windows
    IDR_PLOTTYPE = 136,   // plot windows
    IDR_RESULTTYPE = 137, // result and alignment windows
    IDB_ABOUT = 141,      // the About box's picture
    IDD_ABOUTBOX = 313,
    IDD_ALIGN = 316,        // Analyze > Align...: the sequence choice
    IDD_FIND = 329,         // Edit > Find...
    IDD_FIND_ORF = 330,     // Analyze > Find ORFs...
    IDD_FIND_PATTERN = 333, // Analyze > Find Pattern...
    IDR_CONTEXT_MENU = 404, // context menu of the plot, result and alignment views
    // The sequence choice's item icons: DNA, RNA, protein, other; each followed by its refused twin.
    IDI_ALIGN_DNA = 396,
    IDI_ALIGN_DNA_REFUSED = 397,
    IDI_ALIGN_RNA = 398,
    IDI_ALIGN_RNA_REFUSED = 399,
    IDI_ALIGN_PROTEIN = 400,
    IDI_ALIGN_PROTEIN_REFUSED = 401,
    IDI_ALIGN_OTHER = 402,
    IDI_ALIGN_OTHER_REFUSED = 403,
};

// Controls of the sequence choice dialog.
enum AlignControlId : int {
    IDC_ALIGN_LIST = 2016,
};

// Strings that are not command prompts.
enum StringId : int {
    IDS_STATUS_SELECTION = 101, // the widths of the four status-bar text panes
    IDS_STATUS_POSITION = 102,
    IDS_STATUS_TYPE = 103,
    IDS_STATUS_TOPOLOGY = 104,
    IDP_OLE_INIT_FAILED = 126,
};

// Framework commands that the accelerator table binds and nobody handles, so their keys do nothing.
enum UnhandledCommandId : int {
    ID_CANCEL_EDIT_CNTR = 32768,    // Escape
    ID_OLE_EDIT_PROPERTIES = 57860, // Alt+Enter
};

// The program's commands.
enum CommandId : int {
    ID_EDIT_UPPERCASE = 32773,
    ID_EDIT_LOWERCASE = 32774,
    ID_FILE_NEW_DNA = 32775,
    ID_FILE_NEW_RNA = 32776,
    ID_FILE_NEW_PROTEIN = 32777,
    ID_FILE_NEW_DEGENERATE_DNA = 32778,
    ID_CONVERT_CIRCULARIZE = 32779,
    ID_CONVERT_LINEARIZE = 32780,
    ID_CONVERT_REVERSE_COMPLEMENT = 32781,
    ID_CONVERT_REVERSE_TRANSLATE = 32787,
    ID_ANALYZE_TRANSLATE_1PHASE = 32789,
    ID_ANALYZE_TRANSLATE_3PHASE = 32790,
    ID_ANALYZE_TRANSLATE_6PHASE = 32791,
    ID_ANALYZE_FIND_ORFS = 32792,
    ID_ANALYZE_FIND_PATTERN = 32793,
    ID_ANALYZE_LIST = 32794,
    ID_ANALYZE_PHYSICOCHEMICAL = 32796,
    ID_ANALYZE_HYDROPHOBICITY = 32797,
    ID_ANALYZE_HYDROPHILICITY = 32798,
    ID_ANALYZE_ANTIGENICITY = 32799,
    ID_ANALYZE_RESTRICTION_MAPPING = 32800,
    ID_ANALYZE_TRANSCRIPTION_FACTORS = 32801,
    ID_ANALYZE_NUCLEOSOME_POSITIONS = 32802,
    ID_ANALYZE_ALIGN = 32803,
    ID_ANALYZE_RANDOMIZE = 32804,
    ID_OPTIONS_EDITOR = 32809,
    ID_OPTIONS_ANALYSIS = 32810,
    ID_OPTIONS_RESULT_DISPLAY = 32811,
    ID_OPTIONS_TRANSCRIPTION_FACTORS = 32812,
    ID_OPTIONS_ALIGNMENT = 32813,
    ID_WINDOW_CLOSE_ALL = 32814,
    ID_HELP_ENTREZ = 32815,
    ID_HELP_BLAST = 32816,
    ID_HELP_CONTENTS = 32818,
    ID_CONVERT_RNA_TO_DNA = 32825,
    ID_CONVERT_DNA_TO_PROTEIN = 32826,
    ID_CONVERT_RNA_TO_PROTEIN = 32827,
    ID_CONVERT_DNA_TO_RNA = 32828,
};

// Controls of the find dialogs; the dialogs pass the id of the control that acted with their messages.
enum FindControlId : int {
    IDCANCEL_FIND = 2,            // every find dialog's Cancel
    IDC_FIND_FIND = 2072,         // text: Find
    IDC_FIND_NEXT = 2073,         // text: Find Next
    IDC_FIND_TEXT = 2084,         // text: the search text
    IDC_FIND_GLOBAL = 2174,       // text: scope Global (first of the radio group)
    IDC_FIND_FROM_CURSOR = 2173,  // text: scope From Cursor
    IDC_ORF_FIND = 2075,          // ORF: Find
    IDC_ORF_NEXT = 2074,          // ORF: Find Next
    IDC_ORF_GLOBAL = 2139,        // ORF: scope Global
    IDC_ORF_FROM_CURSOR = 2138,   // ORF: scope From Cursor
    IDC_PATTERN_TEXT = 2076,      // pattern: the pattern (its every change is passed on)
    IDC_PATTERN_FIND = 2078,      // pattern: Find
    IDC_PATTERN_NEXT = 2079,      // pattern: Find next
    IDC_PATTERN_GAP_LABEL = 2080, // "gap" / "gaps"
    IDC_PATTERN_MISMATCH_LABEL = 2081,
    IDC_PATTERN_GAP_SIZE_LABEL = 2082,
    IDC_PATTERN_COMPLEMENT = 2083, // "Include complementary strand"
    IDC_PATTERN_GAP_SIZE = 2091,   // list: largest gap
    IDC_PATTERN_MISMATCHES = 2110, // list: mismatches
    IDC_PATTERN_GAPS = 2136,       // list: number of gaps
};

// The find dialogs' messages to the active sequence view.
enum FindMessage : int {
    WM_FIND_TEXT = 0x8149,
    WM_FIND_ORF = 0x814A,
    WM_FIND_PATTERN = 0x814D,
};

// The property dialogs and their static texts, read by id.
enum PropertiesDialogId : int {
    IDD_PROTEIN_PROPERTIES = 314,
    IDD_HELIX_PARAMS = 338,
    IDS_CALCULATION_REQUIRES_3BP = 33038, // "Calculation requires\nmore than 2bp"
    IDC_HELIX_COUNT_A = 2001,
    IDC_HELIX_ANNEALING = 2018,
    IDC_HELIX_LABEL_ATU = 2020,
    IDC_HELIX_DOUBLE_MASS = 2021,
    IDC_HELIX_SINGLE_MASS = 2022,
    IDC_HELIX_DOUBLE_MOLAR = 2023,
    IDC_HELIX_SINGLE_MOLAR = 2024,
    IDC_HELIX_ATU_PERCENT = 2025,
    IDC_HELIX_COUNT_C = 2033,
    IDC_HELIX_COUNT_G = 2090,
    IDC_HELIX_GC_PERCENT = 2099,
    IDC_HELIX_LENGTH = 2108,
    IDC_HELIX_MELTING = 2109,
    IDC_HELIX_WEIGHT_DOUBLE = 2131,
    IDC_HELIX_WEIGHT_SINGLE = 2132,
    IDC_HELIX_COUNT_TU = 2196,
    IDC_HELIX_LABEL_TU = 2197,
    IDC_PROTEIN_ABSORPTION = 2002,
    IDC_PROTEIN_CHARGE = 2035,
    IDC_PROTEIN_MASS_EXTINCTION = 2054,
    IDC_PROTEIN_WEIGHT = 2133,
    IDC_PROTEIN_ISOELECTRIC = 2143,
    IDC_PROTEIN_LENGTH = 2147,
};
