// The string table: messages, document strings and status-pane widths; the commands' prompts come from the
// command table.
#include "StringTable.h"

#include "Commands.h"
#include "ResourceIds.h"

#include <unordered_map>

using namespace fw;

// Command ids are tried first, so a command's prompt wins over any map entry under the same id;
// then the map, and an unknown id gives a null QString. The map is a function-local static, built
// once on the first call.
QString StringTableEntry(int id) {
    // The IDR_ type entries are newline-separated fields whose first field is empty.
    static const std::unordered_map<int, const char*> table = {
        {AFX_IDS_APP_TITLE, "Tarvelle"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        {AFX_IDS_OPENFILE, "Open"},
        {AFX_IDS_SAVEFILE, "Save As"},
        {AFX_IDS_ALLFILTER, "All Files (*.*)"},
        {AFX_IDS_SAVEFILECOPY, "Save As"},
        {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
        {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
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
    };
    if (const CommandEntry* command = FindCommand(id))
        return QString::fromLatin1(command->prompt);
    auto it = table.find(id);
    // Reached only for ids with no command; the map's texts are read as Latin-1.
    return it == table.end() ? QString() : QString::fromLatin1(it->second);
}
