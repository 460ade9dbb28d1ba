// The string table: messages, document strings, status-pane widths and command prompts (after "\n": the
// toolbar button's tooltip).
#include "StringTable.h"

#include "ResourceIds.h"

#include <unordered_map>

using namespace fw;

QString StringTableEntry(int id) {
    static const std::unordered_map<int, const char*> table = {
        {AFX_IDS_APP_TITLE, "Tarvelle"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        {AFX_IDS_OPENFILE, "Open"},
        {AFX_IDS_SAVEFILE, "Save As"},
        {AFX_IDS_ALLFILTER, "All Files (*.*)"},
        {AFX_IDS_SAVEFILECOPY, "Save As"},
        {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
        {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
        {IDP_OLE_INIT_FAILED, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
        {IDR_MAINFRAME, "Tarvelle"},
        {IDR_TARVELTYPE, "\nSequence \nstr\nStrider files (*.str)\n.str"},
        {IDR_PLOTTYPE, "\nSequence \nemf\nEnhanced Metafile (*.emf)\n.emf"},
        {IDR_RESULTTYPE, "\nSequence \nwmf\nWindows Metafile (*.wmf)\n.wmf"},
        {IDS_CALCULATION_REQUIRES_3BP, "Calculation requires\nmore than 2bp"},
        // Only blanks: each fixes its status pane's width.
        {IDS_STATUS_SELECTION, "                                                                          "},
        {IDS_STATUS_POSITION, "                                          "},
        {IDS_STATUS_TYPE, "                                    "},
        {IDS_STATUS_TOPOLOGY, "                "},
        {ID_FILE_NEW, "Create a new sequence file\nNew"},
        {ID_FILE_OPEN, "Open a sequence file\nOpen"},
        {ID_FILE_CLOSE, "Close the active document\nClose"},
        {ID_FILE_SAVE, "Save the current sequence\nSave"},
        {ID_FILE_SAVE_AS, "Save the current sequence with a new name\nSave As"},
        {ID_FILE_PRINT, "Print the active document\nPrint"},
        {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
        {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
        {ID_EDIT_FIND, "Find a sequence\nFind"},
        {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
        {ID_EDIT_SELECT_ALL, "Select the entire document\nSelect All"},
        {ID_EDIT_UNDO, "Undo the last action\nUndo"},
        {ID_EDIT_REDO, "Redo the previously undone action\nRedo"},
        {ID_WINDOW_ARRANGE, "Arrange icons at the bottom of the window\nArrange Icons"},
        {ID_WINDOW_CASCADE, "Arrange windows so they overlap\nCascade Windows"},
        {ID_WINDOW_TILE_HORZ, "Arrange windows as non-overlapping tiles\nTile Windows"},
        {ID_APP_EXIT, "Quit Tarvelle; prompts to save documents\nExit"},
        {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
        {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle Status Bar"},
        {ID_CONVERT_CIRCULARIZE, "Convert the linear molecole to circular molecole"},
        {ID_CONVERT_LINEARIZE, "Convert the circular molecole to linear molecole"},
        {ID_CONVERT_REVERSE_COMPLEMENT, "Change the current sequence to reverse complement"},
        {ID_CONVERT_REVERSE_TRANSLATE, "Reverse translate the amino acid sequence to a degenerate DNA sequence"},
        {ID_ANALYZE_TRANSLATE_1PHASE, "Translate single frame to protein sequence"},
        {ID_ANALYZE_TRANSLATE_3PHASE, "Translate each of three overlapping frames into a protein sequence"},
        {ID_ANALYZE_TRANSLATE_6PHASE,
         "Translate each of three overlapping frames into a protein sequence in both directions"},
        {ID_ANALYZE_FIND_ORFS, "Find an open reading frame"},
        {ID_ANALYZE_FIND_PATTERN, "Search for the occurrence of a sequence pattern\nFind Pattern"},
        {ID_ANALYZE_LIST, "List the sequence in a result window"},
        {ID_ANALYZE_HYDROPHOBICITY, "Display the hydrophobicity profile of the current protein sequence"},
        {ID_ANALYZE_HYDROPHILICITY, "Display the hydrophilicity profile of the current protein sequence"},
        {ID_ANALYZE_ANTIGENICITY, "Display the antigenicity profile of the current protein sequence"},
        {ID_ANALYZE_RESTRICTION_MAPPING, "Restriction enzyme of analysis of sequence\nRestriction Mapping"},
        {ID_ANALYZE_TRANSCRIPTION_FACTORS, "Analyze the sequence for transcription factor binding sites"},
        {ID_ANALYZE_NUCLEOSOME_POSITIONS, "Predict rotational orientation of nucleosome\nNucleosome Positions"},
        {ID_ANALYZE_ALIGN, "Align sequences\nAlign"},
        {ID_OPTIONS_EDITOR, "Set the editor options"},
        {ID_OPTIONS_ANALYSIS, "Set general analysis parameters"},
        {ID_OPTIONS_RESULT_DISPLAY, "Select the analysis display options"},
        {ID_OPTIONS_TRANSCRIPTION_FACTORS,
         "Download sqlite editor for updating the provided Transcription factors database"},
        {ID_OPTIONS_ALIGNMENT, "Set the sequence alignment options"},
        {ID_HELP_CONTENTS, "Contents of the Tarvelle help file\nContents"},
        {ID_CONVERT_RNA_TO_DNA, "Convert the RNA sequence to a DNA sequence"},
        {ID_CONVERT_DNA_TO_PROTEIN, "Translate the DNA sequence to an amino acid sequence"},
        {ID_CONVERT_RNA_TO_PROTEIN, "Translate the RNA sequence to an amino acid sequence"},
        {ID_CONVERT_DNA_TO_RNA, "Convert the DNA sequence to a RNA sequence"},
    };
    auto it = table.find(id);
    return it == table.end() ? QString() : QString::fromLatin1(it->second);
}
